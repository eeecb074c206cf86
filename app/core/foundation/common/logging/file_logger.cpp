#include "core/foundation/common/logging/file_logger.h"

#include "core/foundation/common/logging/log_event_stream.h"
#include "core/foundation/common/logging/log_line_format.h"
#include "core/foundation/types/clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace velmora {

void writeToConsole(const QString &text)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

FileLogger::FileLogger(QString filePath, LogEventStream *stream, const Clock &clock)
    : m_filePath(std::move(filePath)), m_stream(stream), m_clock(clock)
{
}

void FileLogger::log(
    Level level, const QString &message, const QString &error, const QString &stackTrace)
{
    if (level < Level::Info)
        return;
    const QStringList lines = printLogEvent(level, message, error, stackTrace);
    const DateTime now = m_clock.now(); // taken once for the console and the file
    std::lock_guard lock(m_mutex);
    if (level >= Level::Warning)
        writeToConsole(formatLogConsoleText(level, now, lines));
    const QString line = formatLogFileLine(level, now, lines);
    QString failure;
    if (!appendLine(line, &failure)) {
        writeToConsole(QStringLiteral("Failed to write log file: ") + failure);
        return;
    }
    if (m_stream)
        Q_EMIT m_stream->logged(LogEvent {level, line, now});
}

bool FileLogger::appendLine(const QString &line, QString *errorText)
{
    // Opened for each entry and closed again, so a file removed meanwhile is simply re-created.
    const QString dir = QFileInfo(m_filePath).absolutePath();
    if (!QDir().mkpath(dir)) {
        *errorText = QStringLiteral("cannot create directory %1").arg(dir);
        return false;
    }
    QFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        *errorText = file.errorString();
        return false;
    }
    const QByteArray bytes = line.toUtf8() + '\n';
    if (file.write(bytes) != bytes.size()) {
        *errorText = file.errorString();
        return false;
    }
    file.close();
    if (file.error() != QFileDevice::NoError) {
        *errorText = file.errorString();
        return false;
    }
    return true;
}

ConsoleLogger::ConsoleLogger(const Clock &clock) : m_clock(clock)
{
}

void ConsoleLogger::log(
    Level level, const QString &message, const QString &error, const QString &stackTrace)
{
#ifdef NDEBUG
    Q_UNUSED(level)
    Q_UNUSED(message)
    Q_UNUSED(error)
    Q_UNUSED(stackTrace)
#else
    if (level < Level::Debug)
        return;
    writeToConsole(formatLogConsoleText(
        level, m_clock.now(), printLogEvent(level, message, error, stackTrace)));
#endif
}

} // namespace velmora
