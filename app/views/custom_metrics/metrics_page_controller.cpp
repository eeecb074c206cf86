/*
 * Drives a page of metric graphs: it holds the ordered graph configurations, the page-wide filters
 * and time range they fall back on, the series last fetched per graph, and the saved views. An
 * edit changes m_graphs and signals the page, then fetchDataForGraph copies the settings into a
 * FetchInput for a background worker, where fetchGraph queries and shapes the series. The result
 * is stored in m_graphData and announced with graphDataChanged. m_fetchContexts, m_fetchWaiters
 * and m_pending together track running fetches, so code that drops a graph has to settle them
 * together. Saved views, preferences and dashboards come through Services, whose members may be
 * null.
 */
#include "views/custom_metrics/metrics_page_controller.h"

#include "core/foundation/common/run_in_background.h"
#include "core/foundation/common/storage/preferences_store.h"
#include "core/foundation/common/write_lanes.h"
#include "core/foundation/config.h"
#include "core/foundation/l10n/texts/metrics_texts.h"
#include "core/foundation/logger.h"
#include "core/foundation/types/clock.h"
#include "features/dashboards/dashboard/data/repositories/abstract_dashboard_repository.h"
#include "features/dashboards/home/home_page_controller.h"
#include "kit/graph_editors/metric_list/graph_editor_rules.h"
#include "kit/graph_editors/multidata/graph_with_control_buttons_controller.h"
#include "models/graph_data/graph_model_mapping.h"
#include "models/graph_data/series_data_processor.h"
#include "models/widget_models/uuid_text.h"
#include "models/widget_models/widget_spec_v2/chart_presentation.h"
#include "models/widget_models/widget_spec_v2/velmora_widget_spec_v2.h"
#include "models/widget_models/widget_spec_v2/widget_data.h"
#include "query/engine/metric_query_services.h"
#include "query/graph_controller/graph_with_data_query_controller.h"
#include "stores/settings/velmora_directories.h"

#include <QSet>

#include <algorithm>

