#pragma once

#include "core/foundation/types/result.h"
#include "stores/samples/duckdb/duckdb_connection.h"

#include <QString>
#include <QStringList>

#include <atomic>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <shared_mutex>
#include <thread>
#include <type_traits>

struct _duckdb_database;
struct _duckdb_connection;

namespace velmora {

/// A shared lock whose exclusive waiter keeps new shared holders out, so a stream of shared
/// holders (the concurrent writes of an import) cannot hold off an exclusive one (a backup).
class DuckDBWriteGate
{
public:
    void lock()
    {
        std::lock_guard turn(m_turn);
        m_gate.lock();
    }
    void unlock() { m_gate.unlock(); }
    void lock_shared()
    {
        {
            std::lock_guard turn(m_turn);
        }
        m_gate.lock_shared();
    }
    void unlock_shared() { m_gate.unlock_shared(); }

private:
    std::mutex m_turn;
    std::shared_mutex m_gate;
};

/// The sample store: one DuckDB database file in the data directory, opened once per process,
/// with one connection per calling thread, released when that thread ends. Writes run one at a
/// time in transactions; reads run beside them on their own connections.
class DuckDBService
{
public:
    /// `dataDirectory` is the application data directory; the file inside it is
    /// namespacedStorageName("velmora-duckdb.duckdb").
    explicit DuckDBService(QString dataDirectory);
    ~DuckDBService();
    DuckDBService(const DuckDBService &) = delete;
    DuckDBService &operator=(const DuckDBService &) = delete;

    /// Opens the file, configures the database and runs the migrations. A file that DuckDB
    /// cannot open (for example a write-ahead log it cannot replay) fails with kind
    /// "unopenable"; the files are left exactly as they are for a restore or for support.
    /// A store another process holds (another running Velmora on the same data) fails as
    /// isStoreInUse before any file beside it is touched.
    VoidResult initialize();
    /// Another process holds the lock DuckDB takes on the store's file in `dataDirectory`.
    /// Asks only while no service of this process is on that directory: the probe's own
    /// descriptor, once closed, would drop the lock this process holds.
    static bool isHeldByAnotherProcess(const QString &dataDirectory);
    /// The file is open, a connection could be made and every migration has succeeded.
    bool isInitialized() const;
    /// Grows with every committed transaction and every opening and closing of the file: what
    /// was read under one value is still what the store holds while the value stays.
    uint64_t contentSerial() const { return m_writeSerial.load() + m_openings.load(); }

    /// The calling thread's connection, made on first use. Valid until close() or until the
    /// thread ends, whichever comes first.
    Result<DuckDBConnection *> getConnection();
    /// Connections open now, one per thread that used the store and has not ended.
    size_t openConnectionCount() const;

    /// Runs callback(connection) for a read or a single self-contained statement.
    template<typename F>
    auto executeWithConnection(F &&callback)
        -> decltype(callback(std::declval<DuckDBConnection &>()));
    /// Runs callback(connection) between BEGIN TRANSACTION and COMMIT; any failure rolls the
    /// whole transaction back and is returned. Write transactions run one at a time.
    template<typename F>
    auto executeInTransaction(F &&callback)
        -> decltype(callback(std::declval<DuckDBConnection &>()));
    /// The same, but beside other concurrent transactions (never beside an ordinary one, a
    /// checkpoint or a backup). For writes that touch only rows no other writer touches at the
    /// same time, such as the samples of one session; a transaction that still meets a conflict
    /// is run again on its own, so `callback` must be safe to run twice.
    template<typename F>
    auto executeInConcurrentTransaction(F &&callback)
        -> decltype(callback(std::declval<DuckDBConnection &>()));

    /// Runs "CHECKPOINT;" so that the database file holds every committed change.
    VoidResult checkpoint();
    /// Checkpoints, then runs `work` while no write can start, so a copy of the file made in
    /// `work` is one consistent state.
    VoidResult withWritesPaused(const std::function<VoidResult()> &work);

    /// Rewrites the store whole into "<file>.merging" and puts the copy in the file's place
    /// with one rename. Sessions saved one per transaction leave the file in small row groups
    /// that compress poorly; DuckDB writes a copy in whole ones. The copy is written while
    /// saves go on; a write committed meanwhile makes it stale, so it is dropped (false) and
    /// the merge is left for the next quiet moment. Only the rename and the reopen keep
    /// writes and reads waiting. A kill leaves the old file or the new one, whole; a copy left
    /// behind is removed at the next open. A copy not a tenth smaller is dropped and the
    /// file's size noted. True when the copy took the file's place.
    /// Relies on every write running in a transaction of this service; never call it inside
    /// an operation.
    Result<bool> mergeRowGroups();
    /// The file has grown by a fifth (at least 8 MiB) since it was last merged, or was never
    /// merged.
    bool mergeDue() const;
    /// Merges on a thread of the service once the store has taken no write for `idle` and a
    /// merge is due. Runs until the service is destroyed.
    void startBackgroundMerges(std::chrono::milliseconds idle = std::chrono::seconds(60));
    bool backgroundMergesStarted() const { return m_mergeThread.joinable(); }
    /// The last merge that took the file's place: writing the copy, and the swap during which
    /// operations waited.
    struct MergeTimes
    {
        int64_t copyMs = 0;
        int64_t swapMs = 0;
    };
    MergeTimes lastMerge() const { return m_lastMerge; }

