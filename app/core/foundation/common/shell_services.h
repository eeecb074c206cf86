#pragma once

namespace velmora {

class ServiceRegistry;

/// The shell's own long-lived services, registered first by initializeDependencies: the chart
/// hover bus (eager, empty).
void registerShellServices(ServiceRegistry &registry);

} // namespace velmora
