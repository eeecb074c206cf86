/*
 * Replaces the live relational and DuckDB files with those of a backup set, and goes back to the
 * previous ones when a step fails. restoreFromiCloudIfNewer picks a set by generation and
 * restoreBackup takes one from the caller; both hold backupOperationMutex and end in
 * restoreUnlocked. There the set is located, copied to a staging folder and verified before the
 * open stores are closed and their logs folded in. The swap then runs under a journal, and the
 * stores are opened on the new files. After a failure, flags set along the way decide whether
 * files are put back and which stores are reopened.
 */
#include "core/foundation/config.h"
#include "core/foundation/logger.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/backup/database_backup_utils.h"
#include "stores/samples/backup/file_verification_utils.h"
#include "stores/samples/backup/process_lifetime_lock.h"
#include "stores/samples/backup/restore_candidate_checks.h"
#include "stores/samples/backup/restore_swap_journal.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/duckdb_util.h"
#include "stores/samples/duckdb/migrations.h"
#include "stores/samples/icloud_backup/icloud_backup_service.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <duckdb.h>
#include <sqlite3.h>

namespace velmora {
namespace {

Failure restoreFailure(const QString &message)
{
    return Failure(message, FailureKind::restore);
}

// Returns -1 for a missing file, so a caller that tests for more than 0 treats an absent log and
// an empty one alike.
int64_t fileSize(const QString &path)
{
    QFileInfo info(path);
    return info.exists() ? info.size() : -1;
}

/// Folds the relational write-ahead log into the file. The -wal and -shm files are removed
/// only when the log is empty afterwards; otherwise the restore stops, keeping the local data.
VoidResult checkpointSqliteFile(const QString &path)
{
    const QString wal = path + QStringLiteral("-wal");
    const QString shm = path + QStringLiteral("-shm");
    if (QFile::exists(path) && fileSize(wal) > 0) {
        sqlite3 *db = nullptr;
        const QByteArray name = QFile::encodeName(path);
        bool ok = false;
        // Opened without the create flag: a file that vanished in between gives an error instead
        // of a new, empty database.
        if (sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            sqlite3_stmt *stmt = nullptr;
            if (sqlite3_prepare_v2(db, "PRAGMA wal_checkpoint(TRUNCATE)", -1, &stmt, nullptr)
                    == SQLITE_OK
                && sqlite3_step(stmt) == SQLITE_ROW)
                ok = sqlite3_column_int(stmt, 0) == 0; // not busy
            sqlite3_finalize(stmt);
        }
        // Runs after a failed open too, because SQLite usually hands out a handle even then and it
        // has to be released. The statement is finalized before this, as an open one would keep
        // the connection from closing.
        sqlite3_close(db);
        if (!ok || fileSize(wal) > 0)
            return restoreFailure(
                QStringLiteral("SQLite write-ahead log could not be checkpointed"));
    }
    // A -wal or -shm file left beside the live path would be paired with the restored file, so
    // both go even when no checkpoint was needed.
    for (const QString &f : {wal, shm})
        if (QFile::exists(f)) {
            if (!QFile::remove(f))
                return restoreFailure(QStringLiteral("Cannot remove ") + f);
            getLogger("backup").info((f == wal ? QStringLiteral("Deleted SQLite WAL file: ")
                                               : QStringLiteral("Deleted SQLite SHM file: "))
                + f);
        }
    return {};
}

/// The same for the sample store: a closed DuckDB file whose log is not empty is opened once
/// and checkpointed, so that no old log is replayed onto the restored file.
VoidResult checkpointDuckFile(const QString &path)
{
    const QString wal = path + QStringLiteral(".wal");
    discardInterruptedCatalogStep(path);
    // Without a file, or without content in its log, there is nothing to replay and DuckDB is not
    // started.
    if (!QFile::exists(path) || fileSize(wal) <= 0)
        return {};
    duckdb_database db = nullptr;
    duckdb_connection con = nullptr;
    const QByteArray name = QFile::encodeName(path);
    bool ok = false;
    if (duckdb_open(name.constData(), &db) == DuckDBSuccess
        && duckdb_connect(db, &con) == DuckDBSuccess) {
        duckdb_result res;
        ok = duckdb_query(con, "CHECKPOINT;", &res) == DuckDBSuccess;
        // DuckDB wants the result destroyed even when the query failed.
        duckdb_destroy_result(&res);
    }
    // The connection goes before its database. After a failed open or connect a handle may still
    // be null, hence the two tests.
    if (con)
        duckdb_disconnect(&con);
    if (db)
        duckdb_close(&db);
    // A CHECKPOINT that reports success is not enough: the log has to be gone or empty on disk,
    // since the main file is about to be replaced.
    if (!ok || fileSize(wal) > 0)
        return restoreFailure(QStringLiteral("DuckDB write-ahead log could not be checkpointed"));
    return {};
}

bool copyOver(const QString &from, const QString &to)
{
    return replaceFileWithCopy(from, to);
}

// Three kinds have a refusal of their own; the others, among them FailureKind::restore from
// restoreFailure, become failed.
RestoreRefusal refusalOf(const Failure &failure)
{
    if (failure.is(FailureKind::corrupt))
        return RestoreRefusal::damaged;
    if (failure.is(FailureKind::unsupportedSchemaVersion))
        return RestoreRefusal::newerVersion;
    if (failure.is(FailureKind::missing))
        return RestoreRefusal::incomplete;
    return RestoreRefusal::failed;
}

} // namespace

// Returns true only after a completed restore. Unavailable iCloud, no sets, up-to-date local data
// and a failed restore all give false, and since no cause is passed on, the log alone tells them
// apart.
bool ICloudBackupService::restoreFromiCloudIfNewer()
{
    std::lock_guard lock(backupOperationMutex());
    Logger &log = getLogger("backup");
    log.info(QStringLiteral("Checking for newer iCloud backup..."));
    if (!isICloudAvailable()) {
        log.info(QStringLiteral("iCloud not available, using local database"));
        return false;
    }
    auto sets = listUnlocked();
    if (sets.empty()) {
        log.info(QStringLiteral("No iCloud backup found"));
        return false;
    }
    // The list is sorted newest first. The reference stays valid during the restore because sets
    // lives to the end of this method.
    const ICloudBackupMetadata &latest = sets.front();
    // Without a local file there is no generation to compare, so the newest set is taken even at
    // generation 0.
    if (!QFile::exists(liveSqlitePath())) {
        log.info(QStringLiteral("No local database, restoring from iCloud"));
        return restoreUnlocked(latest, nullptr);
    }
    // Clocks of two Macs and file times say little about which data is newer; the generation
    // counter travels with the data.
    const int64_t local = DatabaseBackupUtils::readGeneration(liveSqlitePath());
    // Strictly greater: with a local generation of 12, a backup at 13 is restored, while one at 12
    // or 11 leaves the local data alone.
    if (latest.generation > local) {
        log.info(QStringLiteral("Cloud backup is newer (cloud generation=%1, local generation=%2, "
                                "cloudDevice=%3, localDevice=%4), restoring...")
                     .arg(latest.generation)
                     .arg(local)
                     .arg(latest.deviceId, m_env.deviceId));
        return restoreUnlocked(latest, nullptr);
    }
    log.info(QStringLiteral("Local database is up to date (generation %1, backup %2)")
                 .arg(local)
                 .arg(latest.generation));
    return false;
}

// Restores the set the caller chose without comparing generations, so older data can replace
// newer. cause may be null; otherwise it receives none on success, or the reason for the refusal.
bool ICloudBackupService::restoreBackup(const ICloudBackupMetadata &metadata, RestoreRefusal *cause)
{
    std::lock_guard lock(backupOperationMutex());
    return restoreUnlocked(metadata, cause);
}

// Expects the caller to hold backupOperationMutex. The work sits in the run lambda, so that its
// early returns all end at the same recovery code, which reads the flags declared up here. A
// failure before the stores are closed costs nothing but the staging folder; later the stores have
// to be reopened, and once the swap has begun the previous files come back first.
bool ICloudBackupService::restoreUnlocked(const ICloudBackupMetadata &meta, RestoreRefusal *cause)
{
    Logger &log = getLogger("backup");
    log.info(QStringLiteral(
        "Starting restore for iCloud backup from %1 (device=%2, sqlite=%3 MB, duckdb=%4)")
                 .arg(meta.timestamp.toIso8601String(), meta.deviceId,
                     QString::number(double(meta.dbSizeBytes) / 1048576.0, 'f', 1),
                     meta.hasDuckDB ? QStringLiteral("yes") : QStringLiteral("no")));
    // Reset first, so that a value from an earlier call is not taken for this one's result.
    if (cause)
        *cause = RestoreRefusal::none;
    // Another running Velmora on this data has the files open: replaced under it, what it
    // writes next would be lost.
    if (!m_registry.tryFind<DuckDBService>()
        && DuckDBService::isHeldByAnotherProcess(m_env.appDataDirectory)) {
        log.error(QStringLiteral("Error restoring backup"),
            QStringLiteral("The data is in use by another running Velmora"));
        if (cause)
            *cause = RestoreRefusal::inUse;
        return false;
    }

    const QString liveSqlite = liveSqlitePath();
    const QString liveDuck = liveDuckPath();
    // These record how far run got and outlive it. The two WasOpen flags say which stores this
    // call closed and has to reopen, swapped says that live files may have changed, and the
    // journal lists are needed a second time when the swap is rolled back.
    bool sqliteWasOpen = false;
    bool duckWasOpen = false;
    bool duckMerged = false; // the closed store merged in the background; the reopened one does
    bool swapped = false;
    bool duckStaged = false;
    bool noSampleStore = false;
    QStringList journalFiles;
    QList<bool> journalKept;
    std::unique_ptr<QTemporaryDir> staging;
    // Declared after the folder, so released before it goes.
    std::unique_ptr<ProcessLifetimeLock> stagingOwner;

    // Serves the restored file and, during recovery, the previous one. The database is registered
    // only once a query has worked, so after a failure the registry holds none and the recovery
    // code can tell.
    auto reopenSqlite = [&]() -> VoidResult {
        auto db = std::make_shared<VelmoraDatabase>(m_env.appDataDirectory);
        // A file this program refuses to open does not become ready by waiting.
        if (auto first = db->select(QStringLiteral("SELECT 1 as test")); first.isFailure()
            && (first.error().is(FailureKind::unsupportedSchemaVersion)
                || first.error().is(FailureKind::cannotAccess))) {
            db->close();
            return first.error();
        }
        // Other failures of the first query may pass, so the same query is repeated until it works
        // or the wait gives up.
        const bool ready = FileVerificationUtils::waitForDatabaseReady(
            [&] { return db->select(QStringLiteral("SELECT 1 as test")).isSuccess(); });
        if (!ready) {
            db->close();
            return restoreFailure(
                QStringLiteral("SQLite database failed to become ready after timeout"));
        }
        m_registry.replace<VelmoraDatabase>(db);
        return {};
    };
    // duckMerged was read from the old service before it closed, so the new one merges in the
    // background only if the old one did. Registration comes last, because a service that failed
    // to initialize must not be found by others.
    auto reopenDuck = [&]() -> VoidResult {
        auto service = std::make_shared<DuckDBService>(m_env.appDataDirectory);
        if (VoidResult r = service->initialize(); r.isFailure())
            return r;
        if (duckMerged)
            service->startBackgroundMerges();
        m_registry.replace<DuckDBService>(service);
        return {};
    };
    // Before the start-up opens them: each restored store is opened once here, so that its
    // previous file is put back rather than left to a start-up that cannot open the new one.
    auto tryOpenRestored = [&]() -> VoidResult {
        if (!sqliteWasOpen) {
            VelmoraDatabase db(m_env.appDataDirectory);
            auto test = db.select(QStringLiteral("SELECT 1 as test"));
            // Closed before the result is judged, so the file is free again either way: for the
            // start-up after success, for the put-back after a failure.
            db.close();
            if (test.isFailure())
                return test.error();
        }
        if (duckStaged && !duckWasOpen) {
            DuckDBService service(m_env.appDataDirectory);
            VoidResult r = service.initialize();
            service.close();
            if (r.isFailure())
                return r;
        }
        return {};
    };
    // Takes the stores off the restored files before the previous ones go back. By then both, one
    // or neither may have been reopened, so each is looked up instead of assumed.
    auto closeStores = [&] {
        if (auto db = m_registry.tryFind<VelmoraDatabase>()) {
            db->close();
            m_registry.remove<VelmoraDatabase>();
        }
        if (auto service = m_registry.tryFind<DuckDBService>()) {
            service->close();
            m_registry.remove<DuckDBService>();
        }
    };

    auto run = [&]() -> VoidResult {
        // Refused before anything is copied: names this program never writes, and sets of a
        // newer version, which it could not open.
        if (!ICloudBackupMetadata::isBackupStem(meta.stem()))
            return Failure(QStringLiteral("Backup name is not one this application writes"),
                FailureKind::corrupt);
        if (meta.schemaVersion > VelmoraDatabase::kSchemaVersion)
            return Failure(
                QStringLiteral("Backup has schema version %1, newer than the version %2 this "
                               "application knows")
                    .arg(meta.schemaVersion)
                    .arg(VelmoraDatabase::kSchemaVersion),
                FailureKind::unsupportedSchemaVersion);

        // The sample store holds the samples of the sessions the relational file lists: a set
        // without one would put back records whose samples are another set's, or none.
        if (!meta.hasDuckDB) {
            // Failure kind missing is also used for absent files and would be reported as
            // incomplete; the flag lets the caller learn the real reason.
            noSampleStore = true;
            return Failure(QStringLiteral("Backup holds no sample store; restoring the "
                                          "relational file alone would leave the stores out of "
                                          "step"),
                FailureKind::missing);
        }

        // Locate.
        auto docs = documentsPath();
        if (!docs)
            return restoreFailure(QStringLiteral("Failed to get iCloud path"));
        // Migration can move the set's files from one folder to the other, so it has to run before
        // the paths are looked up.
        ensureMigrationComplete();
        const bool migrated = isMigrated();
        const QString stem = meta.stem();
        // Looks in Backups first and, until the migration is recorded, in the old folder too; the
        // first hit wins. No value means the file is in neither, which the callers turn into
        // missing. A failure means something is there that must not be read.
        auto locate = [&](const QString &ext) -> Result<std::optional<QString>> {
            QStringList folders {QDir(*docs).filePath(QStringLiteral("Backups"))};
            if (!migrated)
                folders << QDir(*docs).filePath(QStringLiteral("Velmora/Backups"));
            for (const QString &folder : folders) {
                const QString path = QDir(folder).filePath(stem + ext);
                const QFileInfo info(path);
                // exists follows links, so a link whose target is gone looks absent. The second
                // test catches it, and it is refused below instead of skipped.
                if (!info.exists() && !info.isSymLink())
                    continue;
                // Only the set's own files: a link could point at any file, the live stores too.
                if (!isPlainFile(path))
                    return Failure(
                        QStringLiteral("Backup file is not a plain file inside the backup folder: ")
                            + path,
                        FailureKind::corrupt);
                if (folder != folders.front())
                    log.info(QStringLiteral("Restoring from old backup location: ") + path);
                return std::optional<QString>(path);
            }
            return std::optional<QString>();
        };
        auto sqliteSource = locate(QStringLiteral(".sqlite"));
        if (sqliteSource.isFailure())
            return sqliteSource.error();
        if (!sqliteSource.value())
            return Failure(QStringLiteral("Backup file not found at ")
                    + QDir(*docs).filePath(QStringLiteral("Backups/") + stem + ".sqlite"),
                FailureKind::missing);
        std::optional<QString> duckSource;
        if (meta.hasDuckDB) {
            auto found = locate(QStringLiteral(".duckdb"));
            if (found.isFailure())
                return found.error();
            // Both stores refer to each other's ids: a set without the sample store it names is
            // refused rather than restored by half.
            if (!found.value())
                return Failure(QStringLiteral("DuckDB backup file not found for ") + stem,
                    FailureKind::missing);
            duckSource = found.value();
        }

        // Stage and verify; the live files are not touched yet.
        QDir().mkpath(m_env.tempDirectory);
        // The name begins the way removeStagingOfKilledRestores expects. QTemporaryDir deletes the
        // folder with its contents when this call ends, after success and failure alike.
        staging = std::make_unique<QTemporaryDir>(
            QDir(m_env.tempDirectory).filePath(QStringLiteral("velmora-restore-XXXXXX")));
        if (!staging->isValid())
            return restoreFailure(QStringLiteral("Cannot create the temporary restore folder"));
        stagingOwner
            = std::make_unique<ProcessLifetimeLock>(staging->filePath(restoreOwnerLockName()));
        // Without a held lock, the clean-up in another process could take this folder for a killed
        // restore's and delete the copies while they are being verified.
        if (!stagingOwner->isHeld())
            return restoreFailure(QStringLiteral("Cannot lock the temporary restore folder"));
        const QString candidateSqlite = staging->filePath(QStringLiteral("candidate.sqlite"));
        const QString candidateDuck = staging->filePath(QStringLiteral("candidate.duckdb"));
        log.info(QStringLiteral("Copying SQLite backup from iCloud to temporary restore file..."));
        // The later steps work on these copies, so a change in the iCloud folder after
        // verification cannot reach the live files.
        if (!QFile::copy(*sqliteSource.value(), candidateSqlite))
            return restoreFailure(QStringLiteral("Cannot copy ") + *sqliteSource.value());
        log.info(QStringLiteral("Temporary SQLite restore copy completed"));
        if (duckSource) {
            log.info(
                QStringLiteral("Copying DuckDB backup from iCloud to temporary restore file..."));
            if (!QFile::copy(*duckSource, candidateDuck))
                return restoreFailure(QStringLiteral("Cannot copy ") + *duckSource);
            log.info(QStringLiteral("Temporary DuckDB restore copy completed"));
        }
        // The expected checksums come from the set's metadata. duckDbChecksum may be unset, as
        // fromJson does not demand it.
        RestoreCandidates candidates {candidateSqlite, meta.dbChecksum, std::nullopt, std::nullopt};
        if (duckSource) {
            candidates.duckdb = candidateDuck;
            candidates.duckdbChecksum = meta.duckDbChecksum;
        }
        if (VoidResult v = verifyRestoreCandidates(candidates, m_progress); v.isFailure())
            return v;
        log.info(QStringLiteral("Validated temporary SQLite restore candidate"));
        if (duckSource) {
            log.info(QStringLiteral("Validated temporary DuckDB restore candidate"));
            // Set after verification only; it gates the later steps on the sample store, from its
            // checkpoint to the removal of its kept copy.
            duckStaged = true;
        }
        waitAtFaultPoint("restore-staged");

        // Close the stores.
        if (auto db = m_registry.tryFind<VelmoraDatabase>()) {
            // Noted before the store is closed, so that recovery reopens it when a later step
            // stops the restore.
            sqliteWasOpen = true;
            // A failed checkpoint is just logged here: checkpointSqliteFile tries again once the
            // connection is closed, and stops the restore if the log still has content.
            if (auto cp = db->execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
                cp.isSuccess())
                log.info(QStringLiteral("SQLite WAL checkpoint completed"));
            else
                log.warning(QStringLiteral("SQLite WAL checkpoint failed"), cp.error().message);
            db->close();
            log.info(QStringLiteral("SQLite database connection closed"));
            FileVerificationUtils::waitForFileHandleRelease(liveSqlite);
            m_registry.remove<VelmoraDatabase>();
        }
        if (auto service = m_registry.tryFind<DuckDBService>()) {
            duckWasOpen = true;
            // Has to be asked before the service is closed and leaves the registry; reopenDuck
            // uses the answer.
            duckMerged = service->backgroundMergesStarted();
            service->close();
            log.info(QStringLiteral("DuckDB connection closed"));
            m_registry.remove<DuckDBService>();
        }
        // The main files must hold the whole local data from here on, because they are copied
        // aside without their logs.
        if (VoidResult cp = checkpointSqliteFile(liveSqlite); cp.isFailure())
            return cp;
        if (duckStaged)
            if (VoidResult cp = checkpointDuckFile(liveDuck); cp.isFailure())
                return cp;

        // Swap: the previous files are kept aside until the new ones have been opened.
        journalFiles = {QFileInfo(liveSqlite).fileName()};
        // Runs parallel to journalFiles and tells for each name whether a previous file existed.
        // With a live SQLite file and no live sample store, the two lists end up as two names with
        // true and false.
        journalKept = {QFile::exists(liveSqlite)};
        if (duckStaged) {
            journalFiles << QFileInfo(liveDuck).fileName();
            journalKept << QFile::exists(liveDuck);
        }
        // Copied and not renamed: the live files stay where they are until the swap, so a failure
        // up to that point needs no put-back.
        if (QFile::exists(liveSqlite)) {
            if (!copyOver(liveSqlite, liveSqlite + QStringLiteral(".backup")))
                return restoreFailure(QStringLiteral("Cannot keep a copy of ") + liveSqlite);
            log.info(QStringLiteral("Created local SQLite backup at ") + liveSqlite
                + QStringLiteral(".backup"));
        }
        if (duckStaged && QFile::exists(liveDuck)) {
            if (!copyOver(liveDuck, liveDuck + QStringLiteral(".backup")))
                return restoreFailure(QStringLiteral("Cannot keep a copy of ") + liveDuck);
            log.info(QStringLiteral("Created local DuckDB backup at ") + liveDuck
                + QStringLiteral(".backup"));
        }
        waitAtFaultPoint("restore-copies-kept");
        // From here until both files are in place a kill would leave two sets: the journal
        // lets the next start put the previous files back.
        if (VoidResult j
            = RestoreSwapJournal::begin(m_env.appDataDirectory, journalFiles, journalKept);
            j.isFailure())
            return restoreFailure(j.error().message);
        // Set after the journal stands and before the first copy. A failed begin has replaced no
        // live file and needs no rollback, whereas a copy that fails may have left one changed.
        swapped = true;
        if (injected(QStringLiteral("swap-sqlite")) || !copyOver(candidateSqlite, liveSqlite))
            return restoreFailure(QStringLiteral("Cannot put the SQLite backup in place"));
        // A mismatch does not stop the restore by itself; the size test and the opening of the
        // file below decide.
        if (!FileVerificationUtils::verifyFileCopy(liveSqlite, fileSize(candidateSqlite)))
            log.warning(QStringLiteral("SQLite copy verification warning - proceeding anyway"));
        // Synced before the journal ends; otherwise a power cut could leave an incomplete file
        // with no journal to undo it.
        FileVerificationUtils::syncFileToDisk(liveSqlite);
        waitAtFaultPoint("restore-between-swaps");
        if (duckStaged) {
            if (injected(QStringLiteral("swap-duckdb")) || !copyOver(candidateDuck, liveDuck))
                return restoreFailure(QStringLiteral("Failed to restore DuckDB file"));
            FileVerificationUtils::syncFileToDisk(liveDuck);
            log.info(QStringLiteral("DuckDB restored from iCloud backup"));
        }
        // Both files are in place, so a kill from now on leaves one whole new set and the next
        // start has nothing to put back. A failure below writes the journal again.
        RestoreSwapJournal::end(m_env.appDataDirectory);
        waitAtFaultPoint("restore-swapped");

        // Check.
        log.info(QStringLiteral("Verifying restored SQLite database file..."));
        if (injected(QStringLiteral("verify")) || fileSize(liveSqlite) <= 0)
            return restoreFailure(
                QStringLiteral("Restored SQLite database file verification failed"));
        log.info(QStringLiteral("Restored SQLite database file verified: %1 bytes")
                     .arg(fileSize(liveSqlite)));

        // Reopen what was open.
        if (sqliteWasOpen) {
            log.info(QStringLiteral("Reinitializing SQLite database connection..."));
            VoidResult r = injected(QStringLiteral("reopen-sqlite"))
                ? VoidResult(restoreFailure(QStringLiteral("injected")))
                : reopenSqlite();
            if (r.isFailure()) {
                log.error(
                    QStringLiteral("Failed to reinitialize SQLite database"), r.error().message);
                // The kind is passed on so that refusalOf can still report a newer schema version;
                // wrapped by restoreFailure it would come out as failed.
                return Failure(
                    QStringLiteral("Failed to reinitialize SQLite database: ") + r.error().message,
                    r.error().kind);
            }
            log.info(QStringLiteral("SQLite database reinitialized successfully"));
        } else {
            log.info(QStringLiteral(
                "Skipping SQLite reinitialization (early restore before DB was opened)"));
        }
        if (duckWasOpen) {
            log.info(QStringLiteral("Reinitializing DuckDB..."));
            VoidResult r = injected(QStringLiteral("reopen-duckdb"))
                ? VoidResult(restoreFailure(QStringLiteral("injected")))
                : reopenDuck();
            if (r.isFailure())
                return restoreFailure(
                    QStringLiteral("Failed to reinitialize DuckDB after restore: ")
                    + r.error().message);
            log.info(QStringLiteral("DuckDB reinitialized successfully"));
        } else if (duckStaged) {
            log.info(QStringLiteral(
                "Skipping DuckDB reinitialization (early restore before DB was opened)"));
        }
        // Covers the stores that were not open before. If only DuckDB was open, its reopening
        // above has tested it and just the SQLite file is tried here.
        if (!sqliteWasOpen || (duckStaged && !duckWasOpen)) {
            VoidResult opened = injected(QStringLiteral("open-restored"))
                ? VoidResult(restoreFailure(QStringLiteral("injected")))
                : tryOpenRestored();
            if (opened.isFailure())
                return Failure(
                    QStringLiteral("Restored database cannot be opened: ") + opened.error().message,
                    opened.error().kind);
        }
        log.info(
            QStringLiteral("Database restored from iCloud backup successfully (DuckDB: %1)")
                .arg(duckStaged ? QStringLiteral("restored") : QStringLiteral("not in backup")));
        // The kept copies go last, once the new files have been opened; until then a rollback
        // depends on them.
        QFile::remove(liveSqlite + QStringLiteral(".backup"));
        if (duckStaged)
            QFile::remove(liveDuck + QStringLiteral(".backup"));
        return {};
    };

    VoidResult result = run();
    // The listener hears 1.0 after the stores are open again, and not at all from here when the
    // restore failed.
    if (m_progress && result.isSuccess())
        m_progress(1.0);
    if (result.isSuccess())
        return true;

    if (cause)
        *cause = noSampleStore ? RestoreRefusal::noSampleStore : refusalOf(result.error());
    log.error(QStringLiteral("Error restoring backup"), result.error().message);
    if (swapped) {
        // Both previous files go back, whatever step failed after the swap; the journal stands
        // while they do, so a kill meanwhile is finished by the next start.
        closeStores();
        (void)RestoreSwapJournal::begin(m_env.appDataDirectory, journalFiles, journalKept);
        waitAtFaultPoint("restore-rolling-back");
        // Works from the journal, which the end call after a complete swap has closed; this is why
        // begin runs again first, with the same lists.
        RestoreSwapJournal::putBackInterrupted(m_env.appDataDirectory);
        log.info(QStringLiteral("Restoring previous database files from local backup"));
    }
    // A store that was not closed is still registered and is skipped. One that was closed is
    // reopened on whatever files are live now, which after a rollback are meant to be the previous
    // ones.
    if (sqliteWasOpen && !m_registry.isRegistered<VelmoraDatabase>()) {
        if (reopenSqlite().isSuccess())
            log.info(QStringLiteral("SQLite database connection recovered after restore failure"));
        else
            log.error(QStringLiteral("Failed to recover SQLite database connection"));
    }
    if (duckWasOpen && !m_registry.isRegistered<DuckDBService>()) {
        if (reopenDuck().isSuccess())
            log.info(QStringLiteral("DuckDB connection recovered after restore failure"));
        else
            log.error(QStringLiteral("Failed to recover DuckDB connection"));
    }
    // Recovered connections do not make the restore a success: the caller still gets false, and
    // the cause set above.
    return false;
}

} // namespace velmora
