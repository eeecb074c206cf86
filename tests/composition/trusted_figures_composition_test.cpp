// The figures a user reads of a ride and a run, through the program's own start-up: a Garmin FIT
// ride (bike profile "Road", the session's own averages) and a TCX run of the same day without
// any averages, imported as a user imports them, then read where a user reads them (the HTTP
// API's query that tiles and tables run, the tables' cell texts, the details' load), and a
// Garmin export's daily figures. Every expected figure is worked out here from the files.
#include "core/foundation/common/session_details_opener.h"
#include "core/foundation/config.h"
#include "features/dashboards/dashboard/screens/templates/premade_dashboards.h"
#include "features/dashboards/home/home_page_controller.h"
#include "features/import/usecases/manual_import_controller.h"
#include "features/integrations/garmin/garmin_integration_info_controller.h"
#include "history_import/export_builder.h"
#include "http_api_query.h"
#include "kit/shell_kit/window/velmora_window_manager_controller.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/checkbox/velmora_checkbox.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "kit/ui_kit/velmora_widgets/data_table/velmora_data_table.h"
#include "kit/ui_kit/velmora_widgets/data_table/velmora_data_table_rules.h"
#include "kit/ui_kit/velmora_widgets/progress_bar/progress_bar_widget.h"
#include "kit/ui_kit/velmora_widgets/velmora_widget_style.h"
#include "models/fit/fit_file.h"
#include "models/fit/fit_file_builder.h"
#include "models/fit/profile/messages/activity_messages.h"
#include "shell/navigation/velmora_app.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/icloud_backup/icloud_backup_service.h"
#include "stores/settings/providers/athlete_settings_notifier.h"
#include "stores/training/data/missing_figures_upgrade.h"
#include "support/app_composition_fixture.h"
#include "support/other_running_program.h"
#include "support/wait_until.h"
#include "views/garmin/garmin_history_import_dialog.h"
#include "views/session_details/view/session_effort_section.h"
#include "views/session_details/view/session_statistics_table.h"
#include "views/session_details/view/training_session_details.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <optional>

namespace velmora::test {
namespace {

// Two days ago at noon UTC: inside every "past 28 days" range whatever the hour of the run.
DateTime rideStart()
{
    const QDate day = QDate::currentDate().addDays(-2);
    return DateTime::utc(day.year(), day.month(), day.day(), 9, 0);
}

QString dayOf(const DateTime &t)
{
    return t.toLocal().date().toString(Qt::ISODate);
}

constexpr int kRideSeconds = 3600;
constexpr double kRideMps = 8.0; // 28.8 km/h
constexpr int kRideWatts = 250;
constexpr int64_t kRideAverageHr = 133; // the session message's own average

/// An hour's ride at 1 Hz at a steady speed and power, as a Garmin Edge writes it with the bike
/// profile "Road": the laps carry the FIT sport number, the session its averages.
QByteArray roadRide(
    const DateTime &start, const QString &profile = QStringLiteral("Road"), double mps = kRideMps)
{
    const int64_t startMs = start.millisecondsSinceEpoch();
    FitFileBuilder builder;
    FileIdMessage id;
    EXPECT_TRUE(id.setValue(0, int64_t(4)));
    EXPECT_TRUE(id.setValue(1, int64_t(1))); // Garmin
    EXPECT_TRUE(id.setValue(2, int64_t(3843)));
    EXPECT_TRUE(id.setValue(4, startMs));
    EXPECT_TRUE(builder.add(id));
    double metres = 0;
    for (int i = 0; i <= kRideSeconds; ++i) {
        RecordMessage r;
        EXPECT_TRUE(r.setValue(253, startMs + int64_t(i) * 1000));
        EXPECT_TRUE(r.setValue(3, int64_t(119 + i % 29)));
        EXPECT_TRUE(r.setValue(5, metres));
        EXPECT_TRUE(r.setValue(6, mps));
        EXPECT_TRUE(r.setValue(7, int64_t(kRideWatts)));
        EXPECT_TRUE(builder.add(r));
        if (i < kRideSeconds)
            metres += mps;
    }
    LapMessage lap;
    EXPECT_TRUE(lap.setValue(2, startMs));
    EXPECT_TRUE(lap.setValue(7, double(kRideSeconds)));
    EXPECT_TRUE(lap.setValue(9, metres));
    EXPECT_TRUE(lap.setValue(25, int64_t(2))); // cycling
    EXPECT_TRUE(builder.add(lap));
    SessionMessage session;
    EXPECT_TRUE(session.setValue(2, startMs));
    EXPECT_TRUE(session.setValue(7, double(kRideSeconds)));
    EXPECT_TRUE(session.setValue(9, metres));
    EXPECT_TRUE(session.setValue(5, int64_t(2)));
    if (!profile.isEmpty()) {
        EXPECT_TRUE(session.setValue(110, profile));
    }
    EXPECT_TRUE(session.setValue(14, mps));
    EXPECT_TRUE(session.setValue(16, kRideAverageHr));
    EXPECT_TRUE(builder.add(session));
    auto file = builder.build();
    EXPECT_TRUE(file.isSuccess());
    if (file.isFailure())
        return {};
    auto bytes = file.value().toBytes();
    EXPECT_TRUE(bytes.isSuccess());
    return bytes.isSuccess() ? bytes.value() : QByteArray();
}

constexpr int kRunSeconds = 2400;
constexpr double kRunKmh = 12.0;

int runHeartRate(int i)
{
    return 150 + i % 20;
}

/// A 40-minute TCX run at 1 Hz at 12 km/h with heart rate, distance and speed on every
/// trackpoint and no averages anywhere (no AverageHeartRateBpm, no MaximumSpeed).
QByteArray tcxRun(const DateTime &start)
{
    QString points;
    double metres = 0;
    for (int i = 0; i <= kRunSeconds; ++i) {
        points += QStringLiteral(
            "<Trackpoint><Time>%1</Time><DistanceMeters>%2</DistanceMeters>"
            "<HeartRateBpm><Value>%3</Value></HeartRateBpm>"
            "<Extensions><ns3:TPX><ns3:Speed>%4</ns3:Speed></ns3:TPX></Extensions></Trackpoint>")
                      .arg(start.add(Duration::seconds(i)).toIso8601String())
                      .arg(metres, 0, 'f', 1)
                      .arg(runHeartRate(i))
                      .arg(kRunKmh / 3.6, 0, 'f', 6);
        if (i < kRunSeconds)
            metres += kRunKmh / 3.6;
    }
    return QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><TrainingCenterDatabase "
        "xmlns=\"http://www.garmin.com/xmlschemas/TrainingCenterDatabase/v2\" "
        "xmlns:ns3=\"http://www.garmin.com/xmlschemas/ActivityExtension/v2\">"
        "<Activities><Activity Sport=\"Running\"><Id>%1</Id><Lap StartTime=\"%1\">"
        "<TotalTimeSeconds>%2</TotalTimeSeconds><DistanceMeters>%3</DistanceMeters>"
        "<Track>%4</Track></Lap></Activity></Activities></TrainingCenterDatabase>")
        .arg(start.toIso8601String())
        .arg(kRunSeconds)
        .arg(metres, 0, 'f', 1)
        .arg(points)
        .toUtf8();
}

/// The run's average heart rate from its samples, in whole beats as stored.
int64_t runAverageHr()
{
    double sum = 0;
    for (int i = 0; i <= kRunSeconds; ++i)
        sum += runHeartRate(i);
    return int64_t(sum / (kRunSeconds + 1));
}

/// The TSS of a steady lap: (watts / FTP)^2 x hours x 100.
double steadyRideLoad(int64_t ftp)
{
    const double intensity = double(kRideWatts) / double(ftp);
    return intensity * intensity * kRideSeconds / 3600.0 * 100;
}

class TrustedFigures : public AppCompositionTest
{
protected:
    void TearDown() override
    {
        setGarminExportPickers({}, {});
        AppCompositionTest::TearDown();
    }

