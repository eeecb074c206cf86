/*
 * Copies a progress bar controller's state for the views and builds the bar's data from it.
 * Current value and progress pass through a number comparison of their own, the rest through the
 * base class's mirror. The data is put together on request from the held copies, so it matches
 * what the getters return.
 */
#include "views/widget_kinds/state/progress_bar_widget_state_notifier.h"

#include <cmath>

namespace velmora {

ProgressBarWidgetStateNotifier::ProgressBarWidgetStateNotifier(
    ServiceRegistry &registry, VelmoraWidgetSpecV2 widget, QObject *parent)
    : WidgetStateNotifier(std::move(widget), parent),
      m_controller(getWidgetController<ProgressBarController>(this->widget().id(), registry))
{
    auto *c = m_controller.get();
    using C = ProgressBarController;
    subscribe(c, &C::isLoadingChanged, [this, c] { mirror(m_isLoading, c->isLoading()); });
    subscribe(c, &C::hasErrorChanged, [this, c] { mirror(m_hasError, c->hasError()); });
    subscribe(c, &C::errorMessageChanged, [this, c] { mirror(m_errorMessage, c->errorMessage()); });
    subscribe(
        c, &C::currentValueChanged, [this, c] { mirrorNumber(m_currentValue, c->currentValue()); });
    subscribe(c, &C::progressChanged, [this, c] { mirrorNumber(m_progress, c->progress()); });
    subscribe(c, &C::targetChanged, [this, c] { mirror(m_target, c->target()); });
    subscribe(c, &C::metricChanged, [this, c] { mirror(m_metric, c->metric()); });
    subscribe(c, &C::calculationTypeChanged,
        [this, c] { mirror(m_calculationType, c->calculationType()); });
    subscribe(c, &C::progressTypeChanged, [this, c] { mirror(m_progressType, c->progressType()); });
    // Direct assignment takes over the starting values without a signal, NaN included.
    m_isLoading = c->isLoading();
    m_hasError = c->hasError();
    m_errorMessage = c->errorMessage();
    m_currentValue = c->currentValue();
    m_progress = c->progress();
    m_target = c->target();
    m_metric = c->metric();
    m_calculationType = c->calculationType();
    m_progressType = c->progressType();
}

// Holding 40 and receiving 40 returns early; 40 then 41 stores and notifies. NaN after NaN
// notifies too, as NaN equals nothing, itself included.
void ProgressBarWidgetStateNotifier::mirrorNumber(double &held, double value)
{
    if (!std::isnan(held) && !std::isnan(value) && held == value)
        return;
    held = value;
    Q_EMIT changed();
}

std::optional<ProgressBarData> ProgressBarWidgetStateNotifier::progressBarData() const
{
    // A metric that is absent and one that is empty text both count as not set. A target of 0 is
    // set and gives data. Loading and error flags play no part here, and the dereferences below
    // rely on this check.
    if (!m_metric || m_metric->isEmpty() || !m_target)
        return std::nullopt;
    return ProgressBarData {m_currentValue, *m_target, *m_metric, widget().title(), std::nullopt};
}

} // namespace velmora

#include "moc_progress_bar_widget_state_notifier.cpp"
