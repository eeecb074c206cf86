/*
 * Weighs a switch to iCloud storage and carries out its parts by passing the work to a backup
 * access object and a merge service. The analysis and the merge both resolve their folders through
 * one helper, so a folder that cannot be resolved ends either before the merge service is called.
 * The analysis then combines both databases' metadata with the conflict counts into a
 * recommendation. Nothing here chains analysis, merge and backup together: the caller decides
 * which to run and when.
 */
#include "stores/settings/storage_transition_coordinator.h"

namespace velmora {

QString toText(StorageTransitionRecommendation value)
{
    return value == StorageTransitionRecommendation::restoreFromICloud
        ? QStringLiteral("StorageTransitionRecommendation.restoreFromICloud")
        : QStringLiteral("StorageTransitionRecommendation.useLocalAndUpload");
}

QString toText(StorageTransitionAction value)
{
    switch (value) {
    case StorageTransitionAction::restoreFromICloud:
        return QStringLiteral("StorageTransitionAction.restoreFromICloud");
    case StorageTransitionAction::useLocalAndUpload:
        return QStringLiteral("StorageTransitionAction.useLocalAndUpload");
    case StorageTransitionAction::decideLater:
        return QStringLiteral("StorageTransitionAction.decideLater");
    }
    return {};
}

int StorageTransitionAnalysis::totalConflictCount() const
{
    int total = 0;
    for (const auto &summary : configConflicts)
        total += summary.conflictCount;
    return total;
}

// The order of the checks matters: no backup means nothing to restore, even when there is no local
// database either, and a backup without a local database wins outright. With both present, a
// backup from 12:00 beats a local database from 11:00 only if checksum and device differ too; a
// later backup made by this same device gives false.
bool isLatestICloudBackupNewerThanLocal(const std::optional<StorageTransitionDatabaseInfo> &latest,
    const std::optional<StorageTransitionDatabaseInfo> &local)
{
    if (!latest)
        return false;
    if (!local)
        return true;
    return latest->timestamp.isAfter(local->timestamp) && latest->dbChecksum != local->dbChecksum
        && latest->deviceId != local->deviceId;
}

// The backup, the merge service and both resolvers are used later without a check, so they must be
// set. The logger is kept as a reference and has to outlive this object.
StorageTransitionCoordinator::StorageTransitionCoordinator(
    std::shared_ptr<ICloudBackupAccess> backup,
    std::shared_ptr<StorageTransitionConfigMergeService> merge,
    SettingsDirectoryResolver resolveSettingsDirectory,
    ICloudDirectoryResolver resolveICloudDirectory, Logger &logger)
    : m_backup(std::move(backup)), m_merge(std::move(merge)),
      m_resolveSettingsDirectory(std::move(resolveSettingsDirectory)),
      m_resolveICloudDirectory(std::move(resolveICloudDirectory)), m_logger(logger)
{
}

SettingsModel StorageTransitionCoordinator::iCloudSettings(const SettingsModel &settings)
{
    SettingsModelChanges changes;
    changes.storageLocation = StorageLocation::iCloudDrive;
    changes.backupLocation = BackupLocation::iCloud;
    return settings.copyWith(changes);
}

// The pair holds the iCloud folder first and the local one second, the order the merge service
// takes them in. Both are plain texts, so swapping them would still compile and would turn the
// direction of the merge around.
Result<std::pair<QString, QString>> StorageTransitionCoordinator::directories(
    const SettingsModel &settings) const
{
    auto local = m_resolveSettingsDirectory(settings);
    if (local.isFailure())
        return local.error();
    auto iCloud = m_resolveICloudDirectory();
    if (iCloud.isFailure())
        return iCloud.error();
    return std::pair {iCloud.value(), local.value()};
}

Result<StorageTransitionAnalysis> StorageTransitionCoordinator::analyzeSwitchToICloud(
    const SettingsModel &settings) const
{
    StorageTransitionAnalysis analysis;
    analysis.localDatabase = m_backup->loadLocalDatabaseMetadata();
    analysis.latestICloudBackup = m_backup->loadLatestBackupMetadata();
    auto dirs = directories(settings);
    if (dirs.isFailure())
        return dirs.error();
    auto conflicts = m_merge->analyze(dirs.value().first, dirs.value().second);
    if (conflicts.isFailure())
        return conflicts.error();
    analysis.configConflicts = conflicts.value().summaries;
    analysis.isICloudBackupNewer
        = isLatestICloudBackupNewerThanLocal(analysis.latestICloudBackup, analysis.localDatabase);
    // Having no backup leaves the flag false and therefore recommends uploading the local data.
    analysis.recommendation = analysis.isICloudBackupNewer
        ? StorageTransitionRecommendation::restoreFromICloud
        : StorageTransitionRecommendation::useLocalAndUpload;
    const auto flag = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
    // The first arg call fills %1 to %3 in one go; each later call fills the lowest marker left,
    // so the count must come before the recommendation.
    m_logger.info(
        QStringLiteral("Storage transition analysis complete: localDb=%1, iCloudBackup=%2, "
                       "backupNewer=%3, configConflicts=%4, recommendation=%5")
            .arg(flag(analysis.localDatabase.has_value()),
                flag(analysis.latestICloudBackup.has_value()), flag(analysis.isICloudBackupNewer))
            .arg(analysis.totalConflictCount())
            .arg(toText(analysis.recommendation)));
    return analysis;
}

Result<StorageTransitionConfigMergeResult> StorageTransitionCoordinator::mergeLocalConfigIntoICloud(
    const SettingsModel &settings) const
{
    auto dirs = directories(settings);
    if (dirs.isFailure())
        return dirs.error();
    auto merged = m_merge->mergeLocalIntoICloud(dirs.value().first, dirs.value().second);
    if (merged.isFailure())
        return merged.error();
    // Reached only after a successful merge; the log carries just the conflict total, while the
    // caller gets the whole result with its refused records.
    m_logger.info(QStringLiteral("Merged local config into iCloud settings directory: conflicts=%1")
                      .arg(merged.value().totalConflictCount()));
    return merged;
}

Result<bool> StorageTransitionCoordinator::backupLocalDatabaseToICloud() const
{
    return m_backup->backupDatabaseToICloud();
}

} // namespace velmora
