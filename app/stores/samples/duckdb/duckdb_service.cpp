#include "stores/samples/duckdb/duckdb_service.h"

#include "core/foundation/common/user_errors.h"
#include "core/foundation/config.h"
#include "core/foundation/logger.h"
#include "stores/database/table_descriptor.h"
#include "stores/samples/backup/file_verification_utils.h"
#include "stores/samples/duckdb/duckdb_library.h"
#include "stores/samples/duckdb/duckdb_util.h"
#include "stores/samples/duckdb/migrations.h"
#include "stores/samples/duckdb/training/session_effort_totals.h"
#include "stores/samples/duckdb/training/training_samples_repository.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <duckdb.h>

#ifdef __linux__
#include <sched.h>
#endif
#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace velmora {
namespace {

// The cores the process may run on; 0 where that cannot be told.
int coresOfThisProcess()
{
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        return CPU_COUNT(&set);
#endif
    return 0;
}

// Services alive in this process, so that a thread ending after a service is gone does not
// touch it. Never destroyed: a service held in a static (a benchmark's shared store) may end
// after this file's statics would.
std::mutex &liveServicesMutex()
{
    static auto *m = new std::mutex;
    return *m;
}

std::set<const DuckDBService *> &liveServices()
{
    static auto *s = new std::set<const DuckDBService *>;
    return *s;
}

// A memory limit as the store shows it ("18.8 GiB", "256.0 MiB", "512 bytes") in bytes. The
// shown figure is cut after one decimal, so the middle of what it stands for is taken: set
// again, it shows the same figure, and a limit set back after every bulk write does not creep.
int64_t bytesOfShownMemoryLimit(const QString &shown)
{
    static const QRegularExpression form(
        QStringLiteral("^\\s*([0-9]+(?:\\.[0-9]+)?)\\s*(bytes|[KMGTP]i?B)\\s*$"));
    const QRegularExpressionMatch m = form.match(shown);
    if (!m.hasMatch())
        return -1;
    const QString unit = m.captured(2);
    if (unit == QLatin1String("bytes"))
        return m.captured(1).toLongLong();
    const bool binary = unit.size() == 3;
    const int power = int(QStringLiteral("KMGTP").indexOf(unit.front())) + 1;
    const double base = binary ? 1024.0 : 1000.0;
    const int decimals = m.captured(1).contains(QLatin1Char('.'))
        ? int(m.captured(1).size() - m.captured(1).indexOf(QLatin1Char('.')) - 1)
        : 0;
    const double shownValue = m.captured(1).toDouble() + 0.5 * std::pow(10.0, -decimals);
    return int64_t(shownValue * std::pow(base, power));
}

// Puts `from` in the place of `to` with one rename, after both the file and, once renamed, its
// directory are on the disk, so a kill leaves the old file or the new one, whole.
bool replaceFile(const QString &from, const QString &to)
{
    if (!FileVerificationUtils::syncFileToDisk(from))
        return false;
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return false;
    FileVerificationUtils::syncFileToDisk(QFileInfo(to).absolutePath());
    return true;
}

} // namespace

// The services this thread has a connection of; each gets it back when the thread ends.
struct DuckDBThreadConnections
{
    std::vector<DuckDBService *> services;

    void add(DuckDBService *service)
    {
        if (std::find(services.begin(), services.end(), service) == services.end())
            services.push_back(service);
    }
    ~DuckDBThreadConnections()
    {
        std::lock_guard lock(liveServicesMutex());
        for (DuckDBService *service : services)
            if (liveServices().count(service))
                service->releaseConnection(std::this_thread::get_id());
    }
};

namespace {

thread_local DuckDBThreadConnections tl_connections;

// Per-thread nesting of operations, so a callback may call the service again (a reader inside
// a transaction) without taking the locks twice or opening a second transaction.
struct Nesting
{
    const DuckDBService *service;
    int operations;
    int transactions;
    int exclusive; // this thread holds the write gate alone
};
thread_local std::vector<Nesting> tl_nesting;

Nesting &nestingFor(const DuckDBService *service)
{
    for (Nesting &n : tl_nesting)
        if (n.service == service)
            return n;
    tl_nesting.push_back({service, 0, 0, 0});
    return tl_nesting.back();
}

void dropNesting(const DuckDBService *service)
{
    for (auto it = tl_nesting.begin(); it != tl_nesting.end(); ++it)
        if (it->service == service && it->operations == 0 && it->transactions == 0
            && it->exclusive == 0) {
            tl_nesting.erase(it);
            return;
        }
}

const QString kNotInitialized = QStringLiteral("Database not initialized");

// Holds the write gate alone, unless this thread already does.
class ExclusiveWrites
{
public:
    ExclusiveWrites(const DuckDBService *service, DuckDBWriteGate &gate)
        : m_service(service), m_gate(gate)
    {
        Nesting &n = nestingFor(service);
        m_owner = n.exclusive == 0;
        if (m_owner)
            m_gate.lock();
        ++n.exclusive;
    }
    ~ExclusiveWrites()
    {
        --nestingFor(m_service).exclusive;
        if (m_owner)
            m_gate.unlock();
        dropNesting(m_service);
    }
    ExclusiveWrites(const ExclusiveWrites &) = delete;
    ExclusiveWrites &operator=(const ExclusiveWrites &) = delete;

private:
    const DuckDBService *m_service;
    DuckDBWriteGate &m_gate;
    bool m_owner = false;
};

// DuckDB reports two transactions that changed the same rows as a conflict, and two that
// added the same key as a duplicate key; run alone, the later one then sees the earlier one.
bool isWriteConflict(const Failure &f)
{
    return f.message.contains(QLatin1String("conflict"), Qt::CaseInsensitive)
        || f.message.contains(QLatin1String("duplicate key"), Qt::CaseInsensitive);
}

} // namespace

DuckDBService::DuckDBService(QString dataDirectory) : m_dataDirectory(std::move(dataDirectory))
{
    std::lock_guard lock(liveServicesMutex());
    liveServices().insert(this);
}

DuckDBService::~DuckDBService()
{
    if (m_mergeThread.joinable()) {
        {
            std::lock_guard lock(m_mergeWakeMutex);
            m_stopMerges = true;
        }
        m_mergeWake.notify_all();
        interruptMerge();
        m_mergeThread.join();
    }
    {
        std::lock_guard lock(liveServicesMutex());
        liveServices().erase(this);
    }
    close();
}

void DuckDBService::releaseConnection(std::thread::id thread)
{
    std::unique_ptr<DuckDBConnection> released;
    {
        std::lock_guard lock(m_connectionsMutex);
        auto it = m_connections.find(thread);
        if (it == m_connections.end())
            return;
        released = std::move(it->second);
        m_connections.erase(it);
    }
    // Disconnected outside the lock; an ending thread has no operation running on it.
}

