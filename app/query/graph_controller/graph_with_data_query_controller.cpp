/*
 * Turns a chart widget document into a graph configuration, fetches the rows of its variables on a
 * worker and publishes the series, the chart input and the correlations through signals.
 * updateWidget derives configuration, filters and range, then calls fetchData, which copies them
 * into a GraphFetchInput for runGraphFetch. Finished variables come back one by one for early
 * display, and the complete outcome then replaces them. The free functions read just their
 * arguments and no controller member, so the fetch can run off the interface thread. Two flags
 * keep one fetch running at a time and remember a request made meanwhile.
 */
#include "query/graph_controller/graph_with_data_query_controller.h"

#include "core/foundation/common/run_in_background.h"
#include "core/foundation/logger.h"
#include "models/graph_data/correlation/correlation_calculator.h"
#include "models/graph_data/graph_model_mapping.h"
#include "models/graph_data/series_data_processor.h"
#include "models/widget_models/uuid_text.h"
#include "models/widget_models/widget_spec_v2/chart_presentation.h"
#include "models/widget_models/widget_spec_v2/widget_data.h"
#include "query/engine/metric_query.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace velmora {

namespace {

VelmoraTimeRange fallbackRange(const GraphFetchInput &input)
{
    return VelmoraTimeRange(
        input.dateRange.start, input.dateRange.end, VelmoraTimeRangeQuickSelection::custom);
}

// The two lists are not combined: a single filter in the configuration hides the widget's filters,
// and an empty list there means the widget's apply.
std::vector<VelmoraFilter> graphFilters(const GraphFetchInput &input)
{
    return input.configuration.filters.empty() ? input.widgetFilters : input.configuration.filters;
}

// Carries a failed query out of the nested lambdas of runGraphFetch to its catch block, so one
// failing query ends the whole fetch.
struct FetchFailure : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Throws FetchFailure instead of returning the failure, so it has to be called inside a try block.
QueryRows query(const MetricQueryReaders &readers, const QStringList &names,
    const DateTimeRange &range, const std::vector<VelmoraFilter> &filters,
    std::vector<QStringList> *queriedNames)
{
    MetricQueryOptions options;
    options.filters = filters;
    options.performDateCombining = false;
    // Recorded before the query runs, so a query that then fails is listed too.
    if (queriedNames)
        queriedNames->push_back(names);
    Result<QueryRows> rows = velmoraMetricQuery(readers, names, range.start, range.end, options);
    if (rows.isFailure())
        throw FetchFailure(rows.error().message.toStdString());
    return rows.value();
}

// A metric stored as null counts as missing, so such a row is not handed to the metric's variable.
bool hasValue(const ValueMap &row, const QString &metric)
{
    return row.contains(metric) && !row.value(metric).isNull();
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Needs the processed rows of the finished variables, not raw query rows. The result is an empty
// map when correlations are switched off, when there is no variable or when the calculation
// throws.
ValueMap correlationStateOf(
    const GraphFetchInput &input, const std::vector<VelmoraVariableWithData> &variables)
{
    const GraphConfiguration &c = input.configuration;
    if (!c.showCorrelations || variables.empty())
        return {};
    try {
        CorrelationCalculator::SeriesByVariable series;
        for (const VelmoraVariableWithData &v : variables) {
            // An equal variable listed twice keeps its first place and takes the later rows, so
            // the matrix gets one series per distinct variable.
            auto it = std::find_if(
                series.begin(), series.end(), [&](const auto &e) { return e.first == v.variable; });
            if (it != series.end())
                it->second = v.seriesData;
            else
                series.emplace_back(v.variable, v.seriesData);
        }
        if (series.empty())
            return {};
        const CorrelationMatrix matrix = CorrelationCalculator::calculateCorrelationMatrix(
            CorrelationCalculator::prepareDataForCorrelation(series));
        ValueList names;
        ValueMap colors;
        ValueMap points;
        for (const VelmoraVariableWithData &v : variables) {
            const QString name = getVariableDisplayName(v.variable);
            names.emplace_back(name);
            colors.insert(name, int64_t(v.variable.colorArgb));
            const QString key = velmoraVariableSeriesValueKey(v.variable, false);
            ValueList values;
            for (const ValueMap &row : v.seriesData) {
                const Value &value = row.value(key);
                // NaN holds the place of a missing value, so the list keeps one entry per row: 3,
                // null, 5 becomes 3, NaN, 5. Skipping it would shift the later points against
                // their rows.
                values.emplace_back(value.isNumber() ? value.toDouble() : kNaN);
            }
            points.insert(name, std::move(values));
        }
        ValueMap state;
        state.insert(QStringLiteral("correlationMatrix"), matrix.toMap());
        state.insert(QStringLiteral("selectedMetrics"), Value(c.selectedCorrelationMetrics));
        state.insert(QStringLiteral("mode"), enumName(c.correlationMode));
        state.insert(QStringLiteral("variableColors"), std::move(colors));
        state.insert(QStringLiteral("allVariableNames"), std::move(names));
        state.insert(QStringLiteral("variableDataPoints"), std::move(points));
        return state;
    } catch (const std::exception &error) {
        // A failure here costs the correlations but not the chart: it is logged and the fetch goes
        // on.
        getLogger("graphs").error(
            QStringLiteral("Error calculating correlation data"), QString::fromUtf8(error.what()));
        return {};
    }
}

} // namespace

// Searches depth first, so with a repeated key the first match in tree order wins. For key c below
// b below a the innermost call returns {c}, and each caller puts its own variable in front: {b,
// c}, then {a, b, c}.
std::optional<std::vector<VelmoraVariable>> velmoraVariablePathByKey(
    const std::vector<VelmoraVariable> &metrics, const QString &key)
{
    for (const VelmoraVariable &v : metrics) {
        if (v.key == key)
            return std::vector<VelmoraVariable> {v};
        if (auto below = velmoraVariablePathByKey(v.children, key)) {
            below->insert(below->begin(), v);
            return below;
        }
    }
    return std::nullopt;
}

// Walks the path from the variable up to its top-level ancestor and takes the first list that is
// not empty. An empty list therefore means "inherit", and a variable cannot ask for no filters
// while an ancestor has some. An unknown key gets the graph's filters.
std::vector<VelmoraFilter> effectiveFiltersForVariable(
    const GraphFetchInput &input, const QString &key)
{
    if (auto path = velmoraVariablePathByKey(input.configuration.metrics, key))
        for (auto it = path->rbegin(); it != path->rend(); ++it)
            if (!it->filters.empty())
                return it->filters;
    return graphFilters(input);
}

// The nearest range on the way up wins, as for the filters: a child without one takes its parent's
// before the graph's. The two lookups are independent, so filters and range may come from
// different levels.
VelmoraTimeRange effectiveTimeRangeForVariable(const GraphFetchInput &input, const QString &key)
{
    if (auto path = velmoraVariablePathByKey(input.configuration.metrics, key))
        for (auto it = path->rbegin(); it != path->rend(); ++it)
            if (it->timeRange)
                return *it->timeRange;
    return graphEffectiveTimeRange(input);
}

VelmoraTimeRange graphEffectiveTimeRange(const GraphFetchInput &input)
{
    return input.configuration.timeRange ? *input.configuration.timeRange : fallbackRange(input);
}

// Gives one span from the earliest start to the latest end, including any gap between. A range of
// 1 to 7 March with a variable of 20 February to 3 March becomes 20 February to 7 March. Variables
// without an own range change nothing.
DateTimeRange expandDateRangeForMetrics(
    const DateTimeRange &range, const std::vector<VelmoraVariable> &metrics, const Clock &clock)
{
    DateTimeRange out = range;
    for (const VelmoraVariable &top : metrics)
        for (const VelmoraVariable &v : top.flattenTree()) {
            if (!v.timeRange)
                continue;
            const DateTimeRange own = v.timeRange->toDateTimeRange(false, clock);
            if (own.start.isBefore(out.start))
                out.start = own.start;
            if (own.end.isAfter(out.end))
                out.end = own.end;
        }
    return out;
}

// The metric's own entries stay in the row, so other variables can still read them. Without a key
// or a metric the row comes back unchanged.
ValueMap aliasRawDataForVariable(ValueMap row, const VelmoraVariable &variable)
{
    if (variable.key.isEmpty() || variable.metric.isEmpty())
        return row;
    if (row.contains(variable.metric)) {
        // Copied out first, so that the insert does not read from the map it is changing.
        Value value = row.value(variable.metric);
        row.insert(velmoraVariableRawValueKey(variable, true), std::move(value));
    }
    // The running total sits under a suffixed name: "sleep.duration" is looked up as
    // "sleep.duration.cumulative". It is aliased on its own, whether or not the plain value is
    // present.
    const QString cumulative = variable.metric + QStringLiteral(".cumulative");
    if (row.contains(cumulative)) {
        Value value = row.value(cumulative);
        row.insert(velmoraVariableCumulativeRawValueKey(variable, true), std::move(value));
    }
    return row;
}

// One non-null metric among the variable's query variables is enough; a composite does not need
// all its parts in the row.
bool rawDataContainsVariable(const ValueMap &row, const VelmoraVariable &variable)
{
    for (const VelmoraVariable &q : variable.queryVariables())
        if (!q.metric.isEmpty() && hasValue(row, q.metric))
            return true;
    return false;
}

// Queries the shared rows first, then builds the variables in configuration order, so the output
// order matches the configuration. Exceptions derived from std::exception, thrown by a query or a
// later step, become a failure, and variables already passed to onVariable are then not part of
// any result.
Result<GraphFetchOutcome> runGraphFetch(const MetricQueryReaders &readers,
    const GraphFetchInput &input, const Clock &clock,
    const std::function<void(const VelmoraVariableWithData &)> &onVariable,
    std::vector<QStringList> *queriedNames)
{
    try {
        const GraphConfiguration &c = input.configuration;
        const std::vector<VelmoraFilter> filters = graphFilters(input);
        const VelmoraTimeRange graphRange = graphEffectiveTimeRange(input);
        const DateTimeRange baseRange = graphRange.toDateTimeRange(false, clock);

        // Compares the resolved settings, not where they were set: a variable whose own filters
        // and range equal the graph's still shares the base query.
        auto usesBaseQuery = [&](const VelmoraVariable &v) {
            return effectiveFiltersForVariable(input, v.key) == filters
                && effectiveTimeRangeForVariable(input, v.key) == graphRange;
        };

        QStringList baseNames;
        // Names are added once, so two variables on the same metric cost one column of the base
        // query.
        for (const VelmoraVariable &q : queryVariablesFromVelmoraVariables(c.metrics))
            if (!q.metric.isEmpty() && usesBaseQuery(q) && !baseNames.contains(q.metric))
                baseNames << q.metric;
        // Tags ride along with a metric and do not cause a base query by themselves.
        if (!baseNames.isEmpty() && c.showTags)
            baseNames << QStringLiteral("tags");
        QueryRows baseRows = baseNames.isEmpty()
            ? QueryRows {}
            : query(readers, baseNames, baseRange, filters, queriedNames);
        // The last variable to read the base rows takes them instead of a copy: a chart of one
        // metric over ten years copies none.
        int baseReadersLeft = 0;
        // The tests must match those of the loop that builds the variables, which takes one off
        // for each reader counted here. Counting too few would move rows out while a later
        // variable still needs them; counting too many would just copy more.
        for (const VelmoraVariable &v : c.metrics)
            if (v.isComposite()) {
                for (const VelmoraVariable &child : v.children)
                    baseReadersLeft += !child.metric.isEmpty() && usesBaseQuery(child);
            } else {
                baseReadersLeft += usesBaseQuery(v);
            }
        // The count is lowered before a reader starts, so zero means the current one is the last.
        // With two readers the first sees 1 and copies, the second sees 0 and moves.
        auto takeBaseRow
            = [&](ValueMap &row) { return baseReadersLeft == 0 ? std::move(row) : row; };

        // The separate query for a variable or composite child whose filters or range differ from
        // the graph's. Aliasing is asked for with composite children, whose rows are mixed in one
        // list.
        auto leafFetch = [&](const VelmoraVariable &v, bool alias) {
            QStringList names;
            if (!v.metric.isEmpty())
                names << v.metric;
            if (c.showTags)
                names << QStringLiteral("tags");
            if (names.isEmpty())
                return QueryRows {};
            QueryRows rows = query(readers, names,
                effectiveTimeRangeForVariable(input, v.key).toDateTimeRange(false, clock),
                effectiveFiltersForVariable(input, v.key), queriedNames);
            if (alias)
                for (ValueMap &row : rows)
                    row = aliasRawDataForVariable(std::move(row), v);
            return rows;
        };

        GraphFetchOutcome out;
        for (const VelmoraVariable &v : c.metrics) {
            QueryRows raw;
            if (v.isComposite()) {
                for (const VelmoraVariable &child : v.children) {
                    if (child.metric.isEmpty())
                        continue;
                    if (usesBaseQuery(child)) {
                        --baseReadersLeft;
                        // A base row may hold several metrics, so it is added once for each child
                        // that has a value in it, under that child's key. A row with values for
                        // two children appears twice in raw.
                        for (ValueMap &row : baseRows)
                            if (hasValue(row, child.metric))
                                raw.push_back(aliasRawDataForVariable(takeBaseRow(row), child));
                    } else {
                        QueryRows own = leafFetch(child, true);
                        raw.insert(raw.end(), own.begin(), own.end());
                    }
                }
            } else if (usesBaseQuery(v)) {
                --baseReadersLeft;
                // Rows that carry just other variables' metrics are left out here; the base result
                // is shared by several variables.
                for (ValueMap &row : baseRows)
                    if (hasValue(row, v.metric))
                        raw.push_back(takeBaseRow(row));
            } else {
                raw = leafFetch(v, false);
            }
            // A composite covers the graph's range widened by the own ranges in its tree, as its
            // children may have been queried over different spans. A plain variable uses exactly
            // the range it was queried with.
            const DateTimeRange range = v.isComposite()
                ? expandDateRangeForMetrics(baseRange, {v}, clock)
                : effectiveTimeRangeForVariable(input, v.key).toDateTimeRange(false, clock);
            out.variablesWithData.push_back(SeriesDataProcessor::processVariableData(
                {range.start, range.end}, c.showMissingPoints, c, std::move(raw), v, clock));
            // Called on the fetching thread. The reference points into a vector that may
            // reallocate at the next variable, so a receiver that keeps the data must copy it.
            if (onVariable)
                onVariable(out.variablesWithData.back());
        }
        // Correlations compare variables with each other, so they wait until the loop has
        // finished.
        out.correlationState = correlationStateOf(input, out.variablesWithData);
        out.chart = buildGraphChartInput(c, out.variablesWithData, clock);
        return out;
    } catch (const std::exception &error) {
        return Result<GraphFetchOutcome>::failure(QString::fromUtf8(error.what()));
    }
}

// Without a chart presentation just the id is filled in. With other data than an analytics query
// the series are still converted, against an empty lookup, and filters and time range stay unset
// for the caller to fill.
GraphConfiguration graphConfigurationFromWidget(const VelmoraWidgetSpecV2 &widget)
{
    GraphConfiguration c;
    c.id = widget.id();
    const auto *chart = dynamic_cast<const ChartPresentation *>(widget.presentation().get());
    if (!chart)
        return c;
    const auto *queryData = dynamic_cast<const AnalyticsQueryData *>(widget.data().get());
    QueryMetricLookup lookup;
    if (queryData)
        for (const QueryMetric &m : queryData->metrics)
            lookup.insert(m.key, m);
    for (const ChartSeries &s : chart->series)
        c.metrics.push_back(velmoraVariableFromChartSeries(lookup, s));
    c.coordinatesType = chart->coordinatesType;
    c.xAxisType = chart->xAxisType;
    c.xAxis = chart->xAxis;
    c.stackedColumn = chart->stackedColumn;
    c.startYAxisFromZero = chart->startYAxisFromZero;
    c.showLegend = chart->showLegend;
    c.legendStyle = chart->legendStyle;
    c.showYLabels = chart->showYLabels;
    c.showXLabels = chart->showXLabels;
    c.periodOverPeriodComparison = chart->periodOverPeriodComparison;
    c.showCorrelations = chart->showCorrelations;
    c.correlationMode = chart->correlationMode;
    c.selectedCorrelationMetrics = chart->selectedCorrelationMetrics;
    c.showTags = chart->showTags;
    c.showMissingPoints = chart->showMissingPoints;
    if (queryData) {
        c.filters = queryData->filters;
        c.timeRange = queryData->timeRange;
    }
    return c;
}

// A null work pointer selects the shared BackgroundWork instance. The clock is kept by reference
// and also read on the worker, so it must outlive the controller and its running fetch.
GraphWithDataQueryController::GraphWithDataQueryController(VelmoraWidgetSpecV2 widget,
    MetricQueryReaders readers, BackgroundWork *work, const Clock &clock, QObject *parent)
    : AbstractVelmoraWidgetController(std::move(widget), parent), m_readers(std::move(readers)),
      m_work(work ? work : &BackgroundWork::instance()), m_clock(clock)
{
    m_configuration.id = newUuidV4();
    // 604800 seconds are seven days: until a document is applied, the range is the week ending
    // now.
    const DateTime now = clock.now();
    m_dateRange = DateTimeRange {now.subtract(Duration::seconds(604800)), now};
}

// Rows are not compared. The count reveals a fetch in progress: after two reported variables the
// released chart input still holds none, and 0 against 2 makes the callers build a new one.
bool GraphWithDataQueryController::chartInputIsCurrent() const
{
    return m_chartInput.configuration == m_configuration
        && m_chartInput.variables.size() == m_variablesWithData.size();
}

GraphChartInput GraphWithDataQueryController::chartInput() const
{
    if (chartInputIsCurrent())
        return m_chartInput;
    return buildGraphChartInput(m_configuration, m_variablesWithData, m_clock);
}

GraphChartInput GraphWithDataQueryController::takeChartInput()
{
    if (chartInputIsCurrent())
        return std::exchange(m_chartInput, GraphChartInput {});
    return buildGraphChartInput(m_configuration, m_variablesWithData, m_clock);
}

GraphFetchInput GraphWithDataQueryController::fetchInput() const
{
    return GraphFetchInput {m_configuration, m_filters, m_dateRange};
}

std::vector<VelmoraFilter> GraphWithDataQueryController::getEffectiveFilters() const
{
    return graphFilters(fetchInput());
}

std::vector<VelmoraFilter> GraphWithDataQueryController::getEffectiveFiltersForVariable(
    const QString &key) const
{
    return effectiveFiltersForVariable(fetchInput(), key);
}

VelmoraTimeRange GraphWithDataQueryController::getEffectiveTimeRangeForVariable(
    const QString &key) const
{
    return effectiveTimeRangeForVariable(fetchInput(), key);
}

// Does not fetch. Until the next fetch, chartInput builds from the rows on hand with the new
// configuration.
void GraphWithDataQueryController::setGraphConfiguration(const GraphConfiguration &configuration)
{
    if (configuration == m_configuration)
        return;
    m_configuration = configuration;
    Q_EMIT graphConfigurationChanged();
}

// Queued, so the update runs from the event loop after the current call returns. With this as the
// context object, Qt drops the call if the controller is destroyed first.
void GraphWithDataQueryController::onStart()
{
    QMetaObject::invokeMethod(
        this, [this] { updateWidget(widget()); }, Qt::QueuedConnection);
}

void GraphWithDataQueryController::updateWidget(const VelmoraWidgetSpecV2 &widget)
{
    if (!dynamic_cast<const ChartPresentation *>(widget.presentation().get()))
        return;
    GraphConfiguration c = graphConfigurationFromWidget(widget);
    if (c.filters.empty())
        c.filters = widget.filters();
    DateTimeRange range;
    if (!c.timeRange) {
        range = widget.timeRange().toDateTimeRange(false, m_clock);
        // Pins the graph's range before m_dateRange is widened below. Left unset,
        // graphEffectiveTimeRange would fall back to the widened range, and one variable with a
        // long range of its own would stretch the base query for the others.
        c.timeRange
            = VelmoraTimeRange(range.start, range.end, VelmoraTimeRangeQuickSelection::custom);
    } else {
        range = c.timeRange->toDateTimeRange(false, m_clock);
    }
    m_dateRange = expandDateRangeForMetrics(range, c.metrics, m_clock);
    Q_EMIT dateRangeChanged();
    m_filters = widget.filters();
    setGraphConfiguration(c);
    setWidget(widget);
    // Comes last, because fetchData copies the configuration, filters and range set above.
    fetchData();
}

void GraphWithDataQueryController::setLoading(bool loading)
{
    if (loading == m_isLoading)
        return;
    m_isLoading = loading;
    Q_EMIT isLoadingChanged();
}

// The flag and the text are compared separately, so a repeated failure with the same message emits
// nothing.
void GraphWithDataQueryController::setError(bool hasError, const QString &message)
{
    if (hasError != m_hasError) {
        m_hasError = hasError;
        Q_EMIT hasErrorChanged();
    }
    if (message != m_errorMessage) {
        m_errorMessage = message;
        Q_EMIT errorMessageChanged();
    }
}

void GraphWithDataQueryController::setHasData(bool hasData)
{
    if (hasData == m_hasData)
        return;
    m_hasData = hasData;
    Q_EMIT hasDataChanged();
}

// A fetch passes through finishFetch on each way out, with or without metrics and on success or
// failure; a path that skipped it would leave m_isFetching set and later requests waiting.
void GraphWithDataQueryController::fetchData()
{
    if (m_isFetching) {
        getLogger("graphs").info(
            QStringLiteral("fetchData called while already fetching, skipping"));
        // Not dropped: an edit made during a fetch must still reach the chart.
        m_fetchAgain = true;
        return;
    }
    m_isFetching = true;
    setLoading(true);
    setError(false, QString());

    bool anyMetric = false;
    for (const VelmoraVariable &q : queryVariablesFromVelmoraVariables(m_configuration.metrics))
        anyMetric = anyMetric || !q.metric.isEmpty();
    // Nothing to query: the old rows are dropped and the fetch ends synchronously, without a
    // worker.
    if (!anyMetric) {
        setHasData(false);
        releaseResults();
        Q_EMIT variablesWithDataChanged();
        finishFetch();
        return;
    }

    releaseResults();
    Q_EMIT variablesWithDataChanged();
    // The worker gets copies of the input and readers, so edits made during the fetch do not reach
    // it; they are picked up by the repeat.
    const GraphFetchInput input = fetchInput();
    const MetricQueryReaders readers = m_readers;
    const Clock *clock = &m_clock;
    runInBackgroundWithProgress<VelmoraVariableWithData>(
        *m_work, this,
        [readers, input, clock](const std::function<void(VelmoraVariableWithData)> &report) {
            return runGraphFetch(
                readers, input, *clock, [&report](const VelmoraVariableWithData &v) { report(v); });
        },
        [this](VelmoraVariableWithData v) {
            // Shows a variable as soon as it is done. These entries are provisional and are
            // replaced by the outcome.
            m_variablesWithData.push_back(std::move(v));
            Q_EMIT variablesWithDataChanged();
        },
        [this](Result<GraphFetchOutcome> outcome) {
            if (outcome.isFailure()) {
                getLogger("graphs").error(
                    QStringLiteral("Error fetching graph data: ") + outcome.error().message,
                    outcome.error().message);
                // The log gets the query's own message, the interface the fixed text.
                setError(true, kFailedMessage);
                setHasData(false);
                releaseResults();
            } else {
                // Drops the variables reported on the way, which the outcome holds again; without
                // this the old and new sets would not be swapped on a worker.
                releaseResults();
                m_variablesWithData = std::move(outcome.value().variablesWithData);
                m_chartInput = std::move(outcome.value().chart);
                // Rows that all lack values draw bare axes: that is no data.
                setHasData(std::any_of(m_variablesWithData.begin(), m_variablesWithData.end(),
                    [](const VelmoraVariableWithData &v) {
                        return SeriesDataProcessor::hasAnyValue(v);
                    }));
                if (!(m_correlationState == outcome.value().correlationState)) {
                    m_correlationState = outcome.value().correlationState;
                    Q_EMIT correlationStateChanged();
                }
            }
            Q_EMIT variablesWithDataChanged();
            finishFetch();
        });
}

void GraphWithDataQueryController::releaseResults()
{
    size_t rows = 0;
    for (const VelmoraVariableWithData &v : m_variablesWithData)
        rows += v.seriesData.size();
    // Moves both results into one shared holder, so the members can be reused at once while the
    // worker empties the old data.
    auto held = std::make_shared<std::pair<std::vector<VelmoraVariableWithData>, GraphChartInput>>(
        std::move(m_variablesWithData), std::move(m_chartInput));
    m_variablesWithData.clear();
    m_chartInput = {};
    // The rows come from a worker's heap: freed here, each free past the thread's cache takes
    // that heap's lock, which the worker holds while it allocates the next fetch's rows, and the
    // interface thread waits for it (a year of rows, held as fetched and as drawn, also takes
    // milliseconds to free).
    if (rows > 0)
        m_work->start([held] {
            // Emptied explicitly inside the job: whichever thread drops the last reference to the
            // holder then finds nothing large left to free.
            held->first.clear();
            held->second = {};
        });
}

// The state is settled before fetchFinished goes out, so a slot that calls fetchData starts a new
// fetch instead of being put off.
void GraphWithDataQueryController::finishFetch()
{
    setLoading(false);
    m_isFetching = false;
    Q_EMIT fetchFinished();
    if (m_fetchAgain) {
        // Cleared before the call: a fetch without metrics comes straight back here and would
        // recurse without end if the flag were still set.
        m_fetchAgain = false;
        fetchData();
    }
}

} // namespace velmora

#include "moc_graph_with_data_query_controller.cpp"