namespace velmora {

namespace {

Logger &log()
{
    return getLogger("custom_metrics");
}

// Functions that return a Result of another type take the error() out of this one, so an unknown
// id gives the same text and notFound kind in each of them.
VoidResult graphNotFound(const QString &id)
{
    return VoidResult::failure(tx(l10n::metricsGraphNotFoundId).arg(id), FailureKind::notFound);
}

// A null clock means the system clock, which lets Services leave it unset while a fixed clock can
// still be supplied.
const Clock &clockOf(const Clock *clock)
{
    return clock ? *clock : Clock::system();
}

// What one fetch needs, copied on the interface thread so the worker reads no shared state.
struct FetchInput
{
    GraphConfiguration graph;
    std::vector<VelmoraFilter> pageFilters;
    std::optional<VelmoraTimeRange> pageTimeRange;
};

// The graph's own range wins, then the page's, then the default. The getEffective methods and the
// worker both come through here, so what the page shows as the range in force matches what is
// queried.
VelmoraTimeRange effectiveRange(const FetchInput &in, const Clock &clock)
{
    if (in.graph.timeRange)
        return *in.graph.timeRange;
    if (in.pageTimeRange)
        return *in.pageTimeRange;
    return VelmoraTimeRange::defaultTimeRange(clock);
}

// Graph filters replace the page filters and are not merged with them. An empty list on the graph
// means "inherit", so a graph cannot ask for no filtering while the page has filters.
std::vector<VelmoraFilter> effectiveFilters(const FetchInput &in)
{
    return in.graph.filters.empty() ? in.pageFilters : in.graph.filters;
}

// Puts one more level in front of the graph's chain: variable, graph, page, default. With a graph
// range of 7 days, a variable without a range gets 7 days and one with its own 1 day range keeps
// that.
VelmoraTimeRange variableRange(const FetchInput &in, const VelmoraVariable &v, const Clock &clock)
{
    return v.timeRange ? *v.timeRange : effectiveRange(in, clock);
}

// Same rule as for graphs, one level down: a non-empty list on the variable replaces the inherited
// filters whole.
std::vector<VelmoraFilter> variableFilters(const FetchInput &in, const VelmoraVariable &v)
{
    return v.filters.empty() ? effectiveFilters(in) : v.filters;
}

// A variable with its own filters or range cannot share the graph's rows and needs a query of its
// own. Setting either one is enough.
bool isSpecific(const VelmoraVariable &v)
{
    return !v.filters.empty() || v.timeRange.has_value();
}

// Skips blank names and keeps the first of each duplicate in its original order, so "a", "", "b",
// "a" gives "a", "b". An empty result tells fetchGraph to run no query.
QStringList metricNames(const std::vector<VelmoraVariable> &queryVariables)
{
    QStringList names;
    QSet<QString> seen;
    for (const VelmoraVariable &q : queryVariables)
        if (!q.metric.isEmpty() && !seen.contains(q.metric)) {
            seen.insert(q.metric);
            names.push_back(q.metric);
        }
    return names;
}

// One non-null value among the variable's metrics is enough to keep a row, so a variable built
// from several metrics also keeps rows where some of them are missing. A variable without named
// metrics matches no row.
bool rowContainsVariable(const ValueMap &row, const VelmoraVariable &v)
{
    for (const VelmoraVariable &q : v.queryVariables())
        if (!q.metric.isEmpty() && row.contains(q.metric) && !row[q.metric].isNull())
            return true;
    return false;
}

using Series = std::vector<VelmoraVariableWithData>;

// Runs on the worker and reads nothing but its arguments. Variables that inherit both settings
// share one query, while a variable with its own filters or range gets a separate one: three
// variables, one of them with its own range, take two queries. The first failed query fails the
// whole graph, so partial series are not returned.
Result<Series> fetchGraph(
    const FetchInput &in, const MetricsPageController::Query &query, const Clock &clock)
{
    try {
        const DateTimeRange shared = effectiveRange(in, clock).toDateTimeRange(false, clock);
        const std::vector<VelmoraVariable> &vars = in.graph.metrics;
        // These point into in.graph.metrics, which is const and outlives the call, so no variable
        // is copied to split the list.
        std::vector<const VelmoraVariable *> specific, plain;
        for (const VelmoraVariable &v : vars)
            (isSpecific(v) ? specific : plain).push_back(&v);
        QueryRows sharedRows;
        if (!plain.empty()) {
            const QStringList names = metricNames(queryVariablesFromVelmoraVariables(vars));
            if (!names.isEmpty()) {
                MetricQueryOptions options;
                options.filters = effectiveFilters(in);
                options.performDateCombining = false;
                Result<QueryRows> rows = query(names, shared.start, shared.end, options);
                if (rows.isFailure())
                    return Result<Series>(rows.error());
                sharedRows = std::move(rows.value());
            }
        }
        // Series come out with the specific variables first and then the plain ones. For metrics
        // A, B, C where B alone has its own filter the result is B, A, C, so an index in the
        // result is not an index into the graph's metrics.
        Series out;
        for (const VelmoraVariable *v : specific) {
            const DateTimeRange range = variableRange(in, *v, clock).toDateTimeRange(false, clock);
            const QStringList names = metricNames(v->queryVariables());
            QueryRows rows;
            if (!names.isEmpty()) {
                MetricQueryOptions options;
                options.filters = variableFilters(in, *v);
                options.performDateCombining = false;
                Result<QueryRows> read = query(names, range.start, range.end, options);
                if (read.isFailure())
                    return Result<Series>(read.error());
                rows = std::move(read.value());
            }
            // Variables without rows still go through the processor, so the result holds one
            // series per variable even when nothing was queried.
            out.push_back(SeriesDataProcessor::processVariableData({range.start, range.end},
                in.graph.showMissingPoints, in.graph, std::move(rows), *v, clock));
        }
        for (const VelmoraVariable *v : plain) {
            // The shared rows may belong to other variables, so each plain variable gets its own
            // subset. Rows are copied and not moved, because one row can serve several variables.
            QueryRows kept;
            for (const ValueMap &row : sharedRows)
                if (rowContainsVariable(row, *v))
                    kept.push_back(row);
            out.push_back(SeriesDataProcessor::processVariableData({shared.start, shared.end},
                in.graph.showMissingPoints, in.graph, std::move(kept), *v, clock));
        }
        return out;
    } catch (const std::exception &e) {
        // Turns an exception from a query or from the processing into an ordinary failure, which
        // the completion in fetchDataForGraph logs like any other.
        return Result<Series>::failure(QString::fromUtf8(e.what()));
    }
}

} // namespace

// Builds the services from whatever is registered. The tryFind results may be null, and the
// controller checks for that before using them.
MetricsPageController::Services MetricsPageController::Services::fromRegistry(
    ServiceRegistry &registry)
{
    Services s;
    // The readers are collected once and held by shared pointer, so copies of the query callable,
    // including those handed to workers, keep them alive.
    auto readers
        = std::make_shared<const MetricQueryReaders>(metricQueryReadersFromRegistry(registry));
    s.query = [readers](const QStringList &names, const DateTime &start, const DateTime &end,
                  const MetricQueryOptions &options) {
        return velmoraMetricQuery(*readers, names, start, end, options);
    };
    s.savedViews = registry.tryFind<AbstractSavedViewsRepository>();
    s.dashboards = registry.tryFind<AbstractDashboardRepository>();
    s.preferences = registry.tryFind<PreferencesStore>();
    ServiceRegistry *r = &registry;
    // The home controller is looked up at the moment of the call, not here, so one registered
    // later is still found. The captured pointer requires the registry to outlive this callable.
    s.addWidget = [r](const Value &document, const QString &dashboard,
                      std::function<void(VoidResult)> done) {
        auto home = r->tryFind<HomePageController>();
        if (!home) {
            done(VoidResult::failure(tx(l10n::metricsDashboardsUnavailable)));
            return;
        }
        home->addWidgetToDashboardFromJson(document, dashboard, std::move(done));
    };
    s.registry = &registry;
    return s;
}

// The page starts with one graph that has no metrics, and with an empty series entry for it.
// Nothing is fetched until onStart.
MetricsPageController::MetricsPageController(Services services, QObject *parent)
    : QObject(parent), m_s(std::move(services))
{
    m_pageTimeRange = VelmoraTimeRange::defaultTimeRange(clockOf(m_s.clock));
    m_graphs.push_back(newGraph(0, {}));
    m_graphData[m_graphs.front().id] = {};
}

MetricsPageController::~MetricsPageController() = default;

// Uses the injected generator when there is one, so ids can be made predictable, and otherwise a
// random UUID.
QString MetricsPageController::freshId() const
{
    return m_s.newId ? m_s.newId() : newUuidV4();
}

QString MetricsPageController::layoutModeKey()
{
    return namespacedStorageName(QStringLiteral("metrics_layout_mode"));
}

// This text is what gets stored as the preference and what onStart compares against. Changing the
// grid text would make layouts stored earlier load as list.
QString MetricsPageController::layoutModeText(GraphLayoutMode mode)
{
    return mode == GraphLayoutMode::grid ? QStringLiteral("GraphLayoutMode.grid")
                                         : QStringLiteral("GraphLayoutMode.list");
}

// Runs one background operation and brings its result to onDone. An empty writeLane makes it a
// plain read, while writes name the lane of the store they change. The callback may capture this,
// because the context it is tied to is a child of the controller.
template<typename Work, typename OnDone>
void MetricsPageController::runOnce(Work work, OnDone onDone, const QString &writeLane)
{
    // Each operation its own context, so none supersedes another.
    auto *context = new QObject(this);
    auto wrapped = [context, onDone = std::move(onDone)](auto &&result) mutable {
        onDone(std::forward<decltype(result)>(result));
        // Deleted later and not at once, because the callback tied to this context is still
        // running.
        context->deleteLater();
    };
    // An injected work owner takes precedence over the process-wide one.
    BackgroundWork &owner = m_s.work ? *m_s.work : BackgroundWork::instance();
    if (writeLane.isEmpty())
        runInBackground(owner, context, std::move(work), std::move(wrapped));
    else
        writeInBackground(owner, writeLane, context, std::move(work), std::move(wrapped));
}

// Starts three independent loads: layout preference, saved views and graph data. None waits for
// another, so they can finish in any order.
void MetricsPageController::onStart()
{
    if (auto prefs = m_s.preferences) {
        runOnce([prefs] { return prefs->getString(layoutModeKey()); },
            [this](const Result<std::optional<QString>> &stored) {
                if (stored.isFailure()) {
                    log().error(QStringLiteral("Error loading layout mode preference: %1")
                                    .arg(stored.error().message));
                    return;
                }
                // Nothing stored yet is not an error, and the current layout stays.
                if (!stored.value())
                    return;
                const GraphLayoutMode mode
                    = *stored.value() == layoutModeText(GraphLayoutMode::grid)
                    ? GraphLayoutMode::grid
                    : GraphLayoutMode::list;
                // The page is told about the stored layout only if it differs from the one already
                // shown.
                if (mode != m_layoutMode) {
                    m_layoutMode = mode;
                    Q_EMIT layoutModeChanged();
                }
            });
    }
    reloadSavedViews();
    updateData();
}

// Removes the per-graph toolbar controllers, which are registered under the graph ids. Without a
// registry there are none to remove.
void MetricsPageController::onClose()
{
    if (!m_s.registry)
        return;
    for (const GraphConfiguration &g : m_graphs)
        m_s.registry->remove<GraphWithControlButtonsController>(g.id);
}

void MetricsPageController::setChatVisible(bool visible)
{
    if (visible == m_chatVisible)
        return;
    m_chatVisible = visible;
    Q_EMIT chatVisibleChanged();
}

// The pointer refers into m_graphs and goes stale as soon as that vector is sorted, grown or
// erased from. Callers that go on to change the list copy the configuration first.
const GraphConfiguration *MetricsPageController::findGraph(const QString &id) const
{
    auto it = std::find_if(
        m_graphs.begin(), m_graphs.end(), [&](const GraphConfiguration &g) { return g.id == id; });
    return it == m_graphs.end() ? nullptr : &*it;
}

// Stable, so graphs with equal positions keep their present order and do not swap places from one
// edit to the next.
void MetricsPageController::sortGraphs()
{
    std::stable_sort(m_graphs.begin(), m_graphs.end(),
        [](const GraphConfiguration &a, const GraphConfiguration &b) {
            return a.position < b.position;
        });
}

// Builds the same kind of input a fetch would use from the current page state, so it answers for
// the next fetch and not necessarily for the series on screen.
Result<VelmoraTimeRange> MetricsPageController::getEffectiveTimeRange(const QString &graphId) const
{
    const GraphConfiguration *g = findGraph(graphId);
    if (!g)
        return Result<VelmoraTimeRange>(graphNotFound(graphId).error());
    return effectiveRange({*g, m_pageFilters, m_pageTimeRange}, clockOf(m_s.clock));
}

Result<std::vector<VelmoraFilter>> MetricsPageController::getEffectiveFilters(
    const QString &graphId) const
{
    const GraphConfiguration *g = findGraph(graphId);
    if (!g)
        return Result<std::vector<VelmoraFilter>>(graphNotFound(graphId).error());
    return effectiveFilters({*g, m_pageFilters, m_pageTimeRange});
}

// Fails with notFound for an unknown graph and also for a key the graph does not have, with a
// different message for each.
Result<VelmoraTimeRange> MetricsPageController::getEffectiveTimeRangeForVariable(
    const QString &graphId, const QString &key) const
{
    const GraphConfiguration *g = findGraph(graphId);
    if (!g)
        return Result<VelmoraTimeRange>(graphNotFound(graphId).error());
    for (const VelmoraVariable &v : g->metrics)
        if (v.key == key)
            return variableRange({*g, m_pageFilters, m_pageTimeRange}, v, clockOf(m_s.clock));
    return Result<VelmoraTimeRange>::failure(
        tx(l10n::metricsVariableNotFound).arg(key), FailureKind::notFound);
}

Result<std::vector<VelmoraFilter>> MetricsPageController::getEffectiveFiltersForVariable(
    const QString &graphId, const QString &key) const
{
    const GraphConfiguration *g = findGraph(graphId);
    if (!g)
        return Result<std::vector<VelmoraFilter>>(graphNotFound(graphId).error());
    for (const VelmoraVariable &v : g->metrics)
        if (v.key == key)
            return variableFilters({*g, m_pageFilters, m_pageTimeRange}, v);
    return Result<std::vector<VelmoraFilter>>::failure(
        tx(l10n::metricsVariableNotFound).arg(key), FailureKind::notFound);
}

// The waiters are moved out and their entry erased before any of them runs, so a callback that
// starts a new fetch of the same graph registers in a fresh list and is counted as a new pending
// entry.
void MetricsPageController::finishFetch(const QString &graphId)
{
    auto waiters = std::move(m_fetchWaiters[graphId]);
    m_fetchWaiters.erase(graphId);
    for (auto &w : waiters)
        if (w)
            w();
}

// Fetches one graph and calls done whether it succeeds, fails or the graph is unknown, so done
// says that the fetch is over and not that there is data. The id is taken by value because callers
// may pass a string that lives inside m_graphs.
void MetricsPageController::fetchDataForGraph(QString graphId, std::function<void()> done)
{
    const GraphConfiguration *g = findGraph(graphId);
    if (!g) {
        log().error(
            QStringLiteral("Error fetching graph data for %1: Graph not found").arg(graphId));
        if (done)
            done();
        return;
    }
    // One context per graph is kept and reused, so a newer fetch supersedes the one still running
    // for that graph and a late old result cannot overwrite newer series.
    QObject *&context = m_fetchContexts[graphId];
    if (!context)
        context = new QObject(this);
    auto &waiters = m_fetchWaiters[graphId];
    if (waiters.empty())
        ++m_pending; // one pending entry per graph while any fetch of it runs
    // An empty callback is stored too, since a non-empty list is what marks the graph as pending.
    // Two quick fetches of one graph raise m_pending from 0 to 1 once, and the single completion
    // brings it back to 0 and runs both waiters.
    waiters.push_back(std::move(done));
    FetchInput input {*g, m_pageFilters, m_pageTimeRange};
    const Query query = m_s.query;
    const Clock *clock = m_s.clock;
    // Captures copies and no this, so edits made on the page during the fetch cannot reach the
    // worker. The clock is a plain pointer and has to outlive the fetch.
    auto work = [input = std::move(input), query, clock] {
        // Without a query service the graph gets an empty set of series and no error.
        if (!query)
            return Result<Series>(Series {});
        return fetchGraph(input, query, clockOf(clock));
    };
    auto onDone = [this, graphId](Result<Series> result) {
        if (result.isFailure()) {
            log().error(QStringLiteral("Error fetching graph data for %1: %2")
                            .arg(graphId, result.error().message),
                result.error().message);
            // Old series are dropped on failure, so the graph does not go on showing data that no
            // longer matches its settings.
            m_graphData[graphId] = {};
        } else {
            m_graphData[graphId] = std::move(result.value());
        }
        // The series and the count are updated before the signal, so a listener that reads either
        // sees the finished state. Waiters run last, after the page has heard of the new data.
        --m_pending;
        Q_EMIT graphDataChanged(graphId);
        finishFetch(graphId);
    };
    if (m_s.work)
        runInBackground(*m_s.work, context, std::move(work), std::move(onDone));
    else
        runInBackground(context, std::move(work), std::move(onDone));
}

// Pushes each graph's own filters, not the inherited page filters, into its toolbar. Graphs whose
// toolbar is not registered are skipped.
void MetricsPageController::syncToolbarFilters()
{
    if (!m_s.registry)
        return;
    for (const GraphConfiguration &g : m_graphs)
        if (auto toolbar = m_s.registry->tryFind<GraphWithControlButtonsController>(g.id))
            toolbar->setWorkingFilters(g.filters);
}

// Refetches the graphs and calls done once, after the last of them has finished or failed.
void MetricsPageController::updateData(std::function<void()> done)
{
    // Shared by the copies of the callback below. With three graphs it goes 3, 2, 1, 0, and the
    // final step syncs the toolbars and calls done.
    auto remaining = std::make_shared<int>(int(m_graphs.size()));
    auto all = [this, remaining, done] {
        if (--*remaining > 0)
            return;
        syncToolbarFilters();
        if (done)
            done();
    };
    if (m_graphs.empty()) {
        // With no graphs there is no fetch to trigger the callback, so the counter is raised to 1
        // and the callback run by hand, which brings it to 0 and finishes at once.
        ++*remaining;
        all();
        return;
    }
    // The ids are copied first because fetching runs callbacks that may change m_graphs while it
    // would otherwise be iterated.
    const auto ids = [&] {
        QStringList out;
        for (const GraphConfiguration &g : m_graphs)
            out.push_back(g.id);
        return out;
    }();
    for (const QString &id : ids)
        fetchDataForGraph(id, all);
}

void MetricsPageController::setDashboardWidgetTimeRange(const VelmoraTimeRange &range)
{
    m_pageTimeRange = range;
    // The fetches are counted before the page hears of the change, so it redraws each frame
    // once, when the frame's series arrive, rather than also with the old series first.
    updateData([this] { Q_EMIT pageSettingsChanged(); });
    // With no graphs the callback above has already signalled and nothing is pending, so this
    // avoids a second signal. With fetches running, the page hears of the new range now and again
    // when the data is in.
    if (pendingFetches() > 0)
        Q_EMIT pageSettingsChanged();
}

GraphConfiguration MetricsPageController::newGraph(
    int64_t position, std::vector<VelmoraVariable> metrics) const
{
    GraphConfiguration g;
    g.id = freshId();
    g.metrics = std::move(metrics);
    g.position = position;
    return g;
}

void MetricsPageController::addGraph()
{
    // One past the highest position, and not the number of graphs, because removals leave gaps:
    // positions 0 and 4 give 5. An empty page gives 0.
    int64_t position = 0;
    for (const GraphConfiguration &g : m_graphs)
        position = std::max(position, g.position + 1);
    VelmoraVariable variable;
    variable.key = freshId();
    variable.colorArgb = createRandomColorWithOpacity();
    variable.type = GraphType::line;
    variable.calculationType = CalculationType::average;
    variable.showAverage = variable.showMin = variable.showMax = true;
    GraphConfiguration graph = newGraph(position, {variable});
    // Copied before the move, as the configuration is handed over to the list and then sorted to
    // another place.
    const QString id = graph.id;
    m_graphs.push_back(std::move(graph));
    sortGraphs();
    Q_EMIT graphsChanged();
    fetchDataForGraph(id);
}

// Takes the id by value, since a reference to the id stored in m_graphs would dangle once the
// graph is erased. An unknown id is ignored without a signal.
void MetricsPageController::removeGraph(QString graphId)
{
    if (!findGraph(graphId))
        return;
    if (m_s.registry)
        m_s.registry->remove<GraphWithControlButtonsController>(graphId);
    std::erase_if(m_graphs, [&](const GraphConfiguration &g) { return g.id == graphId; });
    m_graphData.erase(graphId);
    if (auto it = m_fetchContexts.find(graphId); it != m_fetchContexts.end()) {
        delete it->second; // a fetch still running for it is dropped
        m_fetchContexts.erase(it);
        // The context outlives a finished fetch, so its presence does not prove one is running. A
        // waiter entry does, and only then is there a pending count to give back.
        if (m_fetchWaiters.count(graphId))
            --m_pending;
        // The dropped fetch will not report any more, so its waiters are released here. Otherwise
        // an updateData counting on this graph would never reach zero.
        finishFetch(graphId);
    }
    Q_EMIT graphsChanged();
}

// Replaces the graph with the same id or inserts a new one, then refetches it. The argument is
// read again after the list has been sorted, so it must be a separate copy and not a reference
// into m_graphs.
void MetricsPageController::onChangeGraphChanged(const GraphConfiguration &configuration)
{
    std::optional<GraphConfiguration> previous;
    auto it = std::find_if(m_graphs.begin(), m_graphs.end(),
        [&](const GraphConfiguration &g) { return g.id == configuration.id; });
    if (it != m_graphs.end()) {
        previous = *it;
        *it = configuration;
    } else {
        // A new graph takes the requested position and pushes later ones back: inserting at 1 into
        // 0, 1, 2 gives 0, 2, 3 for the old graphs and 1 for the new one.
        for (GraphConfiguration &g : m_graphs)
            if (g.position >= configuration.position)
                ++g.position;
        m_graphs.push_back(configuration);
    }
    sortGraphs();
    // Series shaped for another x axis cannot be drawn on the new one, so they are cleared before
    // the page redraws. For other edits the old series stay visible until the fetch returns.
    if (!previous || previous->xAxisType != configuration.xAxisType
        || previous->xAxis != configuration.xAxis) {
        m_graphData[configuration.id] = {};
        Q_EMIT graphDataChanged(configuration.id);
    }
    Q_EMIT graphsChanged();
    fetchDataForGraph(configuration.id);
}

// Accepts a widget only if it has both a chart presentation and analytics query data, and returns
// the id of the graph created from it.
Result<QString> MetricsPageController::addGraphFromWidget(const VelmoraWidgetSpecV2 &widget)
{
    if (!dynamic_cast<const ChartPresentation *>(widget.presentation().get())
        || !dynamic_cast<const AnalyticsQueryData *>(widget.data().get()))
        return Failure(tx(l10n::metricsNoValidGraph), FailureKind::invalidArgument);
    GraphConfiguration graph = graphConfigurationFromWidget(widget);
    // A fresh id: the same chart opened twice is two graphs.
    graph.id = freshId();
    graph.baseGraphType = BaseGraphType::basic;
    // The position ends up past the existing graphs, so onChangeGraphChanged appends this graph
    // without shifting any other.
    graph.position = 0;
    for (const GraphConfiguration &g : m_graphs)
        graph.position = std::max(graph.position, g.position + 1);
    // Filters and range set on the widget itself serve as a fallback when its query data has none.
    // Copying them into the graph keeps the chart independent of this page's own settings.
    if (graph.filters.empty())
        graph.filters = widget.filters();
    if (!graph.timeRange)
        graph.timeRange = widget.timeRange();
    onChangeGraphChanged(graph);
    return graph.id;
}

// Replaces the graph's variables in place and refetches. For an unknown graph the failure is
// returned and done is not called; otherwise done runs when the fetch ends.
VoidResult MetricsPageController::saveVariables(
    QString graphId, std::vector<VelmoraVariable> variables, std::function<void()> done)
{
    auto it = std::find_if(m_graphs.begin(), m_graphs.end(),
        [&](const GraphConfiguration &g) { return g.id == graphId; });
    if (it == m_graphs.end())
        return graphNotFound(graphId);
    it->metrics = std::move(variables);
    sortGraphs();
    Q_EMIT graphsChanged();
    fetchDataForGraph(graphId, std::move(done));
    return {};
}

VoidResult MetricsPageController::setGraphSpecificTimeRange(
    const QString &graphId, const VelmoraTimeRange &range)
{
    const GraphConfiguration *g = findGraph(graphId);
    if (!g)
        return graphNotFound(graphId);
    // Edits a copy, so that onChangeGraphChanged can compare the old and new configurations and
    // sort the list without moving its own argument.
    GraphConfiguration next = *g;
    next.timeRange = range;
    onChangeGraphChanged(next);
    return {};
}

// With its own range gone, the graph follows the page range again, or the default if the page has
// none.
VoidResult MetricsPageController::clearGraphSpecificTimeRange(const QString &graphId)
{
    const GraphConfiguration *g = findGraph(graphId);
    if (!g)
        return graphNotFound(graphId);
    GraphConfiguration next = *g;
    next.timeRange.reset();
    onChangeGraphChanged(next);
    return {};
}

// Passing an empty list has the same effect as clearing: the graph goes back to the page filters.
VoidResult MetricsPageController::setGraphSpecificFilters(
    const QString &graphId, const std::vector<VelmoraFilter> &filters)
{
    const GraphConfiguration *g = findGraph(graphId);
    if (!g)
        return graphNotFound(graphId);
    log().debug(QStringLiteral("Setting graph-specific filters for %1: %2 filters")
                    .arg(graphId)
                    .arg(filters.size()));
    GraphConfiguration next = *g;
    next.filters = filters;
    onChangeGraphChanged(next);
    return {};
}

VoidResult MetricsPageController::clearGraphSpecificFilters(const QString &graphId)
{
    const GraphConfiguration *g = findGraph(graphId);
    if (!g)
        return graphNotFound(graphId);
    log().debug(QStringLiteral("Clearing graph-specific filters for %1").arg(graphId));
    GraphConfiguration next = *g;
    next.filters.clear();
    onChangeGraphChanged(next);
    return {};
}

// Changes the first variable with this key. An unknown key returns notFound without touching the
// graph or starting a fetch. If the variable has no filters of its own either, it joins the
// graph's shared query again.
VoidResult MetricsPageController::onClearVariableTimeRange(
    const QString &graphId, const QString &key)
{
    const GraphConfiguration *g = findGraph(graphId);
    if (!g)
        return graphNotFound(graphId);
    GraphConfiguration next = *g;
    for (VelmoraVariable &v : next.metrics)
        if (v.key == key) {
            v.timeRange.reset();
            onChangeGraphChanged(next);
            return {};
        }
    return VoidResult::failure(tx(l10n::metricsVariableNotFound).arg(key), FailureKind::notFound);
}

// The page switches at once and the preference is written afterwards. A failed write is logged and
// the new layout stays for this session.
void MetricsPageController::toggleLayoutMode()
{
    m_layoutMode
        = m_layoutMode == GraphLayoutMode::list ? GraphLayoutMode::grid : GraphLayoutMode::list;
    Q_EMIT layoutModeChanged();
    if (auto prefs = m_s.preferences) {
        const QString text = layoutModeText(m_layoutMode);
        runOnce([prefs, text] { return prefs->setString(layoutModeKey(), text); },
            [](const VoidResult &written) {
                if (written.isFailure())
                    log().error(QStringLiteral("Error saving layout mode preference: %1")
                                    .arg(written.error().message));
            },
            write_lanes::preferences());
    }
}

// On failure the previous list is kept and the error raised to the page. done runs in either case,
// so callers must not take it as proof that the list is fresh.
void MetricsPageController::reloadSavedViews(std::function<void()> done)
{
    auto store = m_s.savedViews;
    if (!store) {
        if (done)
            done();
        return;
    }
    runOnce([store] { return store->loadSavedViews(); },
        [this, done](const Result<std::vector<SavedView>> &views) {
            if (views.isFailure()) {
                log().error(
                    QStringLiteral("Error loading saved views: %1").arg(views.error().message));
                Q_EMIT errorRaised(tx(l10n::commonError), views.error().message);
            } else {
                m_savedViews = views.value();
                Q_EMIT savedViewsChanged();
            }
            if (done)
                done();
        });
}

// Stores the current graphs, filters and range under the trimmed name. A name of just spaces fails
// validation before the store is looked at.
void MetricsPageController::saveCurrentView(const QString &name, Done done)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) {
        log().warning(QStringLiteral("Cannot save view with empty name"));
        if (done)
            done(VoidResult::failure(tx(l10n::metricsViewNameEmpty), FailureKind::validation));
        return;
    }
    auto store = m_s.savedViews;
    if (!store) {
        if (done)
            done(VoidResult::failure(tx(l10n::metricsSavedViewsUnavailable)));
        return;
    }
    const DateTime now = clockOf(m_s.clock).now();
    // The state is copied here, so edits made while the write is running do not slip into the
    // saved view.
    SavedView view {trimmed, m_graphs, m_pageFilters, m_pageTimeRange, now, now};
    runOnce([store, view] { return store->saveSavedView(view); },
        [this, name, done](const VoidResult &saved) {
            if (saved.isFailure()) {
                log().error(QStringLiteral("Error saving view \"%1\": %2")
                                .arg(name, saved.error().message));
                if (done)
                    done(saved);
                return;
            }
            log().debug(QStringLiteral("Saved view \"%1\" successfully").arg(name));
            // Success is reported after the list has been reloaded, so the caller can look for the
            // new view in it. The write has already succeeded by then, so a failed reload still
            // reports success.
            reloadSavedViews([done] {
                if (done)
                    done({});
            });
        },
        write_lanes::savedViews());
}