size_t DuckDBService::openConnectionCount() const
{
    std::lock_guard lock(m_connectionsMutex);
    return m_connections.size();
}

Result<QString> DuckDBService::getDatabasePath() const
{
    QDir dir(m_dataDirectory);
    if (m_dataDirectory.isEmpty() || (!dir.exists() && !QDir().mkpath(m_dataDirectory))) {
        getLogger("samples").error(
            QStringLiteral("Failed to create database directory"), m_dataDirectory);
        return Failure(QStringLiteral("Failed to create database directory: ") + m_dataDirectory,
            FailureKind::io);
    }
    return dir.filePath(namespacedStorageName(QStringLiteral("velmora-duckdb.duckdb")));
}

namespace {

const QString kCreatingSuffix = QStringLiteral(".creating");

Failure storeInUse(const QString &path, const QString &detail)
{
    return storeInUseFailure(
        QStringLiteral("The sample store at %1 is in use by another process: %2")
            .arg(path, detail));
}

// DuckDB's words when another process holds the file's lock.
bool isLockConflict(const QString &openError)
{
    return openError.contains(QLatin1String("Could not set lock on file"))
        || openError.contains(QLatin1String("Conflicting lock"));
}

} // namespace

bool DuckDBService::isHeldByAnotherProcess(const QString &dataDirectory)
{
    if (dataDirectory.isEmpty())
        return false;
    const QDir dir(dataDirectory);
    const QString store
        = dir.filePath(namespacedStorageName(QStringLiteral("velmora-duckdb.duckdb")));
    return processHolding(store, nullptr) != 0
        || processHolding(store + kCreatingSuffix, nullptr) != 0;
}

long DuckDBService::processHolding(const QString &file, const DuckDBService *asking)
{
#ifdef Q_OS_UNIX
    {
        // A lock of this process is never reported to it, and closing the probe would drop it.
        std::lock_guard lock(liveServicesMutex());
        const QString directory = QFileInfo(file).absolutePath();
        for (const DuckDBService *service : liveServices())
            if (service != asking
                && QFileInfo(service->m_dataDirectory).absoluteFilePath() == directory)
                return 0;
    }
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    struct flock probe
    {
    };
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = 0;
    probe.l_len = 0;
    const bool held = ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    ::close(fd);
    return held ? std::max<long>(long(probe.l_pid), 1) : 0;
#else
    // DuckDB's own open reports the lock where no probe is made.
    (void)file;
    (void)asking;
    return 0;
#endif
}

namespace {
QString closedMarkPath(const QString &store);
} // namespace

VoidResult DuckDBService::initialize()
{
    Logger &log = getLogger("samples");
    close();
    std::unique_lock lifecycle(m_lifecycleMutex);
    auto fail = [&](const Failure &f) -> VoidResult {
        log.error(QStringLiteral("❌ Failed to initialize DuckDB"), f.message);
        return f;
    };
    // Asked before any file is touched: without the library nothing here can read them.
    if (const QString missing = duckdbLibraryError(); !missing.isEmpty())
        return fail(Failure(QStringLiteral("Cannot load DuckDB's library: %1").arg(missing),
            FailureKind::unavailable));

    Result<QString> path = getDatabasePath();
    if (path.isFailure())
        return fail(path.error());
    // Another running program on the same data: the files beside the store may be its merge,
    // compaction or upgrade in progress, so none is touched.
    for (const QString &file : {path.value(), path.value() + kCreatingSuffix})
        if (const long holder = processHolding(file, this))
            return fail(storeInUse(file, QStringLiteral("process %1 holds its lock").arg(holder)));
    // A copy left by a compaction that did not finish; the store itself was never touched,
    // and the compaction runs again.
    const QString compacting = path.value() + QStringLiteral(".compacting");
    // An upgrade killed between its steps and its compaction, or inside the compaction.
    const QString pendingMark = compactionPendingMarkPath(path.value());
    const bool interrupted = QFile::exists(compacting) || QFile::exists(pendingMark);
    QFile::remove(compacting);
    QFile::remove(compacting + QStringLiteral(".wal"));
    // A merge's copy not yet in place: the store was never touched.
    QFile::remove(path.value() + QStringLiteral(".merging"));
    QFile::remove(path.value() + QStringLiteral(".merging.wal"));

    // A new store is made beside its place and moved there once its schema is in the file: a
    // kill meanwhile leaves no store, and the next start makes it again.
    const QString creating = path.value() + kCreatingSuffix;
    for (const QString &leftover :
        {creating, creating + QStringLiteral(".wal"), closedMarkPath(creating)})
        QFile::remove(leftover);
    if (!QFile::exists(path.value())) {
        VoidResult made = openAndMigrate(creating, nullptr, true);
        closeDatabase();
        QFile::remove(closedMarkPath(creating));
        if (made.isSuccess() && QFileInfo(creating + QStringLiteral(".wal")).size() > 0)
            made = Failure(QStringLiteral("The new sample store was not folded into its file"),
                FailureKind::duckdb);
        if (made.isSuccess() && !replaceFile(creating, path.value()))
            made
                = Failure(QStringLiteral("Cannot put the new sample store at %1").arg(path.value()),
                    FailureKind::io);
        if (made.isFailure())
            return fail(made.error());
    }

    bool rebuilt = false;
    if (VoidResult opened = openAndMigrate(path.value(), &rebuilt); opened.isFailure())
        return fail(opened.error());
    if ((rebuilt || interrupted) && compactInto(compacting)) {
        closeDatabase();
        waitAtFaultPoint("sample-store-compaction-before-rename");
        const bool swapped = replaceFile(compacting, path.value());
        if (!swapped)
            QFile::remove(compacting);
        if (VoidResult reopened = openAndMigrate(path.value(), nullptr); reopened.isFailure())
            return fail(reopened.error());
        if (swapped)
            log.info(QStringLiteral("🦆 Sample store compacted after its upgrade"));
    }
    // Tried once: a compaction that failed or was not worth it is not tried at every start.
    if (QFile::remove(pendingMark))
        FileVerificationUtils::syncFileToDisk(QFileInfo(pendingMark).absolutePath());
    m_migrated = true;
    log.info(QStringLiteral("🦆 DuckDB migrations OK at: ") + path.value());
    return {};
}

