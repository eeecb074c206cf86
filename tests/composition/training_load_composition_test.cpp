// A session's "TRAINING LOAD" through the program's own start-up: a ride with power, a run across
// the autumn clock change and a run whose records carry a developer field, imported into fresh
// homes in different orders under different stored profiles. Each session shows its load, scored
// against the athlete's FTP as it was when the file was imported: the figures are worked out here
// from the files and the profile (the load's own substitute, 200 W, for an FTP of 0).
#include "core/foundation/common/session_details_opener.h"
#include "features/import/usecases/manual_import_controller.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "kit/ui_kit/utils/painted_text_item.h"
#include "models/fit/developer_field.h"
#include "models/fit/fit_file.h"
#include "models/fit/fit_file_builder.h"
#include "models/fit/profile/messages/activity_messages.h"
#include "models/fit/profile/messages/developer_data_id_message.h"
#include "models/fit/profile/messages/field_description_message.h"
#include "shell/navigation/velmora_app.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/training/session_effort_totals.h"
#include "stores/settings/providers/athlete_settings_notifier.h"
#include "stores/training/data/training_session_repository.h"
#include "support/app_composition_fixture.h"
#include "support/wait_until.h"
#include "views/session_details/manual_import/manual_import_window.h"
#include "views/session_details/view/quick_trim_view.h"
#include "views/session_details/view/session_details_rules.h"
#include "views/session_details/view/session_details_store.h"
#include "views/session_details/view/session_effort_section.h"
#include "views/session_details/view/training_session_details.h"

#include <QDir>
#include <QFile>
#include <QScrollArea>

#include <set>

namespace velmora::test {
namespace {

QByteArray loadFitBytes(FitFileBuilder &builder)
{
    auto file = builder.build();
    EXPECT_TRUE(file.isSuccess());
    if (file.isFailure())
        return {};
    auto bytes = file.value().toBytes();
    EXPECT_TRUE(bytes.isSuccess());
    return bytes.isSuccess() ? bytes.value() : QByteArray();
}

struct Activity
{
    const char *name;
    DateTime start;
    int seconds;
    int64_t sport; // 1 running, 2 cycling
    double mps;
    int watts; // 0: no power
    bool developerField;
};

/// The load of a steady lap: (intensity)^2 x hours x 100, the intensity against the FTP for a
/// ride and against FTP x 0.04 m/s for a run; an FTP of 0 counts as 200.
double steadyLoad(const Activity &a, int64_t ftp)
{
    const double threshold = double(ftp > 0 ? ftp : 200);
    const double intensity = a.sport == 2 ? a.watts / threshold : a.mps / (threshold * 0.04);
    return intensity * intensity * a.seconds / 3600.0 * 100;
}

/// One lap at 1 Hz at a steady speed (and power), as a watch writes it.
QByteArray activityFile(const Activity &a)
{
    const int64_t startMs = a.start.millisecondsSinceEpoch();
    FitFileBuilder builder;
    FileIdMessage id;
    EXPECT_TRUE(id.setValue(0, int64_t(4)));
    EXPECT_TRUE(id.setValue(1, int64_t(1))); // Garmin
    EXPECT_TRUE(id.setValue(2, int64_t(a.sport == 2 ? 3843 : 3113)));
    EXPECT_TRUE(id.setValue(4, startMs));
    EXPECT_TRUE(builder.add(id));
    DeveloperFieldDescription power;
    power.baseType = BaseType::UINT16;
    power.units = QStringLiteral("Watts");
    if (a.developerField) {
        // A foot pod's running power, as its app declares it.
        DeveloperDataIdMessage developer;
        EXPECT_TRUE(developer.setValue(3, int64_t(0)));
        EXPECT_TRUE(builder.add(developer));
        FieldDescriptionMessage description;
        EXPECT_TRUE(description.setValue(0, int64_t(0)));
        EXPECT_TRUE(description.setValue(1, int64_t(0)));
        EXPECT_TRUE(description.setValue(2, int64_t(0x84)));
        EXPECT_TRUE(description.setValue(3, QStringLiteral("Power")));
        EXPECT_TRUE(description.setValue(8, QStringLiteral("Watts")));
        EXPECT_TRUE(builder.add(description));
    }
    double metres = 0;
    for (int i = 0; i <= a.seconds; ++i) {
        RecordMessage r;
        EXPECT_TRUE(r.setValue(253, startMs + int64_t(i) * 1000));
        EXPECT_TRUE(r.setValue(3, int64_t(140 + i % 20)));
        EXPECT_TRUE(r.setValue(5, metres));
        EXPECT_TRUE(r.setValue(6, a.mps));
        if (a.watts > 0) {
            EXPECT_TRUE(r.setValue(7, int64_t(a.watts)));
        }
        if (a.developerField) {
            EXPECT_TRUE(r.addDeveloperField(power));
            EXPECT_TRUE(r.setDeveloperValue(0, 0, int64_t(260 + i % 15)));
        }
        EXPECT_TRUE(builder.add(r));
        metres += a.mps;
    }
    for (int kind = 0; kind < 2; ++kind) {
        auto fill = [&](auto &m) {
            EXPECT_TRUE(m.setValue(2, startMs));
            EXPECT_TRUE(m.setValue(7, double(a.seconds)));
            EXPECT_TRUE(m.setValue(9, metres));
        };
        if (kind == 0) {
            LapMessage lap;
            fill(lap);
            EXPECT_TRUE(builder.add(lap));
        } else {
            SessionMessage session;
            fill(session);
            EXPECT_TRUE(session.setValue(5, a.sport));
            EXPECT_TRUE(builder.add(session));
        }
    }
    return loadFitBytes(builder);
}

std::vector<Activity> activities()
{
    return {
        {"ride", DateTime::utc(2026, 10, 20, 15, 0), 3600, 2, 8.0, 250, false},
        // Helsinki's clocks go back at 04:00 on 25 October 2026: 03:30 summer time to 03:30.
        {"autumn run", DateTime::utc(2026, 10, 25, 0, 30), 3600, 1, 4.0, 0, false},
        {"run with a developer field", DateTime::utc(2026, 10, 22, 5, 0), 2400, 1, 4.0, 0, true},
    };
}

struct Scenario
{
    const char *name;
    bool reversed; // the files in the other order
    bool oneByOne; // one import per file, the profile changed after the first
    std::optional<int64_t> ftp; // the profile stored before the first import
    std::optional<int64_t> maxHeartRate;
};

class LoadDetailsTest : public AppCompositionTest
{
protected:
    QStringList import(const QStringList &paths) { return importFilesAsTheMenuDoes(paths).ids; }