// Overwrites the view's content with what the page shows now, under its existing name.
void MetricsPageController::updateSavedView(const SavedView &view, Done done)
{
    auto store = m_s.savedViews;
    if (!store)
        return;
    SavedView next = view;
    next.updatedAt = clockOf(m_s.clock).now();
    next.graphs = m_graphs;
    next.filters = m_pageFilters;
    if (m_pageTimeRange)
        next.timeRange = m_pageTimeRange; // a copy never removes a range
    runOnce([store, next] { return store->updateSavedView(next); },
        [this, name = view.name, done](const VoidResult &written) {
            if (written.isFailure()) {
                log().error(QStringLiteral("Error updating saved view \"%1\": %2")
                                .arg(name, written.error().message),
                    written.error().message);
                Q_EMIT errorRaised(tx(l10n::metricsViewUpdateFailedTitle),
                    tx(l10n::metricsViewUpdateFailed).arg(name, written.error().message));
                if (done)
                    done(written);
                return;
            }
            reloadSavedViews([this, name, done] {
                // The selection is taken from the reloaded list and not from the copy that was
                // sent, so it matches what the store holds. If the reload failed, this list is
                // still the earlier one.
                for (const SavedView &v : m_savedViews)
                    if (v.name == name) {
                        m_selected = v;
                        Q_EMIT selectedSavedViewChanged();
                    }
                if (done)
                    done({});
            });
        },
        write_lanes::savedViews());
}