    QStringList import(const QStringList &paths) { return importFilesAsTheMenuDoes(paths).ids; }

    /// The premade cycling dashboard, added as the new-dashboard dialog adds it, and shown.
    void showCyclingDashboard() { showPremadeDashboard(kPremadeCycling); }

    /// A premade dashboard made for the training source, added as the new-dashboard dialog adds
    /// it, and shown.
    void showPremadeDashboard(
        const QString &templateId, const QString &training = QStringLiteral("garmin"))
    {
        auto home = service<HomePageController>();
        ASSERT_NE(home, nullptr);
        const auto premade = getPremadeDashboards(training, QStringLiteral("oura"));
        const auto it = std::find_if(premade.begin(), premade.end(),
            [&](const auto &dashboard) { return dashboard.first == templateId; });
        ASSERT_NE(it, premade.end());
        const QString name = premadeTemplateDisplayName(templateId, QStringLiteral("en"));
        bool added = false;
        home->addDashboards({{name, it->second}}, [&] { added = true; });
        ASSERT_TRUE(waitUntil([&] { return added; }));
        bool done = false;
        home->switchToDashboard(name, false, [&] { done = true; });
        ASSERT_TRUE(waitUntil([&] { return done && home->selectedDashboardName() == name; }));
    }

    void setProfile(int64_t ftp, int64_t maxHeartRate)
    {
        auto profile = service<AthleteSettingsNotifier>();
        ASSERT_NE(profile, nullptr);
        const auto saved
            = profile->modifySettings([&](const AthleteSettings &now) -> Result<AthleteSettings> {
                  AthleteSettings changed = now;
                  changed.ftp = ftp;
                  changed.maxHeartRate = maxHeartRate;
                  return changed;
              });
        ASSERT_TRUE(saved.isSuccess()) << saved.error().message.toStdString();
    }

    ValueMap storedRow(const QString &id)
    {
        auto db = service<VelmoraDatabase>();
        auto rows = db->select(
            QStringLiteral("SELECT * FROM training_sessions WHERE id = ?"), {Value(id)});
        EXPECT_TRUE(rows.isSuccess() && rows.value().size() == 1) << id.toStdString();
        return rows.isSuccess() && !rows.value().isEmpty() ? rows.value().front() : ValueMap();
    }

    /// The speed cells of the visible tables (only "Recent Rides" shows speeds).
    QStringList recentRidesSpeeds() { return visibleCellsEndingWith(QStringLiteral("km/h")); }

