// The metrics page's controller over a counting query and its saved-view file.
#include "core/foundation/common/storage/preferences_store.h"
#include "core/foundation/types/json_file.h"
#include "models/graph_data/graph_model_mapping.h"
#include "models/widget_models/widget_spec_v2/chart_presentation.h"
#include "models/widget_models/widget_spec_v2/velmora_widget_spec_v2.h"
#include "models/widget_models/widget_spec_v2/widget_data.h"
#include "support/wait_until.h"
#include "views/custom_metrics/metrics_page_controller.h"
#include "views/custom_metrics/saved_views.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>

namespace velmora::test {
namespace {

// Checks the JSON file that keeps the saved views, then the page controller that uses it together
// with a query, preferences and an id source. The store tests work on temporary folders and
// compare both returned lists and raw file text. The controller tests build a Harness first, pass
// its services to a controller, act on the page and wait until callbacks or pending fetches finish
// before they assert. Harness state is shared with the controller through shared pointers, so a
// test can inspect the recorded queries, preferences and view file afterwards. The tests that make
// file writes fail do it through a process-wide hook, which has to be cleared before other tests
// write.
QString viewsFileText(const QString &path)
{
    QFile file(path);
    // A file that can't be opened reads as an empty string, so a missing file shows up as a text
    // mismatch in the caller's assertion, not as a separate error.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Builds a view with the given number of graphs, with ids g0, g1 and so on, and the same instant
// for creation and update. The graph count is what lets a test tell two views of the same name
// apart after a reread.
SavedView view(const QString &name, int64_t createdMs, int graphs = 0)
{
    SavedView v;
    v.name = name;
    for (int i = 0; i < graphs; ++i) {
        GraphConfiguration g;
        g.id = QStringLiteral("g%1").arg(i);
        v.graphs.push_back(g);
    }
    v.createdAt = v.updatedAt = DateTime::fromMillisecondsSinceEpoch(createdMs);
    return v;
}

TEST(SavedViewsStoreTest, the_file_is_created_kept_in_order_and_reread)
{
    QTemporaryDir dir;
    // Neither folder level exists yet, so the first load also has to create the path before it can
    // write the empty list.
    const QString folder = dir.path() + QStringLiteral("/settings/nested");
    FileSavedViewsRepository store(folder);
    auto first = store.loadSavedViews();
    ASSERT_TRUE(first.isSuccess());
    EXPECT_TRUE(first.value().empty());
    EXPECT_EQ(viewsFileText(store.filePath()), QStringLiteral("[]"));

    ASSERT_TRUE(store.saveSavedView(view(QStringLiteral("a"), 1000, 1)).isSuccess());
    ASSERT_TRUE(store.saveSavedView(view(QStringLiteral("b"), 2000)).isSuccess());
    // Saving a name that is already present replaces the old entry and moves it to the end: after
    // a, b, a the list is b, a. Compare the update of b below, which stays in its place.
    ASSERT_TRUE(store.saveSavedView(view(QStringLiteral("a"), 3000, 2)).isSuccess());
    // An update of an unknown name appends it unchanged; a known one keeps its place.
    ASSERT_TRUE(store.updateSavedView(view(QStringLiteral("c"), 4000)).isSuccess());
    ASSERT_TRUE(store.updateSavedView(view(QStringLiteral("b"), 5000, 3)).isSuccess());
    // Deleting a name that isn't there counts as success and changes nothing.
    ASSERT_TRUE(store.deleteSavedView(QStringLiteral("missing")).isSuccess());

    // A second repository on the same folder has no state from the first, so what it returns must
    // have come from the file.
    FileSavedViewsRepository again(folder);
    auto read = again.loadSavedViews();
    ASSERT_TRUE(read.isSuccess());
    ASSERT_EQ(read.value().size(), 3u);
    EXPECT_EQ(read.value()[0].name, QStringLiteral("b"));
    EXPECT_EQ(read.value()[0].graphs.size(), 3u);
    // The update of b passed 5000 as its time, but the stored value must be later: updating a
    // known view stamps it anew. The unknown c below keeps its 4000.
    EXPECT_GT(read.value()[0].updatedAt.millisecondsSinceEpoch(), 5000);
    EXPECT_EQ(read.value()[1].name, QStringLiteral("a"));
    // 3000 comes from the second save of a; the creation time of the replaced entry, 1000, is not
    // carried over.
    EXPECT_EQ(read.value()[1].createdAt.millisecondsSinceEpoch(), 3000);
    EXPECT_EQ(read.value()[1].graphs.size(), 2u);
    EXPECT_EQ(read.value()[2].updatedAt.millisecondsSinceEpoch(), 4000);
    EXPECT_FALSE(read.value()[2].timeRange.has_value());
}

TEST(SavedViewsStoreTest, views_read_with_defaults_and_wrong_kinds_make_the_file_unreadable)
{
    struct Case
    {
        const char *json;
        bool readable;
    };
    // A missing or null optional field falls back to its default. A wrong root kind or a wrong
    // kind in a single field makes the whole load fail, so no partial list comes back. The 9e30
    // case is a number, but lies far beyond the 64-bit millisecond range of about 9.2e18.
    const Case cases[] = {
        {R"([{"name":"x"}])", true},
        {R"([{"name":"x","timeRange":null,"graphs":null}])", true},
        {R"({"name":"x"})", false},
        {R"([{"name":3}])", false},
        {R"([{"name":"x","graphs":{}}])", false},
        {R"([{"name":"x","filters":[1]}])", false},
        {R"([{"name":"x","timeRange":"soon"}])", false},
        {R"([{"name":"x","createdAt":"today"}])", false},
        {R"([{"name":"x","createdAt":9e30}])", false},
        {"not json", false},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        QFile file(dir.path() + QStringLiteral("/saved_views.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.json);
        // Closing flushes the buffered text to disk; without it the store could read an empty or
        // partial file.
        file.close();
        FileSavedViewsRepository store(dir.path());
        auto read = store.loadSavedViews();
        // The JSON text is streamed into the failure message because all cases share this one
        // assertion.
        EXPECT_EQ(read.isSuccess(), c.readable) << c.json;
        if (c.readable) {
            ASSERT_EQ(read.value().size(), 1u);
            // Neither readable case has a creation time, so the default of 0 milliseconds is
            // expected.
            EXPECT_EQ(read.value()[0].createdAt.millisecondsSinceEpoch(), 0);
        }
    }
}

TEST(SavedViewsStoreTest, an_unreadable_file_is_kept_aside_before_the_first_write)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/saved_views.json");
    {
        // The file lives in its own block so that its destructor closes and flushes it before the
        // store opens the same path.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[{\"name\": broken");
    }
    FileSavedViewsRepository store(dir.path());
    EXPECT_TRUE(store.loadSavedViews().isFailure());
    EXPECT_EQ(
        viewsFileText(path), QStringLiteral("[{\"name\": broken")); // reading never overwrites
    ASSERT_TRUE(store.saveSavedView(view(QStringLiteral("new"), 1)).isSuccess());
    // The pattern needs a dot and something after the full file name, so it matches the copy set
    // aside but not saved_views.json itself.
    const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("saved_views.json.*")});
    ASSERT_EQ(aside.size(), 1) << aside.join(u',').toStdString();
    EXPECT_EQ(
        viewsFileText(dir.path() + u'/' + aside.front()), QStringLiteral("[{\"name\": broken"));
    EXPECT_TRUE(viewsFileText(path).contains(u"\"new\""));
}

TEST(SavedViewsStoreTest, a_failed_write_is_reported_and_leaves_the_list_unchanged)
{
    QTemporaryDir dir;
    FileSavedViewsRepository store(dir.path());
    ASSERT_TRUE(store.saveSavedView(view(QStringLiteral("kept"), 1)).isSuccess());
    // A hook that returns false makes atomic writes fail. It is global, so the two checks under it
    // use EXPECT, which carries on after a mismatch and still reaches the reset.
    setAtomicWriteFaultHookForTesting([](const QString &) { return false; });
    EXPECT_TRUE(store.saveSavedView(view(QStringLiteral("lost"), 2)).isFailure());
    EXPECT_TRUE(store.deleteSavedView(QStringLiteral("kept")).isFailure());
    setAtomicWriteFaultHookForTesting({});
    // Neither failed change may show here: the rejected view was not added and the view whose
    // deletion failed is still listed.
    auto list = store.loadSavedViews();
    ASSERT_EQ(list.value().size(), 1u);
    EXPECT_EQ(list.value()[0].name, QStringLiteral("kept"));
}

// Preferences held in a map, with each method taking the lock so that calls from different threads
// don't collide. The map is public so tests can seed it before a controller exists and read it
// once a write is known to have landed.
class MemoryPreferences final : public PreferencesStore
{
public:
    Result<std::optional<QString>> getString(const QString &key) const override
    {
        std::lock_guard lock(m);
        auto it = values.find(key);
        // A key that was never set is a successful result holding no value, which keeps "nothing
        // stored" apart from a read failure.
        return it == values.end() ? std::optional<QString>() : std::optional<QString>(it->second);
    }
    VoidResult setString(const QString &key, const QString &value) override
    {
        std::lock_guard lock(m);
        values[key] = value;
        return {};
    }
    VoidResult remove(const QString &key) override
    {
        std::lock_guard lock(m);
        values.erase(key);
        return {};
    }
    bool contains(const QString &key) const override
    {
        std::lock_guard lock(m);
        return values.count(key) > 0;
    }
    // Mutable because the const readers have to lock it too.
    mutable std::mutex m;
    std::map<QString, QString> values;
};

// Supplies a controller with working services and keeps what they record. The shared pointers let
// the callbacks own their state instead of pointing back into this struct. Tests declare it before
// the controller, so it is destroyed after it.
struct Harness
{
    struct Call
    {
        QStringList names;
        std::vector<VelmoraFilter> filters;
    };
    std::shared_ptr<std::mutex> mutex = std::make_shared<std::mutex>();
    std::shared_ptr<std::vector<Call>> calls = std::make_shared<std::vector<Call>>();
    std::shared_ptr<MemoryPreferences> prefs = std::make_shared<MemoryPreferences>();
    // Must stay above the repository: members are initialised in declaration order, and the
    // repository takes its folder from this one.
    QTemporaryDir dir;
    std::shared_ptr<FileSavedViewsRepository> views
        = std::make_shared<FileSavedViewsRepository>(dir.path());
    std::shared_ptr<std::atomic<int>> ids = std::make_shared<std::atomic<int>>(0);

