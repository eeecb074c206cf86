/*
 * Logs who declares the URL scheme, with one message for macOS and one for other platforms, and
 * reports success without registering anything.
 */
#include "features/integrations/oauth/url_protocol_registry.h"

#include "core/foundation/logger.h"

namespace velmora {

bool registerUrlProtocol()
{
#if defined(Q_OS_MACOS)
    getLogger("integrations")
        .info(QStringLiteral(
            "[UrlProtocolRegistry] Protocol registration handled by Info.plist on macOS"));
#else
    getLogger("integrations")
        .info(QStringLiteral(
            "[UrlProtocolRegistry] Protocol registration handled by the installed desktop entry"));
#endif
    return true;
}

} // namespace velmora