    void changeProfile(std::optional<int64_t> ftp, std::optional<int64_t> maxHeartRate)
    {
        auto profile = service<AthleteSettingsNotifier>();
        ASSERT_NE(profile, nullptr);
        const auto saved
            = profile->modifySettings([&](const AthleteSettings &now) -> Result<AthleteSettings> {
                  AthleteSettings changed = now;
                  changed.ftp = ftp.value_or(now.ftp);
                  changed.maxHeartRate = maxHeartRate.value_or(now.maxHeartRate);
                  return changed;
              });
        ASSERT_TRUE(saved.isSuccess()) << saved.error().message.toStdString();
    }

    /// The session's details as the program opens them, once its load section has loaded.
    TrainingSessionDetails *open(const QString &id)
    {
        auto opener = service<SessionDetailsOpener>();
        EXPECT_TRUE(opener && opener->open);
        if (!opener || !opener->open)
            return nullptr;
        TrainingSessionDetails *details = openNewDetailsView([&] { opener->open(id); });
        if (!details)
            return nullptr;
        // The page places its parts turn by turn; the laps come after the load.
        EXPECT_TRUE(waitUntil(
            [&] {
                if (!details->section(QStringLiteral("section_laps")))
                    return false;
                auto *load = details->findChild<session_details::SessionEffortSection *>();
                return !load || !load->isLoading();
            },
            60000));
        settle();
        return details;
    }
};

class TrainingLoadComposition : public LoadDetailsTest,
                                public ::testing::WithParamInterface<Scenario>
{
};

TEST_P(TrainingLoadComposition, every_session_shows_the_load_its_file_gives_in_any_home)
{
    const Scenario &scenario = GetParam();
    ASSERT_NE(startApp({.size = QSize(1400, 1000)}), nullptr);
    auto profile = service<AthleteSettingsNotifier>();
    ASSERT_NE(profile, nullptr);
    // The FTP each file is scored against: the profile's when it was imported.
    std::vector<int64_t> ftps;
    if (scenario.ftp || scenario.maxHeartRate)
        changeProfile(scenario.ftp, scenario.maxHeartRate);
    std::vector<Activity> files = activities();
    if (scenario.reversed)
        std::reverse(files.begin(), files.end());
    QStringList paths;
    for (const Activity &a : files)
        paths << writeReferenceFile(
            QString::fromLatin1(a.name).replace(QLatin1Char(' '), QLatin1Char('-'))
                + QStringLiteral(".fit"),
            activityFile(a));
    QStringList ids;
    if (scenario.oneByOne) {
        for (int i = 0; i < paths.size(); ++i) {
            ftps.push_back(profile->settings().ftp);
            ids += import({paths[i]});
            // A sync or an edit of the profile between two imports.
            if (i == 0)
                changeProfile(320, 201);
        }
    } else {
        ftps.assign(files.size(), profile->settings().ftp);
        ids = import(paths);
    }
    ASSERT_EQ(ids.size(), qsizetype(files.size()));

    auto theme = service<ThemeController>();
    ASSERT_NE(theme, nullptr);
    for (size_t i = 0; i < files.size(); ++i) {
        const Activity &a = files[i];
        TrainingSessionDetails *details = open(ids[qsizetype(i)]);
        ASSERT_NE(details, nullptr) << a.name;
        auto *load = details->findChild<session_details::SessionEffortSection *>();
        ASSERT_NE(load, nullptr) << a.name << ": no TRAINING LOAD section";
        EXPECT_TRUE(load->isVisible()) << a.name;
        EXPECT_NEAR(load->totalEffort(), steadyLoad(a, ftps[i]), 0.01) << a.name;
        auto *card = load->findChild<PaintedTextBox *>(QStringLiteral("effort_card"));
        ASSERT_NE(card, nullptr) << a.name;
        ASSERT_NE(card->textNamed(QStringLiteral("effort_value")), nullptr) << a.name;
        EXPECT_EQ(card->textNamed(QStringLiteral("effort_value"))->text(),
            QString::number(load->totalEffort(), 'f', 1))
            << a.name;
        // Looked at once per file, in the first home.
        if (std::string(scenario.name) == "default_profile") {
            if (auto *scroll = details->findChild<QScrollArea *>())
                scroll->ensureWidgetVisible(load);
            for (const bool dark : {false, true}) {
                theme->setDarkMode(dark);
                settle();
                saveGrab(load,
                    QStringLiteral("training_load_%1_%2")
                        .arg(
                            QString::fromLatin1(a.name).replace(QLatin1Char(' '), QLatin1Char('_')),
                            dark ? QStringLiteral("dark") : QStringLiteral("light")));
            }
            theme->setDarkMode(false);
        }
    }
}

// The load around a session comes from each session's stored effort total, written with its
// samples. Through the program's own start-up, across imports, trims over a ride and as a new
// one, a delete, a changed profile, a store upgraded from one that kept no totals and an import
// after it, the section shows exactly the figures a walk over the samples gives, and every
// stored session holds the total its rows give.
class StoredLoadTotalsComposition : public LoadDetailsTest
{
protected:
    std::shared_ptr<DuckDBService> samples() { return service<DuckDBService>(); }

