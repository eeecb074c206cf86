// The clock graph's query controller over the real sleep store and over scripted readers:
// what each view mode asks for, the integration filter, the clusters rule, bad rows, failures,
// overlapping fetches and the refresh of a relative range.
#include "clock_graph_fixture.h"

#include "kit/ui_kit/velmora_widgets/clock_graph/clock_graph_kde.h"
#include "views/clock_graph/clock_graph_with_query_controller.h"
#include "views/sleep/widgets/clock_graph_sleep_adapter.h"

#include <QMutex>
#include <QWaitCondition>

#include <atomic>

namespace velmora::test {
namespace {

// Items of different kinds share one list, so the tests count by the variant alternative that each
// item holds.
template<typename T> size_t countOf(const ClockGraphDataList &items)
{
    return size_t(std::count_if(items.begin(), items.end(),
        [](const ClockGraphData &d) { return std::holds_alternative<T>(d); }));
}

// Hands the controller its own document again, which starts a fetch, then waits for loading to
// end. The controller must report loading by the time updateWidget returns, or the wait would end
// early. A failed ASSERT_TRUE leaves this helper but not the calling test, so the caller's checks
// still run.
void fetched(ClockGraphWithQueryController &controller, BackgroundWork &work)
{
    (void)work;
    controller.updateWidget(controller.widget());
    ASSERT_TRUE(waitUntil([&] { return !controller.isLoading(); }));
}

// A gate that opens once and stays open. A reader that arrives after release() passes straight
// through, because the flag is kept and not just the wake-up signal.
struct ReadGate
{
    QMutex mutex;
    QWaitCondition opened;
    bool open = false;
    void release()
    {
        QMutexLocker lock(&mutex);
        open = true;
        opened.wakeAll();
    }
    // The flag is tested in a loop under the mutex, since a wait condition may wake without a
    // signal. The mutex is given up during the wait, which lets release() take it.
    void wait()
    {
        QMutexLocker lock(&mutex);
        while (!open)
            opened.wait(&mutex);
    }
};

ValueMap nightRow(const DateTime &start, const DateTime &end)
{
    return ValueMap {{"sleep.start_time", start}, {"sleep.end_time", end}, {"integration", "oura"}};
}

} // namespace

// The single-phase modes ask for the same three variables as the full phases view, so narrowing to
// deep or REM sleep has to happen after the read. No mode gives no value at all, which differs
// from an empty list.
TEST(ClockGraphQueryRules, ViewModesToVariables)
{
    const QStringList phases {"sleep.start_time", "sleep.end_time", "sleep.sleep_phase"};
    const std::vector<std::pair<std::optional<ClockGraphViewMode>, std::optional<QStringList>>>
        cases {
            {ClockGraphViewMode::sleepStartTime, QStringList {"sleep.start_time"}},
            {ClockGraphViewMode::sleepEndTime, QStringList {"sleep.end_time"}},
            {ClockGraphViewMode::sleepStartAndEnd,
                QStringList {"sleep.start_time", "sleep.end_time"}},
            {ClockGraphViewMode::sleepPhases, phases},
            {ClockGraphViewMode::deepSleep, phases},
            {ClockGraphViewMode::remSleep, phases},
            {ClockGraphViewMode::lightSleep, phases},
            {ClockGraphViewMode::sleepDisruptions, phases},
            {std::nullopt, std::nullopt},
        };
    for (const auto &[mode, variables] : cases)
        EXPECT_EQ(getRequiredVariablesForViewMode(mode), variables);
}

TEST(ClockGraphQueryRules, IntegrationFilterAndConfiguration)
{
    const VelmoraFilter own(
        "sleep.duration", QuerableItemFilterComparison::moreThan, {3600}, "own");
    // The integration becomes an ordinary equality filter, placed after the document's own
    // filters, which stay unchanged and in front. Its fixed id tells it apart from them.
    const auto filters = clockGraphQueryFilters({own}, QStringLiteral("oura"));
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[0], own);
    EXPECT_EQ(filters[1].id(), "clock-graph-integration-filter");
    EXPECT_EQ(filters[1].metric(), "integration");
    EXPECT_EQ(filters[1].comparison(), QuerableItemFilterComparison::equal);
    EXPECT_EQ(filters[1].values(), (ValueList {Value("oura")}));
    EXPECT_EQ(clockGraphQueryFilters({own}, std::nullopt).size(), 1u);

