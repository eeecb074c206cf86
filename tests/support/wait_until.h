#pragma once

#include <QElapsedTimer>
#include <QTest>

#include <functional>

namespace velmora::test {

/// Runs the event loop until done() holds or the time is up; answers done() at the end. The
/// limit only bounds a hang: a machine running every test at once may take seconds.
inline bool waitUntil(const std::function<bool()> &done, int timeoutMs = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs)
        QTest::qWait(2);
    return done();
}

} // namespace velmora::test
