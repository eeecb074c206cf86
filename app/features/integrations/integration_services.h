#pragma once

#include "features/integrations/base_sync.h"
#include "features/integrations/registry_sync_shell.h"

#include <QUrl>

#include <functional>
#include <memory>

namespace velmora {

class ServiceRegistry;
class SyncReporter;

/// The tag the one sync function is registered under.
inline const QString kSyncFunctionTag = QStringLiteral("syncFunction");

/// What the integrations need of the window layer, which this layer does not link.
struct IntegrationWindowHooks
{
    /// Shows an error toast; called on the interface thread.
    RegistrySyncShell::ShowError showError;
    /// Shows a success or an information toast; called on the interface thread.
    RegistrySyncShell::ShowToast showSuccess;
    RegistrySyncShell::ShowToast showInfo;
    /// Opens an address in the user's browser; called on the interface thread; false when the
    /// system could not.
    std::function<bool(const QUrl &address)> openUrl;
};

/// The integrations' rows of the registry, in this order: the sync progress holder
/// (`SyncLoadingController`, which reads back the last-sync times); the `DeepLinkHandler`,
/// given the link this process was started with and fed by a registered `LocalLinkChannel`;
/// the `OAuthCoordinator` over the registered backend client (none without one); the URL
/// scheme's registration; and last the one `SyncFunction` under the tag "syncFunction".
/// Keeps what is registered already. Interface thread.
void registerIntegrationServices(ServiceRegistry &registry, IntegrationWindowHooks hooks);

/// The provider runs of Oura, Polar, Garmin, intervals.icu and Apple Health over the registry's
/// database, sample store and clients, looked up at each run. Apple Health reads through the
/// unavailable reader, as this host has no health store.
SyncProviders makeSyncProviders(ServiceRegistry &registry, std::shared_ptr<SyncReporter> reporter,
    std::shared_ptr<SyncShell> shell);

} // namespace velmora
