/*
 * Checks how widget controllers are registered, fetch their data and report changes, with reader
 * lambdas supplying the rows. A test builds a widget spec, gives it to a controller together with
 * readers and a BackgroundWork, and starts a fetch through updateWidget or fetchData. Answers
 * arrive later, so the tests wait for a condition before they compare. State notifiers find their
 * controller in the ServiceRegistry, which is why the controller is put there first and brought to
 * rest before changes are counted. The remaining tests call the scope, domain and row comparison
 * functions directly.
 */
#include "core/foundation/common/background_work.h"
#include "kit/ui_kit/velmora_widgets/velmora_widget_domain_type.h"
#include "support/wait_until.h"
#include "views/widget_kinds/data_table/data_table_with_data_query_controller.h"
#include "views/widget_kinds/note/note_widget_controller.h"
#include "views/widget_kinds/progress/progress_bar_controller.h"
#include "views/widget_kinds/query/text_query_widget_with_query.h"
#include "views/widget_kinds/query/widget_query_scope.h"
#include "views/widget_kinds/state/graph_widget_state_notifier.h"
#include "views/widget_kinds/state/list_widget_state_notifier.h"
#include "views/widget_kinds/state/progress_bar_widget_state_notifier.h"
#include "views/widget_kinds/state/query_value_widget_state_notifier.h"
#include "widget_kind_fixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>