    MetricsPageController::Services services()
    {
        MetricsPageController::Services s;
        // Local copies of the pointers are captured; naming the members in the lambda would
        // capture this instead.
        auto m = mutex;
        auto c = calls;
        // Records the names and filters, then answers with three daily rows from the start date,
        // where each requested name has 1, 2 and 3. The end date is ignored, so the row count does
        // not depend on the range.
        s.query = [m, c](const QStringList &names, const DateTime &start, const DateTime &,
                      const MetricQueryOptions &options) -> Result<QueryRows> {
            {
                // The lock covers just the recording, so building rows does not hold up another
                // query or callCount.
                std::lock_guard lock(*m);
                c->push_back({names, options.filters});
            }
            QueryRows rows;
            for (int day = 0; day < 3; ++day) {
                ValueMap row;
                row.insert(QStringLiteral("date"), start.addDays(day));
                for (const QString &n : names)
                    row.insert(n, 1.0 + day);
                rows.push_back(row);
            }
            return rows;
        };
        s.savedViews = views;
        s.preferences = prefs;
        auto counter = ids;
        // Counts up before formatting, so ids run id1, id2 and on. The atomic counter keeps them
        // distinct even when they are requested from several threads.
        s.newId = [counter] { return QStringLiteral("id%1").arg(++*counter); };
        return s;
    }
    size_t callCount()
    {
        std::lock_guard lock(*mutex);
        return calls->size();
    }
};

// A variable with neither a range nor filters of its own, which is what makes it eligible for the
// shared query.
VelmoraVariable var(const QString &key, const QString &metric)
{
    VelmoraVariable v;
    v.key = key;
    v.metric = metric;
    return v;
}

TEST(MetricsPageControllerTest, plain_variables_share_one_query_and_specific_ones_run_their_own)
{
    Harness h;
    MetricsPageController c(h.services());
    const QString id = c.graphConfigurations().front().id;
    VelmoraVariable ownRange = var(QStringLiteral("c"), QStringLiteral("sleep.score"));
    // Having a range of its own is enough to make a variable specific, even when that range is the
    // default one.
    ownRange.timeRange = VelmoraTimeRange::defaultTimeRange();
    VelmoraVariable ownFilter = var(QStringLiteral("d"), QStringLiteral("training.tss"));
    ownFilter.filters.push_back(VelmoraFilter(QStringLiteral("training.tss"),
        QuerableItemFilterComparison::moreThan, {10}, QStringLiteral("f1")));
    bool done = false;
    ASSERT_TRUE(c.saveVariables(id,
                     {var(QStringLiteral("a"), QStringLiteral("training.distance")),
                         var(QStringLiteral("b"), QStringLiteral("training.duration")), ownRange,
                         ownFilter, var(QStringLiteral("e"), QString())},
                     [&] { done = true; })
                    .isSuccess());
    ASSERT_TRUE(waitUntil([&] { return done; }, 10000));
    // One shared query plus one each for c and d. The exact count also shows that constructing the
    // controller ran no query, as onStart is not called here.
    ASSERT_EQ(h.callCount(), 3u);
    // Four names for five variables: the shared query includes the metrics of c and d as well, and
    // leaves out the empty metric of e.
    EXPECT_EQ(h.calls->at(0).names.size(), 4); // the shared query names every metric once
    const auto &series = c.graphData().at(id);
    ASSERT_EQ(series.size(), 5u);
    EXPECT_EQ(series[0].variable.key, QStringLiteral("c")); // the specific ones first
    EXPECT_EQ(series[1].variable.key, QStringLiteral("d"));
    EXPECT_EQ(series[2].variable.key, QStringLiteral("a"));
    // The order is c, d, a, b, e, so index 4 is the variable without a metric. It still gets a
    // series, which keeps one entry per variable.
    EXPECT_TRUE(series[4].data.empty()); // an empty metric reaches no rows

    // A variable of its own range, no filters: it takes the graph's filters.
    auto filters = c.getEffectiveFiltersForVariable(id, QStringLiteral("c"));
    ASSERT_TRUE(filters.isSuccess());
    EXPECT_TRUE(filters.value().empty());
    EXPECT_TRUE(c.getEffectiveTimeRange(QStringLiteral("nope")).isFailure());
    EXPECT_TRUE(c.getEffectiveFiltersForVariable(id, QStringLiteral("nope")).isFailure());
}

TEST(MetricsPageControllerTest, graphs_are_inserted_and_appended_by_position)
{
    Harness h;
    MetricsPageController c(h.services());
    // newGraph just makes a configuration; passing it to onChangeGraphChanged puts it on the page.
    // Position 2 leaves a gap after the initial graph at 0, and gaps are kept.
    c.onChangeGraphChanged(c.newGraph(2, {}));
    c.onChangeGraphChanged(c.newGraph(4, {}));
    c.addGraph(); // positions 0, 2, 4 → 5
    ASSERT_EQ(c.graphConfigurations().size(), 4u);
    // The new position is the highest one plus one, 4 + 1. Using the number of graphs would give 3
    // and place the graph before the one at 4.
    EXPECT_EQ(c.graphConfigurations().back().position, 5);
    EXPECT_EQ(c.graphConfigurations().back().metrics.size(), 1u);

    Harness h2;
    MetricsPageController d(h2.services());
    d.addGraph();
    d.addGraph(); // 0, 1, 2
    // Position 1 is already taken, so adding this graph has to push the old 1 and 2 to 2 and 3.
    const GraphConfiguration inserted = d.newGraph(1, {});
    d.onChangeGraphChanged(inserted);
    std::vector<int64_t> positions;
    for (const auto &graph : d.graphConfigurations())
        positions.push_back(graph.position);
    EXPECT_EQ(positions, (std::vector<int64_t> {0, 1, 2, 3}));
    EXPECT_EQ(d.graphConfigurations()[1].id, inserted.id);
    // Removal has to drop the graph's fetched data too, otherwise entries would pile up under ids
    // no longer on the page.
    d.removeGraph(inserted.id);
    EXPECT_EQ(d.graphData().count(inserted.id), 0u);
    EXPECT_EQ(d.graphConfigurations().size(), 3u);
}

/// A stacked distance chart over an analytics query; the query's filters and range as given.
VelmoraWidgetSpecV2 distanceChart(std::vector<VelmoraFilter> queryFilters = {},
    std::optional<VelmoraTimeRange> queryRange = std::nullopt)
{
    VelmoraVariable v = var(QStringLiteral("d"), QStringLiteral("training.distance"));
    v.name = QStringLiteral("Distance");
    auto data = std::make_shared<AnalyticsQueryData>();
    // The query metrics and the chart series come from the same variable, so the two halves of the
    // document agree on its key.
    data->metrics = queryMetricsFromVelmoraVariables({v});
    data->filters = std::move(queryFilters);
    data->timeRange = std::move(queryRange);
    auto chart = std::make_shared<ChartPresentation>();
    chart->series = chartSeriesFromVelmoraVariables({v});
    chart->baseGraphType = BaseGraphType::stackedBar;
    chart->showLegend = false;
    // Reads a minimal version 2 document for the id and title, then puts in the typed parts. The
    // document always has its own range and a filter with the id docFilter, so a test can tell
    // from the filter id whether the document or the query supplied it.
    return VelmoraWidgetSpecV2::read(ValueMap {{"version", 2}, {"id", "doc"}, {"title", "Distance"},
                                         {"presentation", ValueMap {{"view", "chart"}}}})
        .copyWith({.data = WidgetDataPtr(data),
            .presentation = WidgetPresentationPtr(chart),
            .timeRange = velmoraWidgetTimeRangeFromQuickSelection(
                VelmoraTimeRangeQuickSelection::pastRolling28Days),
            .filters = std::vector<VelmoraFilter> {VelmoraFilter(QStringLiteral("training.tss"),
                QuerableItemFilterComparison::moreThan, {10}, QStringLiteral("docFilter"))}});
}

TEST(MetricsPageControllerTest, a_chart_document_becomes_a_new_graph_after_the_others)
{
    Harness h;
    MetricsPageController c(h.services());
    const VelmoraWidgetSpecV2 plain = distanceChart();

    // Twice: two graphs with fresh ids, each after the last; the document's filters and range
    // stand in for the query's; the presentation's settings come along, its base type does not.
    const Result<QString> first = c.addGraphFromWidget(plain);
    const Result<QString> second = c.addGraphFromWidget(plain);
    ASSERT_TRUE(first.isSuccess() && second.isSuccess());
    EXPECT_NE(first.value(), second.value());
    // The document's own id must not become the graph id, or adding it twice would give two graphs
    // with the same key in graphData.
    EXPECT_NE(first.value(), QStringLiteral("doc"));
    ASSERT_EQ(c.graphConfigurations().size(), 3u);
    const GraphConfiguration &added = c.graphConfigurations()[1];
    EXPECT_EQ(added.id, first.value());
    EXPECT_EQ(added.position, 1);
    EXPECT_EQ(c.graphConfigurations()[2].position, 2);
    // The chart was built as a stacked bar, so basic here proves the base type was dropped, while
    // the hidden legend below was carried over.
    EXPECT_EQ(added.baseGraphType, BaseGraphType::basic);
    EXPECT_FALSE(added.showLegend);
    ASSERT_EQ(added.metrics.size(), 1u);
    EXPECT_EQ(added.metrics[0].metric, QStringLiteral("training.distance"));
    ASSERT_EQ(added.filters.size(), 1u);
    EXPECT_EQ(added.filters[0].id(), QStringLiteral("docFilter"));
    ASSERT_TRUE(added.timeRange);
    EXPECT_EQ(*added.timeRange, plain.timeRange());

    // The query's own filters and range win.
    const VelmoraTimeRange own = VelmoraTimeRange(DateTime::fromMillisecondsSinceEpoch(0),
        DateTime::fromMillisecondsSinceEpoch(86400000), VelmoraTimeRangeQuickSelection::custom);
    const Result<QString> third = c.addGraphFromWidget(distanceChart(
        {VelmoraFilter(QStringLiteral("training.distance"), QuerableItemFilterComparison::moreThan,
            {5}, QStringLiteral("queryFilter"))},
        own));
    ASSERT_TRUE(third.isSuccess());
    const GraphConfiguration &withOwn = c.graphConfigurations().back();
    EXPECT_EQ(withOwn.filters.at(0).id(), QStringLiteral("queryFilter"));
    EXPECT_EQ(*withOwn.timeRange, own);
    // Adding returns before the data is there, so the fetches must drain before the graph's series
    // are looked up.
    ASSERT_TRUE(waitUntil([&] { return c.pendingFetches() == 0; }, 10000));
    EXPECT_FALSE(c.graphData().at(third.value()).empty()); // fetched

    // Not a chart over a query: refused, nothing added. An empty page starts at 0.
    const VelmoraWidgetSpecV2 text = plain.copyWith({.data = StaticContentData::shared()});
    const Result<QString> refused = c.addGraphFromWidget(text);
    ASSERT_TRUE(refused.isFailure());
    EXPECT_EQ(refused.error().message, "Widget does not contain a valid graph configuration");
    // The initial graph and the three accepted charts; the refused one left no trace.
    EXPECT_EQ(c.graphConfigurations().size(), 4u);
    Harness h2;
    MetricsPageController empty(h2.services());
    // Removes the graph a new page starts with. With no last position to count from, the next
    // graph goes to 0, not 1.
    empty.removeGraph(empty.graphConfigurations().front().id);
    ASSERT_TRUE(empty.addGraphFromWidget(plain).isSuccess());
    EXPECT_EQ(empty.graphConfigurations().front().position, 0);
}

TEST(MetricsPageControllerTest, views_are_saved_loaded_with_fresh_ids_and_deleted)
{
    Harness h;
    MetricsPageController c(h.services());
    c.onStart();
    ASSERT_TRUE(waitUntil([&] { return c.pendingFetches() == 0; }, 10000));
    std::optional<VoidResult> result;
    c.saveCurrentView(QStringLiteral("   "), [&](const VoidResult &r) { result = r; });
    // There is no wait here because a blank name is refused before saveCurrentView returns, with
    // the callback already called.
    ASSERT_TRUE(result && result->isFailure());
    // Cleared so that the next wait can't be satisfied by the previous outcome.
    result.reset();
    c.saveCurrentView(QStringLiteral(" Week "), [&](const VoidResult &r) { result = r; });
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }, 10000));
    ASSERT_TRUE(result->isSuccess());
    ASSERT_EQ(c.savedViews().size(), 1u);
    // Surrounding spaces are trimmed before the name is stored, which is also why a name of three
    // spaces counts as empty above.
    EXPECT_EQ(c.savedViews()[0].name, QStringLiteral("Week"));
    // Saving lists the view but does not select it; loading it does.
    EXPECT_FALSE(c.selectedSavedView());

    // Taken before the load, since loading replaces the page's graphs with copies under new ids
    // and drops the data held for the old ones.
    const QString before = c.graphConfigurations().front().id;
    bool loaded = false;
    c.loadSavedView(c.savedViews()[0], [&] { loaded = true; });
    ASSERT_TRUE(waitUntil([&] { return loaded; }, 10000));
    EXPECT_NE(c.graphConfigurations().front().id, before);
    EXPECT_EQ(c.graphData().count(before), 0u);
    ASSERT_TRUE(c.selectedSavedView());

    result.reset();
    c.deleteSavedView(*c.selectedSavedView(), [&](const VoidResult &r) { result = r; });
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }, 10000));
    EXPECT_TRUE(c.savedViews().empty());
    // Deleting the view that is selected must clear the selection too, or the page would point at
    // a view that no longer exists.
    EXPECT_FALSE(c.selectedSavedView());
    EXPECT_EQ(viewsFileText(h.views->filePath()), QStringLiteral("[]"));
}