    auto p = std::make_shared<ClockGraphPresentation>();
    p->clockFormat = ClockFormat::hour12;
    p->viewMode = ClockGraphViewMode::remSleep;
    p->displayMode = ClockGraphDisplayMode::linear;
    p->selectedIntegration = QStringLiteral("polar");
    p->showAverages = false;
    // The configuration's id comes from the document, the rest of the fields checked here from the
    // presentation.
    const VelmoraWidgetSpecV2 doc = clockWidget("c1", std::nullopt).copyWith({.presentation = p});
    const ClockGraphConfiguration c = clockGraphConfigFromSpec(doc);
    EXPECT_EQ(c.id, "c1");
    EXPECT_EQ(c.clockFormat, ClockFormat::hour12);
    EXPECT_EQ(c.viewMode, ClockGraphViewMode::remSleep);
    EXPECT_EQ(c.displayMode, ClockGraphDisplayMode::linear);
    EXPECT_EQ(c.selectedIntegration, "polar");
    EXPECT_FALSE(c.showAverages);
    // Another presentation (or none) gives the defaults.
    const ClockGraphConfiguration d = clockGraphConfigFromSpec(
        doc.copyWith({.presentation = std::make_shared<TablePresentation>()}));
    // The id is set by hand because it is kept even when the presentation is of another kind; the
    // other fields must equal a fresh configuration.
    ClockGraphConfiguration defaults;
    defaults.id = "c1";
    EXPECT_EQ(d, defaults);
    // An unset view mode compares as a null value in the map.
    EXPECT_EQ(d.toMap().value(u"viewMode"), Value(nullptr));
}

TEST(ClockGraphQueryRules, LegendTakesEachSeriesCurvePeak)
{
    // The two times lie on either side of midnight. A plain mean of 23:50 and 00:10 would be
    // 12:00, half a day off; the curve treats the clock as a circle and peaks at 00:00.
    const std::vector<ClockGraphPoint> points {
        {DateTime::local(2024, 3, 1, 23, 50), 0xFF2196F3, "Start"},
        {DateTime::local(2024, 3, 2, 0, 10), 0xFF2196F3, "Start"}};
    ClockGraphDataList items(points.begin(), points.end());
    // The curves join the points in one list, as the legend reads its time from the curve. Two
    // points and a curve of the same series still make one entry.
    for (auto &c : ClockGraphKDE::calculateFromPoints(points, ClockFormat::hour24))
        items.push_back(c);
    const auto legend = clockGraphLegendForItems(items);
    ASSERT_EQ(legend.size(), 1u);
    EXPECT_EQ(legend[0], (ClockGraphLegendItem {"Start", 0xFF2196F3, "00:00"}));
    // Without a curve there is no peak to read, so the series keeps its entry but its time is
    // empty.
    const ClockGraphDataList clustersOnly {
        ClockGraphCluster {{}, {}, {}, 1, 1, "time_points", 5, "C"}};
    EXPECT_EQ(clockGraphLegendForItems(clustersOnly)[0].averageTime, "");
}

TEST(ClockGraphQueryRules, ClustersOnlyWhenThereAreTwo)
{
    RecordingLogger log;
    // 23:05 and 23:20 are on different dates but in the same half hour of the clock, so they form
    // a single cluster, and a single cluster is not added.
    ClockGraphDataList one {ClockGraphPoint {DateTime::local(2024, 3, 1, 23, 5), 1, "Start"},
        ClockGraphPoint {DateTime::local(2024, 3, 2, 23, 20), 1, "Start"}};
    addClockGraphClusters(one, log);
    EXPECT_EQ(countOf<ClockGraphCluster>(one), 0u); // one half hour: kept out
    // The first call added nothing, so this copy still holds the two points alone. The range from
    // 01:00 to 02:00 supplies the second cluster, and then both are added.
    ClockGraphDataList two = one;
    two.push_back(ClockGraphRange {DateTime::local(2024, 3, 2, 1, 0),
        DateTime::local(2024, 3, 2, 2, 0), false, {}, 2, "Deep Sleep"});
    addClockGraphClusters(two, log);
    EXPECT_EQ(countOf<ClockGraphCluster>(two), 2u);
    // Empty input must stay empty and not gain a cluster.
    ClockGraphDataList none;
    addClockGraphClusters(none, log);
    EXPECT_TRUE(none.empty());
}

