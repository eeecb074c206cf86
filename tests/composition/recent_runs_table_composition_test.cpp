// The Recent Runs table of the running dashboard and the tags of its sessions, as the user gets
// them: two runs of one day are two rows with their own figures, heart rates read as whole
// beats on every row, and a tag given to the morning's run stays off the night that ended just
// before it (in the search and in the engine's rows); the dashboard's distance axes read in
// the unit of their scale, and a total over no data point shows no figure.
#include "core/foundation/common/session_details_opener.h"
#include "features/dashboards/home/home_page_controller.h"
#include "features/search/search_controller.h"
#include "features/sleep/data/repositories/sleep_save.h"
#include "kit/graphs/basic_graph_widget.h"
#include "kit/ui_kit/dashboard/lanes/dashboard_widget_frame.h"
#include "kit/ui_kit/velmora_widgets/data_table/velmora_data_table.h"
#include "kit/ui_kit/velmora_widgets/query_value/query_value_widget.h"
#include "query/engine/metric_query.h"
#include "query/engine/metric_query_services.h"
#include "shell/navigation/velmora_app.h"
#include "stores/database/velmora_database.h"
#include "support/app_composition_fixture.h"
#include "support/table_column_cells.h"
#include "support/wait_until.h"
#include "views/session_details/view/training_session_details.h"

#include <QRegularExpression>

#include <map>

namespace velmora::test {
namespace {

class RecentRunsTableComposition : public AppCompositionTest
{
protected:
    /// Two runs on the reference day (07:00 and 18:00) and one the day before; their ids by
    /// start.
    QStringList importThreeRuns()
    {
        const QDate day = referenceDay();
        const QStringList files {
            writeReferenceSession("before.fit", DateTime::fromLocalDate(day.addDays(-1), {7, 0})),
            writeReferenceSession("morning.fit", DateTime::fromLocalDate(day, {7, 0})),
            writeReferenceSession("evening.fit", DateTime::fromLocalDate(day, {18, 0})),
        };
        EXPECT_EQ(importFiles(files), 3);
        auto rows = service<VelmoraDatabase>()->select(
            QStringLiteral("SELECT id FROM training_sessions ORDER BY start_time"));
        QStringList ids;
        if (rows.isSuccess())
            for (const ValueMap &row : rows.value())
                ids << row.value(u"id").toString();
        return ids;
    }

    /// The night that ended at 06:40 of the reference day.
    QString storeNightBefore()
    {
        const DateTime end = DateTime::fromLocalDate(referenceDay(), QTime(6, 40));
        const DateTime start = end.subtract(Duration::seconds(28200));
        const QString id = QStringLiteral("night-before-the-run");
        auto r
            = service<VelmoraDatabase>()->upsert(sleepRowFromColumns(VelmoraDatabase::ouraSleeps(),
                {{"id", id}, {"average_breath", 14.0}, {"average_heart_rate", 58.0},
                    {"average_hrv", 50}, {"awake_time", 600}, {"bedtime_end", end},
                    {"bedtime_start", start}, {"day", sleepCalendarDateString(end)},
                    {"deep_sleep_duration", 3600}, {"efficiency", 90}, {"latency", 300},
                    {"light_sleep_duration", 14400}, {"low_battery_alert", false},
                    {"rem_sleep_duration", 5400}, {"restless_periods", 1},
                    {"sleep_phase5_min", "4321"}, {"time_in_bed", 28200},
                    {"total_sleep_duration", 27000}, {"type", "long_sleep"}, {"sleep_score", 80}}));
        EXPECT_TRUE(r.isSuccess()) << r.error().message.toStdString();
        return id;
    }

    /// The premade dashboard at that place of the list (running, cycling, sleep), added under
    /// the name and shown.
    void showPremade(size_t index, const QString &name)
    {
        auto home = service<HomePageController>();
        const auto premade = premadeDashboards(true);
        ASSERT_GT(premade.size(), index);
        bool added = false;
        home->addDashboards({{name, premade[index].second}}, [&] { added = true; });
        ASSERT_TRUE(waitUntil([&] { return added; }));
        bool switched = false;
        home->switchToDashboard(name, false, [&] { switched = true; });
        ASSERT_TRUE(waitUntil([&] { return switched; }));
        ASSERT_NE(showPage(0), nullptr);
    }

    /// The running dashboard's Recent Runs table once its rows are in.
    VelmoraDataTable *recentRunsTable(int rows)
    {
        return premadeTable(
            0, QStringLiteral("Running Dashboard"), QStringLiteral("Recent Runs"), rows);
    }

