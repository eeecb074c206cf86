/*
 * Runs SQL against one SQLite file through a single writer connection and a pool of readers. A
 * statement first passes ensureOpen(), which opens the file once and remembers the outcome; then
 * plain selects borrow a reader, while writes, other statements and work inside a transaction go
 * to the writer under its mutex. Tables changed by a commit are collected while that mutex is held
 * and handed to listeners after it is released. close() waits for running work, drops the
 * connections and leaves the object unusable for good.
 */
#include "stores/database/velmora_database.h"

#include "core/foundation/config.h"
#include "core/foundation/l10n/texts/storage_error_texts.h"
#include "stores/database/database_opener.h"
#include "stores/database/sqlite_connection.h"
#include "stores/database/table_descriptor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace velmora {

namespace {

bool isReadStatement(const QString &sql)
{
    const QString head = sql.trimmed().left(6).toUpper();
    return head.startsWith(QLatin1String("SELECT")) || head.startsWith(QLatin1String("WITH"));
}

} // namespace

QString cannotAccessDatabaseMessage(const QString &path)
{
    return QStringLiteral("Cannot access database file at %1. Please check app permissions or "
                          "choose a different location in settings.")
        .arg(path);
}

class VelmoraDatabase::Impl
{
public:
    enum class State { Built, Open, Failed, Closed };

    explicit Impl(QString appDirectory) : m_appDirectory(std::move(appDirectory)) { }

    QString filePath() const { return QDir(m_appDirectory).filePath(getDatabaseFileName()); }

    // The first statement opens; every later one sees the same outcome.
    VoidResult ensureOpen()
    {
        // The common case takes no lock: a statement inside a transaction holds the writer, and
        // taking the open lock after it would invert close()'s order (open, then writer).
        if (m_state.load(std::memory_order_acquire) == State::Open)
            return {};
        // Two threads can both see Built above; the one that gets the lock second finds the
        // outcome here and does not open again.
        std::lock_guard lock(m_openMutex);
        switch (m_state.load()) {
        case State::Open:
            return {};
        case State::Failed:
            return m_failure;
        case State::Closed:
            return closedFailure();
        case State::Built:
            break;
        }
        DatabaseOpener opener(m_appDirectory, filePath());
        auto opened = opener.open(m_writer, m_readers, kReaderCount);
        if (!opened) {
            m_state = State::Failed;
            m_failure = opened.error();
            m_writer.close();
            m_readers.clear();
            return m_failure;
        }
        {
            std::lock_guard poolLock(m_poolMutex);
            m_idleReaders.clear();
            for (auto &reader : m_readers)
                m_idleReaders.push_back(reader.get());
        }
        m_writer.trackCommittedChanges();
        // Stored last, because a thread that sees Open above skips the lock and goes straight to
        // the writer and the reader pool, which must be ready by then.
        m_state = State::Open;
        return {};
    }

    // Called with the writer unlocked, so a listener never holds up the next statement.
    void notifyCommitted(const QSet<QString> &tables)
    {
        if (tables.isEmpty())
            return;
        // Held while the listeners run, so removal waits for a call in progress. The mutex is not
        // recursive: a listener must not add or remove listeners, or commit a change through this
        // database, on this thread.
        std::lock_guard lock(m_listenerMutex);
        for (const auto &[id, listener] : m_listeners)
            listener(tables);
    }

    static Failure closedFailure()
    {
        return Failure(tx(l10n::storeDatabaseClosed), FailureKind::closed);
    }

    bool inTransactionOnThisThread() const
    {
        return std::find(transactionStack().begin(), transactionStack().end(), this)
            != transactionStack().end();
    }

    // One stack per thread, shared by all databases; each open transaction or savepoint is one
    // entry. Searching it for this object keeps a transaction on one database from counting for
    // another.
    static std::vector<const Impl *> &transactionStack()
    {
        thread_local std::vector<const Impl *> stack;
        return stack;
    }

    Result<QList<ValueMap>> readOnReader(const QString &sql, const ValueList &params)
    {
        SqliteConnection *reader = nullptr;
        {
            std::unique_lock lock(m_poolMutex);
            m_poolChanged.wait(lock, [this] { return !m_idleReaders.empty() || m_closing; });
            if (m_closing)
                return closedFailure();
            reader = m_idleReaders.back();
            m_idleReaders.pop_back();
        }
        // Runs without the pool lock, so other selects can use the remaining readers meanwhile.
        auto rows = reader->query(sql, params);
        {
            std::lock_guard lock(m_poolMutex);
            m_idleReaders.push_back(reader);
        }
        // One wake-up is enough: the returned reader serves one waiting select, and once m_closing
        // is set close() is the only one left waiting.
        m_poolChanged.notify_one();
        return rows;
    }

