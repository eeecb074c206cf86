#pragma once

namespace velmora {

class ServiceRegistry;

/// Row 3: the template and planned-session file stores on the settings directory, their use
/// cases, the planning settings and the HTTP API's view of the stores.
void registerPlanningStores(ServiceRegistry &registry);
/// Row 4: the session links over the relational store and the linking service.
void registerSessionLinkingServices(ServiceRegistry &registry);

} // namespace velmora