    /// The cells of the visible tables whose text ends with the unit.
    QStringList visibleCellsEndingWith(const QString &unit)
    {
        QStringList cells;
        for (auto *table : window()->findChildren<VelmoraDataTable *>())
            if (table->isVisible() && table->model())
                for (int r = 0; r < table->model()->rowCount(); ++r)
                    for (int c = 0; c < table->model()->columnCount(); ++c)
                        if (table->cellText(r, c).endsWith(unit))
                            cells << table->cellText(r, c);
        return cells;
    }

    /// The load the session's details show once their load section has loaded.
    double detailsLoad(const QString &id)
    {
        auto opener = service<SessionDetailsOpener>();
        EXPECT_TRUE(opener && opener->open);
        if (!opener || !opener->open)
            return -1;
        TrainingSessionDetails *details = openNewDetailsView([&] { opener->open(id); });
        if (!details)
            return -1;
        session_details::SessionEffortSection *load = nullptr;
        EXPECT_TRUE(waitUntil(
            [&] {
                if (!details->section(QStringLiteral("section_laps")))
                    return false;
                load = details->findChild<session_details::SessionEffortSection *>();
                return load && !load->isLoading();
            },
            60000));
        settle();
        const double total = load ? load->totalEffort() : -1;
        if (auto windows = service<VelmoraWindowManagerController>())
            while (windows->windowCount() > 0)
                windows->removeDetailViewWindow(0);
        settle();
        return total;
    }
};

TEST_F(TrustedFigures, a_ride_and_a_run_read_the_figures_of_their_files_everywhere)
{
    ASSERT_NE(startApp({.size = QSize(1400, 1000)}), nullptr);
    // The athlete's own thresholds, set before the first import.
    setProfile(300, 185);
    const DateTime start = rideStart();
    const DateTime runStart = start.add(Duration::hours(3));
    const QString ridePath = writeReferenceFile(QStringLiteral("road-ride.fit"), roadRide(start));
    const QStringList ids
        = import({ridePath, writeReferenceFile(QStringLiteral("run.tcx"), tcxRun(runStart))});
    ASSERT_EQ(ids.size(), 2);
    const QString ride = ids[0], run = ids[1];

    // The figures of the files, worked out here.
    const double rideKmh = kRideMps * 3.6; // 28.8
    const int64_t runHr = runAverageHr(); // 159
    const QString day = dayOf(start);
    ASSERT_EQ(dayOf(runStart), day);
    const ValueList rows = queryThroughHttpApi(registry(),
        {QStringLiteral("training.speed_average"), QStringLiteral("training.speed_max"),
            QStringLiteral("training.hr_average"), QStringLiteral("training.pace_average")},
        QDate::fromString(day, Qt::ISODate), QDate::fromString(day, Qt::ISODate).addDays(1));
    const ValueMap rideRow = storedRow(ride), runRow = storedRow(run);
    ValueMap dayRow;
    for (const Value &r : rows)
        if (r.toMap().value(u"date").toString().startsWith(day))
            dayRow = r.toMap();

    struct Case
    {
        const char *what;
        Value got;
        double expected;
        double tolerance;
    };
    const Case cases[] = {
        // Speeds are stored in km/h, as the details page reads them.
        {"ride's stored average speed", rideRow.value(u"speed_avg"), rideKmh, 1e-9},
        {"run's average speed, derived at save", runRow.value(u"speed_avg"), kRunKmh, 1e-5},
        {"run's average pace, derived at save", runRow.value(u"pace_average"), 60.0 / kRunKmh,
            1e-3},
        {"run's average heart rate, derived at save", runRow.value(u"hr_average"), double(runHr),
            0},
        {"ride's own average heart rate kept", rideRow.value(u"hr_average"), double(kRideAverageHr),
            0},
        {"day's average heart rate over the two", dayRow.value(u"training.hr_average"),
            (double(kRideAverageHr) + double(runHr)) / 2, 1e-9},
        {"day's average speed over the two", dayRow.value(u"training.speed_average"),
            (rideKmh + kRunKmh) / 2, 1e-5},
        {"day's highest speed", dayRow.value(u"training.speed_max"), rideKmh, 1e-6},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(c.got.isNumber()) << c.what << ": " << c.got.toDisplayString().toStdString();
        EXPECT_NEAR(c.got.toDouble(), c.expected, c.tolerance) << c.what;
    }

    // The tables' cells (Recent Rides among them) read the stored unit as km/h.
    struct Text
    {
        const char *key;
        Value value;
        const char *expected;
    };
    const Text texts[] = {
        {"training.speed_max", dayRow.value(u"training.speed_max"), "28.8 km/h"},
        {"training.speed_average", rideRow.value(u"speed_avg"), "28.8 km/h"},
        {"speed_average", Value(kRunKmh), "12.0 km/h"},
    };
    for (const Text &t : texts)
        EXPECT_EQ(dataTableMetricText(
                      ValueMap {{QString::fromLatin1(t.key), t.value}}, QString::fromLatin1(t.key)),
            QString::fromUtf8(t.expected))
            << t.key;

    // The "Road" ride is scored by its power against the athlete's FTP; a changed FTP counts
    // from the next save, and importing the ride again scores it anew.
    EXPECT_NEAR(detailsLoad(ride), steadyRideLoad(300), 0.01);
    setProfile(200, 185);
    ASSERT_EQ(import({ridePath}), QStringList {ride});
    EXPECT_NEAR(detailsLoad(ride), steadyRideLoad(200), 0.01);
}

TEST_F(TrustedFigures, the_cycling_dashboards_recent_rides_read_the_speed_the_details_show)
{
    ASSERT_NE(startApp({.size = QSize(1600, 1000)}), nullptr);
    // A ride without a bike profile name is a "cycling" ride, which the dashboard lists.
    ASSERT_EQ(
        import({writeReferenceFile(QStringLiteral("ride.fit"), roadRide(rideStart(), QString()))})
            .size(),
        1);
    ASSERT_NO_FATAL_FAILURE(showCyclingDashboard());
    // The speed cells of the "Recent Rides" table once its row is in.
    QStringList speeds;
    ASSERT_TRUE(waitUntil(
        [&] {
            speeds = recentRidesSpeeds();
            return !speeds.isEmpty();
        },
        30000));
    settle();
    saveGrab(window(), QStringLiteral("trusted_figures_recent_rides"));
    // 8 m/s is 28.8 km/h, as the details page shows it.
    EXPECT_EQ(speeds, QStringList {QStringLiteral("28.8 km/h")});
}

// A run of today on the running dashboard: Recent Runs reads its pace in minutes and seconds
// (12 km/h is 5:00 /km, not "5.00"), and the week's goal names its unit.
TEST_F(TrustedFigures, the_running_dashboard_reads_pace_as_minutes_and_seconds)
{
    ASSERT_NE(startApp({.size = QSize(1600, 1000)}), nullptr);
    // Today, ended by now where the day allows it: inside the current year and week.
    const DateTime now = DateTime::nowLocal();
    const DateTime dayStart = now.startOfDay();
    const DateTime earliest = now.add(Duration::seconds(-kRunSeconds - 60));
    const DateTime start = earliest < dayStart ? dayStart : earliest;
    ASSERT_EQ(
        import({writeReferenceFile(QStringLiteral("run.tcx"), tcxRun(start.toUtc()))}).size(), 1);
    // Made without a source, as for a user who imports files of any program.
    ASSERT_NO_FATAL_FAILURE(showPremadeDashboard(kPremadeRunning, QString()));
    QStringList paces;
    ASSERT_TRUE(waitUntil(
        [&] {
            paces = visibleCellsEndingWith(QStringLiteral("/km"));
            return !paces.isEmpty();
        },
        30000))
        << visibleCellsEndingWith(QString()).join(u'|').toStdString();
    EXPECT_EQ(paces, QStringList {QStringLiteral("5:00 /km")});
    // 8 km of the week's 10 km goal.
    QStringList goals;
    ASSERT_TRUE(waitUntil([&] {
        goals.clear();
        for (auto *bar : window()->findChildren<ProgressBarWidget *>())
            if (bar->isVisible())
                goals << bar->valuesText();
        return !goals.isEmpty();
    }));
    EXPECT_EQ(goals, QStringList {QStringLiteral("8 / 10 km")});
    settle();
    for (const bool dark : {false, true}) {
        service<ThemeController>()->setDarkMode(dark);
        settle();
        saveGrab(window(),
            QStringLiteral("trusted_figures_running_dashboard_")
                + (dark ? QStringLiteral("dark") : QStringLiteral("light")));
    }
    service<ThemeController>()->setDarkMode(false);
}

TEST_F(TrustedFigures, the_cycling_dashboard_lists_every_ride_the_load_scores_as_cycling)
{
    ASSERT_NE(startApp({.size = QSize(1600, 1000)}), nullptr);
    // FIT rides named by their bike profile ("Road", "Gravel") or by the FIT sport alone, and a
    // TCX run, each on a day of its own (the table has a row per day) at its own steady speed.
    struct Ride
    {
        const char *file;
        const char *profile;
        double mps;
        const char *type; // the session's stored type
    };
    const Ride rides[] = {
        {"road.fit", "Road", 7.0, "road"},
        {"gravel.fit", "Gravel", 9.0, "gravel"},
        {"plain.fit", "", 10.0, "cycling"},
    };
    QStringList paths;
    QStringList expected;
    DateTime start = rideStart();
    for (const Ride &r : rides) {
        paths << writeReferenceFile(
            QString::fromLatin1(r.file), roadRide(start, QString::fromLatin1(r.profile), r.mps));
        // m/s to km/h, as the table shows it.
        expected << QStringLiteral("%1 km/h").arg(r.mps * 3.6, 0, 'f', 1);
        start = start.addDays(-1);
    }
    paths << writeReferenceFile(QStringLiteral("run.tcx"), tcxRun(start));
    const QStringList ids = import(paths);
    ASSERT_EQ(ids.size(), 4);
    for (size_t i = 0; i < std::size(rides); ++i)
        EXPECT_EQ(storedRow(ids[qsizetype(i)]).value(u"type").toString(),
            QString::fromLatin1(rides[i].type));

    ASSERT_NO_FATAL_FAILURE(showCyclingDashboard());
    QStringList speeds;
    const bool allIn = waitUntil(
        [&] {
            speeds = recentRidesSpeeds();
            return speeds.size() >= expected.size();
        },
        30000);
    settle();
    speeds = recentRidesSpeeds();
    saveGrab(window(), QStringLiteral("trusted_figures_recent_rides_every_ride"));
    EXPECT_TRUE(allIn) << speeds.join(QStringLiteral(", ")).toStdString();
    // 7, 9 and 10 m/s: 25.2, 32.4 and 36.0 km/h; the run's 12.0 km/h is not a ride.
    speeds.sort();
    expected.sort();
    EXPECT_EQ(speeds, expected);
}

TEST_F(TrustedFigures, sessions_stored_with_zero_figures_get_them_from_their_samples_once)
{
    ASSERT_NE(startApp({.size = QSize(1400, 1000)}), nullptr);
    // A fresh store has nothing to derive: the upgrade is recorded at once.
    auto first = service<MissingFiguresUpgrade>();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(waitUntil([&] { return first->state() != MissingFiguresUpgrade::State::waiting; }));
    EXPECT_EQ(first->state(), MissingFiguresUpgrade::State::done);
    const DateTime start = rideStart();
    const QStringList ids = import({writeReferenceFile(QStringLiteral("run.tcx"), tcxRun(start))});
    ASSERT_EQ(ids.size(), 1);
    const QString run = ids[0];

    // The run as an older program stored it: 0 for every figure the file does not give, on the
    // session, its segment and its lap, and no record of any upgrade.
    const char *figures[] = {"hr_average", "hr_max", "speed_avg", "speed_max", "pace_average",
        "cadence_average", "cadence_max", "power_average", "power_max"};
    const auto zeroFigures = [&] {
        auto db = service<VelmoraDatabase>();
        for (const char *table :
            {"training_sessions", "training_session_sessions", "training_session_laps"}) {
            QStringList sets;
            for (const char *column : figures)
                sets << QStringLiteral("%1 = 0").arg(QLatin1String(column));
            const QString key = QLatin1String(table) == QLatin1String("training_sessions")
                ? QStringLiteral("id")
                : QStringLiteral("session_id");
            auto done
                = db->execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                  .arg(QLatin1String(table), sets.join(QStringLiteral(", ")), key),
                    {Value(run)});
            ASSERT_TRUE(done.isSuccess()) << done.error().message.toStdString();
        }
    };
    zeroFigures();
    ASSERT_TRUE(service<VelmoraDatabase>()
                    ->execute(QStringLiteral("DROP TABLE IF EXISTS data_upgrades"))
                    .isSuccess());
    ASSERT_EQ(storedRow(run).value(u"hr_average").toInt(), 0);

