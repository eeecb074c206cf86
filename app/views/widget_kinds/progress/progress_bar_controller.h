#pragma once

#include "core/foundation/types/clock.h"
#include "kit/ui_kit/velmora_widgets/progress_bar/progress_bar_data.h"
#include "models/widget_models/controllers/abstract_velmora_widget_controller.h"
#include "query/engine/metric_query_readers.h"

#include <optional>
#include <vector>

namespace velmora {

class BackgroundWork;
class ServiceRegistry;

/// The aggregate a progress bar compares with its target. Cumulative over exactly one row is
/// that row's plain finite number (0 for a text, a map or a non-finite value); over more rows it
/// is the sum.
double progressValueForRows(
    const QueryRows &rows, const QString &metric, CalculationType calculationType);

/// The per-widget controller of a progress bar: derives metric, target and calculation from the
/// document and computes the current value off the interface thread.
class ProgressBarController : public AbstractVelmoraWidgetController
{
    Q_OBJECT
public:
    static inline const QString kFailedMessage
        = QStringLiteral("Failed to load progress data. Please try again.");

    ProgressBarController(VelmoraWidgetSpecV2 widget, MetricQueryReaders readers,
        BackgroundWork *work = nullptr, const Clock &clock = Clock::system(),
        QObject *parent = nullptr);

    const std::optional<CalculationType> &calculationType() const { return m_calculationType; }
    const std::optional<QString> &metric() const { return m_metric; }
    const std::vector<VelmoraFilter> &filters() const { return m_filters; }
    const std::optional<double> &target() const { return m_target; }
    double currentValue() const { return m_currentValue; }
    double progress() const { return m_progress; }
    const std::optional<ProgressWidgetType> &progressType() const { return m_progressType; }
    bool isLoading() const { return m_isLoading; }
    bool hasError() const { return m_hasError; }
    const QString &errorMessage() const { return m_errorMessage; }

    void onStart() override { scheduleFirstUpdate(); }
    void updateWidget(const VelmoraWidgetSpecV2 &widget) override;
    /// The range is resolved from the document at every fetch, so a dynamic range follows the
    /// current date; of overlapping fetches the newest request's answer is kept.
    void fetchData() override;
    /// currentValue and progress from query rows.
    void handleDataResult(const QueryRows &rows);

Q_SIGNALS:
    void calculationTypeChanged();
    void metricChanged();
    void filtersChanged();
    void targetChanged();
    void currentValueChanged();
    void progressChanged();
    void progressTypeChanged();
    void isLoadingChanged();
    void hasErrorChanged();
    void errorMessageChanged();

private:
    void setValues(double current, double progress);
    void setLoading(bool loading);
    void setError(bool hasError, const QString &message);

    MetricQueryReaders m_readers;
    BackgroundWork *m_work;
    const Clock &m_clock;
    std::optional<CalculationType> m_calculationType = CalculationType::sum;
    std::optional<QString> m_metric;
    std::vector<VelmoraFilter> m_filters;
    std::optional<double> m_target;
    double m_currentValue = 0;
    double m_progress = 0;
    std::optional<ProgressWidgetType> m_progressType;
    bool m_isLoading = false;
    bool m_hasError = false;
    QString m_errorMessage;
};

std::shared_ptr<ProgressBarController> createProgressBarController(
    ServiceRegistry &registry, const VelmoraWidgetSpecV2 &widget);

} // namespace velmora
