/*
 * Brings the local relational database and sample store back from a backup in the iCloud folder,
 * either on request or when the backup carries a higher generation number than the local data. The
 * work runs in stages: find the files, copy them to a temporary folder and check them there, close
 * the open stores, set the live files aside, swap, check, reopen. A handful of flags record how
 * far this got, and the code after the main lambda uses them to put the old files back and reopen
 * what was open. The two public entry points take the shared backup lock and then call the
 * unlocked restore, which relies on its caller holding it.
 */
#include "config.h"
#include "data/backup/database_backup_utils.h"
#include "data/backup/file_verification_utils.h"
#include "data/database/velmora_database.h"
#include "data/duckdb/duckdb_service.h"
#include "data/icloud_backup/icloud_backup_service.h"
#include "logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <duckdb.h>
#include <sqlite3.h>

namespace velmora {
namespace {

Failure restoreFailure(const QString &message) { return Failure(message, FailureKind::restore); }

// Gives -1 for a missing file, so callers can tell it from an empty one (0), while a test such as
// "> 0" or "<= 0" treats both alike.
int64_t fileSize(const QString &path)
{
    QFileInfo info(path);
    return info.exists() ? info.size() : -1;
}

// Checks go from cheap to costly: presence, size, checksum, and only then opening the copy as a
// database. The checksum is mandatory here, unlike for the sample store.
VoidResult verifySqliteCandidate(const QString &file, const QString &checksum)
{
    if (!QFile::exists(file))
        return restoreFailure(QStringLiteral("Temporary SQLite restore file does not exist"));
    if (fileSize(file) == 0)
        return restoreFailure(QStringLiteral("Temporary SQLite restore file is empty"));
    if (sha256OfFile(file) != checksum)
        return restoreFailure(QStringLiteral("Temporary SQLite restore file checksum mismatch"));
    sqlite3 *db = nullptr;
    const QByteArray name = QFile::encodeName(file);
    bool ok = false;
    // Opened read-only, so the check does not write to the candidate whose checksum has just been
    // compared.
    if (sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT 1 as test", -1, &stmt, nullptr) == SQLITE_OK
            && sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_int(stmt, 0) == 1)
            ok = true;
        sqlite3_finalize(stmt);
        // A copy that is not a database fails here rather than at the first real query.
        if (ok && sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK)
            ok = false;
    }
    // Runs whether or not the open succeeded: SQLite usually hands back a handle even for a failed
    // open, and that handle has to be closed too. Closing a null handle does nothing.
    sqlite3_close(db);
    if (!ok)
        return restoreFailure(QStringLiteral("SQLite validation query failed"));
    return {};
}

// The checksum is optional: without one the comparison is skipped, and the copy is judged only by
// being present, not empty and able to answer a query.
VoidResult verifyDuckCandidate(const QString &file, const std::optional<QString> &checksum)
{
    if (!QFile::exists(file))
        return restoreFailure(QStringLiteral("Temporary DuckDB restore file does not exist"));
    if (fileSize(file) == 0)
        return restoreFailure(QStringLiteral("Temporary DuckDB restore file is empty"));
    if (checksum && sha256OfFile(file) != *checksum)
        return restoreFailure(QStringLiteral("Temporary DuckDB restore file checksum mismatch"));
    duckdb_database db = nullptr;
    duckdb_connection con = nullptr;
    const QByteArray name = QFile::encodeName(file);
    bool ok = false;
    // The connect is attempted only after a successful open, so a failure can leave a database
    // without a connection. That is why the two handles are tested and released separately below,
    // connection first.
    if (duckdb_open(name.constData(), &db) == DuckDBSuccess && duckdb_connect(db, &con) == DuckDBSuccess) {
        duckdb_result res;
        ok = duckdb_query(con, "SELECT 1;", &res) == DuckDBSuccess;
        // DuckDB wants the result destroyed even when the query failed, since it then holds the
        // error message.
        duckdb_destroy_result(&res);
    }
    if (con)
        duckdb_disconnect(&con);
    if (db)
        duckdb_close(&db);
    if (!ok)
        return restoreFailure(QStringLiteral("DuckDB validation query failed"));
    return {};
}

/// Folds the relational write-ahead log into the file. The -wal and -shm files are removed
/// only when the log is empty afterwards; otherwise the restore stops, keeping the local data.
VoidResult checkpointSqliteFile(const QString &path)
{
    const QString wal = path + QStringLiteral("-wal");
    const QString shm = path + QStringLiteral("-shm");
    // Opening the database is needed only when there is something to fold in. A missing log has
    // size -1 and an empty one 0, so both skip straight to the removal below, as does a log whose
    // database file does not exist.
    if (QFile::exists(path) && fileSize(wal) > 0) {
        sqlite3 *db = nullptr;
        const QByteArray name = QFile::encodeName(path);
        bool ok = false;
        if (sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            sqlite3_stmt *stmt = nullptr;
            if (sqlite3_prepare_v2(db, "PRAGMA wal_checkpoint(TRUNCATE)", -1, &stmt, nullptr) == SQLITE_OK
                && sqlite3_step(stmt) == SQLITE_ROW)
                ok = sqlite3_column_int(stmt, 0) == 0; // not busy
            sqlite3_finalize(stmt);
        }
        sqlite3_close(db);
        // The size is read again after the close, so data left in the log stops the function
        // before the loop below can delete it.
        if (!ok || fileSize(wal) > 0)
            return restoreFailure(QStringLiteral("SQLite write-ahead log could not be checkpointed"));
    }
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
    // Nothing to do without a database file or with a missing or empty log. Unlike the SQLite
    // version, this function does not delete the log file itself; it only insists that the log is
    // empty at the end.
    if (!QFile::exists(path) || fileSize(wal) <= 0)
        return {};
    duckdb_database db = nullptr;
    duckdb_connection con = nullptr;
    const QByteArray name = QFile::encodeName(path);
    bool ok = false;
    if (duckdb_open(name.constData(), &db) == DuckDBSuccess && duckdb_connect(db, &con) == DuckDBSuccess) {
        duckdb_result res;
        ok = duckdb_query(con, "CHECKPOINT;", &res) == DuckDBSuccess;
        duckdb_destroy_result(&res);
    }
    if (con)
        duckdb_disconnect(&con);
    if (db)
        duckdb_close(&db);
    // Both conditions matter: the statement must succeed, and the log must be missing or empty
    // once the handles are closed.
    if (!ok || fileSize(wal) > 0)
        return restoreFailure(QStringLiteral("DuckDB write-ahead log could not be checkpointed"));
    return {};
}

bool copyOver(const QString &from, const QString &to)
{
    return replaceFileWithCopy(from, to);
}

} // namespace