    // The next start derives them in the background.
    ASSERT_NE(restartApp({.size = QSize(1400, 1000)}), nullptr);
    auto upgrade = service<MissingFiguresUpgrade>();
    ASSERT_NE(upgrade, nullptr);
    ASSERT_TRUE(waitUntil(
        [&] { return upgrade->state() != MissingFiguresUpgrade::State::waiting; }, 60000));
    EXPECT_EQ(upgrade->state(), MissingFiguresUpgrade::State::done);
    EXPECT_EQ(upgrade->derivedSessions(), 1);

    // The figures of the file: heart rate 150 + i % 20 over 2401 points, 12 km/h throughout, no
    // cadence or power (stored as none).
    const int64_t runHr = runAverageHr(); // 159
    int64_t highestHr = 0;
    for (int i = 0; i <= kRunSeconds; ++i)
        highestHr = std::max<int64_t>(highestHr, runHeartRate(i));
    struct Case
    {
        const char *column;
        std::optional<double> expected; // none: stored as none
        double tolerance;
    };
    const Case cases[] = {
        {"hr_average", double(runHr), 0},
        {"hr_max", double(highestHr), 0},
        {"speed_avg", kRunKmh, 1e-4},
        {"speed_max", kRunKmh, 1e-4},
        {"pace_average", 60.0 / kRunKmh, 1e-3},
        {"cadence_average", std::nullopt, 0},
        {"cadence_max", std::nullopt, 0},
        {"power_average", std::nullopt, 0},
        {"power_max", std::nullopt, 0},
    };
    auto db = service<VelmoraDatabase>();
    for (const char *table :
        {"training_sessions", "training_session_sessions", "training_session_laps"}) {
        const QString key = QLatin1String(table) == QLatin1String("training_sessions")
            ? QStringLiteral("id")
            : QStringLiteral("session_id");
        auto rows = db->select(
            QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(QLatin1String(table), key),
            {Value(run)});
        ASSERT_TRUE(rows.isSuccess() && !rows.value().isEmpty()) << table;
        for (const ValueMap &row : rows.value())
            for (const Case &c : cases) {
                const Value got = row.value(QString::fromLatin1(c.column));
                if (!c.expected) {
                    EXPECT_TRUE(got.isNull())
                        << table << "." << c.column << ": " << got.toDisplayString().toStdString();
                    continue;
                }
                ASSERT_TRUE(got.isNumber()) << table << "." << c.column;
                EXPECT_NEAR(got.toDouble(), *c.expected, c.tolerance) << table << "." << c.column;
            }
    }
    // What tables and tiles read of the day.
    const QDate day = QDate::fromString(dayOf(start), Qt::ISODate);
    const ValueList rows = queryThroughHttpApi(registry(),
        {QStringLiteral("training.hr_average"), QStringLiteral("training.speed_average")}, day,
        day.addDays(1));
    EXPECT_NEAR(valueOnDay(rows, dayOf(start), QStringLiteral("training.hr_average")).toDouble(),
        double(runHr), 1e-9)
        << toJsonText(Value(rows)).toStdString();
    EXPECT_NEAR(valueOnDay(rows, dayOf(start), QStringLiteral("training.speed_average")).toDouble(),
        kRunKmh, 1e-4);
    auto recorded = db->select(QStringLiteral("SELECT done_at FROM data_upgrades WHERE name = ?"),
        {Value(QString::fromLatin1(MissingFiguresUpgrade::kName))});
    ASSERT_TRUE(recorded.isSuccess() && recorded.value().size() == 1);
    const Value doneAt = recorded.value().front().value(u"done_at");

