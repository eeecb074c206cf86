#pragma once

#include "core/foundation/types/clock.h"
#include "core/foundation/utils/date_time_range.h"
#include "kit/ui_kit/velmora_widgets/clock_graph/clock_graph_data.h"
#include "models/widget_models/controllers/abstract_velmora_widget_controller.h"
#include "query/engine/metric_query_readers.h"

#include <optional>
#include <vector>

namespace velmora {

class BackgroundWork;
class Logger;
class ServiceRegistry;

/// The variables a view mode reads; none without a view mode.
std::optional<QStringList> getRequiredVariablesForViewMode(
    std::optional<ClockGraphViewMode> viewMode);
/// The widget's filters, with "integration" = the selected source appended when one is set.
std::vector<VelmoraFilter> clockGraphQueryFilters(
    const std::vector<VelmoraFilter> &filters, const std::optional<QString> &selectedIntegration);
/// The settings of a clock graph document; the defaults for any other presentation.
ClockGraphConfiguration clockGraphConfigFromSpec(const VelmoraWidgetSpecV2 &widget);

/// The nights of the rows as items, then the density curves of their ranges and points. A row
/// that is no night is logged and skipped.
ClockGraphDataList clockGraphItemsFromRows(
    const QueryRows &rows, ClockGraphViewMode viewMode, ClockFormat clockFormat, Logger &log);
/// One entry per label in order of first occurrence, with its marker's time.
std::vector<ClockGraphLegendItem> clockGraphLegendForItems(const ClockGraphDataList &items);
/// Appends the half-hour clusters of the points and ranges when there are at least two.
void addClockGraphClusters(ClockGraphDataList &data, Logger &log);

/// Everything one fetch reads, copied for the worker.
struct ClockGraphFetchInput
{
    ClockGraphConfiguration configuration;
    std::vector<VelmoraFilter> filters;
    DateTimeRange dateRange;
};
struct ClockGraphFetchOutcome
{
    ClockGraphDataList data;
    std::vector<ClockGraphLegendItem> legendItems;
    bool failed = false;
};
/// One fetch: the sleep rows of the range, one per source and night, as items, curves, the
/// legend and the clusters. Plain synchronous code; call it off the interface thread.
ClockGraphFetchOutcome runClockGraphFetch(
    const MetricQueryReaders &readers, const ClockGraphFetchInput &input, Logger &log);

/// The per-widget controller of a clock graph: derives its settings from the document and
/// fetches the nights, curves, clusters and legend off the interface thread.
class ClockGraphWithQueryController : public AbstractVelmoraWidgetController
{
    Q_OBJECT
public:
    static inline const QString kFailedMessage
        = QStringLiteral("Failed to load clock graph data. Please try again.");

    /// log: where failures go; the "dashboards" logger when null.
    ClockGraphWithQueryController(VelmoraWidgetSpecV2 widget, MetricQueryReaders readers,
        BackgroundWork *work = nullptr, const Clock &clock = Clock::system(), Logger *log = nullptr,
        QObject *parent = nullptr);

    const ClockGraphConfiguration &configuration() const { return m_configuration; }
    const std::vector<VelmoraFilter> &filters() const { return m_filters; }
    const DateTimeRange &dateRange() const { return m_dateRange; }
    bool isLoading() const { return m_isLoading; }
    bool hasError() const { return m_hasError; }
    const QString &errorMessage() const { return m_errorMessage; }
    const std::vector<ClockGraphLegendItem> &legendItems() const { return m_legendItems; }
    const ClockGraphDataList &data() const { return m_data; }

    void onStart() override { scheduleFirstUpdate(); }
    void updateWidget(const VelmoraWidgetSpecV2 &widget) override;
    /// Resolves the document's range again (a relative range follows the current date), then
    /// fetches; of overlapping fetches the newest request's answer is kept.
    void fetchData() override;

Q_SIGNALS:
    void configurationChanged();
    void filtersChanged();
    void dateRangeChanged();
    void isLoadingChanged();
    void hasErrorChanged();
    void errorMessageChanged();
    void legendItemsChanged();
    void dataChanged();

private:
    void applyDocument(const VelmoraWidgetSpecV2 &widget);
    void setLoading(bool loading);
    void setError(bool hasError, const QString &message);
    void setResult(ClockGraphDataList data, std::vector<ClockGraphLegendItem> legend);

    MetricQueryReaders m_readers;
    BackgroundWork *m_work;
    const Clock &m_clock;
    Logger *m_log;
    ClockGraphConfiguration m_configuration;
    std::vector<VelmoraFilter> m_filters;
    DateTimeRange m_dateRange;
    bool m_isLoading = false;
    bool m_hasError = false;
    QString m_errorMessage;
    std::vector<ClockGraphLegendItem> m_legendItems;
    ClockGraphDataList m_data;
};

std::shared_ptr<ClockGraphWithQueryController> createClockGraphController(
    ServiceRegistry &registry, const VelmoraWidgetSpecV2 &widget);
/// The controller registered under the document's id, made and registered when there is none.
std::shared_ptr<ClockGraphWithQueryController> obtainClockGraphController(
    ServiceRegistry &registry, const VelmoraWidgetSpecV2 &widget);

} // namespace velmora
