/*
 * Copies the metric, result, date range and status of a query value controller and signals when
 * one of them differs. Construction looks the controller up, subscribes, then reads the starting
 * values.
 */
#include "views/widget_kinds/state/query_value_widget_state_notifier.h"

namespace velmora {

// The base is built first and takes the document, so the id has to come from this->widget() and
// not from the moved parameter.
QueryValueWidgetStateNotifier::QueryValueWidgetStateNotifier(
    ServiceRegistry &registry, VelmoraWidgetSpecV2 widget, QObject *parent)
    : WidgetStateNotifier(std::move(widget), parent),
      m_controller(getWidgetController<TextQueryWidgetController>(this->widget().id(), registry))
{
    auto *c = m_controller.get();
    using C = TextQueryWidgetController;
    subscribe(c, &C::isLoadingChanged, [this, c] { mirror(m_isLoading, c->isLoading()); });
    subscribe(c, &C::hasErrorChanged, [this, c] { mirror(m_hasError, c->hasError()); });
    subscribe(c, &C::errorMessageChanged, [this, c] { mirror(m_errorMessage, c->errorMessage()); });
    subscribe(c, &C::metricChanged, [this, c] { mirror(m_metric, c->metric()); });
    subscribe(c, &C::resultChanged, [this, c] { mirror(m_result, c->result()); });
    subscribe(c, &C::dateRangeChanged, [this, c] { mirror(m_dateRange, c->dateRange()); });
    // Read once by hand, since a signal sent before the subscription is not repeated.
    m_isLoading = c->isLoading();
    m_hasError = c->hasError();
    m_errorMessage = c->errorMessage();
    m_metric = c->metric();
    m_result = c->result();
    m_dateRange = c->dateRange();
}

} // namespace velmora

#include "moc_query_value_widget_state_notifier.cpp"
