#include "app.h"

#include "core/foundation/registry/service_registry.h"
#include "kit/shell_kit/navigation/command_palette_hook.h"
#include "kit/shell_kit/navigation/velmora_destination.h"
#include "shell/navigation/main_navigation_controller.h"
#include "shell/navigation/velmora_app.h"
#include "startup_initialization_steps.h"
#include "views/commands/global_menu_actions.h"
#include "views/session_details/manual_import/manual_import_window.h"

#include <QLayout>
#include <QMenuBar>
#include <QPointer>

namespace velmora {

namespace {

// The menu items and the hot keys act through one coordinator over this window.
std::shared_ptr<GlobalMenuActionCoordinator> registerMenuActions(
    ServiceRegistry &registry, QWidget *root)
{
    ServiceRegistry *r = &registry;
    QPointer<QWidget> window(root);
    GlobalMenuActionCoordinator::Hooks hooks;
    hooks.rootContext = [window]() -> QWidget * { return window.data(); };
    hooks.importTrainingFile = [r](QWidget *context) { startManualImport(context, *r); };
    hooks.openSettings = [r] {
        if (auto navigation = r->tryFind<MainNavigationController>())
            navigation->handleScreenChanged(page::settings);
    };
    hooks.openCommandPalette = [r](QWidget *context) {
        if (auto hook = r->tryFind<CommandPaletteHook>(); hook && hook->open)
            hook->open(context, false);
    };
    hooks.refreshDashboard = [r] {
        if (auto navigation = r->tryFind<MainNavigationController>())
            navigation->runDashboardRefreshAction();
    };
    hooks.canRefreshDashboard = [r] {
        auto navigation = r->tryFind<MainNavigationController>();
        return navigation && navigation->selectedIndex() == page::home
            && !navigation->isDashboardRefreshRunning();
    };
    // As the window's own close: the same close event, so whatever the window does on closing
    // (the stores written and closed) happens once, the same way.
    hooks.quit = [](QWidget *context) { context->window()->close(); };
    registry.remove<GlobalMenuActionCoordinator>();
    return registry.put(std::make_shared<GlobalMenuActionCoordinator>(std::move(hooks)));
}

} // namespace

QWidget *createVelmoraRootWidget(QWidget *parent)
{
    return createVelmoraRootWidget(parent, std::make_shared<StartupInitializationSteps>());
}

QWidget *createVelmoraRootWidget(QWidget *parent, std::shared_ptr<AppInitializationSteps> steps)
{
    ServiceRegistry &registry = ServiceRegistry::instance();
    auto *app = new VelmoraApp(std::move(steps), registry, parent);
    // "Import Training File…" (Control/Command+I) is the main window's; the File menu places it.
    QAction *import = createImportTrainingFileAction(app, registry);
    // On Linux the menus sit in a bar at the top of the window (exported where the desktop has
    // a global menu); only the menus with the application's own items are there.
    QMenuBar *bar = createVelmoraMenuBar(app, registerMenuActions(registry, app), import);
    app->layout()->setMenuBar(bar);
    return app;
}

} // namespace velmora
