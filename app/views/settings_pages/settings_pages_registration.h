#pragma once

namespace velmora {

class ServiceRegistry;

/// Puts the settings page (6) and the tag settings page (8) into the main navigation, with the
/// lazily built SettingsTagsPageController and AdvancedSettingsController. The athlete pages
/// come from a SettingsPageHooks entry when one is registered.
void registerSettingsPages(ServiceRegistry &registry);

} // namespace velmora