namespace velmora {
namespace {

using test::kindWidget;
using test::waitUntil;

// Comparison and value are the same for each filter made here, so two of them differ just by id
// and metric.
VelmoraFilter filter(const QString &id, const QString &metric)
{
    return VelmoraFilter(metric, QuerableItemFilterComparison::equal, {Value("x")}, id);
}

/// Counts close hooks so the replacement rule can be seen to run them.
struct CountingController : TextQueryWidgetController
{
    // Passes no readers to the base, which is enough here because the test registers and closes
    // the controller but starts no fetch.
    CountingController(VelmoraWidgetSpecV2 w, int *closed)
        : TextQueryWidgetController(std::move(w), {}), m_closed(closed)
    {
    }
    // Does not call the base hook, so closing this type does nothing but count.
    void onClose() override { ++*m_closed; }
    // Borrowed from the test, so the counter has to outlive the last onClose call.
    int *m_closed;
};

// Two counters tell the outcomes apart: made rises when a factory runs, closed when a controller
// is closed. Reuse must leave both alone, while a replacement raises each by one.
TEST(WidgetControllerRegistration, ReplacesAnotherKindAndReusesItsOwn)
{
    ServiceRegistry registry;
    int closed = 0;
    int made = 0;
    const VelmoraWidgetSpecV2 w
        = kindWidget("w1", "training.distance", std::make_shared<StatCardPresentation>());
    // The factory returns a derived object although the base type is asked for. The next request
    // therefore gets the same instance back just if the kind check accepts subclasses.
    auto text = getOrCreateWidgetController<TextQueryWidgetController>(
        "w1",
        [&] {
            ++made;
            return std::make_shared<CountingController>(w, &closed);
        },
        registry);
    EXPECT_EQ(made, 1);
    // Asked again under its own kind: the same instance, no factory call.
    EXPECT_EQ(getOrCreateWidgetController<TextQueryWidgetController>(
                  "w1",
                  [&] {
                      ++made;
                      return std::make_shared<TextQueryWidgetController>(w, MetricQueryReaders {});
                  },
                  registry),
        text);
    EXPECT_EQ(made, 1);
    // Another kind under the id: the old one is closed and replaced.
    auto bar = getOrCreateWidgetController<ProgressBarController>(
        "w1",
        [&] {
            ++made;
            return std::make_shared<ProgressBarController>(w, MetricQueryReaders {});
        },
        registry);
    EXPECT_EQ(made, 2);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(getWidgetController<ProgressBarController>("w1", registry), bar);
    EXPECT_EQ(getOrCreateWidgetController<ProgressBarController>(
                  "w1",
                  [&] {
                      ++made;
                      // Returning bar itself means the equality would hold even if this factory
                      // ran. The unchanged count of 2 below is what shows that it did not.
                      return bar;
                  },
                  registry),
        bar);
    EXPECT_EQ(made, 2);
    // The two failures are kept apart: an id held by another kind is a type mismatch, an id with
    // nothing under it is not registered.
    EXPECT_THROW(getWidgetController<TextQueryWidgetController>("w1", registry),
        WidgetControllerTypeMismatch);
    EXPECT_THROW(
        getWidgetController<TextQueryWidgetController>("nobody", registry), ServiceNotRegistered);
    // Empties the registry while the counter still exists. Locals go in reverse order, so the
    // registry, declared first, would otherwise outlive it.
    registry.clear();
}

TEST(WidgetQueryScope, ResolvesDataSourceFirstThenTheDocument)
{
    // A custom range in 2024 and a quick selection cannot be mistaken for each other, so the
    // resolved range shows which place it came from.
    const VelmoraTimeRange docRange(DateTime::local(2024, 1, 1), DateTime::local(2024, 1, 2),
        VelmoraTimeRangeQuickSelection::custom);
    const VelmoraTimeRange dataRange = velmoraWidgetTimeRangeFromQuickSelection(
        VelmoraTimeRangeQuickSelection::currentCalendarWeek);
    const VelmoraFilter a = filter("a", "training.type"), b = filter("b", "training.integration");
    struct Case
    {
        // Added to the failure message, since the cases share the same two expectations.
        const char *name;
        WidgetDataPtr data;
        std::vector<VelmoraFilter> expectedFilters;
        VelmoraTimeRange expectedRange;
    };
    // Leaves the range unset when r is empty, which is different from giving a default range.
    auto analytics = [&](std::vector<VelmoraFilter> f, std::optional<VelmoraTimeRange> r) {
        auto d = std::make_shared<AnalyticsQueryData>();
        d->filters = std::move(f);
        d->timeRange = r;
        return d;
    };
    // Sets filters but no range, so a must come from the source and the range from the document.
    auto entities = std::make_shared<EntitySelectionData>();
    entities->source = "templates";
    entities->filters = {a};
    // Filters and range fall back independently. In the second case the filters come from the
    // document and the range from the source; in the third it is the other way round.
    const std::vector<Case> cases {
        {"source filters win", analytics({a}, dataRange), {a}, dataRange},
        {"empty source list falls back", analytics({}, dataRange), {b}, dataRange},
        {"no source range falls back", analytics({a}, std::nullopt), {a}, docRange},
        {"entity selection", entities, {a}, docRange},
        {"static content", StaticContentData::shared(), {b}, docRange},
    };
    for (const Case &c : cases) {
        // The document itself carries b and docRange in each case, so a or dataRange in the result
        // can only come from the data source.
        const VelmoraWidgetSpecV2 w("w", "t", WidgetKind::content, {}, c.data,
            NotePresentation::shared(), docRange, std::nullopt, {b});
        const WidgetQueryScope scope = resolveWidgetQueryScope(w);
        EXPECT_EQ(scope.filters, c.expectedFilters) << c.name;
        EXPECT_EQ(scope.timeRange, c.expectedRange) << c.name;
    }
}

TEST(WidgetQueryScope, WriterLandsInBothPlacesAndKeepsWhatIsNotGiven)
{
    const VelmoraFilter a = filter("a", "training.type"), b = filter("b", "training.integration");
    auto data = std::make_shared<AnalyticsQueryData>();
    data->filters = {a};
    // The source starts with a and the document with b, so a writer that copied one list over the
    // other would be noticed.
    const VelmoraWidgetSpecV2 w("w", "t", WidgetKind::visualization, {}, data,
        std::make_shared<StatCardPresentation>(), VelmoraTimeRange(), std::nullopt, {b});
    const VelmoraTimeRange month = velmoraWidgetTimeRangeFromQuickSelection(
        VelmoraTimeRangeQuickSelection::currentCalendarMonth);

    // An empty optional means "leave as it is": the range is written to both places, while the
    // source keeps a and the document keeps b.
    const VelmoraWidgetSpecV2 ranged = applyWidgetQueryScope(w, std::nullopt, month);
    // A plain pointer into the data that ranged owns, valid as long as ranged lives.
    const auto *rangedData = dynamic_cast<const AnalyticsQueryData *>(ranged.data().get());
    EXPECT_EQ(ranged.timeRange(), month);
    EXPECT_EQ(rangedData->timeRange, month);
    EXPECT_EQ(rangedData->filters, std::vector<VelmoraFilter> {a});
    EXPECT_EQ(ranged.filters(), std::vector<VelmoraFilter> {b});
    EXPECT_EQ(resolveWidgetQueryScope(ranged).timeRange, month);

    // With the range left out, b replaces a in the source, and the source's unset range must stay
    // unset instead of being filled from the document.
    const VelmoraWidgetSpecV2 filtered = applyWidgetQueryScope(w, std::vector<VelmoraFilter> {b});
    EXPECT_EQ(dynamic_cast<const AnalyticsQueryData *>(filtered.data().get())->filters,
        std::vector<VelmoraFilter> {b});
    EXPECT_EQ(filtered.filters(), std::vector<VelmoraFilter> {b});
    EXPECT_FALSE(dynamic_cast<const AnalyticsQueryData *>(filtered.data().get())->timeRange);
}

TEST(WidgetQueryScope, DomainOfAMetricKey)
{
    // In these cases the domain is the part just before the last dot: "polar.training.distance"
    // gives "training" and "sleep.duration" gives "sleep". A key without a dot is its own domain,
    // and ".x" gives an empty one, which a later test uses to stop a fetch early.
    const std::vector<std::pair<QString, QString>> cases {{"sleep.duration", "sleep"},
        {"polar.training.distance", "training"}, {"garmin.training.distance", "training"},
        {"custom.my_metric", "custom"}, {"steps", "steps"}, {".x", ""}, {"", ""}};
    for (const auto &[key, domain] : cases)
        EXPECT_EQ(getDomainTypeStringFromMetric(key), domain) << key.toStdString();
}

TEST(WidgetStateNotifiers, NotifyOnlyOnRealChangesAndNeverAfterDispose)
{
    ServiceRegistry registry;
    BackgroundWork work;
    const VelmoraWidgetSpecV2 w = kindWidget("p1", "training.distance",
        std::make_shared<ProgressBarPresentation>(
            ProgressBarPresentation {}.copyWith({.target = 10.0})));
    auto rows = std::make_shared<QueryRows>();
    MetricQueryReaders readers;
    readers.training = [rows](const MetricReadRequest &) -> Result<QueryRows> { return *rows; };
    auto controller = std::make_shared<ProgressBarController>(w, readers, &work);
    // Has to come before the notifier is made, because the notifier looks its controller up in the
    // registry.
    registry.put<AbstractVelmoraWidgetController>(controller, "p1");
    controller->updateWidget(w);
    // Lets the first fetch finish before anyone listens, so that its changes are not counted
    // below.
    ASSERT_TRUE(waitUntil([&] { return !controller->isLoading(); }));
    ProgressBarWidgetStateNotifier notifier(registry, w);
    int changes = 0;
    QObject::connect(&notifier, &WidgetStateNotifier::changed, &notifier, [&] { ++changes; });

    controller->handleDataResult({}); // 0 over no rows: nothing changes
    EXPECT_EQ(changes, 0);
    // A value of 5 against the target of 10 moves both the current value and the progress, hence
    // two signals for one result.
    controller->handleDataResult({ValueMap {{"training.distance", 5}}});
    EXPECT_EQ(changes, 2); // current value and progress
    controller->handleDataResult({ValueMap {{"training.distance", 5}}});
    EXPECT_EQ(changes, 2);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    controller->handleDataResult({ValueMap {{"training.distance", nan}}, ValueMap {}});
    // A baseline without an expectation of its own; the check further down needs the count to have
    // grown past it.
    const int afterZero = changes;
    // A NaN target makes NaN progress: it counts as a change every time.
    controller->updateWidget(
        w.copyWith({.presentation = std::make_shared<ProgressBarPresentation>(
                        ProgressBarPresentation {}.copyWith({.target = nan}))}));
    // The update started a fetch of its own. Its answer must be in before rows are handed over
    // directly, or it could arrive between the two counts.
    ASSERT_TRUE(waitUntil([&] { return !controller->isLoading(); }));
    controller->handleDataResult({ValueMap {{"training.distance", 5}}});
    const int first = changes;
    // The value stays 5, so only the progress can signal here: NaN compares unequal even to
    // itself.
    controller->handleDataResult({ValueMap {{"training.distance", 5}}});
    EXPECT_GT(changes, first);
    EXPECT_GT(first, afterZero);
    EXPECT_TRUE(std::isnan(notifier.progress()));

    notifier.dispose();
    const int disposed = changes;
    controller->handleDataResult({ValueMap {{"training.distance", 7}}});
    // Tries the second route as well, a real fetch after a directly delivered result, and waits
    // for its end so that a late signal would still be counted.
    controller->fetchData();
    ASSERT_TRUE(waitUntil([&] { return !controller->isLoading(); }));
    EXPECT_EQ(changes, disposed);
    registry.clear();
}

TEST(WidgetStateNotifiers, QueryValueHolderIgnoresAnEqualDateRange)
{
    ServiceRegistry registry;
    BackgroundWork work;
    const VelmoraWidgetSpecV2 w
        = kindWidget("q1", "training.distance", std::make_shared<StatCardPresentation>());
    MetricQueryReaders readers;
    // No rows still lead to a result, so the waits below can ask for one.
    readers.training = [](const MetricReadRequest &) -> Result<QueryRows> { return QueryRows {}; };
    auto controller = std::make_shared<TextQueryWidgetController>(w, readers, &work);
    registry.put<AbstractVelmoraWidgetController>(controller, "q1");
    controller->updateWidget(w);
    ASSERT_TRUE(waitUntil([&] { return !controller->isLoading() && controller->result(); }));
    QueryValueWidgetStateNotifier notifier(registry, w);
    // The notifier must show the state the controller already had, without waiting for a first
    // change.
    EXPECT_EQ(notifier.result(), controller->result());
    int changes = 0;
    QObject::connect(&notifier, &WidgetStateNotifier::changed, &notifier, [&] { ++changes; });
    controller->updateWidget(w); // same range, same result: only the loading flag moves
    ASSERT_TRUE(waitUntil([&] { return !controller->isLoading() && controller->result(); }));
    // A signal for the date range would make it five, so the exact count is what shows that an
    // equal range is ignored.
    EXPECT_EQ(changes, 4); // loading on, result cleared, result back, loading off
    EXPECT_EQ(notifier.dateRange(), controller->dateRange());
    work.drain();
    registry.clear();
}

TEST(WidgetStateNotifiers, GraphHolderFollowsItsTag)
{
    ServiceRegistry registry;
    BackgroundWork work;
    const VelmoraWidgetSpecV2 w
        = kindWidget("g1", "training.distance", std::make_shared<StatCardPresentation>());
    auto controller
        = std::make_shared<GraphWithDataQueryController>(w, MetricQueryReaders {}, &work);
    // The tag differs from the widget's id "g1" on purpose: the lookup by id must fail and the
    // lookup by tag must succeed.
    registry.put<AbstractVelmoraWidgetController>(controller, "preview-tag");
    EXPECT_THROW(GraphWidgetStateNotifier(registry, w, "g1"), ServiceNotRegistered);
    GraphWidgetStateNotifier notifier(registry, w, "preview-tag");
    int changes = 0;
    QObject::connect(&notifier, &WidgetStateNotifier::changed, &notifier, [&] { ++changes; });
    controller->setGraphConfiguration(controller->graphConfiguration());
    EXPECT_EQ(changes, 0);
    // Relies on the legend being shown at the start. If it were already off, the copy would be
    // equal and the count would stay 0.
    controller->setGraphConfiguration(
        controller->graphConfiguration().copyWith({.showLegend = false}));
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(notifier.configuration().showLegend);
    notifier.dispose();
    // This is a real change from false to true, so an unmoved count is due to dispose and not to
    // equality.
    controller->setGraphConfiguration(
        controller->graphConfiguration().copyWith({.showLegend = true}));
    EXPECT_EQ(changes, 1);
    registry.clear();
}

TEST(WidgetStateNotifiers, ListHolderIgnoresEqualRows)
{
    EXPECT_TRUE(
        listWidgetRowsEqual({ValueMap {{"a", 1}, {"b", "x"}}}, {ValueMap {{"a", 1}, {"b", "x"}}}));
    EXPECT_FALSE(listWidgetRowsEqual({ValueMap {{"a", 1}}}, {ValueMap {{"a", 2}}}));
    // The shared key agrees and only the second row has an extra one, which a comparison walking
    // just the first row's keys would miss.
    EXPECT_FALSE(listWidgetRowsEqual({ValueMap {{"a", 1}}}, {ValueMap {{"a", 1}, {"b", 1}}}));
    const Value list(ValueList {1, 2});
    EXPECT_TRUE(listWidgetRowsEqual({ValueMap {{"l", list}}}, {ValueMap {{"l", list}}}));
    // Lists count as equal only when they are the same object.
    EXPECT_FALSE(listWidgetRowsEqual(
        {ValueMap {{"l", Value(ValueList {1})}}}, {ValueMap {{"l", Value(ValueList {1})}}}));
}

// The newest request wins: an older fetch that finishes last must not overwrite the value.
TEST(WidgetControllerFetches, AnOlderFetchFinishingLastIsDropped)
{
    BackgroundWork work;
    // Gate and counter are shared with the reader by value, so a read still running in the
    // background keeps them alive.
    auto gate = std::make_shared<test::ReadGate>();
    auto calls = std::make_shared<std::atomic<int>>(0);
    MetricQueryReaders readers;
    readers.training = [gate, calls](const MetricReadRequest &) -> Result<QueryRows> {
        // Takes its number in one atomic step, because two reads can be in the reader at the same
        // time.
        const int call = ++*calls;
        if (call == 1)
            gate->wait(); // the old edit's query is slow
        return QueryRows {ValueMap {{"training.start_time", DateTime::local(2024, 3, 4, 8)},
            {"training.distance", call == 1 ? 111 : 222}}};
    };
    const VelmoraWidgetSpecV2 w
        = kindWidget("q2", "training.distance", std::make_shared<StatCardPresentation>());
    TextQueryWidgetController controller(w, readers, &work);
    controller.updateWidget(w);
    // The first read must have taken number 1 before the second fetch starts, or the wrong one
    // could end up at the gate.
    ASSERT_TRUE(waitUntil([&] { return calls->load() == 1; }));
    controller.fetchData();
    // The second read has to get through while the first is blocked, so this depends on the
    // BackgroundWork running at least two jobs at once.
    ASSERT_TRUE(waitUntil([&] { return controller.result().has_value(); }));
    EXPECT_DOUBLE_EQ(controller.result()->resultValue, 222);
    gate->release();
    ASSERT_TRUE(waitUntil([&] { return calls->load() == 2 && !controller.isLoading(); }));
    work.drain(); // waits for the released old query, whose answer must be dropped
    // Runs the events queued for this thread, so that an old answer delivered that way would show
    // before the last check.
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(controller.result()->resultValue, 222);
    EXPECT_FALSE(controller.isLoading());
}

// A fetch that stops early (a key without domain) also outdates the one still running.
TEST(WidgetControllerFetches, AnEarlyStopOutdatesARunningFetch)
{
    BackgroundWork work;
    auto gate = std::make_shared<test::ReadGate>();
    auto calls = std::make_shared<std::atomic<int>>(0);
    MetricQueryReaders readers;
    readers.training = [gate, calls](const MetricReadRequest &) -> Result<QueryRows> {
        ++*calls;
        // Holds back each read, so the one from the first update is still open when the key
        // changes.
        gate->wait();
        return QueryRows {ValueMap {
            {"training.start_time", DateTime::local(2024, 3, 4, 8)}, {"training.distance", 5}}};
    };
    const VelmoraWidgetSpecV2 w
        = kindWidget("q3", "training.distance", std::make_shared<StatCardPresentation>());
    TextQueryWidgetController controller(w, readers, &work);
    controller.updateWidget(w);
    ASSERT_TRUE(waitUntil([&] { return calls->load() == 1; }));
    // The key ".x" has an empty domain, so this update ends without a read.
    controller.updateWidget(kindWidget("q3", ".x", std::make_shared<StatCardPresentation>()));
    // Checked without waiting: the early stop must clear the loading flag at once, although the
    // old read is still at the gate.
    EXPECT_FALSE(controller.isLoading());
    // Must come before drain, which waits for the running read; that read is itself waiting for
    // the gate, so the other order would hang.
    gate->release();
    work.drain();
    QCoreApplication::processEvents();
    EXPECT_FALSE(controller.result()); // the old key's value never shows under the new one
}

// A refresh resolves a relative range again: "this week" moves on after Monday midnight.
TEST(WidgetControllerFetches, RefreshResolvesARelativeRangeAgain)
{
    BackgroundWork work;
    FixedClock clock(DateTime::local(2024, 3, 10, 23, 59)); // a Sunday
    auto starts = std::make_shared<std::vector<DateTime>>();
    // Guards starts, which the reader fills from background work while the test reads and clears
    // it.
    auto mutex = std::make_shared<QMutex>();
    MetricQueryReaders readers;
    readers.training = [starts, mutex](const MetricReadRequest &r) -> Result<QueryRows> {
        QMutexLocker lock(mutex.get());
        starts->push_back(r.start);
        return QueryRows {};
    };
    const VelmoraTimeRange week = velmoraWidgetTimeRangeFromQuickSelection(
        VelmoraTimeRangeQuickSelection::currentCalendarWeek);
    auto table = std::make_shared<TablePresentation>();
    table->columns = {"distance"};
    table->showTags = false;
    struct Kind
    {
        const char *name;
        // A maker instead of a finished controller, so that each one is built after the clock has
        // been set back to Sunday.
        std::function<AbstractVelmoraWidgetController *()> make;
    };
    // Takes ownership of the raw pointers the makers return. Being declared after work and clock,
    // it is destroyed before them.
    std::vector<std::unique_ptr<AbstractVelmoraWidgetController>> held;
    const std::vector<Kind> kinds {
        {"query value",
            [&] {
                return new TextQueryWidgetController(
                    kindWidget(
                        "a", "training.distance", std::make_shared<StatCardPresentation>(), week),
                    readers, &work, clock);
            }},
        {"progress bar",
            [&] {
                return new ProgressBarController(
                    kindWidget("b", "training.distance",
                        std::make_shared<ProgressBarPresentation>(
                            ProgressBarPresentation {}.copyWith({.target = 5.0})),
                        week),
                    readers, &work, clock);
            }},
        {"table",
            [&] {
                return new DataTableWithDataQueryController(DomainType::training,
                    kindWidget("c", "training.distance", table, week), readers, &work, clock);
            }},
    };
    auto reads = [&] {
        QMutexLocker lock(mutex.get());
        return starts->size();
    };
    for (const Kind &k : kinds) {
        clock.set(DateTime::local(2024, 3, 10, 23, 59));
        {
            // The inner block gives the lock back before the controller starts reading. The reader
            // and reads() take the same mutex, which is not recursive.
            QMutexLocker lock(mutex.get());
            starts->clear();
        }
        held.emplace_back(k.make());
        AbstractVelmoraWidgetController *c = held.back().get();
        c->updateWidget(c->widget());
        // The first read has to be recorded before the clock moves, so that position 0 holds the
        // Sunday answer and position 1 the Monday one.
        ASSERT_TRUE(waitUntil([&] { return reads() == 1; })) << k.name;
        clock.set(DateTime::local(2024, 3, 11, 0, 1));
        // The widget is not touched between the fetches; only the clock moved, by two minutes
        // across midnight. A range resolved once and kept would give the same start twice.
        c->fetchData();
        ASSERT_TRUE(waitUntil([&] { return reads() == 2; })) << k.name;
        QMutexLocker lock(mutex.get());
        ASSERT_EQ(starts->size(), size_t(2)) << k.name;
        // Sunday 10 March belongs to the week from Monday 4 March, while 00:01 on 11 March already
        // opens the next week.
        EXPECT_EQ(starts->at(0), DateTime::local(2024, 3, 4)) << k.name;
        EXPECT_EQ(starts->at(1), DateTime::local(2024, 3, 11)) << k.name;
    }
}

TEST(NoteWidgetController, TakesTheDocumentsText)
{
    VelmoraWidgetSpecV2 w("n", "Note", WidgetKind::content, {}, StaticContentData::shared(),
        NotePresentation::shared(), VelmoraTimeRange(), WidgetContent {"hello"});
    NoteWidgetController c(w.copyWith({}));
    // Construction alone does not take the text over, even though the copied spec contains
    // "hello"; updateWidget does.
    EXPECT_FALSE(c.text());
    c.updateWidget(w);
    EXPECT_EQ(c.text(), QString("hello"));
    // No content is passed here, so the text must stay unset after the update instead of becoming
    // an empty string.
    NoteWidgetController none(VelmoraWidgetSpecV2("m", "M", WidgetKind::content, {},
        StaticContentData::shared(), MarkdownPresentation::shared(), VelmoraTimeRange()));
    none.updateWidget(none.widget());
    EXPECT_FALSE(none.text());
}

} // namespace
} // namespace velmora
