#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/result.h"
#include "stores/settings/storage_transition_config_merge_service.h"

#include <QString>

#include <optional>
#include <vector>

namespace velmora {

enum class StorageTransitionRecommendation { restoreFromICloud, useLocalAndUpload };
/// The user's choice in the transition dialog.
enum class StorageTransitionAction { restoreFromICloud, useLocalAndUpload, decideLater };
QString toText(StorageTransitionRecommendation value); // "StorageTransitionRecommendation.<name>"
QString toText(StorageTransitionAction value); // "StorageTransitionAction.<name>"

/// What the transition compares of a database: the local file, or the newest backup set.
/// The backup service's metadata record maps onto it.
struct StorageTransitionDatabaseInfo
{
    QString deviceId;
    QString deviceName;
    DateTime timestamp; // the file's modification time, or when the backup was made
    QString dbChecksum; // SHA-256
    int64_t dbSizeBytes = 0;
    std::optional<int64_t> duckDbSizeBytes
        = std::nullopt; // the sample store's file, when there is one
};

/// What the switch to iCloud Drive needs of the backup service.
class ICloudBackupAccess
{
public:
    virtual ~ICloudBackupAccess() = default;
    virtual bool isICloudAvailable() = 0;
    /// Nothing when there is no local database or it cannot be read.
    virtual std::optional<StorageTransitionDatabaseInfo> loadLocalDatabaseMetadata() = 0;
    /// Nothing when iCloud holds no backup.
    virtual std::optional<StorageTransitionDatabaseInfo> loadLatestBackupMetadata() = 0;
    /// True when the backup was written; a failure for an error on the way.
    virtual Result<bool> backupDatabaseToICloud() = 0;
};

struct StorageTransitionAnalysis
{
    std::optional<StorageTransitionDatabaseInfo> localDatabase;
    std::optional<StorageTransitionDatabaseInfo> latestICloudBackup;
    bool isICloudBackupNewer = false;
    StorageTransitionRecommendation recommendation
        = StorageTransitionRecommendation::useLocalAndUpload;
    std::vector<StorageTransitionConfigConflictSummary> configConflicts;

    int totalConflictCount() const;
};

/// A backup counts as newer only when it is strictly later, of other content and from another
/// machine; with no local database any backup is newer.
bool isLatestICloudBackupNewerThanLocal(const std::optional<StorageTransitionDatabaseInfo> &latest,
    const std::optional<StorageTransitionDatabaseInfo> &local);

} // namespace velmora
