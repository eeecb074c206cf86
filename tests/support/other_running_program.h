#pragma once

// Another running program on the same data: a child that holds the sample store open, as a
// first Velmora does, until it is closed.
#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace velmora::test {

class OtherRunningProgram
{
public:
    /// Starts `program` (the sample writer child) with `mode` ("hold" or "hold-logged") and waits
    /// until it holds the store in `dataDirectory`.
    OtherRunningProgram(const QString &program, const QString &dataDirectory,
        const QString &mode = QStringLiteral("hold"))
    {
        m_process.start(program, {dataDirectory, mode});
        QElapsedTimer timer;
        timer.start();
        while (!m_out.contains("held") && m_process.state() != QProcess::NotRunning
            && timer.elapsed() < 60000) {
            m_process.waitForReadyRead(100);
            m_out += m_process.readAllStandardOutput();
        }
    }
    ~OtherRunningProgram() { close(); }
    OtherRunningProgram(const OtherRunningProgram &) = delete;
    OtherRunningProgram &operator=(const OtherRunningProgram &) = delete;

    bool holdsTheStore() const { return m_out.contains("held"); }
    /// Ends it as a program is closed (its store closed in order); true when it ended so.
    bool close()
    {
        if (m_process.state() == QProcess::NotRunning)
            return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(30000)) {
            m_process.kill();
            m_process.waitForFinished();
            return false;
        }
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }

private:
    QProcess m_process;
    QByteArray m_out;
};

} // namespace velmora::test