    // Recorded once: a later start reads and writes nothing (zeros written since stay).
    zeroFigures();
    ASSERT_NE(restartApp({.size = QSize(1400, 1000)}), nullptr);
    auto again = service<MissingFiguresUpgrade>();
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(
        waitUntil([&] { return again->state() != MissingFiguresUpgrade::State::waiting; }, 60000));
    EXPECT_EQ(again->state(), MissingFiguresUpgrade::State::alreadyDone);
    EXPECT_EQ(again->derivedSessions(), 0);
    EXPECT_EQ(storedRow(run).value(u"hr_average").toInt(), 0);
    auto still = service<VelmoraDatabase>()->select(
        QStringLiteral("SELECT done_at FROM data_upgrades WHERE name = ?"),
        {Value(QString::fromLatin1(MissingFiguresUpgrade::kName))});
    ASSERT_TRUE(still.isSuccess() && still.value().size() == 1);
    EXPECT_EQ(still.value().front().value(u"done_at").toInt(), doneAt.toInt());
}

/// Pixels of the rectangle that stand out from its top-left corner (the cell's background).
int inkIn(const QImage &image, const QRect &rect)
{
    const QColor background = image.pixelColor(rect.topLeft() + QPoint(2, 3));
    int ink = 0;
    for (int y = rect.top() + 3; y < rect.bottom() - 2; ++y)
        for (int x = rect.left() + 2; x < rect.right() - 2; ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - background.red()) + std::abs(c.green() - background.green())
                    + std::abs(c.blue() - background.blue())
                > 120)
                ++ink;
        }
    return ink;
}

