#pragma once

#include <QString>

namespace velmora {

/// A lock on a file that the system drops when the process holding it ends, however it ends.
/// A restore holds one in its staging folder while it runs, so a start-up tells the folder of a
/// killed restore (free) from the folder of one still running in another process (held).
class ProcessLifetimeLock
{
public:
    /// Creates the file when missing and takes its lock without waiting; see isHeld().
    explicit ProcessLifetimeLock(const QString &path);
    ~ProcessLifetimeLock();
    ProcessLifetimeLock(const ProcessLifetimeLock &) = delete;
    ProcessLifetimeLock &operator=(const ProcessLifetimeLock &) = delete;

    /// True when this object holds the lock.
    bool isHeld() const { return m_fd >= 0; }

    /// True when the file exists and a holder, in this process or another, has its lock.
    static bool isHeldByAnyone(const QString &path);

private:
    int m_fd = -1;
};

} // namespace velmora