namespace {

// Beside the store: its size and modification time as this program last closed it with an
// empty log. A store that does not match was copied, restored or left by an unclean end, and
// may hold rows a wrongly replayed log doubled before it got here.
QString closedMarkPath(const QString &store)
{
    return store + QStringLiteral(".closed");
}

QByteArray storeMark(const QString &store)
{
    const QFileInfo info(store);
    if (!info.exists())
        return {};
    return QByteArray::number(info.size()) + ' '
        + QByteArray::number(info.lastModified().toMSecsSinceEpoch());
}

bool closedHereLast(const QString &store)
{
    QFile mark(closedMarkPath(store));
    if (!mark.open(QIODevice::ReadOnly))
        return false;
    const QByteArray expected = storeMark(store);
    return !expected.isEmpty() && mark.read(64).trimmed() == expected;
}

void markClosed(const QString &store)
{
    QFile mark(closedMarkPath(store));
    if (mark.open(QIODevice::WriteOnly | QIODevice::Truncate))
        mark.write(storeMark(store));
}

} // namespace

VoidResult DuckDBService::openAndMigrate(const QString &path, bool *rebuilt, bool newStore)
{
    duckdb_database db = nullptr;
    char *openError = nullptr;
    QByteArray file = path.toUtf8();
    discardInterruptedCatalogStep(path);
    const bool logReplayed = QFileInfo(path + QStringLiteral(".wal")).size() > 0;
    // Asked before the open touches the file; the mark holds only until the next write.
    const bool closedHere = closedHereLast(path);
    QFile::remove(closedMarkPath(path));
    if (duckdb_open_ext(file.constData(), &db, nullptr, &openError) != DuckDBSuccess) {
        // The file and its write-ahead log are kept as they are: deleting the log would throw
        // away committed samples, and the user can still restore the latest backup.
        const QString detail
            = openError ? QString::fromUtf8(openError) : QStringLiteral("unknown error");
        if (openError)
            duckdb_free(openError);
        if (isLockConflict(detail))
            return storeInUse(path, detail);
        return Failure(QStringLiteral("Cannot open the sample store at %1: %2").arg(path, detail),
            FailureKind::unopenable);
    }
    m_database = db;
    m_walPath = path + QStringLiteral(".wal");
    Result<DuckDBConnection *> con = ensureConnection();
    if (con.isFailure())
        return con.error();
    configureDatabase(*con.value());
    if (VoidResult migrated = runMigrations(*con.value(), 1 << 30, rebuilt, path, newStore);
        migrated.isFailure())
        return migrated;
    if (logReplayed || !closedHere) {
        removeDuplicateTrainingSamples(*con.value());
        removeDuplicateHeartRate(*con.value());
    }
    ++m_openings;
    m_mergedBytes = kMergedBytesUnread;
    return {};
}

namespace {

// Runs one DELETE in a transaction of its own; the number of rows it removed, or the failure
// after a rollback.
Result<int64_t> deleteInTransaction(DuckDBConnection &c, const QString &sql)
{
    VoidResult done = c.execute(QStringLiteral("BEGIN TRANSACTION"));
    Result<DuckDBRows> deleted = Failure(QString(), FailureKind::duckdb);
    if (done.isSuccess()) {
        deleted = c.query(sql);
        done = deleted.isFailure() ? VoidResult(deleted.error())
                                   : c.execute(QStringLiteral("COMMIT"));
    }
    if (done.isFailure()) {
        (void)c.execute(QStringLiteral("ROLLBACK"));
        return done.error();
    }
    return deleted.value().rows.empty() ? int64_t(0)
                                        : int64_t(deleted.value().rows.front().front().toInt());
}

// Rows one duplicate check groups at once: a group per row of the whole store (40 M rows in ten
// years) peaked above a gigabyte at the first start after an unclean end. Each run reads the
// session column whole, so runs of a million rows took twice as long as one pass.
constexpr int64_t kRowsPerDuplicateCheck = 4000000;

// The store's memory limit while a check reads a whole table once: under its usual limit the
// blocks read stay in the buffer pool (some hundreds of megabytes for ten years), under this one
// they go as the check goes. Set back when the check ends.
class DuplicateCheckMemory
{
public:
    explicit DuplicateCheckMemory(DuckDBConnection &c) : m_c(c)
    {
        auto now = c.query(QStringLiteral("SELECT memory_limit FROM pragma_database_size() WHERE "
                                          "database_name = current_database()"));
        if (now.isFailure() || now.value().rows.empty())
            return;
        const QString shown = now.value().rows.front().front().toString();
        const int64_t bytes = bytesOfShownMemoryLimit(shown);
        const QString restore
            = QStringLiteral("SET memory_limit = '%1'")
                  .arg(bytes >= 0 ? QString::number(bytes) + QLatin1Char('B') : escapeSql(shown));
        if (c.execute(QStringLiteral("SET memory_limit = '128MiB'")).isSuccess())
            m_restore = restore;
    }
    ~DuplicateCheckMemory()
    {
        if (!m_restore.isEmpty())
            (void)m_c.execute(m_restore);
    }
    DuplicateCheckMemory(const DuplicateCheckMemory &) = delete;
    DuplicateCheckMemory &operator=(const DuplicateCheckMemory &) = delete;

private:
    DuckDBConnection &m_c;
    QString m_restore;
};

// The sessions of table holding a key (the columns after the session id) twice, grouped over runs
// of whole sessions of at most kRowsPerDuplicateCheck rows (a larger session alone).
Result<std::vector<int64_t>> sessionsWithKeyTwice(
    DuckDBConnection &c, const QString &table, const QString &key)
{
    const DuplicateCheckMemory limited(c);
    auto counts = c.query(QStringLiteral("SELECT duckdb_session_id, count(*) FROM %1 WHERE "
                                         "duckdb_session_id IS NOT NULL GROUP BY 1 ORDER BY 1")
                              .arg(table));
    if (counts.isFailure())
        return counts.error();
    const std::vector<ValueList> &rows = counts.value().rows;
    std::vector<int64_t> found;
    for (size_t i = 0; i < rows.size();) {
        int64_t inRun = rows[i].at(1).toInt();
        size_t end = i + 1;
        while (end < rows.size() && inRun + rows[end].at(1).toInt() <= kRowsPerDuplicateCheck)
            inRun += rows[end++].at(1).toInt();
        auto twice = c.query(
            QStringLiteral("SELECT DISTINCT duckdb_session_id FROM (SELECT duckdb_session_id "
                           "FROM %1 WHERE duckdb_session_id BETWEEN %2 AND %3 GROUP BY "
                           "duckdb_session_id, %4 HAVING count(*) > 1) ORDER BY 1")
                .arg(table)
                .arg(rows[i].front().toInt())
                .arg(rows[end - 1].front().toInt())
                .arg(key));
        if (twice.isFailure())
            return twice.error();
        for (const ValueList &row : twice.value().rows)
            found.push_back(row.front().toInt());
        i = end;
    }
    return found;
}

} // namespace

