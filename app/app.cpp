#include "app.h"

#include "core/registry/service_registry.h"
#include "navigation/velmora_app.h"
#include "startup_initialization_steps.h"

namespace velmora {

QWidget *createVelmoraRootWidget(QWidget *parent)
{
    return new VelmoraApp(
        std::make_shared<StartupInitializationSteps>(), ServiceRegistry::instance(), parent);
}

} // namespace velmora
