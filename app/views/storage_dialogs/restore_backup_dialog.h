#pragma once

#include "core/foundation/types/backup_enums.h"
#include "kit/ui_kit/dialog/velmora_dialog.h"
#include "views/storage_dialogs/backup_restore_helper.h"

#include <QObject>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;

namespace velmora {

class BackgroundWork;
class ICloudBackupService;
class ToastTimer;
class VelmoraProgressIndicator;

/// Ends the process with exit code 0 through the application's orderly quit: the event loop
/// returns and start-up's shutdown closes the stores.
void quitApplicationAfterRestore();

/// What the restore dialogs work with.
struct RestoreDialogServices
{
    std::shared_ptr<ICloudBackupService> backups;
    /// Called once after a restore, at "Close App" or when the 3 s have passed.
    std::function<void()> quit = quitApplicationAfterRestore;
    /// The 3 s timer of the success step; the interface thread's timer when empty.
    std::function<std::unique_ptr<ToastTimer>()> makeTimer;
    /// The shared owner when null.
    BackgroundWork *work = nullptr;
};

inline constexpr int kRestoreExitDelayMs = 3000;

/// The state of the desktop dialog's body.
class RestoreBackupState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isRestoring READ isRestoring NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
public:
    using QObject::QObject;
    bool isRestoring() const { return m_isRestoring; }
    const QString &errorMessage() const { return m_errorMessage; }
    void setRestoring(bool restoring, const QString &errorMessage);

Q_SIGNALS:
    void changed();

private:
    bool m_isRestoring = false;
    QString m_errorMessage;
};

/// The desktop dialog's body: the backup's card, the error box and the two actions.
class RestoreBackupDialogContent : public QWidget
{
    Q_OBJECT
public:
    RestoreBackupDialogContent(BackupLocation location, std::shared_ptr<BackupRestoreHelper> helper,
        UnifiedBackupMetadata backup, RestoreDialogServices services, DialogCloser<bool> close,
        QWidget *parent = nullptr);

    RestoreBackupState *state() const { return m_state; }
    QSize sizeHint() const override;

private:
    void restoreBackup();
    void onRestored(const Result<bool> &result, RestoreRefusal cause);
    void refresh();

    std::shared_ptr<BackupRestoreHelper> m_helper;
    UnifiedBackupMetadata m_backup;
    RestoreDialogServices m_services;
    DialogCloser<bool> m_close;
    RestoreBackupState *m_state;
    QWidget *m_errorBox;
    QLabel *m_errorLabel;
    QWidget *m_cancel;
    QWidget *m_restore;
    VelmoraProgressIndicator *m_progress;
};

/// Restores the newest backup of a location on the desktop: true after a restore (the process
/// then ends), false without a backup or once the context is gone, none when cancelled.
class RestoreBackupDialog
{
public:
    static void show(QWidget *context, BackupLocation location, RestoreDialogServices services,
        DialogDone<bool> done);
};

/// The compact sequence of confirmation, progress and result alerts: true after a restore.
class RestoreBackupDialogMobile
{
public:
    static void show(QWidget *context, BackupLocation location, RestoreDialogServices services,
        std::function<void(bool)> done);
};

/// The success step: the "Restore Complete" dialog, and the quit at "Close App" or after 3 s.
void showRestoreSuccessAndExit(QWidget *context, const RestoreDialogServices &services);

} // namespace velmora