// DuckDB 1.4 can replay the log of a kill wrongly where a transaction wrote whole row groups
// straight into the file: the deletes of rows it replaced are lost, so a re-imported session
// holds its old samples beside its new ones. Imports keep their transactions below a row group;
// a store that still holds a time twice after an unclean end keeps the copy written last.
void DuckDBService::removeDuplicateTrainingSamples(DuckDBConnection &c)
{
    Logger &log = getLogger("samples");
    // The seconds at each value are derived from the rows: the repaired sessions' sums, and any
    // left twice by the same lost deletes, are summed again from the rows kept. All in one
    // transaction, so a kill leaves the doubled rows with their old sums or the repaired ones
    // with their new sums. Should the sums fail, they are only deleted: the reader then walks
    // those sessions' rows.
    auto repair = [&](bool sumAgain, QStringList &notes) -> VoidResult {
        std::set<int64_t> repaired;
        VoidResult r = c.execute(QStringLiteral("BEGIN TRANSACTION"));
        // The side table is written in the same transactions as the main one, so it can be
        // left with a time twice the same way.
        if (r.isSuccess())
            r = removeDuplicateSessionRows(c, QLatin1String(kTrainingSampleRowsTable),
                QStringLiteral("training samples"), repaired, notes);
        if (r.isSuccess())
            r = removeDuplicateSessionRows(c, QStringLiteral("training_sample_extras"),
                QStringLiteral("rows of training sample extras"), repaired, notes);
        if (r.isSuccess()) {
            // A value, or the row marking a set whole, twice.
            auto doubled = sessionsWithKeyTwice(
                c, QStringLiteral("training_sample_seconds"), QStringLiteral("series, value"));
            if (doubled.isFailure())
                r = doubled.error();
            else if (!doubled.value().empty()) {
                repaired.insert(doubled.value().begin(), doubled.value().end());
                notes << QStringLiteral("🦆 Found the seconds at values of %1 sessions stored "
                                        "twice after an unclean end")
                             .arg(doubled.value().size());
            }
        }
        if (r.isSuccess()) {
            // A session's effort total twice.
            auto doubled = sessionsWithKeyTwice(
                c, QLatin1String(kSessionEffortTable), QStringLiteral("duckdb_session_id"));
            if (doubled.isFailure())
                r = doubled.error();
            else
                repaired.insert(doubled.value().begin(), doubled.value().end());
        }
        if (r.isSuccess() && !repaired.empty()) {
            const std::vector<int64_t> ids(repaired.begin(), repaired.end());
            if (sumAgain) {
                r = sumStoredSecondsAtValues(c, ids);
                if (r.isSuccess())
                    r = storeSessionEffortTotals(c, ids);
            } else {
                QStringList listed;
                for (const int64_t id : ids)
                    listed << QString::number(id);
                for (const char *table : {"training_sample_seconds", kSessionEffortTable})
                    if (r.isSuccess())
                        r = c.execute(
                            QStringLiteral("DELETE FROM %1 WHERE duckdb_session_id IN (%2)")
                                .arg(QLatin1String(table), listed.join(QStringLiteral(", "))));
            }
            if (r.isSuccess())
                notes << QStringLiteral("🦆 The seconds at values of %1 sessions %2")
                             .arg(ids.size())
                             .arg(sumAgain ? QStringLiteral("summed again from the rows kept")
                                           : QStringLiteral("left to be walked from their rows"));
        }
        if (r.isSuccess())
            r = c.execute(QStringLiteral("COMMIT"));
        if (r.isFailure())
            (void)c.execute(QStringLiteral("ROLLBACK"));
        return r;
    };
    QStringList notes;
    VoidResult repaired = repair(true, notes);
    if (repaired.isFailure()) {
        log.warning(
            QStringLiteral("Could not sum the repaired sessions again"), repaired.error().message);
        notes.clear();
        repaired = repair(false, notes);
    }
    if (repaired.isFailure()) {
        log.error(QStringLiteral("Could not remove training samples stored twice"),
            repaired.error().message);
        return;
    }
    for (const QString &note : notes)
        log.warning(note);
}

VoidResult DuckDBService::removeDuplicateSessionRows(DuckDBConnection &c, const QString &table,
    const QString &what, std::set<int64_t> &sessions, QStringList &notes)
{
    auto found = sessionsWithKeyTwice(c, table, QStringLiteral("\"timestamp\""));
    if (found.isFailure())
        return found.error();
    if (found.value().empty())
        return {};
    QStringList ids;
    for (const int64_t id : found.value()) {
        ids << QString::number(id);
        sessions.insert(id);
    }
    auto removed = c.query(
        QStringLiteral("DELETE FROM %1 WHERE rowid IN (SELECT rowid FROM (SELECT "
                       "rowid, row_number() OVER (PARTITION BY duckdb_session_id, \"timestamp\" "
                       "ORDER BY rowid DESC) AS copy FROM %1 WHERE "
                       "duckdb_session_id IN (%2)) WHERE copy > 1)")
            .arg(table, ids.join(QStringLiteral(", "))));
    if (removed.isFailure())
        return removed.error();
    notes << QStringLiteral("🦆 Removed %1 %2 stored twice in %3 sessions after an unclean end")
                 .arg(removed.value().rows.empty() ? 0
                                                   : removed.value().rows.front().front().toInt())
                 .arg(what)
                 .arg(ids.size());
    return {};
}

