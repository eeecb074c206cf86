#pragma once

#include "core/foundation/registry/service_registry.h"
#include "core/foundation/types/clock.h"
#include "core/foundation/types/result.h"
#include "stores/samples/icloud_backup/icloud_backup_metadata.h"
#include "stores/samples/icloud_backup/restore_refusal.h"

#include <QString>

#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace velmora {

class CloudDocumentsFolder;
class PreferencesStore;

/// Where the backup service works on this machine.
struct BackupEnvironment
{
    QString appDataDirectory; // holds the live store files
    QString tempDirectory; // temporary copies and restore folders, outside iCloud Drive
    QString deviceId;
    std::optional<QString> deviceName;

    /// This machine's identity and the system temporary folder.
    static BackupEnvironment forThisMachine(const QString &appDataDirectory);
};

/// The last-modification time and size of the local relational file.
struct LocalFileMetadata
{
    DateTime timestamp;
    int64_t sizeBytes = 0;
    QString toString() const;
};

/// Backup sets of both stores in the iCloud Drive container: made, listed newest first,
/// pruned to the newest two, and restored. One backup or restore runs at a time in the
/// process; none of the operations throws.
class ICloudBackupService
{
public:
    ICloudBackupService(ServiceRegistry &registry, const CloudDocumentsFolder &cloud,
        PreferencesStore &preferences, BackupEnvironment environment,
        const Clock &clock = Clock::system());

    /// Makes one set: the consistent relational copy, the checkpointed sample-store copy (when
    /// the store is open), their SHA-256, then the metadata file last. True when it was written.
    bool backupDatabaseToiCloud();
    /// The same, a backup that a full disk stopped given as that failure, naming its folder.
    Result<bool> backupDatabaseToiCloudSayingWhy();
    std::vector<ICloudBackupMetadata> listBackups();
    /// Keeps the newest two sets.
    void cleanupOldBackups();
    /// Asks once; a definite answer is kept for the life of the object.
    bool isICloudAvailable();
    QString getDeviceId() const { return m_env.deviceId; }
    std::optional<QString> getDeviceName() const { return m_env.deviceName; }
    /// SHA-256 of a file as lowercase hex.
    static Result<QString> calculateChecksum(const QString &path);
    /// Moves the sets of the old folder <documents>/Velmora/Backups into <documents>/Backups once.
    void ensureMigrationComplete();

    /// At start-up: restores the newest set when there is no local database, or when the
    /// set's backup generation is above the local database's.
    bool restoreFromiCloudIfNewer();
    /// Stages and verifies the set (checksums, integrity, schema versions and tables, a full
    /// read of the sample store), closes both stores, swaps the files, checks and reopens them.
    /// From the swap on, any failure puts both previous files back. On false, `cause` (when
    /// given) tells why.
    bool restoreBackup(const ICloudBackupMetadata &metadata, RestoreRefusal *cause = nullptr);
    std::optional<ICloudBackupMetadata> getLatestBackupMetadata();
    std::optional<ICloudBackupMetadata> getLocalDatabaseMetadata();
    std::optional<LocalFileMetadata> getLocalFileMetadata() const;

    /// Hears how far a restore's checks of the staged set have got, from 0 to 1, never going
    /// back; called from the checks' own threads, one call at a time. Set it before a restore.
    void setRestoreProgressListener(std::function<void(double fraction)> listener);

    /// At start-up, before the stores open and after an interrupted swap was put back: removes
    /// the staging folders of killed restores and the copies of the previous files that a
    /// finished or rolled-back restore kept. Nothing is removed while a restore still runs (its
    /// folder's lock is held) or while a swap's journal stands (its put-back needs the copies).
    void removeLeftoversOfKilledRestores();

    /// Test hook: returning true for a step name makes that step of a restore fail.
    void setRestoreFaultForTesting(std::function<bool(const QString &step)> fault);

private:
    std::optional<QString> documentsPath();
    QString liveSqlitePath() const;
    QString liveDuckPath() const;
    /// The lock a running restore holds inside its staging folder.
    static QString restoreOwnerLockName() { return QStringLiteral("owner.lock"); }
    /// Removes the staging folders no running restore holds; false when one is still held.
    bool removeStagingOfKilledRestores();
    bool isMigrated() const;
    std::vector<ICloudBackupMetadata> listUnlocked();
    // `why`, when given, gets what made a backup fail.
    bool backupUnlocked(QString *why = nullptr);
    bool restoreUnlocked(const ICloudBackupMetadata &metadata, RestoreRefusal *cause);
    /// Removes what a killed backup left: its temporary copies, and set files in the backup
    /// folder that no metadata file names.
    /// Files of a set that another Mac may still be writing are left alone for a day.
    void removeLeftoversOfKilledBackups(const std::optional<QString> &documents);
    /// A regular file that is not a link (a link could lead out of the backup folder).
    static bool isPlainFile(const QString &path);
    bool injected(const QString &step) const { return m_fault && m_fault(step); }

    ServiceRegistry &m_registry;
    const CloudDocumentsFolder &m_cloud;
    PreferencesStore &m_preferences;
    BackupEnvironment m_env;
    const Clock &m_clock;
    std::optional<bool> m_available;
    bool m_migrated = false;
    std::function<bool(const QString &)> m_fault;
    std::function<void(double)> m_progress;
};

/// The one lock of backups and restores in the process.
std::recursive_mutex &backupOperationMutex();

} // namespace velmora
