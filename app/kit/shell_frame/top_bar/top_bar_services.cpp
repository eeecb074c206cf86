/*
 * Gathers the services the top bar works with from the registry into one shared bundle, whose
 * palette callback asks the registry again at each call.
 */
#include "core/foundation/common/sign_in_state.h"
#include "core/foundation/registry/service_registry.h"
#include "features/integrations/sync_loading_controller.h"
#include "kit/shell_frame/top_bar/desktop_window_top_bar.h"
#include "kit/shell_kit/navigation/command_palette_hook.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "stores/settings/settings_notifier.h"

#include <QApplication>

namespace velmora {

std::shared_ptr<DesktopWindowTopBarServices> topBarServicesFrom(ServiceRegistry &registry)
{
    auto services = std::make_shared<DesktopWindowTopBarServices>();
    services->theme = registry.tryFind<ThemeController>();
    services->sync = registry.tryFind<SyncLoadingController>();
    services->welcome.settings = registry.tryFind<SettingsNotifier>();
    services->welcome.signIn = registry.tryFind<SignInState>();
    // Pages framed outside the main navigation open the palette over the active window.
    ServiceRegistry *r = &registry;
    // The callback keeps a plain pointer, so the registry must outlive it. Looking the hook up
    // only when called also finds one registered after the bundle was made; with an empty open or
    // no active window nothing happens.
    services->openCommandPalette = [r] {
        if (auto hook = r->tryFind<CommandPaletteHook>(); hook && hook->open)
            if (QWidget *window = QApplication::activeWindow())
                hook->open(window, true);
    };
    return services;
}

} // namespace velmora