// Minute heart rate has no key either: its writer deletes the times it saves and appends them
// again, so a wrongly replayed log can leave a time twice there too. The copy written last stays.
void DuckDBService::removeDuplicateHeartRate(DuckDBConnection &c)
{
    Logger &log = getLogger("samples");
    // A year at a time, as the sessions' rows are checked a run at a time (see
    // kRowsPerDuplicateCheck): ten years of minutes grouped at once take hundreds of megabytes.
    const auto lookFor = [&c]() -> Result<bool> {
        const DuplicateCheckMemory limited(c);
        auto years = c.query(QStringLiteral(
            "SELECT year(min(\"timestamp\")), year(max(\"timestamp\")) FROM hr_samples"));
        if (years.isFailure())
            return years.error();
        if (years.value().rows.empty() || years.value().rows.front().front().isNull())
            return false;
        const int64_t last = years.value().rows.front().at(1).toInt();
        for (int64_t year = years.value().rows.front().front().toInt(); year <= last; ++year) {
            auto doubled = c.query(
                QStringLiteral("SELECT 1 FROM hr_samples WHERE \"timestamp\" >= make_timestamp("
                               "%1, 1, 1, 0, 0, 0) AND \"timestamp\" < make_timestamp(%2, 1, 1, "
                               "0, 0, 0) GROUP BY source, \"timestamp\" HAVING count(*) > 1 "
                               "LIMIT 1")
                    .arg(year)
                    .arg(year + 1));
            if (doubled.isFailure())
                return doubled.error();
            if (!doubled.value().rows.empty())
                return true;
        }
        return false;
    };
    const Result<bool> doubled = lookFor();
    if (doubled.isFailure()) {
        log.warning(
            QStringLiteral("Could not look for heart rate stored twice"), doubled.error().message);
        return;
    }
    if (!doubled.value())
        return;
    Result<int64_t> removed = deleteInTransaction(c,
        QStringLiteral("DELETE FROM hr_samples WHERE rowid IN (SELECT rowid FROM (SELECT rowid, "
                       "row_number() OVER (PARTITION BY source, \"timestamp\" ORDER BY rowid "
                       "DESC) AS copy FROM hr_samples) WHERE copy > 1)"));
    if (removed.isFailure()) {
        log.error(
            QStringLiteral("Could not remove heart rate stored twice"), removed.error().message);
        return;
    }
    log.warning(
        QStringLiteral("🦆 Removed %1 heart rate readings stored twice after an unclean end")
            .arg(removed.value()));
}

void DuckDBService::closeDatabase()
{
    ++m_openings;
    std::lock_guard lock(m_connectionsMutex);
    m_connections.clear();
    if (m_database) {
        duckdb_database db = m_database;
        duckdb_close(&db);
        // Closed with everything folded into the file: the next open needs no repair.
        if (!m_walPath.isEmpty() && QFileInfo(m_walPath).size() <= 0)
            markClosed(m_walPath.chopped(4));
    }
    m_database = nullptr;
    m_isConnectionValid = false;
}

// A table rebuilt by an upgrade leaves the old one's space free inside the file, and DuckDB
// gives a file's space back only from its end. A copy of the whole database holds just the
// rows; it is written beside the store and put in its place with one rename, so a kill at any
// moment leaves either file whole.
bool DuckDBService::compactInto(const QString &copy)
{
    Logger &log = getLogger("samples");
    Result<DuckDBConnection *> con = ensureConnection();
    if (con.isFailure())
        return false;
    DuckDBConnection &c = *con.value();
    auto name = c.query(QStringLiteral("SELECT current_database()"));
    if (name.isFailure() || name.value().rows.empty())
        return false;
    VoidResult done = c.execute(QStringLiteral("CHECKPOINT"));
    // A new store, or one whose rebuilt tables were small, has little to give back.
    auto size
        = c.query(QStringLiteral("SELECT free_blocks, total_blocks FROM pragma_database_size() "
                                 "WHERE database_name = current_database()"));
    if (done.isSuccess() && size.isSuccess() && !size.value().rows.empty()) {
        const int64_t freeBlocks = size.value().rows.front()[0].toInt();
        const int64_t totalBlocks = size.value().rows.front()[1].toInt();
        if (freeBlocks < 4 || freeBlocks * 4 < totalBlocks)
            return false;
    }
    if (done.isSuccess())
        done = c.execute(QStringLiteral("ATTACH '%1' AS velmora_compacting").arg(escapeSql(copy)));
    if (done.isSuccess()) {
        done = c.execute(QStringLiteral("COPY FROM DATABASE %1 TO velmora_compacting")
                             .arg(quoteIdentifier(name.value().rows.front().front().toString())));
        if (done.isSuccess())
            done = c.execute(QStringLiteral("CHECKPOINT velmora_compacting"));
        VoidResult detached = c.execute(QStringLiteral("DETACH velmora_compacting"));
        if (done.isSuccess())
            done = detached;
    }
    // Anything still in the store's log would be lost with the old file.
    if (done.isSuccess() && QFileInfo(m_walPath).size() > 0)
        done = Failure(QStringLiteral("the store's log is not empty"), FailureKind::state);
    if (done.isSuccess() && QFileInfo::exists(copy + QStringLiteral(".wal")))
        done = Failure(QStringLiteral("the copy's log is not empty"), FailureKind::state);
    if (done.isFailure()) {
        log.warning(
            QStringLiteral("The upgraded sample store was not compacted"), done.error().message);
        QFile::remove(copy);
        QFile::remove(copy + QStringLiteral(".wal"));
        return false;
    }
    return true;
}

bool DuckDBService::isInitialized() const
{
    std::lock_guard lock(m_connectionsMutex);
    // The thread that opened the store may have ended and taken its connection with it.
    return m_database && m_isConnectionValid && m_migrated;
}

Result<DuckDBConnection *> DuckDBService::ensureConnection()
{
    std::lock_guard lock(m_connectionsMutex);
    if (!m_database) {
        getLogger("samples").error(
            QStringLiteral("❌ Cannot establish connection - database not initialized"));
        return Failure(kNotInitialized, FailureKind::state);
    }
    auto &slot = m_connections[std::this_thread::get_id()];
    if (slot)
        return slot.get();
    duckdb_connection con = nullptr;
    if (duckdb_connect(m_database, &con) != DuckDBSuccess) {
        getLogger("samples").error(QStringLiteral("❌ Failed to create DuckDB connection"));
        m_connections.erase(std::this_thread::get_id());
        if (m_connections.empty())
            m_isConnectionValid = false;
        return Failure(QStringLiteral("Failed to create DuckDB connection"), FailureKind::duckdb);
    }
    slot.reset(new DuckDBConnection(con));
    m_isConnectionValid = true;
    tl_connections.add(this);
    return slot.get();
}

void DuckDBService::configureDatabase(DuckDBConnection &connection)
{
    if (VoidResult r = connection.execute(QStringLiteral("PRAGMA force_compression='Auto';"));
        r.isFailure())
        getLogger("samples").warning(
            QStringLiteral("Failed to configure DuckDB settings"), r.error().message);
    // DuckDB starts a worker per core of the machine, also when the process may run on fewer
    // (a container's or a pinned process's share): the extra workers only wake for every
    // statement and take the cores from the one that does its work.
    if (const int cores = coresOfThisProcess();
        cores > 0 && unsigned(cores) < std::thread::hardware_concurrency())
        if (VoidResult r = connection.execute(QStringLiteral("SET threads = %1;").arg(cores));
            r.isFailure())
            getLogger("samples").warning(
                QStringLiteral("Failed to configure DuckDB settings"), r.error().message);
    // DuckDB folds its log into the file at 16 MiB on its own, under the store's own 64 MiB
    // rule; every few long rides then paid for a checkpoint inside their commit.
    if (VoidResult r = connection.execute(QStringLiteral("SET checkpoint_threshold = '64MiB';"));
        r.isFailure())
        getLogger("samples").warning(
            QStringLiteral("Failed to configure DuckDB settings"), r.error().message);
}

