#pragma once

class QWidget;

namespace velmora {

class ServiceRegistry;

/// Registers the wide page's AthleteSettingsController, built on first use over the registry's
/// athlete settings holder and started (loading, following the holder) when first handed out.
void registerAthleteSettingsPageServices(ServiceRegistry &registry);

/// The two views the settings pages embed, over the registry's holder and controller.
QWidget *makeAthleteSettingsView(ServiceRegistry &registry, QWidget *parent);
QWidget *makeAthleteSettingsMobile(ServiceRegistry &registry, QWidget *parent);

} // namespace velmora
