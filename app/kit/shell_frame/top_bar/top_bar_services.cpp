#include "core/foundation/common/sign_in_state.h"
#include "core/foundation/registry/service_registry.h"
#include "features/integrations/sync_loading_controller.h"
#include "kit/shell_frame/top_bar/desktop_window_top_bar.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "stores/settings/settings_notifier.h"

namespace velmora {

std::shared_ptr<DesktopWindowTopBarServices> topBarServicesFrom(ServiceRegistry &registry)
{
    auto services = std::make_shared<DesktopWindowTopBarServices>();
    services->theme = registry.tryFind<ThemeController>();
    services->sync = registry.tryFind<SyncLoadingController>();
    services->welcome.settings = registry.tryFind<SettingsNotifier>();
    services->welcome.signIn = registry.tryFind<SignInState>();
    return services;
}

} // namespace velmora
