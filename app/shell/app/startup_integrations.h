#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

class ServiceRegistry;
struct IntegrationWindowHooks;

/// The window's side of the integrations: error toasts through the main window's toaster (none
/// while no window shows), addresses opened in the system's browser.
IntegrationWindowHooks integrationWindowHooks(ServiceRegistry &registry);

/// At the program's start: when the arguments carry a "velmora:" link and another process of
/// this user listens on serverName, hands the link over and returns true; this process then
/// ends without a window. Blocks for at most a second, before any window exists.
bool forwardStartLinkToRunningInstance(const QStringList &arguments, const QString &serverName);

/// For the main window: listens on serverName for the links of later processes, takes the
/// system's open-link events, and registers the channel so that the deep-link handler receives
/// them. Nothing for a sub-window. Interface thread, before start-up; a name another process
/// holds leaves the channel deaf (logged).
void startReceivingDeepLinks(
    ServiceRegistry &registry, const QStringList &arguments, const QString &serverName);

} // namespace velmora
