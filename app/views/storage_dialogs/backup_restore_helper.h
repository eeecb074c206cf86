// The dialogs of the storage switch and of restoring a backup, over the settings and the backups.
#pragma once

#include "core/foundation/types/backup_enums.h"
#include "core/foundation/types/date_time.h"
#include "core/foundation/types/result.h"
#include "stores/samples/icloud_backup/icloud_backup_metadata.h"
#include "stores/samples/icloud_backup/restore_refusal.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velmora {

class ICloudBackupService;
class Logger;

/// One backup as the restore dialogs show it; id and deviceId together name it.
struct UnifiedBackupMetadata
{
    QString id; // the timestamp as ISO-8601 text
    DateTime timestamp;
    int64_t sizeBytes = 0; // both stores' backups
    std::optional<QString> deviceName;
    BackupLocation location = BackupLocation::iCloud;
    QString deviceId;

    static UnifiedBackupMetadata fromICloud(const ICloudBackupMetadata &metadata);
    QString formattedSize() const;
    QString formattedTimestamp() const; // yyyy-MM-dd HH:mm
    bool operator==(const UnifiedBackupMetadata &) const = default;
};

/// "1023 B", "1.0 KB", "1.0 MB": megabytes are the largest unit.
QString formatBackupSize(int64_t bytes);
/// "Failed to restore backup. Please try again.", followed on a second line by the cause when
/// it is known (damaged, from a newer version, incomplete, the data in use by another Velmora).
QString restoreFailedMessage(RestoreRefusal cause);
/// "iCloud Drive" for iCloud, "Unknown" otherwise.
QString backupLocationName(BackupLocation location);

/// Lists and restores the backups of a location over the one backup service of the process.
/// Plain blocking calls: run them on a worker.
class BackupRestoreHelper
{
public:
    explicit BackupRestoreHelper(std::shared_ptr<ICloudBackupService> backups);

    /// Newest first; empty for a location without backups or when listing fails.
    std::vector<UnifiedBackupMetadata> getBackups(BackupLocation location) const;
    std::optional<UnifiedBackupMetadata> getLatestBackup(BackupLocation location) const;
    /// True when restored, false when the service reports failure (`cause`, when given, tells
    /// why); a failure when the backup shown (its time and device) is not among the available
    /// ones. `progress` hears the restore's share done, 0 to 1, on the restore's own threads.
    Result<bool> restoreBackup(const UnifiedBackupMetadata &backup, RestoreRefusal *cause = nullptr,
        std::function<void(double)> progress = {}) const;

private:
    std::shared_ptr<ICloudBackupService> m_backups;
    Logger &m_logger;
};

} // namespace velmora