Result<DuckDBConnection *> DuckDBService::getConnection()
{
    std::shared_lock lifecycle(m_lifecycleMutex, std::defer_lock);
    if (nestingFor(this).operations == 0)
        lifecycle.lock();
    auto con = ensureConnection();
    dropNesting(this);
    return con;
}

VoidResult DuckDBService::runOperation(
    Mode mode, const std::function<VoidResult(DuckDBConnection &)> &body)
{
    Logger &log = getLogger("samples");
    Nesting *nesting = &nestingFor(this);
    std::shared_lock lifecycle(m_lifecycleMutex, std::defer_lock);
    if (nesting->operations == 0)
        lifecycle.lock();
    ++nesting->operations;
    struct Leave
    {
        DuckDBService *self;
        ~Leave()
        {
            --nestingFor(self).operations;
            dropNesting(self);
        }
    } leave {this};

    Result<DuckDBConnection *> con = ensureConnection();
    if (con.isFailure())
        return con.error();
    DuckDBConnection &c = *con.value();

    if (mode == Mode::plain || nestingFor(this).transactions > 0) {
        // A nested transaction joins the one already open on this thread's connection.
        VoidResult r = body(c);
        if (r.isFailure() && mode == Mode::plain)
            log.error(QStringLiteral("❌ DuckDB operation failed"), r.error().message);
        return r;
    }

    // A merge's copy would be stale once this commits; it gives way at once.
    interruptMerge();
    VoidResult r;
    if (mode == Mode::concurrentTransaction && nestingFor(this).exclusive == 0) {
        {
            std::shared_lock shared(m_writeGate);
            r = runTransaction(c, body);
        }
        if (r.isFailure() && isWriteConflict(r.error())) {
            log.warning(
                QStringLiteral("DuckDB write conflict; running the transaction again alone"),
                r.error().message);
            ExclusiveWrites alone(this, m_writeGate);
            r = runTransaction(c, body);
        }
    } else {
        ExclusiveWrites alone(this, m_writeGate);
        r = runTransaction(c, body);
    }
    if (r.isFailure()) {
        log.error(QStringLiteral("❌ DuckDB transaction failed"), r.error().message);
        return r;
    }
    // One writer folds the log in; the others go on instead of queueing for the store alone
    // only to find it done. Their commits before its turn are in its checkpoint.
    if (checkpointDue() && !m_checkpointClaimed.exchange(true)) {
        ExclusiveWrites alone(this, m_writeGate);
        if (checkpointDue()) // checkpoint() may have folded the log in meanwhile
            checkpointAfterWrite(c);
        // Given up while no write can commit: one that commits after it checkpoints again.
        m_checkpointClaimed = false;
    }
    return r;
}

VoidResult DuckDBService::runTransaction(
    DuckDBConnection &c, const std::function<VoidResult(DuckDBConnection &)> &body)
{
    ++nestingFor(this).transactions;
    VoidResult r = c.execute(QStringLiteral("BEGIN TRANSACTION"));
    if (r.isSuccess())
        r = body(c);
    if (r.isSuccess())
        r = c.execute(QStringLiteral("COMMIT"));
    --nestingFor(this).transactions;
    if (r.isFailure()) {
        (void)c.execute(QStringLiteral("ROLLBACK"));
        return r;
    }
    m_writesSinceCheckpoint = true;
    ++m_writeSerial;
    m_lastWriteMs = DuckDBProfiler::nowMs();
    return r;
}

bool DuckDBService::checkpointDue() const
{
    if (m_checkpointAfterWrites && m_checkpointDeferrals == 0)
        return true;
    // The store folds its log in by itself only when no other transaction is open, which
    // concurrent writers rarely leave it; the log's rows stay in memory until then.
    return !m_walPath.isEmpty() && QFileInfo(m_walPath).size() > m_maxWalBytes;
}

void DuckDBService::checkpointAfterWrite(DuckDBConnection &c)
{
    // Committed data is safe in the write-ahead log already; folding it into the file keeps
    // a later unclean exit from depending on a log replay.
    m_writesSinceCheckpoint = false;
    if (VoidResult cp = runCheckpoint(c); cp.isFailure()) {
        m_writesSinceCheckpoint = true;
        getLogger("samples").warning(
            QStringLiteral("DuckDB checkpoint after write failed"), cp.error().message);
    }
}

VoidResult DuckDBService::runCheckpoint(DuckDBConnection &c)
{
    // Bulk writers append on one thread each; a checkpoint among them folds about a million
    // rows in while every writer waits, so it takes a few threads for as long as it runs.
    std::lock_guard threads(m_threadsMutex);
    const int n = m_bulkCheckpointThreads;
    if (n > 1)
        (void)c.execute(QStringLiteral("SET threads = %1").arg(n));
    VoidResult r = c.execute(QStringLiteral("CHECKPOINT;"));
    if (n > 1)
        (void)c.execute(QStringLiteral("SET threads = 1"));
    return r;
}

VoidResult DuckDBService::checkpoint()
{
    return withWritesPaused([] { return VoidResult(); });
}

VoidResult DuckDBService::withWritesPaused(const std::function<VoidResult()> &work)
{
    Nesting *nesting = &nestingFor(this);
    std::shared_lock lifecycle(m_lifecycleMutex, std::defer_lock);
    if (nesting->operations == 0)
        lifecycle.lock();
    Result<DuckDBConnection *> con = ensureConnection();
    dropNesting(this);
    if (con.isFailure()) {
        getLogger("samples").error(
            QStringLiteral("Error checkpointing DuckDB"), con.error().message);
        return con.error();
    }
    if (nestingFor(this).transactions > 0) {
        dropNesting(this);
        return Failure(
            QStringLiteral("Cannot checkpoint DuckDB inside a transaction"), FailureKind::state);
    }
    ExclusiveWrites alone(this, m_writeGate);
    m_writesSinceCheckpoint = false;
    if (VoidResult r = runCheckpoint(*con.value()); r.isFailure()) {
        m_writesSinceCheckpoint = true;
        getLogger("samples").error(QStringLiteral("Error checkpointing DuckDB"), r.error().message);
        return r;
    }
    return work();
}

int64_t DuckDBService::fileBytes() const
{
    Result<QString> path = getDatabasePath();
    return path.isSuccess() ? QFileInfo(path.value()).size() : 0;
}