    void close()
    {
        std::lock_guard openLock(m_openMutex);
        {
            std::unique_lock lock(m_poolMutex);
            m_closing = true;
            m_poolChanged.notify_all();
            // Readers in use finish their statement before their connection goes.
            m_poolChanged.wait(lock, [this] { return m_idleReaders.size() == m_readers.size(); });
            m_idleReaders.clear();
        }
        std::lock_guard writerLock(m_writerMutex);
        const bool opened = m_writer.isOpen() || !m_readers.empty();
        m_readers.clear();
        m_writer.close();
        if (opened)
            removeUnmappedSharedMemory();
        // A failed open keeps its state, so later statements still report the original error
        // instead of a closed database.
        if (m_state != State::Failed)
            m_state = State::Closed;
    }

    // A shared-memory file shorter than one region was never mapped (the disk was full when it
    // was made): no connection uses it, and the next open makes it again.
    void removeUnmappedSharedMemory() const
    {
        constexpr qint64 kRegionBytes = 32 * 1024;
        const QFileInfo shm(filePath() + QStringLiteral("-shm"));
        if (shm.isFile() && shm.size() < kRegionBytes)
            QFile::remove(shm.filePath());
    }

    QString m_appDirectory;
    std::mutex m_openMutex;
    std::atomic<State> m_state {State::Built};
    Failure m_failure;

    // Recursive because work inside a transaction may call the database again on the same thread,
    // for a savepoint or a plain statement. Also guards m_savepointDepth.
    std::recursive_mutex m_writerMutex;
    SqliteConnection m_writer;
    int m_savepointDepth = 0;

    std::vector<std::unique_ptr<SqliteConnection>> m_readers;
    std::mutex m_poolMutex;
    std::condition_variable m_poolChanged;
    // Borrowed pointers into m_readers, guarded by m_poolMutex; once the database is open, a
    // connection missing here is in use.
    std::vector<SqliteConnection *> m_idleReaders;
    bool m_closing = false;

    std::mutex m_listenerMutex;
    std::vector<std::pair<int, TableChangeListener>> m_listeners;
    int m_nextListenerId = 0;
};

namespace {

/// The executor a transaction's work runs on: the writer, already locked by this thread.
class WriterExecutor final : public DatabaseExecutor
{
public:
    WriterExecutor(VelmoraDatabase &database, SqliteConnection &writer)
        : m_database(database), m_writer(writer)
    {
    }
    Result<QList<ValueMap>> select(const QString &sql, const ValueList &params) override
    {
        return m_writer.query(sql, params);
    }
    Result<StatementOutcome> execute(const QString &sql, const ValueList &params) override
    {
        return m_writer.execute(sql, params);
    }
    VoidResult transaction(const std::function<VoidResult(DatabaseExecutor &)> &work) override
    {
        return m_database.transaction(work); // on this thread: a savepoint
    }

private:
    VelmoraDatabase &m_database;
    SqliteConnection &m_writer;
};

} // namespace

VelmoraDatabase::VelmoraDatabase(QString appDirectory)
    : m_impl(std::make_unique<Impl>(std::move(appDirectory)))
{
}

VelmoraDatabase::~VelmoraDatabase()
{
    m_impl->close();
}

QString VelmoraDatabase::getDatabaseFileName()
{
    return namespacedStorageName(QStringLiteral("velmora.sqlite"));
}

QString VelmoraDatabase::databaseFilePath() const
{
    return m_impl->filePath();
}

bool VelmoraDatabase::inTransactionOnThisThread() const
{
    return m_impl->inTransactionOnThisThread();
}

Result<QList<ValueMap>> VelmoraDatabase::select(const QString &sql, const ValueList &params)
{
    if (auto opened = m_impl->ensureOpen(); !opened)
        return opened.error();
    if (m_impl->inTransactionOnThisThread() || !isReadStatement(sql)) {
        Result<QList<ValueMap>> rows = Impl::closedFailure();
        QSet<QString> committed;
        {
            std::lock_guard lock(m_impl->m_writerMutex);
            // close() may have run between ensureOpen() and this lock, so the connection is
            // checked again.
            if (!m_impl->m_writer.isOpen())
                return Impl::closedFailure();
            rows = m_impl->m_writer.query(sql, params);
            committed = m_impl->m_writer.takeCommittedChanges();
        }
        m_impl->notifyCommitted(committed);
        return rows;
    }
    return m_impl->readOnReader(sql, params);
}