TEST_F(TrustedFigures, every_row_of_a_dashboard_table_paints_its_text_in_both_themes)
{
    ASSERT_NE(startApp({.size = QSize(1600, 1000)}), nullptr);
    // Three rides on three days at 28.8, 25.2 and 21.6 km/h.
    QStringList files;
    const double speeds[] = {8.0, 7.0, 6.0};
    for (int i = 0; i < 3; ++i) {
        const QDate day = QDate::currentDate().addDays(-2 - i);
        files << writeReferenceFile(QStringLiteral("ride-%1.fit").arg(i),
            roadRide(
                DateTime::utc(day.year(), day.month(), day.day(), 9, 0), QString(), speeds[i]));
    }
    ASSERT_EQ(import(files).size(), 3);
    ASSERT_NO_FATAL_FAILURE(showCyclingDashboard());
    // The "Recent Rides" table once its three rows are in and have faded in.
    VelmoraDataTable *rides = nullptr;
    int speed = -1;
    ASSERT_TRUE(waitUntil(
        [&] {
            rides = nullptr;
            for (auto *table : window()->findChildren<VelmoraDataTable *>())
                if (table->isVisible() && table->model() && table->model()->rowCount() == 3)
                    for (int c = 0; c < table->model()->columnCount(); ++c)
                        if (table->cellText(0, c).endsWith(QStringLiteral("km/h"))) {
                            rides = table;
                            speed = c;
                        }
            return rides && rides->entryAnimation()->state() == QAbstractAnimation::Stopped;
        },
        30000));
    QStringList shown;
    for (int r = 0; r < 3; ++r)
        shown << rides->cellText(r, speed);
    shown.sort();
    EXPECT_EQ(shown,
        (QStringList {QStringLiteral("21.6 km/h"), QStringLiteral("25.2 km/h"),
            QStringLiteral("28.8 km/h")}));
    auto theme = service<ThemeController>();
    ASSERT_NE(theme, nullptr);
    for (bool dark : {false, true}) {
        theme->setDarkMode(dark);
        ASSERT_TRUE(waitUntil([&] {
            return velmoraWidgetTheme(rides).scheme.brightness
                == (dark ? Brightness::Dark : Brightness::Light);
        }));
        settle();
        // What the viewport paints: every row's cells in full view carry text, about as much
        // ink as the first row's.
        const QImage image = rides->viewport()->grab().toImage();
        int checked = 0;
        for (int c = 0; c < rides->model()->columnCount(); ++c) {
            const QRect cell = rides->visualRect(rides->model()->index(0, c));
            // The cells in full view that hold text (the speed may lie past the tile's edge).
            if (!image.rect().contains(cell) || rides->cellText(0, c).isEmpty())
                continue;
            ++checked;
            const int first = inkIn(image, cell);
            EXPECT_GT(first, 20) << "column " << c << " dark " << dark;
            for (int r = 1; r < 3; ++r)
                EXPECT_GT(inkIn(image, rides->visualRect(rides->model()->index(r, c))), first / 2)
                    << "row " << r << " column " << c << " dark " << dark;
        }
        EXPECT_GE(checked, 2);
        saveGrab(window(),
            dark ? QStringLiteral("recent_rides_three_dark")
                 : QStringLiteral("recent_rides_three_light"));
    }
    theme->setDarkMode(false);
}