    /// Closes every connection and the database; waits for running operations. Never fails.
    void close();
    /// <data directory>/beta-velmora-duckdb.duckdb; creates the directory when missing.
    Result<QString> getDatabasePath() const;

    /// Checkpoint after each committed write transaction (off by default). A commit is durable
    /// in the write-ahead log already, which the next open replays; folding a few thousand rows
    /// into the file at every write costs more than the write itself and leaves the file in
    /// small, poorly compressed row groups. The log is folded in once it outgrows
    /// setMaxWriteAheadLogBytes, before a backup, and when the store closes.
    void setCheckpointAfterWrites(bool on) { m_checkpointAfterWrites = on; }

    /// While one is alive, writes are not checkpointed one by one; when the last one ends, a
    /// single checkpoint folds them all into the file. For bulk work such as an import.
    class CheckpointDeferral
    {
    public:
        explicit CheckpointDeferral(DuckDBService *service);
        ~CheckpointDeferral();
        CheckpointDeferral(const CheckpointDeferral &) = delete;
        CheckpointDeferral &operator=(const CheckpointDeferral &) = delete;

    private:
        DuckDBService *m_service;
    };
    CheckpointDeferral deferCheckpoints() { return CheckpointDeferral(this); }
    /// While one is alive, the store is set for bulk writers on worker threads of their own,
    /// such as an import: each query runs on its calling thread alone (the store's helper
    /// threads would take part in every append, and handing the work back and forth costs more
    /// than it gives), and the store caches at most kBulkWriteMemory of what it wrote (it
    /// would otherwise keep every block of a long import). Reads meanwhile run single-threaded
    /// too; a checkpoint, which every writer waits for, takes kBulkCheckpointThreads. When the last
    /// one ends the thread count and the cache limit it found come back, in the buffer pool itself
    /// and not only in what the settings read.
    class BulkWrites
    {
    public:
        explicit BulkWrites(DuckDBService *service);
        ~BulkWrites();
        BulkWrites(const BulkWrites &) = delete;
        BulkWrites &operator=(const BulkWrites &) = delete;

    private:
        DuckDBService *m_service;
    };
    static constexpr const char *kBulkWriteMemory = "256MiB";
    /// A checkpoint while bulk writers run takes up to this many threads (as many as the
    /// store had, if fewer); the writers wait for it.
    static constexpr int kBulkCheckpointThreads = 4;
    /// Whatever the two settings above, a write that leaves the write-ahead log larger than
    /// this folds it into the file (64 MiB by default), so a long import keeps its memory.
    void setMaxWriteAheadLogBytes(int64_t bytes) { m_maxWalBytes = bytes; }

private:
    friend struct DuckDBThreadConnections;
    enum class Mode { plain, transaction, concurrentTransaction };
    // Called on a thread that is ending: its connection goes, so pool threads that come and go
    // leave no connection behind.
    void releaseConnection(std::thread::id thread);
    VoidResult runOperation(Mode mode, const std::function<VoidResult(DuckDBConnection &)> &body);
    VoidResult runTransaction(
        DuckDBConnection &c, const std::function<VoidResult(DuckDBConnection &)> &body);
    void checkpointAfterWrite(DuckDBConnection &c);
    VoidResult runCheckpoint(DuckDBConnection &c);
    bool checkpointDue() const;
    // The callback's own result, or the store's failure in its place.
    template<typename F>
    auto runReturning(Mode mode, F &&callback)
        -> decltype(callback(std::declval<DuckDBConnection &>()));
    Result<DuckDBConnection *> ensureConnection();
    // The holder's process id, 0 when the file is not held elsewhere (or that cannot be told).
    static long processHolding(const QString &file, const DuckDBService *asking);
    void configureDatabase(DuckDBConnection &connection);
    // Opening and closing under the lifecycle lock that initialize() holds.
    VoidResult openAndMigrate(const QString &path, bool *rebuilt, bool newStore = false);
    void closeDatabase();
    bool compactInto(const QString &copy);
    void mergeLoop(std::chrono::milliseconds idle);
    void interruptMerge();
    int64_t fileBytes() const;
    void noteMergedSize();
    void removeDuplicateTrainingSamples(DuckDBConnection &connection);
    // Inside the caller's transaction; adds the sessions it repaired and what to log once it
    // commits.
    VoidResult removeDuplicateSessionRows(DuckDBConnection &connection, const QString &table,
        const QString &what, std::set<int64_t> &sessions, QStringList &notes);
    void removeDuplicateHeartRate(DuckDBConnection &connection);