TEST(MetricsPageControllerTest, a_failed_save_is_reported_and_the_list_stays)
{
    Harness h;
    MetricsPageController c(h.services());
    setAtomicWriteFaultHookForTesting([](const QString &) { return false; });
    std::optional<VoidResult> result;
    c.saveCurrentView(QStringLiteral("Week"), [&](const VoidResult &r) { result = r; });
    // The write may happen after saveCurrentView has returned, so the fault hook has to stay in
    // place until the result arrives.
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }, 10000));
    setAtomicWriteFaultHookForTesting({});
    EXPECT_TRUE(result->isFailure());
    EXPECT_TRUE(c.savedViews().empty());
}

TEST(MetricsPageControllerTest, the_layout_is_read_and_stored_as_its_text)
{
    struct Case
    {
        std::optional<QString> stored;
        GraphLayoutMode expected;
    };
    // Nothing stored and an unknown text both give the list layout; a known text gives its mode.
    const Case cases[] = {{std::nullopt, GraphLayoutMode::list},
        {QStringLiteral("GraphLayoutMode.grid"), GraphLayoutMode::grid},
        {QStringLiteral("GraphLayoutMode.tiles"), GraphLayoutMode::list}};
    for (const Case &k : cases) {
        Harness h;
        // The preference has to be in place before onStart reads it.
        if (k.stored)
            h.prefs->values[MetricsPageController::layoutModeKey()] = *k.stored;
        MetricsPageController c(h.services());
        c.onStart();
        ASSERT_TRUE(waitUntil([&] { return c.pendingFetches() == 0; }, 10000));
        // Waited for separately, because pendingFetches reaching 0 says nothing about whether the
        // stored layout has been applied.
        EXPECT_TRUE(waitUntil([&] { return c.layoutMode() == k.expected; }, 10000));
    }
    Harness h;
    MetricsPageController c(h.services());
    c.toggleLayoutMode();
    // contains takes the lock, so once it returns true the value is in the map and can be read
    // directly. A new page starts in list mode, hence one toggle stores grid.
    ASSERT_TRUE(waitUntil(
        [&] { return h.prefs->contains(MetricsPageController::layoutModeKey()); }, 10000));
    EXPECT_EQ(h.prefs->values[MetricsPageController::layoutModeKey()],
        QStringLiteral("GraphLayoutMode.grid"));
}

