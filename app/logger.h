#pragma once

#include <QString>

namespace velmora {

/// The application's logger. Obtain it with getLogger(); every area logs through it.
/// Messages must not hold health data, tokens or passwords in full.
class Logger
{
public:
    enum class Level { Trace, Debug, Info, Warning, Error, Fatal };

    virtual ~Logger() = default;
    virtual void log(Level level, const QString &message, const QString &error = {},
                     const QString &stackTrace = {}) = 0;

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

/// The logger of this process: a console logger until LogManager::initialize has run.
Logger &getLogger();

} // namespace velmora
