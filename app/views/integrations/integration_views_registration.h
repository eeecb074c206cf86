#pragma once

#include <functional>

class QWidget;

namespace velmora {

class AvailableIntegration;
class ServiceRegistry;

/// Registers the integrations page's controller, one page controller per integration (Oura and
/// Polar by type, Garmin and intervals.icu under their source keys, beside those areas' own
/// controllers) and the integrations page of the main navigation. Keeps what is registered
/// already. Interface thread.
void registerIntegrationViews(ServiceRegistry &registry);

/// The page of an integration over the registered controllers, as the integrations page opens
/// it; null for the application's own data.
QWidget *makeIntegrationInfoPage(ServiceRegistry &registry, const AvailableIntegration &integration,
    std::function<void()> onClose, QWidget *parent);

/// The integrations page over the registered controllers.
QWidget *makeIntegrationsPage(ServiceRegistry &registry, QWidget *parent);

} // namespace velmora
