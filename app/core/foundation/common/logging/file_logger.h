#pragma once

#include "core/foundation/logger.h"

#include <QString>

#include <mutex>

namespace velmora {

class Clock;
class LogEventStream;

/// The main window's logger: info and up go to the daily file as one cleaned line each,
/// warning and up are echoed to the console, debug goes nowhere. Thread-safe: appends are
/// serialised so lines never interleave.
class FileLogger final : public Logger
{
public:
    FileLogger(QString filePath, LogEventStream *stream, const Clock &clock);

    void log(Level level, const QString &message, const QString &error,
        const QString &stackTrace) override;

    QString filePath() const { return m_filePath; }

private:
    bool appendLine(const QString &line, QString *errorText);

    const QString m_filePath;
    LogEventStream *m_stream;
    const Clock &m_clock;
    std::mutex m_mutex;
};

/// The logger of sub-windows and of the time before logging starts: console only, and only in
/// development builds (assertions on), so a release build prints nothing from it.
class ConsoleLogger final : public Logger
{
public:
    explicit ConsoleLogger(const Clock &clock);
    void log(Level level, const QString &message, const QString &error,
        const QString &stackTrace) override;

private:
    const Clock &m_clock;
};

/// Writes text to standard error as UTF-8 with a line break; used for the console echo.
void writeToConsole(const QString &text);

} // namespace velmora
