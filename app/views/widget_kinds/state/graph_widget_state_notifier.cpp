/*
 * Keeps a copy of a chart controller's state and emits one change signal when a copied value
 * differs. The constructor finds the controller by tag, subscribes to its property signals, then
 * takes over the current values; from there on updates arrive through the subscriptions.
 */
#include "views/widget_kinds/state/graph_widget_state_notifier.h"

namespace velmora {

GraphWidgetStateNotifier::GraphWidgetStateNotifier(
    ServiceRegistry &registry, VelmoraWidgetSpecV2 widget, QString tag, QObject *parent)
    : WidgetStateNotifier(std::move(widget), parent),
      m_controller(getWidgetController<GraphWithDataQueryController>(tag, registry))
{
    // The slots capture this raw pointer, not the shared one: a connection holding a share of its
    // own sender would keep the controller alive until it was cut.
    auto *c = m_controller.get();
    using C = GraphWithDataQueryController;
    subscribe(c, &C::isLoadingChanged, [this, c] { mirror(m_isLoading, c->isLoading()); });
    subscribe(c, &C::hasDataChanged, [this, c] { mirror(m_hasData, c->hasData()); });
    subscribe(c, &C::hasErrorChanged, [this, c] { mirror(m_hasError, c->hasError()); });
    subscribe(c, &C::errorMessageChanged, [this, c] { mirror(m_errorMessage, c->errorMessage()); });
    subscribe(c, &C::graphConfigurationChanged,
        [this, c] { mirror(m_configuration, c->graphConfiguration()); });
    subscribe(c, &C::variablesWithDataChanged,
        [this, c] { mirror(m_variables, c->variablesWithData()); });
    subscribe(c, &C::dateRangeChanged, [this, c] { mirror(m_dateRange, c->dateRange()); });
    subscribe(c, &C::correlationStateChanged,
        [this, c] { mirror(m_correlation, c->correlationState()); });
    // Plain assignments instead of mirror, as nobody can be connected to changed() during
    // construction. Without them the defaults would stay until each property's next signal.
    m_isLoading = c->isLoading();
    m_hasData = c->hasData();
    m_hasError = c->hasError();
    m_errorMessage = c->errorMessage();
    m_configuration = c->graphConfiguration();
    m_variables = c->variablesWithData();
    m_dateRange = c->dateRange();
    m_correlation = c->correlationState();
}

} // namespace velmora

#include "moc_graph_widget_state_notifier.cpp"
