#pragma once

#include "core/foundation/logger.h"
#include "features/integrations/base_sync.h"

#include <QObject>

#include <functional>
#include <memory>

namespace velmora {

class ServiceRegistry;

/// The sync function's window side over the registry. The calls come from workers: the
/// settings are read on the settings holder's thread while the worker waits, the snackbar and
/// the new backup time are posted to the interface thread. Without a settings holder the
/// settings read nothing (so no backup is made); without a window the snackbar is dropped.
/// Made on the interface thread.
class RegistrySyncShell final : public SyncShell
{
public:
    /// Shows a toast; called on the interface thread.
    using ShowError = std::function<void(const QString &title, const QString &message)>;
    using ShowToast = ShowError;

    RegistrySyncShell(ServiceRegistry &registry, ShowError showError,
        Logger &logger = getLogger("integrations"), ShowToast showSuccess = {},
        ShowToast showInfo = {});
    ~RegistrySyncShell() override;

    void showErrorSnackbar(const QString &title, const QString &message) override;
    void showSuccessSnackbar(const QString &title, const QString &message) override;
    void showInfoSnackbar(const QString &title, const QString &message) override;
    std::optional<SettingsModel> currentSettings() override;
    /// The iCloud backup service's set of both stores; false when none is registered.
    bool backupDatabases() override;
    void recordICloudBackup(const DateTime &at) override;

private:
    void post(const ShowToast &show, const QString &title, const QString &message);

    ServiceRegistry &m_registry;
    ShowError m_showError;
    ShowToast m_showSuccess;
    ShowToast m_showInfo;
    Logger &m_log;
    // Lives on the interface thread; posted calls run there, and not after the shell is gone.
    std::unique_ptr<QObject> m_context;
};

} // namespace velmora
