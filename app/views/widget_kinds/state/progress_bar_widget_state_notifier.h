#pragma once

#include "views/widget_kinds/progress/progress_bar_controller.h"
#include "views/widget_kinds/state/widget_state_notifier.h"

namespace velmora {

/// Mirrors the progress bar controller registered under the document's id; numbers that are NaN
/// count as a change every time. Throws when that controller is missing.
class ProgressBarWidgetStateNotifier : public WidgetStateNotifier
{
    Q_OBJECT
public:
    ProgressBarWidgetStateNotifier(
        ServiceRegistry &registry, VelmoraWidgetSpecV2 widget, QObject *parent = nullptr);

    bool isLoading() const { return m_isLoading; }
    bool hasError() const { return m_hasError; }
    const QString &errorMessage() const { return m_errorMessage; }
    double currentValue() const { return m_currentValue; }
    double progress() const { return m_progress; }
    const std::optional<double> &target() const { return m_target; }
    const std::optional<QString> &metric() const { return m_metric; }
    const std::optional<CalculationType> &calculationType() const { return m_calculationType; }
    const std::optional<ProgressWidgetType> &progressType() const { return m_progressType; }
    /// The bar's data once a metric and a target are set.
    std::optional<ProgressBarData> progressBarData() const;

private:
    void mirrorNumber(double &held, double value);

    std::shared_ptr<ProgressBarController> m_controller;
    bool m_isLoading = true;
    bool m_hasError = false;
    QString m_errorMessage;
    double m_currentValue = 0;
    double m_progress = 0;
    std::optional<double> m_target;
    std::optional<QString> m_metric;
    std::optional<CalculationType> m_calculationType;
    std::optional<ProgressWidgetType> m_progressType;
};

} // namespace velmora
