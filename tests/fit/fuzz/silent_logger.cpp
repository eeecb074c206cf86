// The fuzzer's logger: the decoder's warnings would only slow the run down.

#include "core/foundation/logger.h"

namespace velmora {

namespace {
class SilentLogger : public Logger
{
public:
    void log(Level, const QString &, const QString &, const QString &) override { }
};
} // namespace

Logger &getLogger()
{
    static SilentLogger logger;
    return logger;
}

Logger &getLogger(const char *)
{
    return getLogger();
}

} // namespace velmora
