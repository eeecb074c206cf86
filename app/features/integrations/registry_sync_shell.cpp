/*
 * Lets sync code on a worker thread reach the window and the settings without touching either from
 * the wrong thread. Toasts go through post() to the thread of m_context, and settings are read and
 * changed on the thread of their notifier. Reading waits for an answer, while toasts and the
 * backup time are queued and return at once. Services are looked up in the registry at each call,
 * so a missing one leads to a fallback result.
 */
#include "features/integrations/registry_sync_shell.h"

#include "core/foundation/common/run_on_owner_thread.h"
#include "core/foundation/registry/service_registry.h"
#include "stores/samples/icloud_backup/icloud_backup_service.h"
#include "stores/settings/settings_notifier.h"

#include <QThread>

namespace velmora {

// m_context belongs to the thread that runs this constructor, which decides where the toasts
// appear.
RegistrySyncShell::RegistrySyncShell(ServiceRegistry &registry, ShowError showError, Logger &logger,
    ShowToast showSuccess, ShowToast showInfo)
    : m_registry(registry), m_showError(std::move(showError)),
      m_showSuccess(std::move(showSuccess)), m_showInfo(std::move(showInfo)), m_log(logger),
      m_context(std::make_unique<QObject>())
{
}

RegistrySyncShell::~RegistrySyncShell() = default;

// The callback and texts are copied into the queued call, so the caller's own may be gone by the
// time it runs. An empty callback is tested there, since calling one would throw.
void RegistrySyncShell::post(const ShowToast &show, const QString &title, const QString &message)
{
    QMetaObject::invokeMethod(
        m_context.get(),
        [show, title, message] {
            if (show)
                show(title, message);
        },
        Qt::QueuedConnection);
}

void RegistrySyncShell::showErrorSnackbar(const QString &title, const QString &message)
{
    post(m_showError, title, message);
}

void RegistrySyncShell::showSuccessSnackbar(const QString &title, const QString &message)
{
    post(m_showSuccess, title, message);
}

void RegistrySyncShell::showInfoSnackbar(const QString &title, const QString &message)
{
    post(m_showInfo, title, message);
}

std::optional<SettingsModel> RegistrySyncShell::currentSettings()
{
    auto notifier = m_registry.tryFind<SettingsNotifier>();
    if (!notifier)
        return std::nullopt;
    // On the holder's own thread the settings can be read directly, with no posting or waiting.
    if (QThread::currentThread() == notifier->thread())
        return notifier->settings();
    // The holder is touched only on its own thread; the worker waits there for a copy.
    auto copy = std::make_shared<std::optional<SettingsModel>>();
    try {
        // The posted call runs only while the holder lives, so it holds no reference of its own.
        SettingsNotifier *holder = notifier.get();
        // The result slot is shared, so the posted call still has somewhere to write if the wait
        // ends with an exception. The copy must be stored before done() releases the worker.
        runOnOwnerThreadAndWait(holder, [holder, copy](std::function<void()> done) {
            *copy = holder->settings();
            done();
        });
    } catch (const std::exception &e) {
        m_log.warning(
            QStringLiteral("Settings not readable after sync"), QString::fromUtf8(e.what()));
        return std::nullopt;
    }
    return *copy;
}

bool RegistrySyncShell::backupDatabases()
{
    auto backups = m_registry.tryFind<ICloudBackupService>();
    if (!backups) {
        m_log.info(QStringLiteral("iCloud is not available, skipping backup"));
        return false;
    }
    return backups->backupDatabaseToiCloud();
}

void RegistrySyncShell::recordICloudBackup(const DateTime &at)
{
    auto notifier = m_registry.tryFind<SettingsNotifier>();
    if (!notifier)
        return;
    SettingsNotifier *holder = notifier.get();
    // Reading and updating happen in one call on the holder's thread, so the change builds on the
    // settings as they are then, not on an older copy from the worker.
    QMetaObject::invokeMethod(
        holder,
        [holder, at] {
            SettingsModelChanges changes;
            changes.lastICloudBackup = at;
            holder->updateSettings(holder->settings().copyWith(changes));
        },
        Qt::QueuedConnection);
}

} // namespace velmora
