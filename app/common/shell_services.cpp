/*
 * Puts one shared ChartHoverBus into the given registry, where other code can find it.
 */
#include "common/shell_services.h"

#include "common/charts/chart_hover_bus.h"
#include "core/registry/service_registry.h"

namespace velmora {

void registerShellServices(ServiceRegistry &registry)
{
    registry.put(std::make_shared<ChartHoverBus>());
}

} // namespace velmora
