/*
 * Collects the top bar's services from the registry in one pass, so one registered after the call
 * is missing from the bundle.
 */
#include "common/sign_in_state.h"
#include "common_components/top_bar/desktop_window_top_bar.h"
#include "core/registry/service_registry.h"
#include "integrations/sync_loading_controller.h"
#include "settings/settings_notifier.h"
#include "ui_library/theme/theme_controller.h"

namespace velmora {

std::shared_ptr<DesktopWindowTopBarServices> topBarServicesFrom(ServiceRegistry &registry)
{
    auto services = std::make_shared<DesktopWindowTopBarServices>();
    // A lookup that finds nothing leaves its field empty and the bundle is still returned, so test
    // each before use.
    services->theme = registry.tryFind<ThemeController>();
    services->sync = registry.tryFind<SyncLoadingController>();
    services->welcome.settings = registry.tryFind<SettingsNotifier>();
    services->welcome.signIn = registry.tryFind<SignInState>();
    return services;
}

} // namespace velmora
