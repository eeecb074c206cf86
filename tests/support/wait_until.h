#pragma once

#include <QElapsedTimer>
#include <QTest>

#include <functional>

namespace velmora::test {

/// Runs the event loop until done() holds or the time is up; answers whether done() was seen
/// to hold (asked again after the loop, a state that held for a moment, such as a sync in
/// flight on a worker, could already be over). The limit only bounds a hang: a machine running
/// every test at once may take seconds.
inline bool waitUntil(const std::function<bool()> &done, int timeoutMs = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        if (done())
            return true;
        QTest::qWait(2);
    }
    return done();
}

} // namespace velmora::test