    QString m_dataDirectory;
    _duckdb_database *m_database = nullptr;
    std::map<std::thread::id, std::unique_ptr<DuckDBConnection>> m_connections;
    bool m_isConnectionValid = false;
    bool m_migrated = false;
    std::atomic<bool> m_checkpointAfterWrites = false;
    std::atomic<int> m_checkpointDeferrals = 0;
    std::atomic<bool> m_checkpointClaimed = false; // a writer is folding the log in
    std::atomic<int64_t> m_maxWalBytes = int64_t(64) << 20;
    QString m_walPath;
    std::atomic<bool> m_writesSinceCheckpoint = false;
    std::mutex m_bulkMutex;
    int m_bulkWriters = 0;
    QString m_settingsBeforeBulk; // SET statements that put the settings back
    // Threads a checkpoint takes while bulk writers run (0: none run); with the statements
    // that set the store's threads, under m_threadsMutex.
    std::atomic<int> m_bulkCheckpointThreads = 0;
    std::mutex m_threadsMutex;

    // Write transactions committed since open, so a merge can tell that its copy is stale.
    std::atomic<uint64_t> m_writeSerial = 0;
    std::atomic<int64_t> m_lastWriteMs = 0;
    std::atomic<uint64_t> m_openings = 0; // each open and close, so a merge sees a reopen
    // The file's size after its last merge; -1 never merged.
    static constexpr int64_t kMergedBytesUnread = -2;
    mutable std::atomic<int64_t> m_mergedBytes = kMergedBytesUnread;
    std::mutex m_mergeMutex; // one merge at a time
    MergeTimes m_lastMerge;
    std::mutex m_mergeConnectionMutex;
    _duckdb_connection *m_mergeConnection = nullptr; // the copy's, while it runs
    std::mutex m_mergeWakeMutex;
    std::condition_variable m_mergeWake;
    bool m_stopMerges = false;
    std::thread m_mergeThread;

    mutable std::mutex m_connectionsMutex;
    std::shared_mutex m_lifecycleMutex; // operations shared, open/close exclusive
    // Concurrent transactions hold it shared; an ordinary transaction, a checkpoint or a
    // backup holds it alone (re-entered on the same thread through the nesting count).
    DuckDBWriteGate m_writeGate;
};

/// Times one query, the fetch of its rows and their processing, and prints the line
/// "⏱️  [label] Query: …ms, Fetch: …ms, Processing: …ms, Rows: n" to standard output.
class DuckDBProfiler
{
public:
    template<typename P>
    static auto profileQuery(
        const QString &label, const std::function<Result<DuckDBRows>()> &runQuery, P &&processRows)
        -> Result<std::invoke_result_t<P, const DuckDBRows &>>;

    static void printTiming(
        const QString &label, int64_t queryMs, int64_t fetchMs, int64_t processMs, size_t rows);
    static int64_t nowMs();
};

// Template bodies.

template<typename F>
auto DuckDBService::runReturning(Mode mode, F &&callback)
    -> decltype(callback(std::declval<DuckDBConnection &>()))
{
    using R = decltype(callback(std::declval<DuckDBConnection &>()));
    std::optional<R> out;
    VoidResult run = runOperation(mode, [&](DuckDBConnection &c) -> VoidResult {
        out.emplace(callback(c));
        if (out->isFailure())
            return out->error();
        return {};
    });
    if (run.isFailure())
        return R(run.error());
    return std::move(*out);
}

template<typename F>
auto DuckDBService::executeWithConnection(F &&callback)
    -> decltype(callback(std::declval<DuckDBConnection &>()))
{
    return runReturning(Mode::plain, std::forward<F>(callback));
}

template<typename F>
auto DuckDBService::executeInTransaction(F &&callback)
    -> decltype(callback(std::declval<DuckDBConnection &>()))
{
    return runReturning(Mode::transaction, std::forward<F>(callback));
}

template<typename F>
auto DuckDBService::executeInConcurrentTransaction(F &&callback)
    -> decltype(callback(std::declval<DuckDBConnection &>()))
{
    return runReturning(Mode::concurrentTransaction, std::forward<F>(callback));
}

template<typename P>
auto DuckDBProfiler::profileQuery(
    const QString &label, const std::function<Result<DuckDBRows>()> &runQuery, P &&processRows)
    -> Result<std::invoke_result_t<P, const DuckDBRows &>>
{
    // The C interface materialises a result while the query runs, so the fetch time is the
    // handing over of the rows that were already read.
    const int64_t t0 = nowMs();
    Result<DuckDBRows> rows = runQuery();
    const int64_t t1 = nowMs();
    if (rows.isFailure())
        return rows.error();
    const int64_t t2 = nowMs();
    auto processed = processRows(rows.value());
    const int64_t t3 = nowMs();
    printTiming(label, t1 - t0, t2 - t1, t3 - t2, rows.value().rows.size());
    return processed;
}

} // namespace velmora
