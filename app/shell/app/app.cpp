#include "app.h"

#include "core/foundation/registry/service_registry.h"
#include "shell/navigation/velmora_app.h"
#include "startup_initialization_steps.h"
#include "views/session_details/manual_import/manual_import_window.h"

namespace velmora {

QWidget *createVelmoraRootWidget(QWidget *parent)
{
    return createVelmoraRootWidget(parent, std::make_shared<StartupInitializationSteps>());
}

QWidget *createVelmoraRootWidget(QWidget *parent, std::shared_ptr<AppInitializationSteps> steps)
{
    auto *app = new VelmoraApp(std::move(steps), ServiceRegistry::instance(), parent);
    // "Import Training File…" (Control/Command+I) is the main window's; menus place it.
    createImportTrainingFileAction(app, ServiceRegistry::instance());
    return app;
}

} // namespace velmora
