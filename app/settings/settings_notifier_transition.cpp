// The settings holder's switch of the storage location to iCloud Drive.

#include "settings/settings_notifier.h"
#include "settings/storage_transition_coordinator.h"
#include "settings/velmora_directories.h"

namespace velmora {
namespace {

// Without a context the English text is used. Both texts are decoded as UTF-8, which the Finnish
// letters need.
QString pick(SettingsContext *context, const char *english, const char *finnish)
{
    return QString::fromUtf8(context && context->isFinnish() ? finnish : english);
}

} // namespace

// Builds a coordinator for a single switch, with the merge service from the supplied factory or,
// when there is no factory, a default one.
std::unique_ptr<StorageTransitionCoordinator> SettingsNotifier::makeCoordinator() const
{
    auto merge = m_services.makeMergeService
        ? m_services.makeMergeService()
        : std::make_shared<StorageTransitionConfigMergeService>();
    // The lambdas capture this local instead of the notifier, so resolving a directory does not go
    // through it.
    auto directories = m_directories;
    return std::make_unique<StorageTransitionCoordinator>(
        m_services.backup, std::move(merge),
        [directories](const SettingsModel &settings) {
            return directories->resolveSettingsDirectory(settings);
        },
        [directories] { return directories->resolveICloudSettingsDirectory(); }, m_logger);
}

// Checks availability, analyses the switch, asks the user and runs the chosen handler. The
// settings are changed only at the end of a handler, in persistStorageTransitionSettings, so each
// earlier return leaves the storage location as it was.
void SettingsNotifier::useICloudDrive(SettingsContext *context)
{
    if (m_settings.storageLocation == StorageLocation::iCloudDrive)
        return;
    const auto fail = [&](const QString &error) {
        m_logger.error(QStringLiteral("Error setting iCloud Drive: ") + error);
        report(context, QStringLiteral("Error"),
            QStringLiteral("Failed to enable iCloud Drive: ") + error, SnackbarType::error);
    };
    // A missing backup service counts as iCloud being unavailable. The check comes before the
    // coordinator is made, because the coordinator is given that service.
    if (!m_services.backup || !m_services.backup->isICloudAvailable()) {
        report(context, QStringLiteral("iCloud Not Available"),
            QStringLiteral("iCloud is not available on this device. Please enable iCloud Drive "
                           "in System Settings."),
            SnackbarType::error);
        return;
    }
    const auto coordinator = makeCoordinator();
    auto analysis = coordinator->analyzeSwitchToICloud(m_settings);
    if (analysis.isFailure())
        return fail(analysis.error().message);

    // With no view there is nobody to ask, and the switch ends as decideLater without changes.
    const StorageTransitionAction action = context
        ? context->chooseStorageTransitionAction(analysis.value())
        : StorageTransitionAction::decideLater;
    m_logger.info(QStringLiteral("Storage transition action selected: ") + toText(action));
    VoidResult outcome;
    switch (action) {
    case StorageTransitionAction::decideLater:
        m_logger.info(QStringLiteral("Storage transition cancelled by user"));
        return;
    case StorageTransitionAction::useLocalAndUpload:
        outcome = handleUseLocalAndUploadTransition(context, *coordinator);
        break;
    case StorageTransitionAction::restoreFromICloud:
        outcome = handleRestoreFromICloudTransition(context, *coordinator);
        break;
    }
    // The handlers return their errors without a snackbar, so that a failure is logged and shown
    // once, here.
    if (outcome.isFailure())
        fail(outcome.error().message);
}

// The order is merge, upload, then settings. An error in either of the first two returns before
// the settings are touched, but a finished merge is not undone when the upload fails.
VoidResult SettingsNotifier::handleUseLocalAndUploadTransition(
    SettingsContext *context, const StorageTransitionCoordinator &coordinator)
{
    report(context, pick(context, "Preparing iCloud Drive", "Valmistellaan iCloud Drivea"),
        pick(context, "Merging local configuration and uploading the current database to iCloud.",
            "Yhdistetään paikalliset asetustiedostot ja ladataan nykyinen tietokanta iCloudiin."),
        SnackbarType::info);
    auto merged = coordinator.mergeLocalConfigIntoICloud(m_settings);
    if (merged.isFailure())
        return merged.error();
    m_logger.info(QStringLiteral("Local config merged into iCloud before upload: conflicts=%1")
                      .arg(merged.value().totalConflictCount()));
    auto uploaded = coordinator.backupLocalDatabaseToICloud();
    if (uploaded.isFailure())
        return uploaded.error();
    // A successful result holding false means that the upload did not happen. It has its own
    // message here, and returning success keeps the caller from adding a second error snackbar.
    if (!uploaded.value()) {
        report(context, pick(context, "iCloud Transition Failed", "iCloud-siirtymä epäonnistui"),
            pick(context,
                "The current database could not be uploaded to iCloud. Storage settings were "
                "not changed.",
                "Nykyistä tietokantaa ei voitu ladata iCloudiin. Tallennusasetuksia ei muutettu."),
            SnackbarType::error);
        return {};
    }
    SettingsModelChanges changes;
    changes.lastICloudBackup = m_clock.now();
    // m_settings still holds the old location here. The iCloud settings are derived from it and
    // the backup time is laid over them.
    return persistStorageTransitionSettings(
        StorageTransitionCoordinator::iCloudSettings(m_settings).copyWith(changes), context,
        pick(context, "iCloud Drive Enabled", "iCloud Drive käytössä"),
        pick(context,
            "Local configuration was merged into iCloud and the current database was uploaded. "
            "Restart the app to finish switching storage.",
            "Paikalliset asetustiedostot yhdistettiin iCloudiin ja nykyinen tietokanta ladattiin "
            "sinne. Käynnistä sovellus uudelleen viimeistelläksesi vaihdon."),
        true);
}

// The storage setting changes only once the restore has completed, as the dialog promises: a
// cancelled or failed restore leaves this machine on its old location with nothing to revert.
VoidResult SettingsNotifier::handleRestoreFromICloudTransition(
    SettingsContext *context, const StorageTransitionCoordinator &coordinator)
{
    // The merge and the final settings both start from this copy, even if m_settings changes while
    // the restore dialog is open.
    const SettingsModel previous = m_settings;
    auto merged = coordinator.mergeLocalConfigIntoICloud(previous);
    // Unlike in the upload path, a failed merge is only logged, and the restore is still offered.
    if (merged.isFailure())
        m_logger.error(QStringLiteral("Config merge into iCloud before restore failed"),
            merged.error().message);
    else
        m_logger.info(QStringLiteral("Local config merged into iCloud before restore: conflicts=%1")
                          .arg(merged.value().totalConflictCount()));

    // Without a context no dialog can be shown, which counts as not restored.
    const bool restored = context && context->showRestoreDialog();
    if (!restored) {
        m_logger.info(QStringLiteral("Storage transition restore cancelled or failed, storage "
                                     "settings unchanged"));
        return {};
    }
    SettingsModelChanges changes;
    changes.lastICloudRestore = m_clock.now();
    // The title and message are empty because the last argument turns the success snackbar off.
    return persistStorageTransitionSettings(
        StorageTransitionCoordinator::iCloudSettings(previous).copyWith(changes), context, {}, {},
        false);
}

// Shared last step of both handlers. It saves first and then updates the state in memory, so a
// failed save returns with m_settings, the paths and the restart flag unchanged.
VoidResult SettingsNotifier::persistStorageTransitionSettings(const SettingsModel &settings,
    SettingsContext *context, const QString &title, const QString &message,
    bool showSuccessSnackbar)
{
    // Normalised before the save, so that the repository and m_settings receive the same values.
    const SettingsModel normalized = settings.normalizedCloudLocationSettings();
    if (auto saved = m_repository->saveSettings(normalized); saved.isFailure())
        return saved;
    m_settings = normalized;
    computeAppDirectory();
    computeSettingsDirectory();
    loadDatabasePath();
    m_needsRestart = true;
    // Emitted after the directories, the database path and the restart flag are updated, so
    // directly connected slots see the finished state.
    Q_EMIT changed();
    if (showSuccessSnackbar)
        report(context, title, message, SnackbarType::success);
    return {};
}

} // namespace velmora