    /// Every session's stored total against a walk over its rows, and one per mapped session.
    void expectTotalsMatchTheRows(const char *step)
    {
        auto store = samples();
        ASSERT_NE(store, nullptr) << step;
        auto checked = store->executeWithConnection([&](DuckDBConnection &c) -> VoidResult {
            auto missing = c.query(QStringLiteral(
                "SELECT count(*) FROM session_mapping m WHERE NOT EXISTS (SELECT 1 FROM "
                "training_sample_effort e WHERE e.duckdb_session_id = m.duckdb_session_id)"));
            if (missing.isFailure())
                return missing.error();
            EXPECT_EQ(missing.value().rows.front().front().toInt(), 0) << step;
            auto stored = c.query(QStringLiteral(
                "SELECT duckdb_session_id, first_us, last_us, total FROM training_sample_effort "
                "ORDER BY 1"));
            if (stored.isFailure())
                return stored.error();
            std::vector<int64_t> ids;
            for (const ValueList &row : stored.value().rows)
                ids.push_back(row[0].toInt());
            EXPECT_EQ(std::set<int64_t>(ids.begin(), ids.end()).size(), ids.size()) << step;
            auto walks = walkSessionEfforts(c, ids);
            if (walks.isFailure())
                return walks.error();
            for (size_t i = 0; i < ids.size(); ++i) {
                const ValueList &row = stored.value().rows[i];
                const SessionEffortWalk &w = walks.value()[i];
                EXPECT_EQ(row[1].isNull(), !w.started) << step << " session " << ids[i];
                if (w.started && !row[1].isNull()) {
                    EXPECT_EQ(row[1].toInt(), w.firstUs) << step << " session " << ids[i];
                    EXPECT_EQ(row[2].toInt(), w.lastUs) << step << " session " << ids[i];
                    EXPECT_EQ(row[3].toDouble(), w.sessionTotal()) << step << " session " << ids[i];
                }
            }
            return {};
        });
        ASSERT_TRUE(checked.isSuccess()) << step << ": " << checked.error().message.toStdString();
    }

