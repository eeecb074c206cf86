#pragma once

class QWidget;

namespace velmora {

class ServiceRegistry;

/// The scripts page's controller (built at its first lookup) and the page at
/// page::customScripts of the navigation.
void registerCustomScriptViews(ServiceRegistry &registry);
/// The scripts settings page; null without a script store.
QWidget *makeCustomScriptsSettingsPage(ServiceRegistry &registry, QWidget *parent);

} // namespace velmora
