/*
 * Connects the service registry to the two athlete pages. The wide page gets a controller that the
 * registry builds lazily over the settings holder, while the compact page takes the holder
 * directly.
 */
#include "views/athlete_settings/athlete/athlete_settings_page_services.h"

#include "core/foundation/registry/service_registry.h"
#include "stores/settings/providers/athlete_settings_notifier.h"
#include "views/athlete_settings/athlete/athlete_settings_mobile.h"
#include "views/athlete_settings/athlete/athlete_settings_view.h"
#include "views/athlete_settings/controllers/athlete_settings_controller.h"

namespace velmora {

void registerAthleteSettingsPageServices(ServiceRegistry &registry)
{
    // The factory keeps a reference to the registry and looks the holder up only when it runs.
    registry.lazyPut<AthleteSettingsController>([&registry] {
        return std::make_shared<AthleteSettingsController>(
            registry.tryFind<AthleteSettingsNotifier>());
    });
}

QWidget *makeAthleteSettingsView(ServiceRegistry &registry, QWidget *parent)
{
    // Must come before the find below, which asks for the controller registered here.
    registerAthleteSettingsPageServices(registry);
    return new AthleteSettingsView(registry.find<AthleteSettingsController>(), parent);
}

QWidget *makeAthleteSettingsMobile(ServiceRegistry &registry, QWidget *parent)
{
    return new AthleteSettingsMobile(registry.tryFind<AthleteSettingsNotifier>(), parent);
}

} // namespace velmora
