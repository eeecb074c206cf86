/*
 * Turns a widget document into clock graph settings and turns sleep rows into what the graph
 * draws. The free functions form a pipeline: runClockGraphFetch queries the rows, converts them to
 * items and density curves, derives the legend and appends clusters last. The controller runs that
 * pipeline in the background on copies of its settings and publishes the outcome through its
 * setters, which emit signals. The setters are called in a fixed order around a fetch, so that a
 * listener sees the loading state until the outcome is complete.
 */
#include "views/clock_graph/clock_graph_with_query_controller.h"

#include "core/foundation/common/run_in_background.h"
#include "core/foundation/logger.h"
#include "core/foundation/registry/service_registry.h"
#include "features/sleep/domain/utils/hypnogram_parsers.h"
#include "kit/ui_kit/velmora_widgets/clock_graph/clock_graph_kde.h"
#include "models/widget_models/widget_spec_v2/widget_presentation.h"
#include "query/engine/metric_query.h"
#include "query/engine/metric_query_services.h"
#include "views/sleep/widgets/clock_graph_sleep_adapter.h"
#include "views/widget_kinds/query/widget_query_scope.h"

#include <map>

namespace velmora {

namespace {

const QString kIntegrationFilterId = QStringLiteral("clock-graph-integration-filter");

/// Whether the row holds the night's time under "sleep.<field>" or "<source>.sleep.<field>".
bool rowHasTime(const ValueMap &row, QLatin1String field)
{
    // The leading dot in the second pattern makes the match end at a whole name:
    // "oura.sleep.start_time" counts, "presleep.start_time" does not. A null value does not end
    // the search, since another source's key in the same row may still hold the time.
    const QString plain = QStringLiteral("sleep.") + field;
    const QString sourced = QStringLiteral(".sleep.") + field;
    for (const auto &[key, value] : row)
        if ((key == plain || key.endsWith(sourced)) && !value.isNull())
            return true;
    return false;
}

/// The night reader takes a missing time as "now": a row without the times the view mode
/// draws is no night, and would otherwise show as one at the current time of day.
std::optional<QString> missingTime(const ValueMap &row, ClockGraphViewMode viewMode)
{
    const bool needsEnd = viewMode == ClockGraphViewMode::sleepEndTime
        || viewMode == ClockGraphViewMode::sleepStartAndEnd;
    // All modes but sleepEndTime need the start, so sleepPhases with a start and no end passes
    // this check, while sleepStartAndEnd with the same row is refused for its missing end.
    const bool needsStart = viewMode != ClockGraphViewMode::sleepEndTime;
    if (needsStart && !rowHasTime(row, QLatin1String("start_time")))
        return QStringLiteral("The row has no sleep start time");
    if (needsEnd && !rowHasTime(row, QLatin1String("end_time")))
        return QStringLiteral("The row has no sleep end time");
    return std::nullopt;
}

} // namespace

std::optional<QStringList> getRequiredVariablesForViewMode(
    std::optional<ClockGraphViewMode> viewMode)
{
    if (!viewMode)
        return std::nullopt;
    switch (*viewMode) {
    case ClockGraphViewMode::sleepStartTime:
        return QStringList {"sleep.start_time"};
    case ClockGraphViewMode::sleepEndTime:
        return QStringList {"sleep.end_time"};
    case ClockGraphViewMode::sleepStartAndEnd:
        return QStringList {"sleep.start_time", "sleep.end_time"};
    case ClockGraphViewMode::sleepPhases:
    case ClockGraphViewMode::deepSleep:
    case ClockGraphViewMode::remSleep:
    case ClockGraphViewMode::lightSleep:
    case ClockGraphViewMode::sleepDisruptions:
        return QStringList {"sleep.start_time", "sleep.end_time", "sleep.sleep_phase"};
    }
    return std::nullopt;
}

std::vector<VelmoraFilter> clockGraphQueryFilters(
    const std::vector<VelmoraFilter> &filters, const std::optional<QString> &selectedIntegration)
{
    std::vector<VelmoraFilter> out = filters;
    // Without a selected source the filters go through unchanged and nights of several sources can
    // come back. The fixed id marks the filter as this function's own.
    if (selectedIntegration)
        out.emplace_back(QStringLiteral("integration"), QuerableItemFilterComparison::equal,
            ValueList {Value(*selectedIntegration)}, kIntegrationFilterId);
    return out;
}

ClockGraphConfiguration clockGraphConfigFromSpec(const VelmoraWidgetSpecV2 &widget)
{
    ClockGraphConfiguration c;
    c.id = widget.id();
    if (const auto *p = dynamic_cast<const ClockGraphPresentation *>(widget.presentation().get())) {
        c.clockFormat = p->clockFormat;
        c.viewMode = p->viewMode;
        c.displayMode = p->displayMode;
        c.selectedIntegration = p->selectedIntegration;
        c.showAverages = p->showAverages;
    }
    return c;
}

ClockGraphDataList clockGraphItemsFromRows(
    const QueryRows &rows, ClockGraphViewMode viewMode, ClockFormat clockFormat, Logger &log)
{
    ClockGraphDataList items;
    std::vector<ClockGraphRange> ranges;
    std::vector<ClockGraphPoint> points;
    for (const ValueMap &row : rows) {
        // Both ways a row can fail, a missing time and an exception from sleepFromMap, end as a
        // Failure here, so one bad row costs only itself and the loop goes on.
        Result<Sleep> night = [&]() -> Result<Sleep> {
            if (const std::optional<QString> missing = missingTime(row, viewMode))
                return Failure(*missing);
            try {
                return sleepFromMap(row);
            } catch (const std::exception &error) {
                return Failure(QString::fromUtf8(error.what()));
            }
        }();
        if (!night) {
            // The night's fields are health data: only the failure's text is logged.
            log.error(QStringLiteral("Error converting query result to Sleep model"),
                night.error().message);
            continue;
        }
        for (ClockGraphItem &item : ClockGraphSleepAdapter::fromSleep(night.value(), viewMode)) {
            if (auto *r = std::get_if<ClockGraphRange>(&item)) {
                // The copy for the curve calculation has to be taken before the next line moves
                // the item out.
                ranges.push_back(*r);
                items.push_back(std::move(*r));
            } else if (auto *p = std::get_if<ClockGraphPoint>(&item)) {
                points.push_back(*p);
                items.push_back(std::move(*p));
            }
        }
    }
    // The curves need the complete set of nights, so they are calculated after the loop. Rows that
    // gave no range or no point skip the respective calculation.
    if (!ranges.empty())
        for (ClockGraphKDECurve &c : ClockGraphKDE::calculateFromRanges(ranges, clockFormat))
            items.push_back(std::move(c));
    if (!points.empty())
        for (ClockGraphKDECurve &c : ClockGraphKDE::calculateFromPoints(points, clockFormat))
            items.push_back(std::move(c));
    return items;
}

std::vector<ClockGraphLegendItem> clockGraphLegendForItems(const ClockGraphDataList &items)
{
    std::map<QString, DateTime> markerTimes;
    // emplace keeps the first time of a label, should the averages name one twice.
    for (const ClockGraphAverageIndicator &a : ClockGraphKDE::calculateAverages(items))
        markerTimes.emplace(a.label, a.time);
    std::vector<ClockGraphLegendItem> legend;
    std::map<QString, bool> seen;
    for (const ClockGraphData &item : items) {
        const QString &label = clockGraphDataLabel(item);
        // The first item of a label decides its colour and place. Items labelled A, B, A give two
        // entries, A then B; a label without an average gets an empty time text.
        if (!seen.emplace(label, true).second)
            continue;
        const auto marker = markerTimes.find(label);
        legend.push_back({label, clockGraphDataColor(item),
            marker == markerTimes.end() ? QString() : clockGraphHourMinuteText(marker->second)});
    }
    return legend;
}

void addClockGraphClusters(ClockGraphDataList &data, Logger &log)
{
    if (data.empty())
        return;
    try {
        std::vector<ClockGraphPoint> points;
        std::vector<ClockGraphRange> ranges;
        for (const ClockGraphData &item : data) {
            if (const auto *p = std::get_if<ClockGraphPoint>(&item))
                points.push_back(*p);
            else if (const auto *r = std::get_if<ClockGraphRange>(&item))
                ranges.push_back(*r);
        }
        std::vector<ClockGraphCluster> clusters = ClockGraphClustering::clusterTimePoints(points);
        for (ClockGraphCluster &c : ClockGraphClustering::clusterTimeRanges(ranges))
            clusters.push_back(std::move(c));
        // Points and ranges count together: one cluster of points and one of ranges make two and
        // both are appended, while a single cluster leaves the data as it was.
        if (clusters.size() < 2)
            return;
        for (ClockGraphCluster &c : clusters)
            data.push_back(std::move(c));
    } catch (const std::exception &error) {
        log.error(QStringLiteral("Error calculating clustering statistics for clock graph"),
            QString::fromUtf8(error.what()));
    }
}

ClockGraphFetchOutcome runClockGraphFetch(
    const MetricQueryReaders &readers, const ClockGraphFetchInput &input, Logger &log)
{
    ClockGraphFetchOutcome out;
    const std::optional<ClockGraphViewMode> viewMode = input.configuration.viewMode;
    if (viewMode) {
        try {
            // Each mode listed in the switch of getRequiredVariablesForViewMode returns a list, so
            // with a view mode set there is a value to dereference.
            const QStringList variables = *getRequiredVariablesForViewMode(viewMode);
            MetricQueryOptions options;
            options.filters
                = clockGraphQueryFilters(input.filters, input.configuration.selectedIntegration);
            options.performDateCombining = false; // each source's night stays its own row
            Result<QueryRows> rows = velmoraMetricQuery(
                readers, variables, input.dateRange.start, input.dateRange.end, options);
            // A failed query becomes an exception so that it takes the same path as one thrown
            // while converting: logged, and marked as failed. A query that succeeds with no rows
            // is no failure; it leaves the data empty.
            if (!rows)
                throw std::runtime_error(rows.error().message.toStdString());
            out.data = clockGraphItemsFromRows(
                rows.value(), *viewMode, input.configuration.clockFormat, log);
            out.legendItems = clockGraphLegendForItems(out.data);
        } catch (const std::exception &error) {
            log.error(QStringLiteral("Error fetching structured clock graph data"),
                QString::fromUtf8(error.what()));
            out.failed = true;
        }
    }
    // This comes after the legend was derived, so clusters add no legend entries. Without a view
    // mode the data is empty and the call returns at once.
    addClockGraphClusters(out.data, log);
    return out;
}

ClockGraphWithQueryController::ClockGraphWithQueryController(VelmoraWidgetSpecV2 widget,
    MetricQueryReaders readers, BackgroundWork *work, const Clock &clock, Logger *log,
    QObject *parent)
    : AbstractVelmoraWidgetController(std::move(widget), parent), m_readers(std::move(readers)),
      m_work(work ? work : &BackgroundWork::instance()), m_clock(clock),
      m_log(log ? log : &getLogger("dashboards"))
{
    const DateTime now = clock.now();
    // 604800 seconds are 7 days (7 x 86400). The range is a starting value that applyDocument
    // replaces when the document's scope resolves to another one.
    m_dateRange = DateTimeRange {now.subtract(Duration::seconds(604800)), now};
    // The parameter named widget was moved into the base class, so the document has to be read
    // back from there.
    applyDocument(AbstractVelmoraWidgetController::widget());
}

void ClockGraphWithQueryController::applyDocument(const VelmoraWidgetSpecV2 &widget)
{
    const WidgetQueryScope scope = resolveWidgetQueryScope(widget);
    // Signals go out one by one, so a listener to configurationChanged can still see the filters
    // and range of the previous document.
    if (assignIfChanged(m_configuration, clockGraphConfigFromSpec(widget)))
        Q_EMIT configurationChanged();
    if (assignIfChanged(m_filters, scope.filters))
        Q_EMIT filtersChanged();
    if (assignIfChanged(m_dateRange, scope.toDateTimeRange(m_clock)))
        Q_EMIT dateRangeChanged();
}

void ClockGraphWithQueryController::updateWidget(const VelmoraWidgetSpecV2 &widget)
{
    // The settings are taken over before the base class handles the document, so that anything it
    // sets off already finds the new ones.
    applyDocument(widget);
    AbstractVelmoraWidgetController::updateWidget(widget);
}

void ClockGraphWithQueryController::fetchData()
{
    // Loading is set first: clearing the error and the old result then happens behind the loading
    // state, and a listener that checks isLoading first does not show an empty graph in between.
    setLoading(true);
    setError(false, QString());
    setResult({}, {});
    // A refresh the next morning must include last night: the range is resolved again.
    if (assignIfChanged(m_dateRange, resolveWidgetQueryScope(widget()).toDateTimeRange(m_clock)))
        Q_EMIT dateRangeChanged();
    if (!m_configuration.viewMode) {
        m_work->nextGeneration(this); // a fetch still running belongs to older settings
        setLoading(false);
        return;
    }
    // The worker gets copies of the readers and settings, so a document applied while it runs
    // cannot change its input. The logger is passed as a pointer and must outlive the work.
    const MetricQueryReaders readers = m_readers;
    const ClockGraphFetchInput input {m_configuration, m_filters, m_dateRange};
    Logger *log = m_log;
    runInBackground(
        *m_work, this, [readers, input, log] { return runClockGraphFetch(readers, input, *log); },
        [this](ClockGraphFetchOutcome outcome) {
            // The message is set before loading ends, and setLoading(false) comes last: until then
            // a view still shows its loading state, and afterwards it finds error, legend and data
            // in place together.
            if (outcome.failed)
                setError(true, kFailedMessage);
            setResult(std::move(outcome.data), std::move(outcome.legendItems));
            setLoading(false);
        });
}

void ClockGraphWithQueryController::setLoading(bool loading)
{
    if (assignIfChanged(m_isLoading, loading))
        Q_EMIT isLoadingChanged();
}

void ClockGraphWithQueryController::setError(bool hasError, const QString &message)
{
    if (assignIfChanged(m_hasError, hasError))
        Q_EMIT hasErrorChanged();
    if (assignIfChanged(m_errorMessage, message))
        Q_EMIT errorMessageChanged();
}

void ClockGraphWithQueryController::setResult(
    ClockGraphDataList data, std::vector<ClockGraphLegendItem> legend)
{
    // The legend goes first, so a listener to dataChanged already reads the legend that belongs to
    // the new data.
    if (!(legend == m_legendItems)) {
        m_legendItems = std::move(legend);
        Q_EMIT legendItemsChanged();
    }
    // Data is not compared with the old. Only empty replacing empty is silent; two equal non-empty
    // results in a row still emit dataChanged.
    if (!data.empty() || !m_data.empty()) {
        m_data = std::move(data);
        Q_EMIT dataChanged();
    }
}

std::shared_ptr<ClockGraphWithQueryController> createClockGraphController(
    ServiceRegistry &registry, const VelmoraWidgetSpecV2 &widget)
{
    // Only makes the controller, on the shared background work, the system clock and the
    // "dashboards" logger; registering is left to obtainClockGraphController.
    return std::make_shared<ClockGraphWithQueryController>(
        widget, metricQueryReadersFromRegistry(registry));
}

std::shared_ptr<ClockGraphWithQueryController> obtainClockGraphController(
    ServiceRegistry &registry, const VelmoraWidgetSpecV2 &widget)
{
    return getOrCreateWidgetController<ClockGraphWithQueryController>(
        widget.id(), [&] { return createClockGraphController(registry, widget); }, registry);
}

} // namespace velmora

#include "moc_clock_graph_with_query_controller.cpp"