bool ICloudBackupService::restoreFromiCloudIfNewer()
{
    // Held from the listing to the end of the restore, so no other operation that takes this lock
    // can change the backups or live files in between. The calls below are therefore the unlocked
    // variants.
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
    // The first entry is taken as the newest, so this depends on the order in which the list is
    // returned. It is a reference into the list, which must stay alive until the restore has
    // finished.
    const ICloudBackupMetadata &latest = sets.front();
    // With no local file there is no generation to compare, so the first backup is restored
    // whatever its number.
    if (!QFile::exists(liveSqlitePath())) {
        log.info(QStringLiteral("No local database, restoring from iCloud"));
        return restoreUnlocked(latest);
    }
    // Clocks of two Macs and file times say little about which data is newer; the generation
    // counter travels with the data.
    const int64_t local = DatabaseBackupUtils::readGeneration(liveSqlitePath());
    // The comparison is strict: with local generation 12 a backup of 13 is restored, while one of
    // 12 or 11 leaves the local data alone.
    if (latest.generation > local) {
        log.info(QStringLiteral("Cloud backup is newer (cloud generation=%1, local generation=%2, "
                                "cloudDevice=%3, localDevice=%4), restoring...")
                     .arg(latest.generation)
                     .arg(local)
                     .arg(latest.deviceId, m_env.deviceId));
        return restoreUnlocked(latest);
    }
    log.info(QStringLiteral("Local database is up to date (generation %1, backup %2)").arg(local).arg(latest.generation));
    return false;
}

bool ICloudBackupService::restoreBackup(const ICloudBackupMetadata &metadata)
{
    std::lock_guard lock(backupOperationMutex());
    return restoreUnlocked(metadata);
}

