/*
 * Sends messages of level Warning and above to Qt's warning output, Fatal included, and drops the
 * rest and the stack trace; getLogger creates the one shared instance on first use.
 */
#include "logger.h"

#include <QDebug>

namespace velmora {
namespace {

class ConsoleLogger final : public Logger
{
public:
    void log(Level level, const QString &message, const QString &error, const QString &) override
    {
        if (level < Level::Warning)
            return;
        qWarning().noquote() << message << (error.isEmpty() ? QString() : "Error: " + error);
    }
};

} // namespace

Logger &getLogger()
{
    static ConsoleLogger logger;
    return logger;
}

} // namespace velmora