bool DuckDBService::mergeDue() const
{
    if (!isInitialized())
        return false;
    // Read when first asked, not at open: start-up and a merge's swap stay short.
    if (m_mergedBytes == kMergedBytesUnread) {
        auto noted = const_cast<DuckDBService *>(this)->executeWithConnection(
            [](DuckDBConnection &c) -> Result<int64_t> {
                auto tables = c.query(QStringLiteral(
                    "SELECT count(*) FROM duckdb_tables() WHERE table_name = 'store_upkeep' "
                    "AND database_name = current_database()"));
                if (tables.isFailure())
                    return tables.error();
                if (tables.value().rows.front().front().toInt() == 0)
                    return int64_t(-1);
                auto merged = c.query(QStringLiteral("SELECT max(merged_bytes) FROM store_upkeep"));
                if (merged.isFailure())
                    return merged.error();
                return merged.value().rows.front().front().toInt();
            });
        int64_t unread = kMergedBytesUnread;
        m_mergedBytes.compare_exchange_strong(unread, noted.valueOr(-1));
    }
    const int64_t merged = m_mergedBytes;
    if (merged < 0)
        return true;
    // New rows are stored at about twice their merged size; a fifth more keeps the whole
    // within a few bytes a sample of a merged store, at one rewrite per fifth of growth.
    return fileBytes() > merged + std::max<int64_t>(merged / 5, int64_t(8) << 20);
}

void DuckDBService::interruptMerge()
{
    std::lock_guard lock(m_mergeConnectionMutex);
    if (m_mergeConnection)
        duckdb_interrupt(m_mergeConnection);
}

Result<bool> DuckDBService::mergeRowGroups()
{
    Logger &log = getLogger("samples");
    // The swap closes the store, which an operation of this thread would keep open.
    if (nestingFor(this).operations > 0 || nestingFor(this).transactions > 0) {
        dropNesting(this);
        return Failure(QStringLiteral("Cannot merge the sample store inside an operation"),
            FailureKind::state);
    }
    dropNesting(this);
    std::lock_guard one(m_mergeMutex);
    {
        std::lock_guard bulk(m_bulkMutex);
        if (m_bulkWriters > 0 || m_checkpointDeferrals > 0)
            return false; // an import is writing; it leaves the store in whole row groups anyway
    }
    Result<QString> path = getDatabasePath();
    if (path.isFailure())
        return path.error();
    const QString copy = path.value() + QStringLiteral(".merging");
    auto dropCopy = [&] {
        QFile::remove(copy);
        QFile::remove(copy + QStringLiteral(".wal"));
    };
    dropCopy();

    // Everything committed goes into the file first, so the copy is made of the file alone.
    uint64_t serial = 0;
    uint64_t openings = 0;
    int64_t before = 0;
    if (VoidResult folded = withWritesPaused([&]() -> VoidResult {
            serial = m_writeSerial;
            openings = m_openings;
            before = fileBytes();
            return {};
        });
        folded.isFailure())
        return folded.error();

    QElapsedTimer timer;
    timer.start();
    // Saves run beside the copy; the first one to start interrupts it. The copy's own outcome
    // is kept apart, so a copy that gave way is not logged as a failed operation.
    VoidResult copied;
    VoidResult connected = executeWithConnection([&](DuckDBConnection &c) -> VoidResult {
        auto name = c.query(QStringLiteral("SELECT current_database()"));
        if (name.isFailure() || name.value().rows.empty()) {
            copied = Failure(QStringLiteral("no current database"), FailureKind::duckdb);
            return VoidResult();
        }
        {
            std::lock_guard lock(m_mergeConnectionMutex);
            m_mergeConnection = c.handle();
        }
        VoidResult r = m_writeSerial != serial
            ? VoidResult(Failure(QStringLiteral("a write came in"), FailureKind::state))
            : c.execute(QStringLiteral("DETACH DATABASE IF EXISTS velmora_merging; ATTACH '%1' AS "
                                       "velmora_merging")
                            .arg(escapeSql(copy)));
        if (r.isSuccess()) {
            r = c.execute(QStringLiteral("COPY FROM DATABASE %1 TO velmora_merging")
                              .arg(quoteIdentifier(name.value().rows.front().front().toString())));
            if (r.isSuccess())
                r = c.execute(QStringLiteral("CHECKPOINT velmora_merging"));
            // An interrupt that came between statements must not leave the copy attached.
            VoidResult detached = c.execute(QStringLiteral("DETACH velmora_merging"));
            if (detached.isFailure())
                detached = c.execute(QStringLiteral("DETACH DATABASE IF EXISTS velmora_merging"));
            if (r.isSuccess())
                r = detached;
        }
        std::lock_guard lock(m_mergeConnectionMutex);
        m_mergeConnection = nullptr;
        copied = r;
        return VoidResult();
    });
    if (connected.isFailure())
        copied = connected;
    const int64_t after = QFileInfo(copy).size();
    if (copied.isFailure() || m_writeSerial != serial) {
        dropCopy();
        // Given way to a save: the next quiet moment tries again.
        if (m_writeSerial != serial || copied.error().message.contains(QLatin1String("nterrupt")))
            return false;
        log.warning(QStringLiteral("The sample store was not merged"), copied.error().message);
        return copied.error();
    }
    if (QFileInfo::exists(copy + QStringLiteral(".wal")) || after <= 0) {
        dropCopy();
        return Failure(QStringLiteral("the merged copy is not whole"), FailureKind::state);
    }
    // A store that is compact already keeps its file; the size is noted for the next time.
    if (after * 10 > before * 9) {
        dropCopy();
        noteMergedSize();
        return false;
    }

    // On the disk before the swap, so the rename under the lock has little left to wait for.
    FileVerificationUtils::syncFileToDisk(copy);
    // The swap: no operation runs while the file is closed, renamed over and opened again.
    QElapsedTimer swap;
    {
        std::unique_lock lifecycle(m_lifecycleMutex);
        std::unique_lock alone(m_writeGate);
        if (m_writeSerial != serial || m_openings != openings || !m_database || !m_migrated) {
            dropCopy();
            return false;
        }
        swap.start();
        closeDatabase();
        // The old file's log would be replayed into the new one: it must be empty and gone.
        bool swapped = false;
        if (QFileInfo(m_walPath).size() == 0) {
            QFile::remove(m_walPath);
            waitAtFaultPoint("sample-store-merge-before-rename");
            swapped = replaceFile(copy, path.value());
            if (swapped)
                waitAtFaultPoint("sample-store-merge-after-rename");
        }
        if (!swapped)
            dropCopy();
        VoidResult reopened = openAndMigrate(path.value(), nullptr);
        if (reopened.isFailure()) {
            m_migrated = false;
            log.error(QStringLiteral("❌ The sample store did not open after its merge"),
                reopened.error().message);
            return reopened.error();
        }
        if (!swapped)
            return Failure(QStringLiteral("the merged copy was not put in place"), FailureKind::io);
        m_lastMerge = {timer.elapsed() - swap.elapsed(), swap.elapsed()};
    }
    noteMergedSize();
    log.info(QStringLiteral("🦆 Sample store merged: %1 MB to %2 MB (copy %3 ms, swap %4 ms)")
                 .arg(double(before) / 1e6, 0, 'f', 1)
                 .arg(double(after) / 1e6, 0, 'f', 1)
                 .arg(m_lastMerge.copyMs)
                 .arg(m_lastMerge.swapMs));
    return true;
}

