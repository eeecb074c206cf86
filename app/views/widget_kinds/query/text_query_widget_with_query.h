#pragma once

#include "core/foundation/types/clock.h"
#include "core/foundation/utils/date_time_range.h"
#include "kit/ui_kit/velmora_widgets/query_value/query_value_metric.h"
#include "models/widget_models/controllers/abstract_velmora_widget_controller.h"
#include "query/engine/metric_query_readers.h"

#include <optional>
#include <vector>

namespace velmora {

class BackgroundWork;
class ServiceRegistry;

/// The value of a query value from its rows: the metric's values summed per day, week (from
/// Monday) or month, the period sums combined by the type. A row with a value but no date fails.
Result<TextQueryVariableResult> computeTextQueryResult(
    const QueryRows &rows, const QueryValueMetric &metric);

/// The per-widget controller of a query value (stat card): derives metric, filters and range
/// from the document and computes the value off the interface thread.
class TextQueryWidgetController : public AbstractVelmoraWidgetController
{
    Q_OBJECT
public:
    static inline const QString kFailedMessage
        = QStringLiteral("Failed to load data. Please try again.");

    TextQueryWidgetController(VelmoraWidgetSpecV2 widget, MetricQueryReaders readers,
        BackgroundWork *work = nullptr, const Clock &clock = Clock::system(),
        QObject *parent = nullptr);

    const std::vector<VelmoraFilter> &filters() const { return m_filters; }
    const QueryValueMetric &metric() const { return m_metric; }
    const std::optional<TextQueryVariableResult> &result() const { return m_result; }
    const DateTimeRange &dateRange() const { return m_dateRange; }
    bool isLoading() const { return m_isLoading; }
    bool hasError() const { return m_hasError; }
    const QString &errorMessage() const { return m_errorMessage; }

    void onStart() override { scheduleFirstUpdate(); }
    void updateWidget(const VelmoraWidgetSpecV2 &widget) override;
    /// Resolves the widget's range again (a "this week" tile refreshed on Monday moves on), then
    /// queries; of overlapping fetches the newest request's answer is kept.
    void fetchData() override;

Q_SIGNALS:
    void filtersChanged();
    void metricChanged();
    void resultChanged();
    void dateRangeChanged();
    void isLoadingChanged();
    void hasErrorChanged();
    void errorMessageChanged();

private:
    void setLoading(bool loading);
    void setError(bool hasError, const QString &message);
    void setResult(const std::optional<TextQueryVariableResult> &result);
    void setDateRange(const DateTimeRange &range);

    MetricQueryReaders m_readers;
    BackgroundWork *m_work;
    const Clock &m_clock;
    std::vector<VelmoraFilter> m_filters;
    QueryValueMetric m_metric;
    std::optional<TextQueryVariableResult> m_result;
    DateTimeRange m_dateRange;
    bool m_isLoading = false;
    bool m_hasError = false;
    QString m_errorMessage;
};

/// A new controller of the document over the registry's query readers.
std::shared_ptr<TextQueryWidgetController> createTextQueryWidgetController(
    ServiceRegistry &registry, const VelmoraWidgetSpecV2 &widget);

} // namespace velmora