TEST(MetricsPageControllerTest, a_graph_no_longer_on_the_page_is_not_sent_to_a_dashboard)
{
    Harness h;
    MetricsPageController::Services s = h.services();
    std::optional<QString> sentTo;
    // Stands in for the dashboard service: notes the target and reports success at once, so the
    // results below need no waiting.
    s.addWidget = [&](const Value &document, const QString &dashboard,
                      std::function<void(VoidResult)> done) {
        EXPECT_EQ(document["version"].toInt(), 2);
        sentTo = dashboard;
        done({});
    };
    MetricsPageController c(std::move(s));
    std::optional<VoidResult> result;
    // No graph has the id "gone", so the request must fail before addWidget is called; the empty
    // sentTo below confirms it.
    c.addToDashboard(QStringLiteral("Home"), QStringLiteral("gone"), QStringLiteral("New graph"),
        [&](const VoidResult &r) { result = r; });
    ASSERT_TRUE(result && result->isFailure());
    EXPECT_TRUE(result->error().message.contains(u"Graph not found"));
    EXPECT_FALSE(sentTo);
    result.reset();
    c.addToDashboard(QStringLiteral("Home"), c.graphConfigurations().front().id,
        QStringLiteral("New graph"), [&](const VoidResult &r) { result = r; });
    ASSERT_TRUE(result && result->isSuccess());
    EXPECT_EQ(sentTo, QStringLiteral("Home"));
}

} // namespace
} // namespace velmora::test
