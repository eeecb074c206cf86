#include "stores/samples/backup/process_lifetime_lock.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace velmora {

// flock rather than fcntl: its lock belongs to the open file, so a second open of the same file
// in the holding process is refused too, and the holder's other opens do not release it.
ProcessLifetimeLock::ProcessLifetimeLock(const QString &path)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return;
    }
    m_fd = fd;
#else
    (void)path;
#endif
}

ProcessLifetimeLock::~ProcessLifetimeLock()
{
#ifdef Q_OS_UNIX
    if (m_fd >= 0)
        ::close(m_fd);
#endif
}

bool ProcessLifetimeLock::isHeldByAnyone(const QString &path)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
#else
    // Without the system's lock, a folder is taken for in use.
    return QFile::exists(path);
#endif
}

} // namespace velmora
