#pragma once

namespace velmora {

class ServiceRegistry;

/// Fills the registry with every long-lived service, one subsystem after the other in a fixed
/// order (see the .cpp). It has no failure handling of its own: an exception ends it early, the
/// registrations made so far stay, and the application initialisation falls back to defaults.
void initializeDependencies(ServiceRegistry &registry);
void initializeDependencies();

} // namespace velmora
