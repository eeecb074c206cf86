/*
 * Creates the chart hover bus at once and hands the registry a shared pointer to it.
 */
#include "core/foundation/common/shell_services.h"

#include "core/foundation/common/charts/chart_hover_bus.h"
#include "core/foundation/registry/service_registry.h"

namespace velmora {

void registerShellServices(ServiceRegistry &registry)
{
    registry.put(std::make_shared<ChartHoverBus>());
}

} // namespace velmora
