// The chart widgets' data query controller.
#pragma once

#include "core/foundation/types/clock.h"
#include "core/foundation/utils/date_time_range.h"
#include "models/graph_data/graph_chart_input.h"
#include "models/graph_data/graph_configuration.h"
#include "models/widget_models/controllers/abstract_velmora_widget_controller.h"
#include "models/widget_models/metric_statistics.h"
#include "query/engine/metric_query_readers.h"

#include <QObject>

#include <optional>
#include <vector>

namespace velmora {

class BackgroundWork;

/// Everything one fetch reads, copied so that it can run off the interface thread.
struct GraphFetchInput
{
    GraphConfiguration configuration;
    std::vector<VelmoraFilter> widgetFilters;
    DateTimeRange dateRange;
};

struct GraphFetchOutcome
{
    std::vector<VelmoraVariableWithData> variablesWithData;
    ValueMap correlationState;
    /// The chart's typed series of the variables, built here so the chart reads no clock.
    GraphChartInput chart;
};

/// One fetch of a chart widget's data: one base query for every variable that shares the graph's
/// filters and range, a query per variable (or composite child) with its own, the rows of each
/// graph variable bucketed, then the correlations and the chart's series. Plain synchronous code;
/// the query failures come back as a failure. onVariable sees each variable as it is done.
Result<GraphFetchOutcome> runGraphFetch(const MetricQueryReaders &readers,
    const GraphFetchInput &input, const Clock &clock = Clock::system(),
    const std::function<void(const VelmoraVariableWithData &)> &onVariable = {},
    std::vector<QStringList> *queriedNames = nullptr);

// The rules of one fetch, each on copied values.
std::vector<VelmoraFilter> effectiveFiltersForVariable(
    const GraphFetchInput &input, const QString &key);
VelmoraTimeRange effectiveTimeRangeForVariable(const GraphFetchInput &input, const QString &key);
VelmoraTimeRange graphEffectiveTimeRange(const GraphFetchInput &input);
/// The range widened over the own time ranges of every variable of the trees.
DateTimeRange expandDateRangeForMetrics(const DateTimeRange &range,
    const std::vector<VelmoraVariable> &metrics, const Clock &clock = Clock::system());
/// A copy of the row with the metric's values also under the variable's key.
ValueMap aliasRawDataForVariable(ValueMap row, const VelmoraVariable &variable);
bool rawDataContainsVariable(const ValueMap &row, const VelmoraVariable &variable);
/// From the top-level ancestor down to the variable with the key; none when absent.
std::optional<std::vector<VelmoraVariable>> velmoraVariablePathByKey(
    const std::vector<VelmoraVariable> &metrics, const QString &key);
/// The graph configuration a chart widget document describes.
GraphConfiguration graphConfigurationFromWidget(const VelmoraWidgetSpecV2 &widget);

/// The per-widget controller behind a chart widget: holds its graph configuration, fetches its
/// data through the query engine off the interface thread and publishes the outcome.
class GraphWithDataQueryController : public AbstractVelmoraWidgetController
{
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY hasErrorChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(bool hasData READ hasData NOTIFY hasDataChanged)
public:
    static inline const QString kFailedMessage
        = QStringLiteral("Failed to load graph data. Please try again.");

    GraphWithDataQueryController(VelmoraWidgetSpecV2 widget, MetricQueryReaders readers,
        BackgroundWork *work = nullptr, const Clock &clock = Clock::system(),
        QObject *parent = nullptr);

    const GraphConfiguration &graphConfiguration() const { return m_configuration; }
    const std::vector<VelmoraFilter> &filters() const { return m_filters; }
    const DateTimeRange &dateRange() const { return m_dateRange; }
    bool isLoading() const { return m_isLoading; }
    bool hasError() const { return m_hasError; }
    const QString &errorMessage() const { return m_errorMessage; }
    bool hasData() const { return m_hasData; }
    const std::vector<VelmoraVariableWithData> &variablesWithData() const
    {
        return m_variablesWithData;
    }
    const ValueMap &correlationState() const { return m_correlationState; }
    /// The chart's series: the fetch's own when they match the configuration and variables on
    /// hand, else built now from them with the controller's clock.
    GraphChartInput chartInput() const;
    /// As chartInput, handing over the fetch's own series instead of copying them (a year of
    /// rows takes milliseconds to copy); a later call builds them again from the variables.
    GraphChartInput takeChartInput();

    std::vector<VelmoraFilter> getEffectiveFilters() const;
    std::vector<VelmoraFilter> getEffectiveFiltersForVariable(const QString &key) const;
    VelmoraTimeRange getEffectiveTimeRangeForVariable(const QString &key) const;

    void setGraphConfiguration(const GraphConfiguration &configuration);
    /// A chart document: derives the configuration and range, stores it and fetches. Others
    /// are ignored.
    void updateWidget(const VelmoraWidgetSpecV2 &widget) override;
    /// Fetches now; asked for while one runs, it runs once more when that one ends, with the
    /// configuration of that moment.
    void fetchData() override;
    /// After the first frame the current document is applied.
    void onStart() override;

Q_SIGNALS:
    void graphConfigurationChanged();
    void dateRangeChanged();
    void isLoadingChanged();
    void hasErrorChanged();
    void errorMessageChanged();
    void hasDataChanged();
    void variablesWithDataChanged();
    void correlationStateChanged();
    /// A fetch ended (successfully or not).
    void fetchFinished();

private:
    GraphFetchInput fetchInput() const;
    void setLoading(bool loading);
    void setError(bool hasError, const QString &message);
    void setHasData(bool hasData);
    void finishFetch();
    /// Lets go of the last fetch's rows, freed on a worker.
    void releaseResults();

    MetricQueryReaders m_readers;
    BackgroundWork *m_work;
    const Clock &m_clock;
    GraphConfiguration m_configuration;
    std::vector<VelmoraFilter> m_filters;
    DateTimeRange m_dateRange;
    bool m_isLoading = false;
    bool m_hasError = false;
    QString m_errorMessage;
    bool m_hasData = false;
    std::vector<VelmoraVariableWithData> m_variablesWithData;
    ValueMap m_correlationState;
    GraphChartInput m_chartInput;
    bool m_isFetching = false;
    bool m_fetchAgain = false;

    /// The series the last fetch built still belong to the configuration and variables.
    bool chartInputIsCurrent() const;
};

} // namespace velmora