TEST_F(TrustedFigures, a_second_copy_without_the_samples_shows_no_figure_that_needs_them)
{
    ASSERT_NE(startApp({.size = QSize(1400, 1000)}), nullptr);
    const QStringList ids
        = import({writeReferenceFile(QStringLiteral("road-ride.fit"), roadRide(rideStart()))});
    ASSERT_EQ(ids.size(), 1);
    const QString data = dataDirectory();
    stopApp();

    // The first copy holds the sample store; this one starts without it.
    OtherRunningProgram other(QStringLiteral(VELMORA_SAMPLE_WRITER_CHILD), data);
    ASSERT_TRUE(other.holdsTheStore());
    ASSERT_NE(startApp({.size = QSize(1400, 1000)}), nullptr);
    EXPECT_EQ(service<DuckDBService>(), nullptr);
    auto opener = service<SessionDetailsOpener>();
    ASSERT_TRUE(opener && opener->open);
    TrainingSessionDetails *details = openNewDetailsView([&] { opener->open(ids[0]); });
    ASSERT_NE(details, nullptr);
    session_details::MetricStatisticsTable *table = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        table = details->findChild<session_details::MetricStatisticsTable *>();
        return table != nullptr;
    }));
    // The file's lowest heart rate is 119 (records 119 + i % 29); without its samples the copy
    // shows none rather than another figure; the averages and maxima are the stored ones.
    struct Case
    {
        const char *metric;
        const char *min;
        const char *avg;
    };
    const Case cases[]
        = {{"Heart Rate", "-", "133"}, {"Speed", "-", "28.8"}, {"Power", "-", "250"}};
    for (const Case &c : cases) {
        const session_details::StatisticRow *row = nullptr;
        for (const session_details::StatisticRow &r : table->rows())
            if (r.metric == QString::fromLatin1(c.metric))
                row = &r;
        ASSERT_NE(row, nullptr) << c.metric;
        EXPECT_EQ(row->min, QString::fromLatin1(c.min)) << c.metric;
        EXPECT_EQ(row->avg, QString::fromLatin1(c.avg)) << c.metric;
    }
    stopApp();
    EXPECT_TRUE(other.close());
}

TEST_F(TrustedFigures, the_local_database_the_restore_dialog_shows_counts_both_stores)
{
    ASSERT_NE(startApp(), nullptr);
    ASSERT_EQ(
        import({writeReferenceFile(QStringLiteral("road-ride.fit"), roadRide(rideStart()))}).size(),
        1);
    auto backups = service<ICloudBackupService>();
    ASSERT_NE(backups, nullptr);
    // The live files as they lie in the data folder before the look; later writes only add to
    // them (a store's log goes into its file).
    const QDir data(dataDirectory());
    const QString sqlite = data.filePath(VelmoraDatabase::getDatabaseFileName());
    const QString samples
        = data.filePath(namespacedStorageName(QStringLiteral("velmora-duckdb.duckdb")));
    const int64_t sampleFile = QFileInfo(samples).size();
    const int64_t sqliteFile = QFileInfo(sqlite).size();
    const QDateTime sqliteWritten = QFileInfo(sqlite).lastModified();
    ASSERT_GT(sampleFile, 0);
    const auto local = backups->getLocalDatabaseMetadata();
    ASSERT_TRUE(local.has_value());
    EXPECT_GE(local->dbSizeBytes, sqliteFile);
    EXPECT_GE(local->duckDbSizeBytes.value_or(0), sampleFile) << "the sample store is left out";
    EXPECT_GE(local->timestamp.millisecondsSinceEpoch(), sqliteWritten.toMSecsSinceEpoch());
}

TEST_F(TrustedFigures, the_http_api_names_the_programs_own_version)
{
    ASSERT_NE(startApp(), nullptr);
    HttpApiServer server(httpApiServicesFromRegistry(registry()), std::nullopt, 0);
    ASSERT_TRUE(server.start().isSuccess());
    httplib::Client client("127.0.0.1", server.port());
    const auto answer = client.Get("/");
    server.stop();
    ASSERT_TRUE(answer && answer->status == 200);
    const Value body = parseJson(QString::fromStdString(answer->body)).valueOr(Value());
    EXPECT_EQ(body["version"].toString(), VelmoraConfig::beta().version);
    EXPECT_EQ(body["version"].toString(), QCoreApplication::applicationVersion());
}

