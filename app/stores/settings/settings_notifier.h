#pragma once

#include "core/foundation/logger.h"
#include "core/foundation/types/clock.h"
#include "stores/settings/abstract_settings_repository.h"
#include "stores/settings/settings_context.h"
#include "stores/settings/storage_transition_config_merge_service.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velmora {

class StorageTransitionCoordinator;
class VelmoraDirectories;

/// What the settings holder uses of other areas; any of them may be missing.
struct SettingsNotifierServices
{
    std::shared_ptr<ICloudBackupAccess> backup;
    std::function<VoidResult()> checkForUpdates;
    /// Stores the update switch; called on a worker (the preferences' lane).
    std::function<VoidResult(bool enabled)> setAutoCheckEnabled;
    /// The update service follows a stored switch (its timers); on the interface thread.
    std::function<void(bool enabled)> followAutoCheckEnabled;
    std::function<bool()> isAutoCheckEnabled;
    /// Hands a date pattern to the theme holder, which stores it on a worker; done gets the
    /// answer on the interface thread.
    std::function<void(const QString &pattern, std::function<void(VoidResult)> done)>
        updateDateFormat;
    /// A fresh merge service for each switch to iCloud Drive.
    std::function<std::shared_ptr<StorageTransitionConfigMergeService>()> makeMergeService;
    /// The relational database file name; "beta-velmora.sqlite" when empty.
    QString databaseFileName;
};

/// The record's save on a worker: an exception of the store is its failure.
VoidResult storeSettings(AbstractSettingsRepository &repository, const SettingsModel &settings);

/// The settings holder that every view and service reads; its operations change the settings,
/// save them and report to the view. Lives on the interface thread.
class SettingsNotifier : public QObject
{
    Q_OBJECT

public:
    SettingsNotifier(SettingsModel settings, std::shared_ptr<AbstractSettingsRepository> repository,
        std::shared_ptr<VelmoraDirectories> directories, SettingsNotifierServices services = {},
        const Clock &clock = Clock::system(), Logger &logger = getLogger("settings"),
        QObject *parent = nullptr);
    ~SettingsNotifier() override;

    const SettingsModel &settings() const { return m_settings; }
    const std::optional<QString> &appDirectory() const { return m_appDirectory; }
    const QString &databasePath() const { return m_databasePath; }
    bool isBackingUp() const { return m_isBackingUp; }
    /// True from the confirmed delete of the account until the backend's answer.
    bool isDeletingAccount() const { return m_isDeletingAccount; }
    const QString &backupStatus() const { return m_backupStatus; }
    bool needsRestart() const { return m_needsRestart; }
    bool autoCheckUpdates() const { return m_autoCheckUpdates; }
    bool isCheckingUpdates() const { return m_isCheckingUpdates; }
    /// True from a switch to iCloud Drive until it has ended (done, cancelled or failed).
    bool isSwitchingStorage() const { return m_isSwitchingStorage; }

    /// In memory only; the next save stores it.
    void updateSettings(const SettingsModel &settings);
    /// Stores the record; on a failed store the holder keeps the previous record and the view
    /// is told "Failed to save settings: <error>".
    VoidResult saveSettings(const SettingsModel &settings, SettingsContext *context);
    /// The same save with the store (and secure storage, which may wait on the keychain) on a
    /// worker, for views; reports as saveSettings does and then calls done (optional) once with
    /// the result. Saves land in the order they were asked, and before the program ends.
    void saveSettingsInBackground(const SettingsModel &settings, SettingsContext *context,
        std::function<void(VoidResult)> done = {});
    void computeAppDirectory();
    void computeSettingsDirectory();
    void loadDatabasePath();
    void loadAutoUpdatePreference();

    /// Links the sign-in holder: its changed() signal is passed on; deleteSelf deletes the
    /// signed-in account.
    void setAuthNotifier(QObject *auth, std::function<VoidResult()> deleteSelf);
    /// Backs up on a worker; isBackingUp and backupStatus follow it. Ignored while one runs.
    void performManualBackup(SettingsContext *context);
    void setAiFeaturesEnabled(bool enabled, SettingsContext *context);
    void updateBackupFrequency(ICloudBackupFrequency frequency, SettingsContext *context);
    void updateDateFormat(const QString &pattern, SettingsContext *context);
    void checkForUpdatesNow(SettingsContext *context);
    void toggleAutoCheckUpdates(bool enabled, SettingsContext *context);
    void useDefaultDirectory();
    /// The switch of the storage location to iCloud Drive: the analysis, merge and upload run on
    /// a worker, the dialogs answer through their callbacks; isSwitchingStorage follows it.
    /// Ignored while a switch runs.
    void useICloudDrive(SettingsContext *context);
    void deleteAccount(SettingsContext *context);
    void dispose();

Q_SIGNALS:
    void changed();

private:
    void report(SettingsContext *context, const QString &title, const QString &message,
        SnackbarType type) const;
    /// What follows a store's answer to a save: the holder's record, the notification, the report.
    VoidResult applySaved(
        const SettingsModel &normalized, VoidResult saved, SettingsContext *context);
    /// Stores the switched record on the settings lane; once stored the holder follows it and
    /// needs a restart, and done gets the store's answer.
    void persistStorageTransitionSettings(const SettingsModel &settings,
        const SettingsContextRef &view, const QString &title, const QString &message,
        bool showSuccessSnackbar, std::function<void(VoidResult)> done);
    void handleTransitionAction(const SettingsContextRef &view,
        std::shared_ptr<StorageTransitionCoordinator> coordinator, StorageTransitionAction action);
    void handleUseLocalAndUploadTransition(
        const SettingsContextRef &view, std::shared_ptr<StorageTransitionCoordinator> coordinator);
    void handleRestoreFromICloudTransition(
        const SettingsContextRef &view, std::shared_ptr<StorageTransitionCoordinator> coordinator);
    /// Ends the switch; with an error, logs and reports it.
    void finishStorageSwitch(const SettingsContextRef &view, const std::optional<QString> &error);
    void finishPersistedSwitch(const SettingsContextRef &view, const VoidResult &persisted);
    void followAutoCheckSwitch(bool enabled, const VoidResult &stored, SettingsContext *context);
    std::shared_ptr<StorageTransitionCoordinator> makeCoordinator() const;

    std::shared_ptr<AbstractSettingsRepository> m_repository;
    std::shared_ptr<VelmoraDirectories> m_directories;
    SettingsNotifierServices m_services;
    const Clock &m_clock;
    Logger &m_logger;

    SettingsModel m_settings;
    std::optional<QString> m_appDirectory;
    QString m_databasePath;
    bool m_isBackingUp = false;
    bool m_isDeletingAccount = false;
    QString m_backupStatus;
    bool m_needsRestart = false;
    bool m_autoCheckUpdates = false;
    bool m_isCheckingUpdates = false;
    bool m_isSwitchingStorage = false;
    // One stream of background requests each, so a backup never makes a switch's answer stale.
    QObject *m_backupRequests;
    QObject *m_transitionRequests;
    // The account deletion waits on the backend; it runs on a worker of its own stream.
    QObject *m_accountRequests;
    // Background saves run one at a time, in order, so an older save never lands last.
    QPointer<QObject> m_auth;
    std::function<VoidResult()> m_deleteSelf;
    QMetaObject::Connection m_authConnection;
};

} // namespace velmora
