/*
 * Builds the application's root widget on the shared ServiceRegistry and attaches the import
 * action to it. The overload without steps supplies StartupInitializationSteps and hands over to
 * the other.
 */
#include "app.h"

#include "core/registry/service_registry.h"
#include "features/training/details_view/manual_import/manual_import_window.h"
#include "navigation/velmora_app.h"
#include "startup_initialization_steps.h"

namespace velmora {

QWidget *createVelmoraRootWidget(QWidget *parent)
{
    return createVelmoraRootWidget(parent, std::make_shared<StartupInitializationSteps>());
}

QWidget *createVelmoraRootWidget(QWidget *parent, std::shared_ptr<AppInitializationSteps> steps)
{
    // The steps are moved out here, so they must not be read below.
    auto *app = new VelmoraApp(std::move(steps), ServiceRegistry::instance(), parent);
    // "Import Training File…" (Control/Command+I) is the main window's; menus place it.
    createImportTrainingFileAction(app, ServiceRegistry::instance());
    return app;
}

} // namespace velmora
