/*
 * Makes backup sets in the iCloud folder, lists them, prunes old ones and clears what killed
 * backups and restores left behind. A backup copies the stores to the temporary folder, then to
 * Backups, and writes the metadata last, because a set is found through its .meta.json file.
 * Listing first moves files out of an older folder and returns the newest set first, an order that
 * pruning and the latest-set lookup rely on. The entry points for backup and listing take
 * backupOperationMutex, and methods ending in Unlocked expect it to be held.
 */
#include "stores/samples/icloud_backup/icloud_backup_service.h"

#include "core/foundation/common/storage/disk_space.h"
#include "core/foundation/common/storage/preferences_store.h"
#include "core/foundation/config.h"
#include "core/foundation/logger.h"
#include "core/foundation/types/json.h"
#include "core/foundation/types/json_file.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/backup/database_backup_utils.h"
#include "stores/samples/backup/file_verification_utils.h"
#include "stores/samples/backup/process_lifetime_lock.h"
#include "stores/samples/backup/restore_swap_journal.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/duckdb_util.h"
#include "stores/samples/icloud_backup/cloud_documents_folder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QSysInfo>

#include <algorithm>

namespace velmora {

namespace {
const QString kMigratedKey = QStringLiteral("icloud_backup_dir_migrated_v1");
// Beside the temporary copies: the stem of a set this machine is writing, until its metadata
// file is written. A set file without metadata whose stem has one was left by a killed backup.
const QString kPendingSuffix = QStringLiteral(".pending");
// Set files without metadata and without a marker may be another Mac's backup still arriving.
constexpr qint64 kForeignLeftoverAgeSeconds = 24 * 3600;
// A restore takes its folder's lock at once; a folder without one this old is no running one's.
constexpr qint64 kUnlockedStagingAgeSeconds = 60;

// The random part stays below 0x1000000 and so fits six hex digits: 0xa1f3 at 07:08:09 UTC on 5
// March 2024 gives velmora_backup_2024-03-05_070809Z_00a1f3. isBackupStem has to accept the names
// built here, or their sets could be neither listed nor restored; change both together.
QString uniqueBackupName(const DateTime &now)
{
    // UTC time plus a random suffix: two backups in one second, or two Macs in different zones,
    // never share a name.
    const DateTime t = now.toUtc();
    return QStringLiteral("velmora_backup_%1-%2-%3_%4%5%6Z_%7")
        .arg(t.year(), 4, 10, QLatin1Char('0'))
        .arg(t.month(), 2, 10, QLatin1Char('0'))
        .arg(t.day(), 2, 10, QLatin1Char('0'))
        .arg(t.hour(), 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.second(), 2, 10, QLatin1Char('0'))
        .arg(QRandomGenerator::global()->bounded(0x1000000), 6, 16, QLatin1Char('0'));
}
} // namespace

// One mutex for the whole process, created on first use. It is recursive because a backup that
// holds it calls cleanupOldBackups, which locks it again on the same thread; a plain mutex would
// deadlock there. It does not hold back other processes, for which the code asks
// DuckDBService::isHeldByAnotherProcess.
std::recursive_mutex &backupOperationMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

BackupEnvironment BackupEnvironment::forThisMachine(const QString &appDataDirectory)
{
    BackupEnvironment env;
    env.appDataDirectory = appDataDirectory;
    // The user's own cache folder: the system's temporary folder is shared by every user and
    // process, and a backup's clean-up of killed copies must only ever meet its own.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    env.tempDirectory
        = QDir(cache.isEmpty() ? QDir::tempPath() : cache).filePath(QStringLiteral("backup-temp"));
    const QByteArray guid = QSysInfo::machineUniqueId();
    // A machine without an id gets a fixed text, so deviceId is not empty; machines of that kind
    // cannot be told apart by it.
    env.deviceId = guid.isEmpty() ? QStringLiteral("unknown-macos") : QString::fromLatin1(guid);
    // An empty host name leaves deviceName unset, and toJson then omits the key.
    const QString host = QSysInfo::machineHostName();
    if (!host.isEmpty())
        env.deviceName = host;
    return env;
}

QString LocalFileMetadata::toString() const
{
    return QStringLiteral("LocalFileMetadata(timestamp: %1, sizeBytes: %2)")
        .arg(timestamp.toString())
        .arg(sizeBytes);
}

// CloudDocumentsFolder is abstract, so m_cloud refers to the object handed in, which has to
// outlive the service.
ICloudBackupService::ICloudBackupService(ServiceRegistry &registry,
    const CloudDocumentsFolder &cloud, PreferencesStore &preferences, BackupEnvironment environment,
    const Clock &clock)
    : m_registry(registry), m_cloud(cloud), m_preferences(preferences),
      m_env(std::move(environment)), m_clock(clock)
{
}

void ICloudBackupService::setRestoreProgressListener(std::function<void(double)> listener)
{
    m_progress = std::move(listener);
}

// isFile follows links and would be true for a link to a regular file, hence the separate link
// test. A missing path and a folder give false as well.
bool ICloudBackupService::isPlainFile(const QString &path)
{
    const QFileInfo info(path);
    return !info.isSymLink() && info.isFile();
}

// Has to run before a backup creates its own files, because a temporary copy or marker found here
// is taken for a dead attempt's. Temporary copies go first, then staging folders, then set files
// without metadata, and the markers last. Without a documents path the last two steps are put off,
// and the markers stay for a later run.
void ICloudBackupService::removeLeftoversOfKilledBackups(const std::optional<QString> &documents)
{
    Logger &log = getLogger("backup");
    const QDir temp(m_env.tempDirectory);
    // Only the names the backup and the restore give their temporary files.
    static const QRegularExpression tempCopy(QRegularExpression::anchoredPattern(QStringLiteral(
        "velmora_(timeseries_)?backup_\\d+\\.(sqlite|duckdb)(\\.wal|-journal|-wal|-shm)?")));
    // A name such as velmora_timeseries_backup_1700000000000.duckdb.wal matches. A marker such as
    // velmora_backup_2024-03-05_070809Z_00a1f3.pending does not, so it is still there when the set
    // files are judged below.
    for (const QFileInfo &info : temp.entryInfoList(QDir::Files | QDir::System | QDir::Hidden)) {
        if (!tempCopy.match(info.fileName()).hasMatch())
            continue;
        if (QFile::remove(info.filePath()))
            log.info(QStringLiteral("Removed temporary copy of an interrupted backup: ")
                + info.fileName());
        else
            log.warning(QStringLiteral("Failed to delete temporary backup files"), info.filePath());
    }
    (void)removeStagingOfKilledRestores();
    if (!documents)
        return;

    const QDir folder(QDir(*documents).filePath(QStringLiteral("Backups")));
    QSet<QString> complete;
    std::map<QString, QFileInfoList> unnamed;
    for (const QFileInfo &info : folder.entryInfoList(QDir::Files | QDir::System | QDir::Hidden)) {
        const QString name = info.fileName();
        // Cut at the first dot, so the .duckdb file and its .duckdb.incoming neighbour fall under
        // one stem. A backup stem has no dot itself.
        const QString stem = name.section(QLatin1Char('.'), 0, 0);
        if (!ICloudBackupMetadata::isBackupStem(stem))
            continue;
        // The name of the metadata file is enough to call a set complete; its content is not read
        // here.
        if (name == stem + QStringLiteral(".meta.json"))
            complete.insert(stem);
        else
            unnamed[stem] << info;
    }
    const QDateTime cutoff = QDateTime::currentDateTimeUtc().addSecs(-kForeignLeftoverAgeSeconds);
    for (const auto &[stem, files] : unnamed) {
        if (complete.contains(stem))
            continue;
        // With a marker the files go at once, whatever their age. Without one, a file changed 3
        // hours ago stays and one changed 25 hours ago goes; the age is taken per file, not per
        // set.
        const bool mine = QFile::exists(temp.filePath(stem + kPendingSuffix));
        for (const QFileInfo &info : files) {
            if (!mine && info.lastModified().toUTC() > cutoff)
                continue;
            // A link is removed as a link; its target is never touched.
            if (QFile::remove(info.filePath()))
                log.info(
                    QStringLiteral("Removed file of an interrupted backup: ") + info.fileName());
            else
                log.warning(QStringLiteral("Failed to delete backup"), info.filePath());
        }
    }
    // Markers go after the set files: if the program is killed in between, the next run still
    // knows the remaining files as this machine's own.
    for (const QFileInfo &info :
        temp.entryInfoList({QStringLiteral("velmora_backup_*") + kPendingSuffix}, QDir::Files))
        QFile::remove(info.filePath());
}

void ICloudBackupService::setRestoreFaultForTesting(std::function<bool(const QString &)> fault)
{
    m_fault = std::move(fault);
}

// A yes or no is kept in m_available and reused by later calls. A failed check counts as no but is
// not kept, so the next call asks again.
bool ICloudBackupService::isICloudAvailable()
{
    if (m_available)
        return *m_available;
    Result<bool> answer = m_cloud.isICloudAvailable();
    if (answer.isFailure()) {
        getLogger("backup").error(
            QStringLiteral("Error checking iCloud availability"), answer.error().message);
        return false;
    }
    m_available = answer.value();
    return *m_available;
}

// Folds a failed call, no path and an empty path into nullopt. The folder is asked for anew on
// each call, so an operation that calls this twice has to cope with a path that is gone the second
// time.
std::optional<QString> ICloudBackupService::documentsPath()
{
    auto path = m_cloud.getICloudDocumentsPath();
    if (path.isFailure() || !path.value() || path.value()->isEmpty())
        return std::nullopt;
    return *path.value();
}

QString ICloudBackupService::liveSqlitePath() const
{
    return QDir(m_env.appDataDirectory).filePath(VelmoraDatabase::getDatabaseFileName());
}

// backupUnlocked and getLocalDatabaseMetadata build this same path themselves; a new file name has
// to go into all three.
QString ICloudBackupService::liveDuckPath() const
{
    return QDir(m_env.appDataDirectory)
        .filePath(namespacedStorageName(QStringLiteral("velmora-duckdb.duckdb")));
}

// Returns false when a folder may belong to a running restore, which
// removeLeftoversOfKilledRestores has to know before it touches the kept copies. A folder that
// could not be deleted does not count as running.
bool ICloudBackupService::removeStagingOfKilledRestores()
{
    Logger &log = getLogger("backup");
    bool noneRunning = true;
    const QDateTime justMade = QDateTime::currentDateTimeUtc().addSecs(-kUnlockedStagingAgeSeconds);
    for (const QFileInfo &info : QDir(m_env.tempDirectory)
                                     .entryInfoList({QStringLiteral("velmora-restore-*")},
                                         QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        // QTemporaryDir makes real folders, so a link with such a name is not a restore's and is
        // left alone.
        if (info.isSymLink())
            continue;
        const QString lock = QDir(info.filePath()).filePath(restoreOwnerLockName());
        if (ProcessLifetimeLock::isHeldByAnyone(lock)) {
            noneRunning = false;
            continue;
        }
        // A folder without its lock is an older version's, or one whose restore is about to
        // take the lock: only an old one goes.
        if (!QFile::exists(lock) && info.lastModified().toUTC() > justMade) {
            noneRunning = false;
            continue;
        }
        // Reached with a lock file that nobody holds, whatever its age, or with no lock file and a
        // last change at least 60 seconds ago.
        if (QDir(info.filePath()).removeRecursively())
            log.info(QStringLiteral("Removed temporary folder of an interrupted restore: ")
                + info.fileName());
        else
            log.warning(QStringLiteral("Failed to delete the temporary folder of an interrupted "
                                       "restore"),
                info.filePath());
    }
    return noneRunning;
}

// Deletes the .backup copies beside the live stores, provided that neither a running restore nor
// an unfinished swap could need them. The staging folders are scanned first, since that scan also
// tells whether a restore is running.
void ICloudBackupService::removeLeftoversOfKilledRestores()
{
    std::lock_guard lock(backupOperationMutex());
    Logger &log = getLogger("backup");
    const bool noneRunning = removeStagingOfKilledRestores();
    // The journal stands until every previous file is back, and its put-back reads the copies.
    if (!noneRunning
        || QFile::exists(QDir(m_env.appDataDirectory).filePath(RestoreSwapJournal::fileName())))
        return;
    // No swap is unfinished: the live files are whole, of one set, and the copies are needed by
    // no one.
    for (const QString &live : {liveSqlitePath(), liveDuckPath()}) {
        const QString kept = live + QStringLiteral(".backup");
        if (!QFileInfo::exists(kept) || QFileInfo(kept).isSymLink())
            continue;
        if (QFile::remove(kept))
            log.info(QStringLiteral("Removed the copy an interrupted restore kept: ") + kept);
        else
            log.warning(
                QStringLiteral("Failed to delete the copy an interrupted restore kept"), kept);
    }
}

// Reads the stored flag, and a missing value counts as not migrated. It decides whether the old
// folder is still read, whereas m_migrated just notes that ensureMigrationComplete has no more to
// do in this object.
bool ICloudBackupService::isMigrated() const
{
    return m_preferences.getBool(kMigratedKey).value_or(false);
}

// An empty digest is the sign of failure; turned into a Failure here, it cannot end up as a
// checksum in a set's metadata.
Result<QString> ICloudBackupService::calculateChecksum(const QString &path)
{
    const QString digest = sha256OfFile(path);
    if (digest.isEmpty()) {
        getLogger("backup").error(QStringLiteral("Error calculating checksum"), path);
        return Failure(
            QStringLiteral("Checksum calculation did not produce a digest"), FailureKind::io);
    }
    return digest;
}

bool ICloudBackupService::backupDatabaseToiCloud()
{
    std::lock_guard lock(backupOperationMutex());
    return backupUnlocked();
}

// Three outcomes: true for a finished backup, a Failure with a reason, and plain false when the
// backup stopped without one, as with iCloud unavailable or the data in use elsewhere. A full disk
// is looked for first, because the recorded message names the step that failed and not this cause.
Result<bool> ICloudBackupService::backupDatabaseToiCloudSayingWhy()
{
    std::lock_guard lock(backupOperationMutex());
    QString why;
    if (backupUnlocked(&why))
        return true;
    // The copies are made in the temporary folder, then written to the backup folder.
    for (const QString &folder : {m_env.tempDirectory, documentsPath().value_or(QString())})
        if (!folder.isEmpty() && isDiskFullAt(folder))
            return diskFullFailure(folder);
    if (!why.isEmpty())
        return Failure(why, FailureKind::io);
    return false;
}

// Expects backupOperationMutex to be held. why may be null; it is filled through fail alone, so
// exits that bypass fail leave it empty.
bool ICloudBackupService::backupUnlocked(QString *why)
{
    Logger &log = getLogger("backup");
    log.info(QStringLiteral("Starting iCloud backup..."));
    if (!isICloudAvailable()) {
        log.warning(QStringLiteral("iCloud is not available, skipping backup"));
        return false;
    }
    // Another running Velmora on this data holds the samples: a set without them would push
    // out a whole one, and the leftovers below may be its backup in progress.
    if (!m_registry.tryFind<DuckDBService>()
        && DuckDBService::isHeldByAnotherProcess(m_env.appDataDirectory)) {
        log.warning(
            QStringLiteral("The data is in use by another running Velmora, skipping backup"));
        return false;
    }
    removeLeftoversOfKilledBackups(documentsPath());
    QStringList temporary;
    QStringList written; // this attempt's set files, removed again when it fails
    auto cleanup = [&] {
        for (const QString &f : temporary)
            if (QFile::exists(f) && !QFile::remove(f))
                log.warning(QStringLiteral("Failed to delete temporary backup files"), f);
    };
    // The set files are removed before cleanup deletes the marker, so a kill in between still
    // leaves the marker to identify them.
    auto fail = [&](const QString &message) {
        log.error(QStringLiteral("Error backing up to iCloud"), message);
        if (why)
            *why = message;
        for (const QString &f : written)
            QFile::remove(f);
        cleanup();
        return false;
    };

    auto database = m_registry.tryFind<VelmoraDatabase>();
    if (!database)
        return fail(QStringLiteral("The relational database is not open"));
    // Asked now and used at the end, where it decides whether older sets are pruned.
    const bool emptyDatabase = DatabaseBackupUtils::isEmptyDatabase(*database);
    Result<QString> sqliteCopy
        = DatabaseBackupUtils::createOptimizedBackup(*database, m_env.tempDirectory);
    if (sqliteCopy.isFailure())
        return fail(sqliteCopy.error().message);
    temporary << sqliteCopy.value();
    // Checksum, size and generation are taken from the copy and not from the live file, which may
    // change while the backup runs; the metadata then describes exactly what is in the set.
    auto sqliteSum = calculateChecksum(sqliteCopy.value());
    if (sqliteSum.isFailure())
        return fail(sqliteSum.error().message);

    // A set is whole or not made: one without the samples of a store that holds them would
    // look like a backup, and push a whole one out, while its restore refuses it.
    const auto samples = m_registry.tryFind<DuckDBService>();
    // True for an open store, and also for a file on disk that is not open here. In the second
    // case samples may be null, no copy is made and the backup stops below.
    const bool holdsSamples = (samples && samples->isInitialized())
        || QFileInfo::exists(
            QDir(m_env.appDataDirectory)
                .filePath(namespacedStorageName(QStringLiteral("velmora-duckdb.duckdb"))));
    std::optional<QString> duckCopy;
    if (samples)
        duckCopy = DatabaseBackupUtils::createDuckDBBackup(*samples, m_env.tempDirectory);
    std::optional<QString> duckSum;
    if (duckCopy) {
        temporary << *duckCopy;
        auto sum = calculateChecksum(*duckCopy);
        // A copy without a checksum is treated like no copy, yet it stays in temporary and is
        // still deleted.
        if (sum.isFailure())
            duckCopy.reset();
        else
            duckSum = sum.value();
    }
    if (!duckCopy && holdsSamples)
        return fail(QStringLiteral("The sample store could not be copied, so no backup was made"));
    if (!duckCopy)
        log.debug(QStringLiteral("DuckDB backup skipped (no sample store)"));

    ICloudBackupMetadata meta;
    meta.deviceId = m_env.deviceId;
    meta.deviceName = m_env.deviceName;
    meta.timestamp = m_clock.now().toLocal();
    meta.dbChecksum = sqliteSum.value();
    meta.dbSizeBytes = QFileInfo(sqliteCopy.value()).size();
    meta.schemaVersion = VelmoraDatabase::kSchemaVersion;
    meta.hasDuckDB = duckCopy.has_value();
    if (duckCopy) {
        meta.duckDbChecksum = duckSum;
        meta.duckDbSizeBytes = QFileInfo(*duckCopy).size();
    }
    meta.generation = DatabaseBackupUtils::readGeneration(sqliteCopy.value());
    // With a name set, stem() returns it, so the names of the set's files do not depend on the
    // timestamp.
    meta.backupName = uniqueBackupName(m_clock.now());

    auto docs = documentsPath();
    // No reason is recorded here, so backupDatabaseToiCloudSayingWhy gives plain false unless a
    // disk is full. Nothing of this set is in the backup folder yet, and dropping the temporary
    // copies is enough.
    if (!docs) {
        log.error(QStringLiteral("Failed to get iCloud path"));
        cleanup();
        return false;
    }
    const QDir folder(QDir(*docs).filePath(QStringLiteral("Backups")));
    if (!QDir().mkpath(folder.path()))
        return fail(QStringLiteral("Cannot create ") + folder.path());
    const QString stem = meta.stem();
    const QString pending = QDir(m_env.tempDirectory).filePath(stem + kPendingSuffix);
    // The marker stands before the first set file appears. The other way round, a kill could leave
    // a file that looks like another Mac's and stays for a day.
    if (VoidResult w = writeFileAtomically(pending, stem.toUtf8()); w.isFailure())
        return fail(w.error().message);
    temporary << pending;
    const QString sqliteTarget = folder.filePath(stem + QStringLiteral(".sqlite"));
    // Listed before the copy starts, so that fail also removes a half-written target and its
    // .incoming neighbour.
    written << sqliteTarget << sqliteTarget + QStringLiteral(".incoming");
    if (!replaceFileWithCopy(sqliteCopy.value(), sqliteTarget))
        return fail(QStringLiteral("Cannot copy the SQLite backup to ") + sqliteTarget);
    log.info(QStringLiteral("SQLite backup copied to ") + sqliteTarget);
    if (duckCopy) {
        const QString duckTarget = folder.filePath(stem + QStringLiteral(".duckdb"));
        written << duckTarget << duckTarget + QStringLiteral(".incoming");
        if (!replaceFileWithCopy(*duckCopy, duckTarget))
            return fail(QStringLiteral("Cannot copy the DuckDB backup to ") + duckTarget);
        log.info(QStringLiteral("DuckDB backup copied to ") + duckTarget);
    }
    waitAtFaultPoint("backup-before-metadata");
    const QString metaTarget = folder.filePath(stem + QStringLiteral(".meta.json"));
    // Written after the data files because it makes the set visible to listUnlocked; a kill before
    // this point leaves files that no listing shows.
    if (VoidResult w = writeFileAtomically(metaTarget, meta.toJsonString().toUtf8()); w.isFailure())
        return fail(w.error().message);
    log.info(QStringLiteral("Metadata saved to ") + metaTarget);
    log.info(QStringLiteral("iCloud backup completed successfully (DuckDB: %1)")
                 .arg(duckCopy ? QStringLiteral("included") : QStringLiteral("not included")));
    // Runs once the metadata is in place, because it also deletes the marker that until then
    // identifies the set as unfinished.
    cleanup();
    if (emptyDatabase)
        log.info(QStringLiteral("Backup of an empty database: older backups are kept"));
    else
        cleanupOldBackups();
    return true;
}

std::vector<ICloudBackupMetadata> ICloudBackupService::listBackups()
{
    std::lock_guard lock(backupOperationMutex());
    return listUnlocked();
}

// Expects the mutex to be held. Unavailable iCloud and a missing documents path give an empty list
// too, so an empty result does not prove that no backups exist. A metadata file that cannot be
// read, parsed or matched to its own name is logged and skipped, and the rest are still listed.
std::vector<ICloudBackupMetadata> ICloudBackupService::listUnlocked()
{
    std::vector<ICloudBackupMetadata> out;
    if (!isICloudAvailable())
        return out;
    ensureMigrationComplete();
    auto docs = documentsPath();
    if (!docs)
        return out;
    auto readFolder = [&](const QString &path) {
        const QDir dir(path);
        if (!dir.exists())
            return;
        for (const QFileInfo &info :
            dir.entryInfoList({QStringLiteral("*.meta.json")}, QDir::Files)) {
            if (!isPlainFile(info.filePath())) {
                getLogger("backup").warning(
                    QStringLiteral("Skipping backup metadata that is a link: ") + info.filePath());
                continue;
            }
            Result<Value> json = readJsonFile(info.filePath());
            // Valid JSON that is not an object, such as a list, is turned into a failure and
            // skipped like a file that does not parse.
            Result<ICloudBackupMetadata> meta = json.isSuccess() && json.value().isMap()
                ? ICloudBackupMetadata::fromJson(json.value().toMap())
                : Result<ICloudBackupMetadata>(Failure(
                    json.isFailure() ? json.error().message : QStringLiteral("not an object")));
            if (meta.isFailure()) {
                getLogger("backup").warning(
                    QStringLiteral("Failed to parse metadata file: ") + info.filePath(),
                    meta.error().message);
                continue;
            }
            // The set's files are found by the name inside; it must be this file's own.
            if (info.fileName() != meta.value().stem() + QStringLiteral(".meta.json")) {
                getLogger("backup").warning(
                    QStringLiteral("Skipping backup metadata that names another set: ")
                    + info.filePath());
                continue;
            }
            out.push_back(meta.value());
        }
    };
    readFolder(QDir(*docs).filePath(QStringLiteral("Backups")));
    // Until the move is recorded, sets may still lie in the old folder.
    if (!isMigrated())
        readFolder(QDir(*docs).filePath(QStringLiteral("Velmora/Backups")));
    // The first entry is the set that the newer-backup check looks at, and the order decides what
    // pruning keeps. Two sets of the same moment with generations 8 and 9 come out as 9, 8; the
    // stem comes last, so that different names still get a fixed order.
    std::sort(
        out.begin(), out.end(), [](const ICloudBackupMetadata &a, const ICloudBackupMetadata &b) {
            if (!a.timestamp.isAtSameMomentAs(b.timestamp))
                return a.timestamp.isAfter(b.timestamp);
            // Sets of one second: the later backup of a database has the higher generation.
            if (a.generation != b.generation)
                return a.generation > b.generation;
            return a.stem() > b.stem();
        });
    return out;
}

// Keeps the first two sets of the sorted list: with five, those at index 2, 3 and 4 go. Sets are
// found by their metadata, so data files without any are left to removeLeftoversOfKilledBackups.
void ICloudBackupService::cleanupOldBackups()
{
    std::lock_guard lock(backupOperationMutex());
    Logger &log = getLogger("backup");
    const auto sets = listUnlocked();
    if (sets.size() <= 2)
        return;
    auto docs = documentsPath();
    if (!docs)
        return;
    QStringList folders {QDir(*docs).filePath(QStringLiteral("Backups"))};
    if (!isMigrated())
        folders << QDir(*docs).filePath(QStringLiteral("Velmora/Backups"));
    for (size_t i = 2; i < sets.size(); ++i) {
        const QString stem = sets[i].stem();
        // The stem is about to name files for deletion, so it is checked here as well, including
        // one that was worked out from a timestamp.
        if (!ICloudBackupMetadata::isBackupStem(stem)) {
            log.warning(
                QStringLiteral("Skipping backup with a name this application does not write"));
            continue;
        }
        bool ok = true;
        for (const QString &folder : folders)
            for (const char *ext : {".sqlite", ".meta.json", ".duckdb"}) {
                const QString f = QDir(folder).filePath(stem + QLatin1String(ext));
                // A set may lack a sample store or lie in just one of the folders, so an absent
                // file is no failure.
                if (QFile::exists(f) && !QFile::remove(f))
                    ok = false;
            }
        if (ok)
            log.info(QStringLiteral("Deleted old backup: ") + stem + QStringLiteral(".sqlite"));
        else
            log.warning(QStringLiteral("Failed to delete backup"), stem);
    }
}

// Moves the files of the old folder into Backups. m_migrated ends repeated attempts within this
// object, and the stored flag ends them across runs.
void ICloudBackupService::ensureMigrationComplete()
{
    Logger &log = getLogger("backup");
    if (m_migrated)
        return;
    if (isMigrated()) {
        m_migrated = true;
        return;
    }
    auto docs = documentsPath();
    // Nothing can be moved without a path. Just m_migrated is set, so this object does not try
    // again, while the stored flag stays unset and leaves the move to a later run.
    if (!docs) {
        m_migrated = true;
        return;
    }
    const QDir old(QDir(*docs).filePath(QStringLiteral("Velmora/Backups")));
    // With no old folder there is nothing to move, and the stored flag spares later runs the look.
    // If storing it fails, m_migrated stays false and the next call comes here again.
    if (!old.exists()) {
        if (m_preferences.setBool(kMigratedKey, true).isFailure()) {
            log.warning(
                QStringLiteral("Backup migration encountered an error, will retry on next run"));
            return;
        }
        m_migrated = true;
        return;
    }
    log.info(
        QStringLiteral("Starting backup directory migration from Velmora/Backups to Backups..."));
    const QDir target(QDir(*docs).filePath(QStringLiteral("Backups")));
    QDir().mkpath(target.path());
    int moved = 0;
    for (const QFileInfo &info : old.entryInfoList(QDir::Files | QDir::NoSymLinks)) {
        const QString to = target.filePath(info.fileName());
        // QFile::rename does not overwrite, so a file whose name is already taken in Backups goes
        // through the fallback below.
        if (QFile::rename(info.filePath(), to)) {
            ++moved;
            log.debug(QStringLiteral("Migrated: ") + info.fileName());
            continue;
        }
        log.warning(QStringLiteral("Failed to move file, trying copy+delete: ") + info.filePath());
        // The source is deleted only after the copy has worked. A file that fails either step is
        // not counted in moved.
        if (replaceFileWithCopy(info.filePath(), to) && QFile::remove(info.filePath()))
            ++moved;
        else
            log.error(QStringLiteral("Failed to migrate file: ") + info.filePath());
    }
    // rmdir removes an empty folder only, so links and files that could not be moved keep it in
    // place.
    if (!QDir().rmdir(old.path()))
        log.warning(QStringLiteral("Failed to delete old backup directory, may not be empty"));
    if (m_preferences.setBool(kMigratedKey, true).isFailure()) {
        log.warning(
            QStringLiteral("Backup migration encountered an error, will retry on next run"));
        m_migrated = false;
        return;
    }
    m_migrated = true;
    log.info(QStringLiteral("Backup directory migration completed: %1 files moved").arg(moved));
}

// Goes through listBackups, so it takes the lock and may first migrate the old folder. An empty
// list gives nullopt.
std::optional<ICloudBackupMetadata> ICloudBackupService::getLatestBackupMetadata()
{
    auto sets = listBackups();
    if (sets.empty())
        return std::nullopt;
    return sets.front();
}

// Looks at the relational file alone, without its log or the sample store. It is the cheap
// counterpart of getLocalDatabaseMetadata, which reads the whole file for a checksum.
std::optional<LocalFileMetadata> ICloudBackupService::getLocalFileMetadata() const
{
    const QFileInfo info(liveSqlitePath());
    if (!info.exists())
        return std::nullopt;
    return LocalFileMetadata {DateTime::fromQDateTime(info.lastModified()).toLocal(), info.size()};
}

// Describes the live data in the form of a backup's record. backupName and duckDbChecksum stay
// unset, and dbChecksum covers the relational file without its log. A missing file or a failed
// checksum gives nullopt.
std::optional<ICloudBackupMetadata> ICloudBackupService::getLocalDatabaseMetadata()
{
    const QString path = liveSqlitePath();
    const QFileInfo info(path);
    if (!info.exists()) {
        getLogger("backup").info(QStringLiteral("Local database file not found"));
        return std::nullopt;
    }
    auto sum = calculateChecksum(path);
    if (sum.isFailure()) {
        getLogger("backup").error(
            QStringLiteral("Error getting local database metadata"), sum.error().message);
        return std::nullopt;
    }
    // The live data are the relational file with its write-ahead log and the sample store with
    // its own: their sizes together, and the time of the latest write to any of them, compare
    // with a backup's (which holds both stores).
    QDateTime lastWrite = info.lastModified();
    // Besides returning the size, this moves lastWrite forward when the file is newer, so it has
    // to run for each part before the timestamp is taken from lastWrite. A missing file adds 0.
    const auto sizeOf = [&lastWrite](const QString &file) -> int64_t {
        const QFileInfo part(file);
        if (!part.exists())
            return 0;
        lastWrite = std::max(lastWrite, part.lastModified());
        return part.size();
    };
    const QString samples
        = QDir(m_env.appDataDirectory)
              .filePath(namespacedStorageName(QStringLiteral("velmora-duckdb.duckdb")));
    // A file of 4,000,000 bytes with a log of 500,000 gives 4,500,000.
    const int64_t sqliteBytes = info.size() + sizeOf(path + QStringLiteral("-wal"));
    const int64_t sampleBytes = sizeOf(samples) + sizeOf(samples + QStringLiteral(".wal"));
    ICloudBackupMetadata m;
    m.deviceId = m_env.deviceId;
    m.deviceName = m_env.deviceName;
    m.timestamp = DateTime::fromQDateTime(lastWrite).toLocal();
    m.dbChecksum = sum.value();
    m.dbSizeBytes = sqliteBytes;
    // Absent and empty sample files both add up to 0 and leave hasDuckDB false and the size unset.
    if (sampleBytes > 0) {
        m.hasDuckDB = true;
        m.duckDbSizeBytes = sampleBytes;
    }
    m.schemaVersion = VelmoraDatabase::kSchemaVersion;
    m.generation = DatabaseBackupUtils::readGeneration(path);
    return m;
}

} // namespace velmora
