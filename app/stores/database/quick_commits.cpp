#include "stores/database/quick_commits.h"

#include "core/foundation/logger.h"
#include "stores/database/velmora_database.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <mutex>

namespace velmora {

namespace {

// Quick commits alive per database. `g_setting` orders the setting's changes, and is held while
// the writer sets it: never take it inside a transaction. `g_alive` is held only briefly.
std::mutex g_setting;
std::mutex g_aliveMutex;
std::map<const VelmoraDatabase *, int> g_alive;

bool quickCommitsOn(const VelmoraDatabase &database)
{
    std::lock_guard lock(g_aliveMutex);
    return g_alive.count(&database) > 0;
}

void setSynchronous(VelmoraDatabase &database, const char *level, const char *failure)
{
    auto set = database.execute(QStringLiteral("PRAGMA synchronous = ") + QLatin1String(level));
    if (set.isFailure())
        getLogger("database").warning(QLatin1String(failure), set.error().message);
}

} // namespace

QuickCommits::QuickCommits(VelmoraDatabase &database) : m_database(database)
{
    std::lock_guard setting(g_setting);
    bool first = false;
    {
        std::lock_guard lock(g_aliveMutex);
        first = g_alive[&m_database]++ == 0;
    }
    m_counted = true;
    if (first)
        setSynchronous(m_database, "NORMAL", "Could not set quick commits");
}

QuickCommits::~QuickCommits()
{
    if (!m_counted)
        return;
    std::lock_guard setting(g_setting);
    {
        std::lock_guard lock(g_aliveMutex);
        if (--g_alive[&m_database] > 0)
            return;
    }
    // Synced while still listed, so the sync is not skipped.
    if (VoidResult r = syncCommits(m_database); r.isFailure())
        getLogger("database")
            .warning(QStringLiteral("Could not sync the quick commits"), r.error().message);
    {
        std::lock_guard lock(g_aliveMutex);
        g_alive.erase(&m_database);
    }
    setSynchronous(m_database, "FULL", "Could not end quick commits");
}

VoidResult syncCommits(VelmoraDatabase &database)
{
    if (!quickCommitsOn(database))
        return {};
    // The write-ahead log holds every commit not yet folded into the file, and a fold syncs the
    // file itself; the caller's own commits are written to it before they return.
    const QString log = database.databaseFilePath() + QStringLiteral("-wal");
    const int fd = ::open(QFile::encodeName(log).constData(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!synced && QFile::exists(log))
        return Failure(
            QStringLiteral("Could not write the database's log to disk"), FailureKind::io);
    return {};
}

} // namespace velmora