TEST_F(ClockGraphStoreTest, AYearOfNightsInEveryViewMode)
{
    // The expected numbers below imply two nights per date, one from each source: 365 dates give
    // 730 start times and 730 end times.
    storeNights(*db, 365, true);
    struct Case
    {
        ClockGraphViewMode mode;
        QStringList labels;
        size_t points;
        size_t rangesPerNight;
    };
    // Points are totals for the whole year, while ranges are per Oura night and get multiplied by
    // 365: 7 deep sleep ranges a night make 2555. A mode yields points or ranges, and the other
    // count is 0.
    const std::vector<Case> cases {
        {ClockGraphViewMode::sleepStartAndEnd, {"Start", "End"}, 730 * 2, 0},
        {ClockGraphViewMode::sleepEndTime, {"End"}, 730, 0},
        // Only the Oura nights have a hypnogram: Polar nights give no ranges.
        {ClockGraphViewMode::sleepPhases, {"Light Sleep", "Deep Sleep", "REM Sleep", "Awake"}, 0,
            32},
        {ClockGraphViewMode::deepSleep, {"Deep Sleep"}, 0, 7},
        {ClockGraphViewMode::sleepDisruptions, {"Awake"}, 0, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(enumName(c.mode).toStdString());
        ClockGraphWithQueryController controller(
            clockWidget("c", c.mode), readers, &work, Clock::system(), &log);
        fetched(controller, work);
        EXPECT_FALSE(controller.hasError());
        EXPECT_EQ(countOf<ClockGraphPoint>(controller.data()), c.points);
        EXPECT_EQ(countOf<ClockGraphRange>(controller.data()), 365 * c.rangesPerNight);
        // One curve per label: the density is worked out for each series and not for the graph as
        // a whole.
        EXPECT_EQ(countOf<ClockGraphKDECurve>(controller.data()), size_t(c.labels.size()));
        EXPECT_GE(countOf<ClockGraphCluster>(controller.data()), 2u);
        QStringList labels;
        for (const ClockGraphLegendItem &item : controller.legendItems()) {
            labels << item.variable;
            // Five characters is the length of a time such as "23:00"; an empty text here would
            // mean a series without a curve.
            EXPECT_EQ(item.averageTime.size(), 5);
        }
        // The order of the labels counts as well, since the lists are compared whole.
        EXPECT_EQ(labels, c.labels);
    }
}

TEST_F(ClockGraphStoreTest, SelectedIntegrationLimitsTheSources)
{
    storeNights(*db, 10, true);
    // The list and its mutex are shared with the reader, which can run on a worker thread; shared
    // ownership keeps them alive for as long as a copy of the reader exists.
    auto seen = std::make_shared<QStringList>();
    auto mutex = std::make_shared<QMutex>();
    MetricQueryReaders spying = readers;
    // The real reader is taken first and called from the spy, so the request is recorded and the
    // rows still come from the store.
    auto real = readers.sleep;
    spying.sleep = [real, seen, mutex](const MetricReadRequest &r) {
        QMutexLocker lock(mutex.get());
        *seen = r.integrations;
        return real(r);
    };
    // copyWith puts this presentation in place of the one made by clockWidget, so the view mode
    // has to be set here and not passed to clockWidget.
    auto p = std::make_shared<ClockGraphPresentation>();
    p->viewMode = ClockGraphViewMode::sleepStartTime;
    p->selectedIntegration = QStringLiteral("polar");
    ClockGraphWithQueryController controller(
        clockWidget("c", std::nullopt).copyWith({.presentation = p}), spying, &work,
        Clock::system(), &log);
    fetched(controller, work);
    // The selection must reach the read request itself. The count of 10 then shows its effect: 10
    // dates with two sources hold 20 nights, and half of them remain.
    EXPECT_EQ(*seen, QStringList {"polar"});
    EXPECT_EQ(countOf<ClockGraphPoint>(controller.data()), 10u);
    // Polar nights start at midnight and after: no point lies in the evening.
    for (const ClockGraphData &d : controller.data()) {
        if (const auto *pt = std::get_if<ClockGraphPoint>(&d)) {
            EXPECT_LT(pt->time.hour(), 12);
        }
    }
}

TEST_F(ClockGraphStoreTest, WithoutViewModeNothingIsQueried)
{
    // The counter proves that the reader isn't called at all; empty data alone could also come
    // from a query that found nothing.
    auto calls = std::make_shared<std::atomic<int>>(0);
    readers.sleep = [calls](const MetricReadRequest &) -> Result<QueryRows> {
        ++*calls;
        return QueryRows {};
    };
    ClockGraphWithQueryController controller(
        clockWidget("c", std::nullopt), readers, &work, Clock::system(), &log);
    fetched(controller, work);
    EXPECT_EQ(calls->load(), 0);
    EXPECT_TRUE(controller.data().empty());
    EXPECT_TRUE(controller.legendItems().empty());
    EXPECT_FALSE(controller.hasError());
}

TEST_F(ClockGraphStoreTest, ABadRowIsSkippedAndTheOthersShow)
{
    readers.sleep = [](const MetricReadRequest &) -> Result<QueryRows> {
        // Both times of this row are valid, so the wrongly typed device id is the one reason for
        // it to be refused.
        ValueMap bad = nightRow(DateTime::local(2024, 3, 1, 23), DateTime::local(2024, 3, 2, 7));
        bad.insert(QStringLiteral("sleep.device_id"), 42); // not a text: no night
        // A row without a start time is no night either (the night reader would take "now").
        const ValueMap timeless {{"sleep.start_time", nullptr},
            {"sleep.end_time", DateTime::local(2024, 3, 3, 7)}, {"integration", "oura"}};
        // The refused rows stand between the two good ones, so the last night appears only if the
        // conversion goes on after a failure.
        return QueryRows {
            nightRow(DateTime::local(2024, 3, 1, 22, 30), DateTime::local(2024, 3, 2, 6)), bad,
            timeless,
            nightRow(DateTime::local(2024, 3, 2, 23, 15), DateTime::local(2024, 3, 3, 7))};
    };
    ClockGraphWithQueryController controller(clockWidget("c", ClockGraphViewMode::sleepStartTime),
        readers, &work, Clock::system(), &log);
    fetched(controller, work);
    EXPECT_FALSE(controller.hasError());
    EXPECT_EQ(countOf<ClockGraphPoint>(controller.data()), 2u);
    // One entry for each refused row: the wrong device id and the missing start time. Skipped rows
    // are logged as errors yet don't put the controller into its error state.
    EXPECT_EQ(log.count(Logger::Level::Error, "Error converting query result to Sleep model"), 2);
    ASSERT_EQ(controller.legendItems().size(), 1u);
}

TEST_F(ClockGraphStoreTest, AFailedQueryIsTheErrorState)
{
    readers.sleep = [](const MetricReadRequest &) -> Result<QueryRows> {
        return Failure(QStringLiteral("disk I/O error"));
    };
    ClockGraphWithQueryController controller(
        clockWidget("c", ClockGraphViewMode::sleepPhases), readers, &work, Clock::system(), &log);
    fetched(controller, work);
    EXPECT_TRUE(controller.hasError());
    // The user sees a general text without the reader's own "disk I/O error"; the log gets a
    // separate entry.
    EXPECT_EQ(controller.errorMessage(), "Failed to load clock graph data. Please try again.");
    EXPECT_TRUE(controller.data().empty());
    EXPECT_TRUE(log.contains("Error fetching structured clock graph data"));
    // The next good fetch clears it.
    readers.sleep = [](const MetricReadRequest &) -> Result<QueryRows> { return QueryRows {}; };
    ClockGraphWithQueryController next(
        clockWidget("c", ClockGraphViewMode::sleepPhases), readers, &work, Clock::system(), &log);
    // The reader now succeeds with no rows, and an empty result must not count as an error.
    fetched(next, work);
    EXPECT_FALSE(next.hasError());
}

// The first read is held at the gate and would give 21:00, the second gives 23:00 at once. The
// older result arrives last and must be dropped.
TEST_F(ClockGraphStoreTest, TheNewestRequestWins)
{
    auto gate = std::make_shared<ReadGate>();
    auto calls = std::make_shared<std::atomic<int>>(0);
    readers.sleep = [gate, calls](const MetricReadRequest &) -> Result<QueryRows> {
        // The number is taken once into a local: reading the counter again after the wait would
        // give 2 and make the old query return the new hour.
        const int call = ++*calls;
        if (call == 1)
            gate->wait(); // the older settings' query is slow
        const int hour = call == 1 ? 21 : 23;
        return QueryRows {
            nightRow(DateTime::local(2024, 3, 1, hour), DateTime::local(2024, 3, 2, 7))};
    };
    ClockGraphWithQueryController controller(clockWidget("c", ClockGraphViewMode::sleepStartTime),
        readers, &work, Clock::system(), &log);
    controller.updateWidget(controller.widget());
    // The second fetch must not start until the first is inside the reader, or the two could swap
    // their call numbers and the wrong one would be held.
    ASSERT_TRUE(waitUntil([&] { return calls->load() == 1; }));
    controller.fetchData();
    // Loading ends with the newest request, although the older read is still blocked at this
    // point.
    ASSERT_TRUE(waitUntil([&] { return !controller.isLoading(); }));
    ASSERT_EQ(controller.legendItems().size(), 1u);
    EXPECT_EQ(controller.legendItems()[0].averageTime, "23:00");
    // The order is needed: the gate opens, drain() lets the old read finish, and processEvents()
    // delivers a result queued for this thread. Checking sooner would pass without the old result
    // ever having arrived.
    gate->release();
    work.drain();
    QCoreApplication::processEvents();
    EXPECT_EQ(controller.legendItems()[0].averageTime, "23:00");
}

// A "last 7 days" tile refreshed the next morning must include last night.
TEST_F(ClockGraphStoreTest, ARefreshResolvesARelativeRangeAgain)
{
    // The clock is set by hand, so the range can move by a known amount: from 06:00 on 10 March to
    // 06:00 on 11 March.
    FixedClock clock(DateTime::local(2024, 3, 10, 6, 0));
    auto ends = std::make_shared<std::vector<DateTime>>();
    auto mutex = std::make_shared<QMutex>();
    readers.sleep = [ends, mutex](const MetricReadRequest &r) -> Result<QueryRows> {
        QMutexLocker lock(mutex.get());
        ends->push_back(r.end);
        return QueryRows {};
    };
    const VelmoraWidgetSpecV2 doc
        = clockWidget("c", ClockGraphViewMode::sleepStartTime, ClockGraphDisplayMode::circular,
            VelmoraTimeRange(
                std::nullopt, std::nullopt, VelmoraTimeRangeQuickSelection::pastRolling7days));
    ClockGraphWithQueryController controller(doc, readers, &work, clock, &log);
    fetched(controller, work);
    // Kept before the clock moves, since the next fetch replaces the controller's range.
    const DateTime firstEnd = controller.dateRange().end;
    clock.advance(Duration::hours(24));
    controller.fetchData();
    ASSERT_TRUE(waitUntil([&] { return !controller.isLoading(); }));
    EXPECT_GT(controller.dateRange().end, firstEnd);
    QMutexLocker lock(mutex.get());
    // Exactly one read per fetch, so the first and last entries are the ends asked for before and
    // after the clock moved. This checks the request, while the check on dateRange() covers what
    // the controller reports.
    ASSERT_EQ(ends->size(), 2u);
    EXPECT_GT(ends->back(), ends->front());
    // Being later than the first end is not enough: the new end must reach at least the start of
    // 11 March, or the night just past would be cut off.
    EXPECT_GE(ends->back(), DateTime::local(2024, 3, 11, 0, 0));
}

// No update or fetch is started here, so the empty readers are enough. The range and the
// configuration must be usable straight after construction, without loading being reported.
TEST(ClockGraphController, BeforeItsFirstUpdateItHoldsTheDocumentsRange)
{
    BackgroundWork work;
    FixedClock clock(DateTime::local(2024, 3, 10, 12, 0));
    const VelmoraWidgetSpecV2 doc = clockWidget("c", ClockGraphViewMode::sleepStartTime);
    ClockGraphWithQueryController controller(doc, {}, &work, clock);
    EXPECT_EQ(controller.dateRange().start, kFirstNight.subtract(Duration::hours(2)));
    EXPECT_EQ(controller.configuration().viewMode, ClockGraphViewMode::sleepStartTime);
    EXPECT_FALSE(controller.isLoading());
}

} // namespace velmora::test
