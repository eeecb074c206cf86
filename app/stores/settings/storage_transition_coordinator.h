#pragma once

#include "core/foundation/logger.h"
#include "stores/settings/settings_model.h"
#include "stores/settings/storage_transition_analysis.h"

#include <functional>
#include <memory>

namespace velmora {

/// Plans and carries out the move of the configuration into iCloud Drive for one switch:
/// compares the local database with the newest backup and the two configuration folders, and
/// merges the local configuration into iCloud.
class StorageTransitionCoordinator
{
public:
    /// The configuration directory of a settings record (the local side).
    using SettingsDirectoryResolver = std::function<Result<QString>(const SettingsModel &settings)>;
    /// The iCloud configuration directory, a failure when iCloud cannot be reached: the merge
    /// must never fall back to the local folder and rewrite the local files.
    using ICloudDirectoryResolver = std::function<Result<QString>()>;

    StorageTransitionCoordinator(std::shared_ptr<ICloudBackupAccess> backup,
        std::shared_ptr<StorageTransitionConfigMergeService> merge,
        SettingsDirectoryResolver resolveSettingsDirectory,
        ICloudDirectoryResolver resolveICloudDirectory, Logger &logger = getLogger("settings"));

    /// settings describe the local side. Writes nothing.
    Result<StorageTransitionAnalysis> analyzeSwitchToICloud(const SettingsModel &settings) const;
    Result<StorageTransitionConfigMergeResult> mergeLocalConfigIntoICloud(
        const SettingsModel &settings) const;
    Result<bool> backupLocalDatabaseToICloud() const;

    /// The iCloud side of settings: iCloud Drive with iCloud backups.
    static SettingsModel iCloudSettings(const SettingsModel &settings);

private:
    Result<std::pair<QString, QString>> directories(const SettingsModel &settings) const;

    std::shared_ptr<ICloudBackupAccess> m_backup;
    std::shared_ptr<StorageTransitionConfigMergeService> m_merge;
    SettingsDirectoryResolver m_resolveSettingsDirectory;
    ICloudDirectoryResolver m_resolveICloudDirectory;
    Logger &m_logger;
};

} // namespace velmora
