/*
 * Turns the values of an OAuth flow into text: a callback for logs, a failure in a technical and a
 * readable form, and the redirect address that names the service. It keeps no state.
 */
#include "features/integrations/oauth/oauth_types.h"

#include "core/foundation/l10n/texts/sync_texts.h"

namespace velmora {

namespace {

// A value that is set but empty still reads as present.
QString presence(const std::optional<QString> &value)
{
    return value ? QStringLiteral("<present>") : QStringLiteral("<missing>");
}

} // namespace

QString OAuthCallback::toMaskedString() const
{
    // The three texts go in with one call, so a "%2" inside the service name is not replaced.
    return QStringLiteral("OAuthCallback(service: %1, code: %2, state: %3)")
        .arg(service, presence(code), presence(state));
}

QString OAuthError::toString() const
{
    switch (kind) {
    case Kind::timeout:
        return QStringLiteral("OAuthTimeoutException: OAuth flow timed out");
    case Kind::cancelled:
        return QStringLiteral("OAuthFlowCancelledException: User cancelled OAuth flow");
    case Kind::state:
        return QStringLiteral("OAuthStateException: %1 (code: %2)").arg(message, code);
    case Kind::unexpected:
        return message;
    }
    // Reached only when kind holds none of the listed values.
    return message;
}

QString OAuthError::userMessage() const
{
    switch (kind) {
    case Kind::timeout:
        return tx(l10n::syncFlowTimedOutShort);
    case Kind::cancelled:
        return tx(l10n::syncFlowCancelled);
    case Kind::state:
    case Kind::unexpected:
        break;
    }
    return message;
}

QString buildNativeRedirectUri(const QString &service)
{
    return QStringLiteral("velmora") + QStringLiteral("://") + QStringLiteral("oauth")
        + QStringLiteral("/callback/") + service;
}

} // namespace velmora
