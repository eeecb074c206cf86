// Records the statements of every SQLite connection the program opens while the trace is on;
// for tests that count what a user path asks of the relational store.
#pragma once

#include <QString>
#include <QStringList>

#include <sqlite3.h>

#include <atomic>
#include <mutex>

namespace velmora::test {

class StatementTrace
{
public:
    /// Traces the connections opened from now on (start it before the program opens its own).
    StatementTrace() { sqlite3_auto_extension(reinterpret_cast<void (*)()>(&traceConnection)); }
    ~StatementTrace()
    {
        recording() = false;
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&traceConnection));
    }
    StatementTrace(const StatementTrace &) = delete;
    StatementTrace &operator=(const StatementTrace &) = delete;

    /// Clears what was recorded and records from now on.
    void start()
    {
        {
            std::lock_guard lock(mutex());
            lines().clear();
        }
        recording() = true;
    }
    void stop() { recording() = false; }
    /// Each statement's text, after "tx " when it ran inside an open transaction of its
    /// connection and "- " when not.
    QStringList statements() const
    {
        std::lock_guard lock(mutex());
        return lines();
    }
    static int countContaining(const QStringList &lines, const QString &fragment)
    {
        int n = 0;
        for (const QString &line : lines)
            n += line.contains(fragment, Qt::CaseInsensitive);
        return n;
    }

private:
    static std::mutex &mutex()
    {
        static std::mutex m;
        return m;
    }
    static QStringList &lines()
    {
        static QStringList l;
        return l;
    }
    static std::atomic<bool> &recording()
    {
        static std::atomic<bool> on {false};
        return on;
    }
    static int record(unsigned type, void *, void *statement, void *text)
    {
        if (type == SQLITE_TRACE_STMT && recording().load() && text) {
            sqlite3 *db = sqlite3_db_handle(static_cast<sqlite3_stmt *>(statement));
            const bool open = db && !sqlite3_get_autocommit(db);
            std::lock_guard lock(mutex());
            lines() << (open ? QStringLiteral("tx ") : QStringLiteral("- "))
                    + QString::fromUtf8(static_cast<const char *>(text));
        }
        return 0;
    }
    static int traceConnection(sqlite3 *db, char **, const void *)
    {
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, record, nullptr);
        return SQLITE_OK;
    }
};

} // namespace velmora::test
