#pragma once

#include <memory>

namespace velmora {

class AppUpdateService;
class ServiceRegistry;
struct SettingsNotifierServices;

/// Builds the update service on the registered backend client and preferences, registers it
/// and schedules its checks. Main window only.
std::shared_ptr<AppUpdateService> registerAppUpdateService(ServiceRegistry &registry);

/// Hands the settings holder the update service's check and switch; without a registered
/// service the switch falls back to the stored preference and a check reports failure.
void addUpdateSettingsServices(SettingsNotifierServices &services, ServiceRegistry &registry);

} // namespace velmora