    /// That premade dashboard's table of that title once its rows are in.
    VelmoraDataTable *premadeTable(
        size_t premadeIndex, const QString &dashboard, const QString &title, int rows)
    {
        showPremade(premadeIndex, dashboard);
        VelmoraDataTable *table = nullptr;
        EXPECT_TRUE(waitUntil(
            [&] {
                for (auto *tile : window()->findChildren<DashboardWidgetWithActionButtons *>())
                    if (tile->isVisible() && tile->document().title() == title)
                        for (auto *t : tile->findChildren<VelmoraDataTable *>())
                            if (t->model() && t->model()->rowCount() >= rows)
                                table = t;
                return table != nullptr;
            },
            30000))
            << "no " << title.toStdString() << " table with " << rows << " rows";
        settle();
        return table;
    }

    /// The cells of the column of that metric key, top to bottom.
    static QStringList column(VelmoraDataTable *table, const QString &key)
    {
        return tableColumnCells(table, key, Qt::ToolTipRole);
    }
};

TEST_F(RecentRunsTableComposition, two_runs_of_one_day_are_two_rows_with_their_own_figures)
{
    ASSERT_NE(startApp({.size = {1600, 1000}}), nullptr);
    const QStringList ids = importThreeRuns();
    ASSERT_EQ(ids.size(), 3);
    VelmoraDataTable *table = recentRunsTable(3);
    ASSERT_NE(table, nullptr);
    grabBothThemes(window(), QStringLiteral("recent_runs_two_runs_a_day"));

    EXPECT_EQ(table->model()->rowCount(), 3) << "a row holds more than one session";
    // Each run is the 30-minute reference run: no row holds the day's sum.
    const QStringList durations = column(table, QStringLiteral("training.duration"));
    ASSERT_EQ(durations.size(), 3);
    for (const QString &d : durations)
        EXPECT_TRUE(d.startsWith(QStringLiteral("00:3"))) << d.toStdString();
    // Heart rates as whole beats, as the other figures of a row are shown.
    static const QRegularExpression whole(QStringLiteral("^\\d+$"));
    for (const char *key : {"training.hr_average", "training.hr_max"}) {
        const QStringList cells = column(table, QString::fromLatin1(key));
        ASSERT_EQ(cells.size(), 3) << key;
        for (const QString &cell : cells)
            EXPECT_TRUE(whole.match(cell).hasMatch()) << key << ": " << cell.toStdString();
    }
}

// Both premade tables of sessions: on a day of two sessions each row has its own session's date,
// newest first, and its own duration, never the day's sum with the date left empty.
TEST_F(RecentRunsTableComposition, each_premade_sessions_table_dates_two_sessions_of_a_day)
{
    ASSERT_NE(startApp({.size = {1600, 1000}}), nullptr);
    const QDate day = referenceDay();
    QStringList files;
    // Runs at 07:00 and 18:00, rides at 10:00 and 20:00: a session's id is its start.
    struct Start
    {
        int dayOffset;
        int runHour;
        int rideHour;
    };
    for (const Start &at : {Start {-1, 7, 10}, Start {0, 7, 10}, Start {0, 18, 20}})
        for (bool ride : {false, true}) {
            const int hour = ride ? at.rideHour : at.runHour;
            files << writeReferenceSession(QStringLiteral("%1-%2-%3.fit")
                                               .arg(ride ? "ride" : "run")
                                               .arg(at.dayOffset)
                                               .arg(hour),
                DateTime::fromLocalDate(day.addDays(at.dayOffset), QTime(hour, 0)), ride);
        }
    ASSERT_EQ(importFiles(files), 6);
    struct Case
    {
        size_t premade;
        QString dashboard;
        QString title;
        QString duration; // one session's: a run lasts 30 minutes, a ride 90
    };
    const std::vector<Case> cases {
        {0, QStringLiteral("Running Dashboard"), QStringLiteral("Recent Runs"), "00:30:00"},
        {1, QStringLiteral("Cycling Dashboard"), QStringLiteral("Recent Rides"), "01:30:00"},
    };
    const QString today = day.toString(Qt::ISODate);
    const QString before = day.addDays(-1).toString(Qt::ISODate);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        VelmoraDataTable *table = premadeTable(c.premade, c.dashboard, c.title, 3);
        ASSERT_NE(table, nullptr);
        grabBothThemes(window(),
            QStringLiteral("premade_sessions_table_%1").arg(c.premade == 0 ? "runs" : "rides"));
        EXPECT_EQ(
            tableColumnCells(table, QStringLiteral("Date")), (QStringList {today, today, before}))
            << tableColumnCells(table, QStringLiteral("Date")).join(", ").toStdString();
        EXPECT_EQ(column(table, QStringLiteral("training.duration")),
            (QStringList {c.duration, c.duration, c.duration}))
            << column(table, QStringLiteral("training.duration")).join(", ").toStdString();
    }
}

TEST_F(RecentRunsTableComposition, a_distance_axis_in_kilometres_starts_at_0_km)
{
    ASSERT_NE(startApp({.size = {1600, 1000}}), nullptr);
    ASSERT_EQ(importThreeRuns().size(), 3);
    ASSERT_NE(recentRunsTable(3), nullptr);
    // Weekly Running Distance among them: every label of a km axis in km, its origin too.
    std::vector<std::pair<QString, QStringList>> kmAxes; // the tile's title, the labels
    ASSERT_TRUE(waitUntil(
        [&] {
            kmAxes.clear();
            for (auto *tile : window()->findChildren<DashboardWidgetWithActionButtons *>())
                if (tile->isVisible())
                    for (auto *graph : tile->findChildren<BasicGraphWidget *>()) {
                        QStringList texts;
                        for (const auto &[value, text] : graph->yAxisLabels(false))
                            texts << text;
                        if (texts.join(QLatin1Char('|')).contains(QStringLiteral(" km")))
                            kmAxes.emplace_back(tile->document().title(), texts);
                    }
            return !kmAxes.empty();
        },
        30000))
        << "no distance axis in kilometres";
    grabBothThemes(window(), QStringLiteral("running_dashboard_km_axes"));
    for (const auto &[title, labels] : kmAxes) {
        SCOPED_TRACE(title.toStdString());
        for (const QString &label : labels)
            EXPECT_TRUE(label.endsWith(QStringLiteral(" km"))) << label.toStdString();
    }
}

// With runs only, the cycling dashboard's totals have no data point: no figure ("--"), not a
// sum of nothing shown as "0 m".
TEST_F(RecentRunsTableComposition, a_total_over_no_data_point_shows_no_figure)
{
    ASSERT_NE(startApp({.size = {1600, 1000}}), nullptr);
    ASSERT_EQ(importThreeRuns().size(), 3);
    ASSERT_NO_FATAL_FAILURE(showPremade(1, QStringLiteral("Cycling Dashboard")));
    std::map<QString, QueryValueWidget *> totals; // by the tile's title
    ASSERT_TRUE(waitUntil(
        [&] {
            totals.clear();
            for (auto *tile : window()->findChildren<DashboardWidgetWithActionButtons *>())
                if (tile->isVisible())
                    for (auto *value : tile->findChildren<QueryValueWidget *>())
                        if (!value->dataPointsText().isEmpty())
                            totals[tile->document().title()] = value;
            return totals.size() >= 2;
        },
        30000))
        << "the cycling totals did not load";
    settle();
    grabBothThemes(window(), QStringLiteral("cycling_totals_no_data"));
    for (const auto &[title, value] : totals) {
        SCOPED_TRACE(title.toStdString());
        EXPECT_EQ(value->dataPointsText(), queryValueDataPointsText(0));
        EXPECT_EQ(value->valueText(), QStringLiteral("--"));
    }
}

TEST_F(RecentRunsTableComposition, a_tag_given_to_the_run_stays_off_the_night_before_it)
{
    ASSERT_NE(startApp({.size = {1600, 1000}}), nullptr);
    const QStringList ids = importThreeRuns();
    ASSERT_EQ(ids.size(), 3);
    const QString night = storeNightBefore();
    const QString run = ids[1]; // 07:00, twenty minutes after the night ended

    TrainingSessionDetails *details
        = openNewDetailsView([&] { service<SessionDetailsOpener>()->open(run); });
    ASSERT_NE(details, nullptr);
    std::optional<bool> tagged;
    details->addTagByName(QStringLiteral("Hill repeats"), [&](bool ok) { tagged = ok; });
    ASSERT_TRUE(waitUntil([&] { return tagged.has_value(); }));
    ASSERT_TRUE(*tagged);

    // The search: the run, not the night.
    auto search = service<SearchController>();
    ASSERT_NE(search, nullptr);
    std::optional<VoidResult> done;
    search->search(QStringLiteral("Hill repeats"), [&](const VoidResult &r) { done = r; });
    ASSERT_TRUE(waitUntil([&] { return done.has_value(); }));
    ASSERT_TRUE(*done);
    QStringList found;
    for (const ValueMap &hit : search->results())
        found << hit.value(u"id").toString();
    EXPECT_TRUE(found.contains(run)) << found.join(", ").toStdString();
    EXPECT_FALSE(found.contains(night)) << "the night has the run's tag";

    // The engine's rows of that day: the tag on the run's row only.
    const MetricQueryReaders readers = metricQueryReadersFromRegistry(registry());
    MetricQueryOptions options;
    options.performDateCombining = false;
    const QDate day = referenceDay();
    auto rows = velmoraMetricQuery(readers,
        {QStringLiteral("sleep.duration"), QStringLiteral("training.duration"),
            QStringLiteral("tags")},
        DateTime::fromLocalDate(day), DateTime::fromLocalDate(day.addDays(1)), options);
    ASSERT_TRUE(rows.isSuccess()) << rows.error().message.toStdString();
    int taggedRows = 0;
    for (const ValueMap &row : rows.value()) {
        if (row.value(u"tags").isNull())
            continue;
        ++taggedRows;
        EXPECT_EQ(row.value(u"id").toString(), run) << "a tagged row that is not the run";
    }
    EXPECT_EQ(taggedRows, 1);
}

} // namespace
} // namespace velmora::test
