#pragma once

#include "core/foundation/common/channels/method_channel.h"
#include "core/foundation/logger.h"
#include "core/foundation/types/result.h"

#include <QString>

#include <optional>

namespace velmora {

/// Name of the channel over which the host answers iCloud questions.
inline constexpr char kICloudChannelName[] = "com.velmora/icloud";

/// The library's one client of the iCloud channel: is iCloud usable, and where is the
/// Documents folder of the application's container. Caches nothing.
///
/// A channel error reply is logged and read as "no" (false, no path). Anything else the host
/// answers that the client cannot use (no handler, a value of the wrong kind) is returned as a
/// failure, unlogged, for the caller's own error handling.
class ICloudService
{
public:
    /// The process-wide client on the process-wide channel registry.
    static ICloudService &instance();

    explicit ICloudService(MethodChannelRegistry &channels = MethodChannelRegistry::instance(),
        Logger &logger = getLogger("icloud"));

    Result<bool> isICloudAvailable() const;
    Result<std::optional<QString>> getICloudDocumentsPath() const;

private:
    MethodChannel m_channel;
    Logger &m_logger;
};

} // namespace velmora
