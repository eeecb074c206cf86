#include "app.h"

#include "core/registry/service_registry.h"
#include "navigation/app_initialization.h"
#include "navigation/velmora_app.h"

namespace velmora {

QWidget *createVelmoraRootWidget(QWidget *parent)
{
    // Subsystems replace the steps of AppInitializationSteps as they land.
    return new VelmoraApp(std::make_shared<AppInitializationSteps>(), ServiceRegistry::instance(),
                          parent);
}

} // namespace velmora