void MetricsPageController::deleteSavedView(const SavedView &view, Done done)
{
    auto store = m_s.savedViews;
    if (!store)
        return;
    runOnce([store, name = view.name] { return store->deleteSavedView(name); },
        [this, name = view.name, done](const VoidResult &removed) {
            if (removed.isFailure()) {
                log().error(QStringLiteral("Error deleting saved view \"%1\": %2")
                                .arg(name, removed.error().message),
                    removed.error().message);
                if (done)
                    done(removed);
                return;
            }
            reloadSavedViews([this, name, done] {
                // Checked when the deletion has finished, since another view may have been
                // selected in the meantime, and that selection must stay.
                if (m_selected && m_selected->name == name) {
                    m_selected.reset();
                    Q_EMIT selectedSavedViewChanged();
                }
                if (done)
                    done({});
            });
        },
        write_lanes::savedViews());
}

// Replaces the page's graphs and settings with those of the view and then refetches everything.
void MetricsPageController::loadSavedView(const SavedView &view, std::function<void()> done)
{
    m_selected = view;
    // The replaced graphs' series, toolbar state and running fetches go with them.
    for (const GraphConfiguration &g : m_graphs) {
        if (m_s.registry)
            m_s.registry->remove<GraphWithControlButtonsController>(g.id);
        if (auto it = m_fetchContexts.find(g.id); it != m_fetchContexts.end()) {
            delete it->second;
            m_fetchContexts.erase(it);
            if (m_fetchWaiters.count(g.id))
                --m_pending;
            finishFetch(g.id);
        }
    }
    m_graphData.clear();
    m_graphs.clear();
    for (const GraphConfiguration &g : view.graphs) {
        GraphConfiguration copy = g;
        // New ids keep the loaded graphs apart from earlier ones, as series, toolbars and fetch
        // contexts are looked up by id. Loading the same view twice therefore gives new graphs
        // both times.
        copy.id = freshId();
        m_graphs.push_back(std::move(copy));
    }
    m_pageFilters = view.filters;
    // A view saved without a range leaves the page's current range in force, whereas its filters
    // replace the page filters even when empty.
    if (view.timeRange)
        m_pageTimeRange = view.timeRange;
    // The signals come after the whole state has been replaced, so a listener does not see new
    // graphs combined with old page settings.
    Q_EMIT selectedSavedViewChanged();
    Q_EMIT pageSettingsChanged();
    Q_EMIT graphsChanged();
    updateData(std::move(done));
}