    /// The session's section as opened, against the figures a walk over the samples gives.
    void expectSectionShowsTheWalkedLoad(const QString &id, const char *step)
    {
        auto repository = service<TrainingSessionRepository>();
        ASSERT_NE(repository, nullptr);
        auto stored = repository->getById(id, false);
        ASSERT_TRUE(stored.isSuccess() && stored.value()) << step;
        const DateTime start = stored.value()->startTime;
        TrainingSessionDetails *details = open(id);
        ASSERT_NE(details, nullptr) << step;
        auto *load = details->findChild<session_details::SessionEffortSection *>();
        ASSERT_NE(load, nullptr) << step;
        ASSERT_TRUE(waitUntil([&] { return !load->isLoading(); }, 60000)) << step;
        // As the section reads it: 60 days before the session and the averages' 60 before.
        const DateTime from = start.add(Duration::days(-60)).subtract(Duration::seconds(5184000));
        auto walked = samples()->executeWithConnection(
            [&](DuckDBConnection &c) { return walkedScoredSessionTotals(c, from, start); });
        ASSERT_TRUE(walked.isSuccess()) << step;
        const TrainingLoadData data = DailyEffortAggregator::calculateTrainingLoad(
            DailyEffortAggregator::dailyEffortsFromSessionTotals(walked.value(), from, start));
        const session_details::EffortSnapshots expected
            = session_details::effortSnapshots(data, start, load->totalEffort(), true);
        const session_details::EffortSnapshots &shown = load->snapshots();
        ASSERT_TRUE(expected.before && expected.after) << step;
        ASSERT_TRUE(shown.before && shown.after) << step;
        for (const auto &[got, want] : {std::pair {*shown.before, *expected.before},
                 std::pair {*shown.after, *expected.after}}) {
            EXPECT_EQ(got.date, want.date) << step;
            EXPECT_NEAR(got.atl, want.atl, 1e-9) << step;
            EXPECT_NEAR(got.ctl, want.ctl, 1e-9) << step;
            EXPECT_NEAR(got.tsb, want.tsb, 1e-9) << step;
        }
        // What a person reads: the tiles' texts.
        struct Tile
        {
            const char *name;
            double before;
            double after;
        };
        for (const Tile &t : {Tile {"impact_atl", expected.before->atl, expected.after->atl},
                 Tile {"impact_ctl", expected.before->ctl, expected.after->ctl},
                 Tile {"impact_tsb", expected.before->tsb, expected.after->tsb}}) {
            auto *box = load->findChild<PaintedTextBox *>(QString::fromLatin1(t.name));
            ASSERT_NE(box, nullptr) << step << " " << t.name;
            ASSERT_NE(box->textNamed(QStringLiteral("impact_before")), nullptr);
            ASSERT_NE(box->textNamed(QStringLiteral("impact_after")), nullptr);
            EXPECT_EQ(box->textNamed(QStringLiteral("impact_before"))->text(),
                QString::number(t.before, 'f', 0))
                << step << " " << t.name;
            EXPECT_EQ(box->textNamed(QStringLiteral("impact_after"))->text(),
                QString::number(t.after, 'f', 0))
                << step << " " << t.name;
        }
    }

