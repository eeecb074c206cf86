#pragma once

#include <QDir>
#include <QThreadPool>

#include <functional>

namespace velmora::test {

/// The threads of this process; Qt's global pool starts its threads when a fill is handed to it.
inline int threadsOfThisProcess()
{
    return int(QDir(QStringLiteral("/proc/self/task"))
                   .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                   .size());
}

/// Whether `paint` handed work to Qt's global pool (which the painting thread then waits for):
/// the pool's threads are let go of first, and one started for a fill stays for half a minute.
inline bool handsFillsToThePool(const std::function<void()> &paint)
{
    QThreadPool::globalInstance()->waitForDone();
    const int before = threadsOfThisProcess();
    paint();
    return threadsOfThisProcess() > before;
}

} // namespace velmora::test