/// A Garmin export: the road ride among the uploaded files and the daily summaries
/// (DI-Connect-Aggregator UDS JSON) with resting and highest heart rate and all-day stress.
std::vector<ZipEntry> garminExport(const QString &scratch)
{
    const QString upload = scratch + QStringLiteral("/UploadedFiles_0-_Part1.zip");
    writeZip(upload, {{QStringLiteral("user_2001.fit"), roadRide(rideStart())}});
    return {{QStringLiteral("DI_CONNECT/DI-Connect-Uploaded-Files/UploadedFiles_0-_Part1.zip"),
                readFile(upload)},
        {QStringLiteral("DI_CONNECT/DI-Connect-Aggregator/UDSFile_2024-05-01_2024-08-01.json"),
            R"([{"calendarDate": "2024-05-01", "totalSteps": 8000, "restingHeartRate": 52,
              "minHeartRate": 47, "maxHeartRate": 171,
              "allDayStress": {"aggregatorList": [{"type": "TOTAL", "averageStressLevel": 31,
                  "maxStressLevel": 96}]}},
            {"calendarDate": "2024-05-02", "totalSteps": 9000, "restingHeartRate": 49,
              "minHeartRate": 45, "maxHeartRate": 158,
              "allDayStress": {"aggregatorList": [{"type": "TOTAL", "averageStressLevel": 24,
                  "maxStressLevel": 88}]}}])"}};
}

class GarminExportFigures : public TrustedFigures
{
protected:
    /// Opens the import dialog, picks the export, ticks every kind and all dates, imports and
    /// closes the dialog; the dialog's summary.
    QString importExport(GarminIntegrationInfoController &c, const QString &zip)
    {
        setGarminExportPickers([zip] { return std::optional(zip); },
            []() -> std::optional<QString> { return std::nullopt; });
        showGarminHistoryImportDialog(window(), c);
        GarminHistoryImportDialogContent *content = nullptr;
        const auto shown = [&] {
            return qobject_cast<GarminHistoryImportDialogContent *>(
                visibleWidget(QStringLiteral("garmin_history_import_dialog")));
        };
        EXPECT_TRUE(waitUntil([&] { return (content = shown()) != nullptr; }));
        if (!content)
            return {};
        settle();
        click(content->selectButton());
        for (int i = 0; i < 5; ++i)
            if (!content->checkbox(i)->isChecked())
                content->checkbox(i)->click();
        if (!content->allDatesCheckbox()->isChecked())
            content->allDatesCheckbox()->click();
        settle();
        bool finished = false;
        QObject guard;
        QObject::connect(&c, &GarminIntegrationInfoController::importFinished, &guard,
            [&finished] { finished = true; });
        click(content->startButton());
        EXPECT_TRUE(waitUntil([&] { return finished; }, 180000));
        settle();
        const QString summary = c.importStatusText();
        click(content->closeButton());
        EXPECT_TRUE(waitUntil([&] { return shown() == nullptr; }));
        settle();
        return summary;
    }
};

TEST_F(GarminExportFigures, daily_figures_answer_as_the_metrics_ask_and_a_reimport_says_so)
{
    ASSERT_NE(startApp({.size = QSize(1280, 900)}), nullptr);
    auto *c = service<GarminIntegrationInfoController>().get();
    ASSERT_NE(c, nullptr);
    const QString zip = homePath(QStringLiteral("Downloads/garmin-export.zip"));
    writeZip(zip, garminExport(homePath(QStringLiteral("scratch"))));

    // What was new, then, the same export again, what was there already.
    EXPECT_EQ(importExport(*c, zip),
        QStringLiteral("Imported 1 training session, Imported 2 daily activity records"));
    EXPECT_EQ(importExport(*c, zip),
        QStringLiteral("Import completed with no new data found: 1 training session already "
                       "stored, 2 daily activity records already stored"));

    const QStringList metrics
        = {QStringLiteral("activity.steps"), QStringLiteral("activity.hr_resting"),
            QStringLiteral("activity.hr_max"), QStringLiteral("activity.hr_min"),
            QStringLiteral("activity.stress_average"), QStringLiteral("activity.stress_max")};
    const ValueList days
        = queryThroughHttpApi(registry(), metrics, QDate(2024, 5, 1), QDate(2024, 5, 3));
    struct Case
    {
        const char *day;
        const char *metric;
        double expected;
    };
    const Case cases[] = {
        {"2024-05-01", "activity.steps", 8000},
        {"2024-05-01", "activity.hr_resting", 52},
        {"2024-05-01", "activity.hr_max", 171},
        {"2024-05-01", "activity.hr_min", 47},
        {"2024-05-01", "activity.stress_average", 31},
        {"2024-05-01", "activity.stress_max", 96},
        {"2024-05-02", "activity.hr_resting", 49},
        {"2024-05-02", "activity.hr_max", 158},
        {"2024-05-02", "activity.stress_average", 24},
    };
    for (const Case &k : cases) {
        const Value v = valueOnDay(days, QString::fromLatin1(k.day), QString::fromLatin1(k.metric));
        ASSERT_TRUE(v.isNumber()) << k.day << " " << k.metric << ": "
                                  << toJsonText(Value(days)).toStdString();
        EXPECT_EQ(v.toDouble(), k.expected) << k.day << " " << k.metric;
    }
}

} // namespace
} // namespace velmora::test