Result<StatementOutcome> VelmoraDatabase::execute(const QString &sql, const ValueList &params)
{
    if (auto opened = m_impl->ensureOpen(); !opened)
        return opened.error();
    Result<StatementOutcome> outcome = Impl::closedFailure();
    QSet<QString> committed;
    {
        std::lock_guard lock(m_impl->m_writerMutex);
        if (!m_impl->m_writer.isOpen())
            return Impl::closedFailure();
        outcome = m_impl->m_writer.execute(sql, params);
        // Taken before the unlock, so another thread's commit cannot be mixed into this
        // statement's set.
        committed = m_impl->m_writer.takeCommittedChanges();
    }
    m_impl->notifyCommitted(committed);
    return outcome;
}

VoidResult VelmoraDatabase::transaction(const std::function<VoidResult(DatabaseExecutor &)> &work)
{
    if (auto opened = m_impl->ensureOpen(); !opened)
        return opened;
    QSet<QString> committed;
    VoidResult outcome;
    {
        std::unique_lock lock(m_impl->m_writerMutex);
        // Declared after the lock, so its destructor runs while the writer is still held, also
        // when work throws. A savepoint takes nothing: its changes are reported only with the
        // outermost commit.
        struct Take
        {
            SqliteConnection &writer;
            QSet<QString> &into;
            bool outermost;
            ~Take()
            {
                if (outermost)
                    into = writer.takeCommittedChanges();
            }
        } take {m_impl->m_writer, committed, !m_impl->inTransactionOnThisThread()};
        outcome = runTransaction(work);
    }
    m_impl->notifyCommitted(committed);
    return outcome;
}

int VelmoraDatabase::addTableChangeListener(TableChangeListener listener)
{
    std::lock_guard lock(m_impl->m_listenerMutex);
    // Ids start at 1, so callers can use 0 for no listener.
    const int id = ++m_impl->m_nextListenerId;
    m_impl->m_listeners.emplace_back(id, std::move(listener));
    return id;
}

void VelmoraDatabase::removeTableChangeListener(int id)
{
    std::lock_guard lock(m_impl->m_listenerMutex);
    std::erase_if(m_impl->m_listeners, [id](const auto &entry) { return entry.first == id; });
}

VoidResult VelmoraDatabase::runTransaction(
    const std::function<VoidResult(DatabaseExecutor &)> &work)
{
    SqliteConnection &writer = m_impl->m_writer;
    if (!writer.isOpen())
        return Impl::closedFailure();

    const bool nested = m_impl->inTransactionOnThisThread();
    // The first savepoint in a transaction is velmora_savepoint_0 and one inside it
    // velmora_savepoint_1. The name is fixed before the depth goes up, so release and rollback
    // address the same one.
    const QString savepoint = QStringLiteral("velmora_savepoint_%1").arg(m_impl->m_savepointDepth);
    // BEGIN IMMEDIATE takes SQLite's write lock at once instead of at the first write, so a busy
    // file shows up before work runs.
    auto begin = writer.executeScript(
        nested ? QStringLiteral("SAVEPOINT ") + savepoint : QStringLiteral("BEGIN IMMEDIATE"));
    if (!begin)
        return begin;
    if (nested)
        ++m_impl->m_savepointDepth;
    auto &stack = Impl::transactionStack();
    // From here on select() and transaction() called by work on this thread recognise the open
    // transaction; every way out must pop this entry.
    stack.push_back(m_impl.get());

    const QSet<QString> pendingBefore = writer.pendingChanges();
    auto rollback = [&] {
        stack.pop_back();
        if (nested) {
            // ROLLBACK TO undoes the changes but leaves the savepoint open, so RELEASE must
            // follow. If the outer work changed table A and this savepoint table B, restoring the
            // set leaves only A to be reported.
            --m_impl->m_savepointDepth;
            (void)writer.executeScript(QStringLiteral("ROLLBACK TO %1; RELEASE %1").arg(savepoint));
            // A savepoint's rollback calls no hook; its changes are not the transaction's.
            writer.restorePendingChanges(pendingBefore);
        } else {
            (void)writer.executeScript(QStringLiteral("ROLLBACK"));
        }
    };

    WriterExecutor executor(*this, writer);
    VoidResult outcome;
    try {
        outcome = work(executor);
    } catch (...) {
        rollback();
        throw;
    }
    if (!outcome) {
        rollback();
        return outcome;
    }
    auto commit = writer.executeScript(
        nested ? QStringLiteral("RELEASE ") + savepoint : QStringLiteral("COMMIT"));
    // A COMMIT that fails can leave the transaction open, for example when the file is busy, and
    // the next BEGIN would then be refused.
    if (!commit) {
        rollback();
        return commit;
    }
    stack.pop_back();
    if (nested)
        --m_impl->m_savepointDepth;
    return {};
}

void VelmoraDatabase::close()
{
    m_impl->close();
}

} // namespace velmora
