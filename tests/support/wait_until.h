#pragma once

#include <QElapsedTimer>
#include <QTest>

#include <functional>

namespace velmora::test {

/// Runs the event loop until done() holds or the time is up; answers done() at the end.
inline bool waitUntil(const std::function<bool()> &done, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs)
        QTest::qWait(2);
    return done();
}

} // namespace velmora::test