// Kept in the store, so a later open knows when the next merge is due.
void DuckDBService::noteMergedSize()
{
    m_mergedBytes = fileBytes();
    (void)executeInTransaction([bytes = int64_t(m_mergedBytes)](DuckDBConnection &c) {
        return c.execute(QStringLiteral("CREATE OR REPLACE TABLE store_upkeep AS SELECT CAST(%1 "
                                        "AS BIGINT) AS merged_bytes")
                             .arg(bytes));
    });
}

void DuckDBService::startBackgroundMerges(std::chrono::milliseconds idle)
{
    if (m_mergeThread.joinable())
        return;
    m_mergeThread = std::thread([this, idle] { mergeLoop(idle); });
}

void DuckDBService::mergeLoop(std::chrono::milliseconds idle)
{
    // After a merge that failed, none until the store has taken another write.
    bool failed = false;
    uint64_t failedAt = 0;
    // Start-up is busy enough: the first quiet moment is counted from here.
    const int64_t started = DuckDBProfiler::nowMs();
    std::unique_lock lock(m_mergeWakeMutex);
    while (!m_stopMerges) {
        const int64_t quietFor
            = DuckDBProfiler::nowMs() - std::max<int64_t>(started, m_lastWriteMs);
        const int64_t wait = int64_t(idle.count()) - quietFor;
        if (wait > 0) {
            m_mergeWake.wait_for(lock, std::chrono::milliseconds(wait));
            continue;
        }
        const uint64_t serial = m_writeSerial;
        if ((!failed || failedAt != serial) && mergeDue()) {
            lock.unlock();
            Result<bool> merged = mergeRowGroups();
            lock.lock();
            failed = merged.isFailure();
            failedAt = serial;
            continue;
        }
        m_mergeWake.wait_for(lock, idle);
    }
}

void DuckDBService::close()
{
    interruptMerge();
    // Not through the per-thread nesting: a store closed at exit may outlive this thread's
    // own bookkeeping. An operation of this thread would hold the lifecycle lock anyway.
    std::unique_lock lifecycle(m_lifecycleMutex);
    std::unique_lock alone(m_writeGate);
    closeDatabase();
    m_migrated = false;
}

DuckDBService::CheckpointDeferral::CheckpointDeferral(DuckDBService *service) : m_service(service)
{
    ++m_service->m_checkpointDeferrals;
}

DuckDBService::CheckpointDeferral::~CheckpointDeferral()
{
    // The last deferral folds what was written meanwhile into the file; a store closed in
    // the meantime has nothing left to fold.
    if (--m_service->m_checkpointDeferrals == 0 && m_service->m_writesSinceCheckpoint
        && m_service->isInitialized())
        (void)m_service->checkpoint();
}

DuckDBService::BulkWrites::BulkWrites(DuckDBService *service) : m_service(service)
{
    std::lock_guard lock(m_service->m_bulkMutex);
    if (m_service->m_bulkWriters++ > 0)
        return;
    auto before = m_service->executeWithConnection(
        [service](DuckDBConnection &c) -> Result<QString> {
            auto now = c.query(QStringLiteral(
                "SELECT current_setting('threads'), memory_limit FROM pragma_database_size() "
                "WHERE database_name = current_database()"));
            if (now.isFailure())
                return now.error();
            if (now.value().rows.empty())
                return Failure(QStringLiteral("no current database"), FailureKind::duckdb);
            // RESET would only change what the setting reads: the buffer pool keeps the bulk
            // limit, and later large writes fail for want of memory. The limit is set back.
            const ValueList &row = now.value().rows.front();
            const int64_t limit = bytesOfShownMemoryLimit(row[1].toString());
            const QString restore = QStringLiteral("SET threads = %1; SET memory_limit = '%2';")
                                        .arg(row[0].toInt())
                                        .arg(limit >= 0 ? QString::number(limit) + QLatin1Char('B')
                                                        : escapeSql(row[1].toString()));
            std::lock_guard threads(service->m_threadsMutex);
            if (VoidResult r = c.execute(QStringLiteral("SET threads = 1; SET memory_limit = '%1';")
                                             .arg(QLatin1String(kBulkWriteMemory)));
                r.isFailure())
                return r.error();
            service->m_bulkCheckpointThreads
                = std::clamp(int(row[0].toInt()), 1, kBulkCheckpointThreads);
            return restore;
        });
    if (before.isFailure())
        getLogger("samples").warning(
            QStringLiteral("Could not set DuckDB for bulk writes"), before.error().message);
    m_service->m_settingsBeforeBulk = before.valueOr(QString());
}

DuckDBService::BulkWrites::~BulkWrites()
{
    std::lock_guard lock(m_service->m_bulkMutex);
    if (--m_service->m_bulkWriters > 0)
        return;
    if (!m_service->m_settingsBeforeBulk.isEmpty() && m_service->isInitialized())
        (void)m_service->executeWithConnection(
            [service = m_service, &sql = m_service->m_settingsBeforeBulk](DuckDBConnection &c) {
                // Not while a checkpoint has the threads up: it would set them back to one.
                std::lock_guard threads(service->m_threadsMutex);
                service->m_bulkCheckpointThreads = 0;
                return c.execute(sql);
            });
    m_service->m_settingsBeforeBulk.clear();
    std::lock_guard threads(m_service->m_threadsMutex);
    m_service->m_bulkCheckpointThreads = 0;
}

int64_t DuckDBProfiler::nowMs()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

void DuckDBProfiler::printTiming(
    const QString &label, int64_t queryMs, int64_t fetchMs, int64_t processMs, size_t rows)
{
    QString line
        = QStringLiteral("⏱️  [%1] Query: %2ms, Fetch: %3ms, Processing: %4ms, Rows: %5\n")
              .arg(label)
              .arg(queryMs)
              .arg(fetchMs)
              .arg(processMs)
              .arg(rows);
    std::fputs(line.toUtf8().constData(), stdout);
}

} // namespace velmora
