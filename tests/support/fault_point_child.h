#pragma once

// Starts a child process that stops at a named fault point, and waits until it says so on its
// error output; the caller then kills it there (killChild).
#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace velmora::test {

/// True once the child reports the fault point (within a minute); `err` gets its error output.
inline bool startChildToFaultPoint(QProcess &child, const QString &program, const QStringList &args,
    const QString &point, QByteArray &err)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELMORA_FAULT_POINT"), point);
    child.setProcessEnvironment(env);
    child.start(program, args);
    if (!child.waitForStarted())
        return false;
    QElapsedTimer timer;
    timer.start();
    while (!err.contains("fault point") && timer.elapsed() < 60000
        && child.state() == QProcess::Running) {
        child.waitForReadyRead(100);
        err += child.readAllStandardError();
    }
    return err.contains("fault point");
}

/// Kills the child at once (SIGKILL on Unix) and reaps it. Through QProcess, which signals only
/// while it still holds the child's pid: `kill(processId(), ...)` after the child has ended is
/// `kill(0, ...)`, which ends the whole process group, the test runner with it.
inline void killChild(QProcess &child)
{
    child.kill();
    child.waitForFinished();
}

} // namespace velmora::test
