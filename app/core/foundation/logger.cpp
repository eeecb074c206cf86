/*
 * Routes log calls through one process-wide forwarding object whose target can be swapped while
 * other code keeps its reference. LogManager picks the target: a console logger for sub-windows, a
 * daily file logger for the main window. Area loggers add their prefix and pass the call to the
 * same forwarding object, so a swap reaches them too. Target, path and initialized flag share one
 * mutex, while the table of area loggers has its own.
 */
#include "logger.h"

#include "common/logging/file_logger.h"
#include "common/logging/log_event_stream.h"
#include "core/foundation/types/clock.h"

#include <QDir>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace velmora {
namespace {

// Forwards to the logger chosen by LogManager, so getLogger() references taken early stay
// valid when initialize() swaps the implementation.
class ForwardingLogger final : public Logger
{
public:
    void log(Level level, const QString &message, const QString &error,
        const QString &stackTrace) override
    {
        // The target is copied under the lock and called after it is released, so a slow write
        // does not block other threads, and the copy keeps the logger alive if set() replaces it
        // meanwhile.
        std::shared_ptr<Logger> target;
        {
            std::lock_guard lock(m_mutex);
            // Covers both a log call before initialize() and one after reset(), which leaves the
            // target null.
            if (!m_target)
                m_target = std::make_shared<ConsoleLogger>(Clock::system());
            target = m_target;
        }
        target->log(level, message, error, stackTrace);
    }

    void set(std::shared_ptr<Logger> target, QString path, bool initialized)
    {
        // A log() call that has already copied the old target still finishes on that one.
        std::lock_guard lock(m_mutex);
        m_target = std::move(target);
        m_path = std::move(path);
        m_initialized = initialized;
    }
    std::shared_ptr<Logger> target() const
    {
        std::lock_guard lock(m_mutex);
        return m_target;
    }
    QString path() const
    {
        std::lock_guard lock(m_mutex);
        return m_path;
    }
    bool initialized() const
    {
        std::lock_guard lock(m_mutex);
        return m_initialized;
    }

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<Logger> m_target;
    QString m_path;
    bool m_initialized = false;
};

// Built at the first call, so loggers used during static initialization of other code find it
// ready.
ForwardingLogger &forwarding()
{
    static ForwardingLogger logger;
    return logger;
}

// Holds no state but its prefix, so it follows whatever logger initialize() chooses.
class AreaLogger final : public Logger
{
public:
    explicit AreaLogger(const char *area)
        : m_prefix(QLatin1Char('[') + QLatin1String(area) + QStringLiteral("] "))
    {
    }
    void log(Level level, const QString &message, const QString &error,
        const QString &stackTrace) override
    {
        forwarding().log(level, m_prefix + message, error, stackTrace);
    }

private:
    const QString m_prefix;
};

} // namespace

void LogManager::initialize(
    bool isSubWindow, const std::function<QString()> &appDirectory, const Clock *clock)
{
    const Clock &usedClock = clock ? *clock : Clock::system();
    if (isSubWindow) {
        forwarding().set(std::make_shared<ConsoleLogger>(usedClock), {}, true);
        return;
    }
    // The date is read once here, so the file name does not change while the process runs.
    const DateTime today = usedClock.now();
    const QString path = dailyLogFilePath(
        appDirectory ? appDirectory() : QString(), today.year(), today.month(), today.day());
    forwarding().set(std::make_shared<FileLogger>(path, &eventStream(), usedClock), path, true);
}

void LogManager::initialize(bool isSubWindow, const QString &appDirectory, const Clock *clock)
{
    // The explicit std::function type selects the other overload; the lambda holds its own copy of
    // the directory.
    initialize(
        isSubWindow, std::function<QString()>([appDirectory] { return appDirectory; }), clock);
}

Logger &LogManager::logger()
{
    return forwarding();
}

bool LogManager::isInitialized()
{
    return forwarding().initialized();
}

QString LogManager::logFilePath()
{
    return forwarding().path();
}

LogEventStream &LogManager::eventStream()
{
    static LogEventStream *stream = [] {
        // Queued signal connections need the type registered, so this happens before anyone can
        // get the stream.
        qRegisterMetaType<velmora::LogEvent>();
        return new LogEventStream; // lives as long as the process; loggers on any thread use it
    }();
    return *stream;
}

void LogManager::finish()
{
    // The cast gives null for a console logger and for a target not yet created, and then nothing
    // is done.
    if (const auto file = std::dynamic_pointer_cast<FileLogger>(forwarding().target()))
        file->finish();
}

void LogManager::reset()
{
    forwarding().set(nullptr, {}, false);
}

QString LogManager::dailyLogFilePath(const QString &appDirectory, int year, int month, int day)
{
    // Zero padding keeps the names in date order: month 5 is written as "05".
    const QString name = QStringLiteral("velmora_logs_%1-%2-%3.txt")
                             .arg(year, 4, 10, QLatin1Char('0'))
                             .arg(month, 2, 10, QLatin1Char('0'))
                             .arg(day, 2, 10, QLatin1Char('0'));
    return appDirectory + QStringLiteral("/logs/") + name;
}

Logger &getLogger()
{
    return LogManager::logger();
}

Logger &getLogger(const char *area)
{
    static std::mutex mutex;
    // The map owns each logger through a pointer and nothing is erased, so returned references
    // hold. std::less<> allows the lookup by string_view without building a std::string.
    static std::map<std::string, std::unique_ptr<AreaLogger>, std::less<>> loggers;
    std::lock_guard lock(mutex);
    auto found = loggers.find(std::string_view(area));
    if (found == loggers.end())
        found = loggers.emplace(area, std::make_unique<AreaLogger>(area)).first;
    return *found->second;
}

} // namespace velmora