// The caller must hold the backup lock. Returns true only when the whole sequence succeeded;
// otherwise it logs the error, undoes a started swap, tries to reopen the stores that were open,
// and returns false.
bool ICloudBackupService::restoreUnlocked(const ICloudBackupMetadata &meta)
{
    Logger &log = getLogger("backup");
    log.info(QStringLiteral("Starting restore for iCloud backup from %1 (device=%2, sqlite=%3 MB, duckdb=%4)")
                 .arg(meta.timestamp.toIso8601String(), meta.deviceId,
                      QString::number(double(meta.dbSizeBytes) / 1048576.0, 'f', 1),
                      meta.hasDuckDB ? QStringLiteral("yes") : QStringLiteral("no")));

    const QString liveSqlite = liveSqlitePath();
    const QString liveDuck = QDir(m_env.appDataDirectory)
                                 .filePath(namespacedStorageName(QStringLiteral("velmora-duckdb.duckdb")));
    // These flags are set by the main lambda and read after it fails. The first two say which
    // stores to reopen, the third whether live files may have been overwritten, and the fourth
    // whether the sample store takes part in this restore.
    bool sqliteWasOpen = false;
    bool duckWasOpen = false;
    bool swapped = false;
    bool duckStaged = false;
    // QTemporaryDir deletes its folder when destroyed, so the candidates disappear when the
    // function returns, whether it succeeded or not.
    std::unique_ptr<QTemporaryDir> staging;

    // The new database is registered only after it has answered a query. On a timeout it is closed
    // and the registry stays without one, which the recovery code at the end takes as the sign to
    // try again.
    auto reopenSqlite = [&]() -> VoidResult {
        auto db = std::make_shared<VelmoraDatabase>(m_env.appDataDirectory);
        const bool ready = FileVerificationUtils::waitForDatabaseReady(
            [&] { return db->select(QStringLiteral("SELECT 1 as test")).isSuccess(); });
        if (!ready) {
            db->close();
            return restoreFailure(QStringLiteral("SQLite database failed to become ready after timeout"));
        }
        m_registry.replace<VelmoraDatabase>(db);
        return {};
    };
    // Follows the same rule as the relational store: a service that fails to initialize is never
    // registered.
    auto reopenDuck = [&]() -> VoidResult {
        auto service = std::make_shared<DuckDBService>(m_env.appDataDirectory);
        if (VoidResult r = service->initialize(); r.isFailure())
            return r;
        m_registry.replace<DuckDBService>(service);
        return {};
    };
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

    // The steps live in a lambda so that each can simply return its failure, and all failures
    // reach the one rollback block below.
    auto run = [&]() -> VoidResult {
        // Locate.
        auto docs = documentsPath();
        if (!docs)
            return restoreFailure(QStringLiteral("Failed to get iCloud path"));
        ensureMigrationComplete();
        const bool migrated = isMigrated();
        const QString stem = meta.stem();
        // Looks in "Backups/" first and falls back to "Velmora/Backups/" only while the migration
        // is not marked as done. For the stem "abc" and ".sqlite" that means "Backups/abc.sqlite",
        // then "Velmora/Backups/abc.sqlite".
        auto locate = [&](const QString &ext) -> std::optional<QString> {
            const QString first = QDir(*docs).filePath(QStringLiteral("Backups/") + stem + ext);
            if (QFile::exists(first))
                return first;
            const QString second = QDir(*docs).filePath(QStringLiteral("Velmora/Backups/") + stem + ext);
            if (!migrated && QFile::exists(second)) {
                log.info(QStringLiteral("Restoring from old backup location: ") + second);
                return second;
            }
            return std::nullopt;
        };
        auto sqliteSource = locate(QStringLiteral(".sqlite"));
        if (!sqliteSource)
            return restoreFailure(QStringLiteral("Backup file not found at ")
                                  + QDir(*docs).filePath(QStringLiteral("Backups/") + stem + ".sqlite"));
        // A missing relational backup ends the restore, but a missing sample store backup only
        // logs a warning. The source then stays empty, nothing is staged, and the local sample
        // file is left as it is.
        std::optional<QString> duckSource;
        if (meta.hasDuckDB) {
            duckSource = locate(QStringLiteral(".duckdb"));
            if (!duckSource)
                log.warning(QStringLiteral("DuckDB backup file not found for ") + stem + QStringLiteral(", skipping"));
        }

        // Stage and verify; the live files are not touched yet.
        QDir().mkpath(m_env.tempDirectory);
        staging = std::make_unique<QTemporaryDir>(QDir(m_env.tempDirectory).filePath(QStringLiteral("velmora-restore-XXXXXX")));
        if (!staging->isValid())
            return restoreFailure(QStringLiteral("Cannot create the temporary restore folder"));
        const QString candidateSqlite = staging->filePath(QStringLiteral("candidate.sqlite"));
        const QString candidateDuck = staging->filePath(QStringLiteral("candidate.duckdb"));
        log.info(QStringLiteral("Copying SQLite backup from iCloud to temporary restore file..."));
        if (!QFile::copy(*sqliteSource, candidateSqlite))
            return restoreFailure(QStringLiteral("Cannot copy ") + *sqliteSource);
        log.info(QStringLiteral("Temporary SQLite restore copy completed"));
        if (VoidResult v = verifySqliteCandidate(candidateSqlite, meta.dbChecksum); v.isFailure())
            return v;
        log.info(QStringLiteral("Validated temporary SQLite restore candidate"));
        // Once a sample store backup has been found, failing to copy or verify it stops the whole
        // restore while the live files are still untouched. The staged flag is set last, so it
        // stands for a verified candidate.
        if (duckSource) {
            log.info(QStringLiteral("Copying DuckDB backup from iCloud to temporary restore file..."));
            if (!QFile::copy(*duckSource, candidateDuck))
                return restoreFailure(QStringLiteral("Cannot copy ") + *duckSource);
            log.info(QStringLiteral("Temporary DuckDB restore copy completed"));
            if (VoidResult v = verifyDuckCandidate(candidateDuck, meta.duckDbChecksum); v.isFailure())
                return v;
            log.info(QStringLiteral("Validated temporary DuckDB restore candidate"));
            duckStaged = true;
        }

        // Close the stores.
        if (auto db = m_registry.tryFind<VelmoraDatabase>()) {
            sqliteWasOpen = true;
            // A failure here is only a warning because the log is dealt with again below, after
            // the close, and that second attempt can stop the restore.
            if (auto cp = db->execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")); cp.isSuccess())
                log.info(QStringLiteral("SQLite WAL checkpoint completed"));
            else
                log.warning(QStringLiteral("SQLite WAL checkpoint failed"), cp.error().message);
            db->close();
            log.info(QStringLiteral("SQLite database connection closed"));
            FileVerificationUtils::waitForFileHandleRelease(liveSqlite);
            m_registry.remove<VelmoraDatabase>();
        }
        // The sample store is closed even when the backup has no file for it, so it is reopened at
        // the end in that case too.
        if (auto service = m_registry.tryFind<DuckDBService>()) {
            duckWasOpen = true;
            service->close();
            log.info(QStringLiteral("DuckDB connection closed"));
            m_registry.remove<DuckDBService>();
        }
        // A log left beside the live file belongs to the old data and must not meet the restored
        // file. Failing here is still harmless to the files: nothing has been swapped, so the code
        // after the lambda only reopens the stores.
        if (VoidResult cp = checkpointSqliteFile(liveSqlite); cp.isFailure())
            return cp;
        if (duckStaged)
            if (VoidResult cp = checkpointDuckFile(liveDuck); cp.isFailure())
                return cp;

        // Swap: the previous files are kept aside until the new ones have been checked.
        if (QFile::exists(liveSqlite)) {
            if (!copyOver(liveSqlite, liveSqlite + QStringLiteral(".backup")))
                return restoreFailure(QStringLiteral("Cannot keep a copy of ") + liveSqlite);
            log.info(QStringLiteral("Created local SQLite backup at ") + liveSqlite + QStringLiteral(".backup"));
        }
        if (duckStaged && QFile::exists(liveDuck)) {
            if (!copyOver(liveDuck, liveDuck + QStringLiteral(".backup")))
                return restoreFailure(QStringLiteral("Cannot keep a copy of ") + liveDuck);
            log.info(QStringLiteral("Created local DuckDB backup at ") + liveDuck + QStringLiteral(".backup"));
        }
        // Set before the first overwrite, not after it, so that a copy which fails halfway also
        // triggers the rollback. From here on every failure puts the previous files back.
        swapped = true;
        // When the injected check is true the copy is not attempted and the step counts as failed,
        // which exercises the rollback; the later checks of this kind work the same way.
        if (injected(QStringLiteral("swap-sqlite")) || !copyOver(candidateSqlite, liveSqlite))
            return restoreFailure(QStringLiteral("Cannot put the SQLite backup in place"));
        if (!FileVerificationUtils::verifyFileCopy(liveSqlite, fileSize(candidateSqlite)))
            log.warning(QStringLiteral("SQLite copy verification warning - proceeding anyway"));
        FileVerificationUtils::syncFileToDisk(liveSqlite);
        if (duckStaged) {
            // The two stores refer to each other's ids: they are restored together or not at all.
            if (injected(QStringLiteral("swap-duckdb")) || !copyOver(candidateDuck, liveDuck))
                return restoreFailure(QStringLiteral("Failed to restore DuckDB file"));
            FileVerificationUtils::syncFileToDisk(liveDuck);
            log.info(QStringLiteral("DuckDB restored from iCloud backup"));
        }

        // Check.
        log.info(QStringLiteral("Verifying restored SQLite database file..."));
        if (injected(QStringLiteral("verify")) || fileSize(liveSqlite) <= 0)
            return restoreFailure(QStringLiteral("Restored SQLite database file verification failed"));
        log.info(QStringLiteral("Restored SQLite database file verified: %1 bytes").arg(fileSize(liveSqlite)));

        // Reopen what was open.
        if (sqliteWasOpen) {
            log.info(QStringLiteral("Reinitializing SQLite database connection..."));
            VoidResult r = injected(QStringLiteral("reopen-sqlite"))
                               ? VoidResult(restoreFailure(QStringLiteral("injected")))
                               : reopenSqlite();
            if (r.isFailure()) {
                log.error(QStringLiteral("Failed to reinitialize SQLite database"), r.error().message);
                return restoreFailure(QStringLiteral("Failed to reinitialize SQLite database: ") + r.error().message);
            }
            log.info(QStringLiteral("SQLite database reinitialized successfully"));
        } else {
            log.info(QStringLiteral("Skipping SQLite reinitialization (early restore before DB was opened)"));
        }
        if (duckWasOpen) {
            log.info(QStringLiteral("Reinitializing DuckDB..."));
            VoidResult r = injected(QStringLiteral("reopen-duckdb"))
                               ? VoidResult(restoreFailure(QStringLiteral("injected")))
                               : reopenDuck();
            if (r.isFailure())
                return restoreFailure(QStringLiteral("Failed to reinitialize DuckDB after restore: ") + r.error().message);
            log.info(QStringLiteral("DuckDB reinitialized successfully"));
        } else if (duckStaged) {
            log.info(QStringLiteral("Skipping DuckDB reinitialization (early restore before DB was opened)"));
        }
        log.info(QStringLiteral("Database restored from iCloud backup successfully (DuckDB: %1)")
                     .arg(duckStaged ? QStringLiteral("restored") : QStringLiteral("not in backup")));
        // The safety copies go only now, after the reopened stores have answered. Until this point
        // they are what the rollback works from.
        QFile::remove(liveSqlite + QStringLiteral(".backup"));
        if (duckStaged)
            QFile::remove(liveDuck + QStringLiteral(".backup"));
        return {};
    };

    VoidResult result = run();
    if (result.isSuccess())
        return true;

    log.error(QStringLiteral("Error restoring backup"), result.error().message);
    if (swapped) {
        // Both previous files go back, whatever step failed after the swap.
        closeStores();
        auto putBack = [&](const QString &live, bool applies, const QString &wal) {
            // Needed for a sample store that was not staged: it has no safety copy from this run,
            // so the branch for a missing copy would delete a live file that was never replaced.
            if (!applies)
                return;
            const QString safety = live + QStringLiteral(".backup");
            // The log goes before the old file returns, since it was written for the restored data
            // and must not be applied to the previous one.
            QFile::remove(wal);
            if (QFile::exists(safety)) {
                // The safety copy is deleted only after it has been copied back. If that fails it
                // stays on disk and the log names its path.
                if (copyOver(safety, live))
                    QFile::remove(safety);
                else
                    log.error(QStringLiteral("Failed to put back ") + live + QStringLiteral("; its copy is at ") + safety);
            } else {
                QFile::remove(live); // there was no previous file
            }
        };
        (void)checkpointSqliteFile(liveSqlite);
        putBack(liveSqlite, true, liveSqlite + QStringLiteral("-wal"));
        QFile::remove(liveSqlite + QStringLiteral("-shm"));
        putBack(liveDuck, duckStaged, liveDuck + QStringLiteral(".wal"));
        log.info(QStringLiteral("Restoring previous database files from local backup"));
    }
    // Also covers failures before the swap, when the stores were closed but the files never
    // changed. A failure before the closing step leaves both flags false, and nothing is reopened.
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
    return false;
}

} // namespace velmora