    /// Trims the stored session to [from, to] of its span as the trim view does, over itself or
    /// as a new session; the saved id.
    QString trim(const QString &id, double from, double to, bool saveAsNew)
    {
        auto opened = session_details::loadSessionById(registry(), id);
        EXPECT_TRUE(opened.isSuccess() && opened.value());
        if (!opened.isSuccess() || !opened.value())
            return {};
        QWidget host;
        auto *view = new QuickTrimView(
            *opened.value(), QuickTrimServices::fromRegistry(registry()), {}, {}, false, &host);
        view->setRange(from, to);
        EXPECT_TRUE(waitUntil([view] { return view->trimmedSession().has_value(); }, 20000));
        if (!view->trimmedSession())
            return {};
        std::optional<Result<QString>> saved;
        saveTrimmedSessionInBackground(&host, registry(), saveAsNew, *view->trimmedSession(),
            [&saved](Result<QString> r) { saved = std::move(r); });
        EXPECT_TRUE(waitUntil([&saved] { return saved.has_value(); }, 30000));
        EXPECT_TRUE(saved && saved->isSuccess());
        return saved && saved->isSuccess() ? saved->value() : QString();
    }
};

TEST_F(StoredLoadTotalsComposition, the_section_shows_the_load_its_samples_give_after_every_change)
{
    ASSERT_NE(startApp({.size = QSize(1400, 1000)}), nullptr);
    // Rides and runs in the weeks before the last ride, two on one day.
    const DateTime last = DateTime::utc(2026, 10, 30, 15, 0);
    std::vector<Activity> files;
    const int daysBefore[] = {95, 58, 40, 21, 21, 9, 3, 1};
    for (size_t i = 0; i < std::size(daysBefore); ++i) {
        const bool ride = i % 2 == 0;
        files.push_back({ride ? "ride" : "run",
            last.add(Duration::days(-daysBefore[i])).add(Duration::hours(int(i) - 4)),
            1800 + int(i) * 300, ride ? 2 : 1, ride ? 8.0 : 3.6, ride ? 220 + int(i) * 5 : 0,
            false});
    }
    files.push_back({"last ride", last, 3600, 2, 8.0, 250, false});
    QStringList paths;
    for (size_t i = 0; i < files.size(); ++i)
        paths << writeReferenceFile(QStringLiteral("load-%1.fit").arg(i), activityFile(files[i]));
    const QStringList ids = import(paths);
    ASSERT_EQ(ids.size(), qsizetype(files.size()));
    const QString lastId = ids.back();
    const QString trimmedOver = ids[5];
    const QString trimmedAsNew = ids[6];
    const QString deleted = ids[3];

    QString fromTrim;
    struct Step
    {
        const char *name;
        std::function<void()> apply;
        std::function<QStringList()> opened; // the sessions whose sections are looked at
    };
    const std::vector<Step> steps = {
        {"imported", [] {},
            [&] {
                return QStringList {lastId, ids[6], ids[0]};
            }},
        {"an earlier ride trimmed over itself",
            [&] { EXPECT_EQ(trim(trimmedOver, 0.3, 1.0, false), trimmedOver); },
            [&] {
                return QStringList {lastId, trimmedOver};
            }},
        {"an earlier run trimmed as a new session",
            [&] {
                fromTrim = trim(trimmedAsNew, 0.0, 0.5, true);
                EXPECT_FALSE(fromTrim.isEmpty());
            },
            [&] {
                return QStringList {lastId, fromTrim};
            }},
        {"a session deleted",
            [&] {
                auto repository = service<TrainingSessionRepository>();
                ASSERT_NE(repository, nullptr);
                ASSERT_TRUE(repository->deleteById(deleted).isSuccess());
            },
            [&] { return QStringList {lastId}; }},
        // The scores are the ones each save made: a changed profile changes no stored figure.
        {"the FTP changed", [&] { changeProfile(150, 185); }, [&] { return QStringList {lastId}; }},
        {"the store upgraded from one that kept no totals",
            [&] {
                auto store = samples();
                ASSERT_NE(store, nullptr);
                ASSERT_TRUE(store
                                ->executeInTransaction([](DuckDBConnection &c) {
                                    return c.execute(QStringLiteral(
                                        "DROP TABLE training_sample_effort; DELETE FROM "
                                        "schema_migrations WHERE version = 12"));
                                })
                                .isSuccess());
                ASSERT_NE(restartApp({.size = QSize(1400, 1000)}), nullptr);
            },
            [&] {
                return QStringList {lastId, trimmedOver, fromTrim};
            }},
        {"a ride imported after the upgrade",
            [&] {
                const Activity ride {
                    "ride", last.add(Duration::days(-2)), 2700, 2, 8.0, 270, false};
                EXPECT_EQ(import({writeReferenceFile(
                                     QStringLiteral("load-after.fit"), activityFile(ride))})
                              .size(),
                    1);
            },
            [&] { return QStringList {lastId}; }},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.apply();
        if (::testing::Test::HasFatalFailure())
            return;
        expectTotalsMatchTheRows(step.name);
        for (const QString &id : step.opened())
            expectSectionShowsTheWalkedLoad(id, step.name);
    }
}

INSTANTIATE_TEST_SUITE_P(Homes, TrainingLoadComposition,
    ::testing::Values(Scenario {"default_profile", false, false, std::nullopt, std::nullopt},
        // A profile whose FTP and maximum heart rate a sync left unset or odd.
        Scenario {"ftp_0_runs_first", true, false, 0, 50},
        Scenario {"profile_changed_between_imports", false, true, 180, std::nullopt}),
    [](const ::testing::TestParamInfo<Scenario> &info) { return std::string(info.param.name); });

} // namespace
} // namespace velmora::test