void MetricsPageController::clearSelectedSavedView()
{
    if (!m_selected)
        return;
    m_selected.reset();
    Q_EMIT selectedSavedViewChanged();
}

// Without a dashboard store the answer is an empty list and not a failure. done is called
// unchecked, so it must be set.
void MetricsPageController::getAvailableDashboards(std::function<void(Result<QStringList>)> done)
{
    auto store = m_s.dashboards;
    if (!store) {
        done(QStringList {});
        return;
    }
    runOnce(
        [store]() -> Result<QStringList> {
            Result<std::vector<Dashboard>> dashboards = store->tryLoadDashboards();
            if (dashboards.isFailure())
                return Result<QStringList>(dashboards.error());
            QStringList names;
            for (const Dashboard &d : dashboards.value())
                names.push_back(d.name());
            return names;
        },
        [done](Result<QStringList> names) { done(std::move(names)); });
}

// Describes the graph as a chart widget document. The graph's own filters and range go into the
// query data, while the page's go on the widget itself, which is the same two-level split that
// addGraphFromWidget reads back.
Result<ValueMap> MetricsPageController::widgetDocumentFor(
    const QString &graphId, const QString &title) const
{
    const GraphConfiguration *g = findGraph(graphId);
    if (!g)
        return Result<ValueMap>::failure(tx(l10n::metricsGraphNotFound), FailureKind::notFound);
    WidgetLayout layout;
    layout.width = 5;
    layout.height = 4;
    auto data = std::make_shared<AnalyticsQueryData>();
    data->metrics = queryMetricsFromVelmoraVariables(g->metrics);
    data->filters = g->filters;
    data->timeRange = g->timeRange;
    auto presentation = std::make_shared<ChartPresentation>();
    presentation->coordinatesType = g->coordinatesType;
    presentation->xAxisType = g->xAxisType;
    presentation->xAxis = g->xAxis;
    presentation->stackedColumn = g->stackedColumn;
    presentation->startYAxisFromZero = g->startYAxisFromZero;
    presentation->showLegend = g->showLegend;
    presentation->legendStyle = g->legendStyle;
    presentation->showYLabels = g->showYLabels;
    presentation->showXLabels = g->showXLabels;
    presentation->periodOverPeriodComparison = g->periodOverPeriodComparison;
    presentation->showCorrelations = g->showCorrelations;
    presentation->correlationMode = g->correlationMode;
    presentation->selectedCorrelationMetrics = g->selectedCorrelationMetrics;
    presentation->showTags = g->showTags;
    presentation->showMissingPoints = g->showMissingPoints;
    presentation->series = chartSeriesFromVelmoraVariables(g->metrics);
    // The document gets an id of its own, so adding one graph to a dashboard twice gives two
    // distinct widgets.
    VelmoraWidgetSpecV2 widget(freshId(), title, WidgetKind::visualization, layout, data,
        presentation,
        m_pageTimeRange ? *m_pageTimeRange : VelmoraTimeRange::defaultTimeRange(clockOf(m_s.clock)),
        std::nullopt, m_pageFilters);
    return widget.toMap();
}

// done must be set, as it is called without a check. For an unknown graph or a missing widget
// service it runs before this method returns; otherwise the widget service decides when to call
// it.
void MetricsPageController::addToDashboard(
    const QString &dashboardName, const QString &graphId, const QString &title, Done done)
{
    Result<ValueMap> document = widgetDocumentFor(graphId, title);
    if (document.isFailure()) {
        done(VoidResult(document.error()));
        return;
    }
    if (!m_s.addWidget) {
        done(VoidResult::failure(tx(l10n::metricsDashboardsUnavailable)));
        return;
    }
    m_s.addWidget(
        Value(document.value()), dashboardName, [done](VoidResult result) { done(result); });
}

} // namespace velmora

#include "moc_metrics_page_controller.cpp"
