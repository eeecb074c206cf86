#pragma once

#include <QString>

#include <functional>

namespace velmora {

/// The application's logger. Obtain it with getLogger(); every area logs through it.
/// Messages must not hold health data, tokens or passwords in full.
class Logger
{
public:
    enum class Level { Trace, Debug, Info, Warning, Error, Fatal };

    virtual ~Logger() = default;
    virtual void log(Level level, const QString &message, const QString &error = {},
        const QString &stackTrace = {})
        = 0;

    void debug(const QString &message, const QString &error = {}, const QString &stack = {})
    {
        log(Level::Debug, message, error, stack);
    }
    void info(const QString &message, const QString &error = {}, const QString &stack = {})
    {
        log(Level::Info, message, error, stack);
    }
    void warning(const QString &message, const QString &error = {}, const QString &stack = {})
    {
        log(Level::Warning, message, error, stack);
    }
    void error(const QString &message, const QString &error = {}, const QString &stack = {})
    {
        log(Level::Error, message, error, stack);
    }
};

class Clock;
class LogEventStream;

/// Owns the process's logger. Before initialize() it is a console logger; afterwards the main
/// window writes the daily file "<app dir>/logs/velmora_logs_<YYYY-MM-DD>.txt" (the local date of
/// initialize, kept past midnight) and a sub-window stays console-only.
class LogManager
{
public:
    /// Chooses the logger. The app directory is asked for only by the main window; a directory
    /// lookup that yields the empty text puts the file at the root, where appends fail and are
    /// reported on the console.
    static void initialize(bool isSubWindow, const std::function<QString()> &appDirectory,
        const Clock *clock = nullptr);
    static void initialize(
        bool isSubWindow, const QString &appDirectory, const Clock *clock = nullptr);

    /// The logger in use; the same object before and after initialize, so references stay valid.
    static Logger &logger();
    static bool isInitialized();
    /// The daily file of the main window; empty before initialize and in sub-windows.
    static QString logFilePath();
    /// Every line written to the daily file, as it is written.
    static LogEventStream &eventStream();

    /// The program's end, while Qt still runs: the daily file gets every line still pending
    /// (the counts of repeated warnings) and later lines are written at once.
    static void finish();

    /// Back to the console logger; for tests.
    static void reset();

    /// "velmora_logs_<YYYY-MM-DD>.txt" under "<app dir>/logs".
    static QString dailyLogFilePath(const QString &appDirectory, int year, int month, int day);
};

/// The logger of this process: a console logger until LogManager::initialize has run.
Logger &getLogger();

/// The logger of one area ("import", "samples"; the names are listed in docs/architecture.md):
/// the process logger with "[<area>] " before every message, as in "[I] [import] ...". The
/// reference stays valid for the life of the process.
Logger &getLogger(const char *area);

} // namespace velmora
