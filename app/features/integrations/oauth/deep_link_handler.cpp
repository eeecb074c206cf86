/*
 * Takes links as text, filters them by scheme, host and path, and emits those that fit as OAuth
 * callbacks. The start link and links received while running meet in handleUri, which logs why a
 * link is ignored and leaves the parsing to callbackFromLink. Links are masked before they are
 * logged whole, because the query carries the code and state. Emission is not buffered, so
 * listeners must be connected before initialize is called.
 */
#include "features/integrations/oauth/deep_link_handler.h"

#include <QRegularExpression>
#include <QUrlQuery>

namespace velmora {

// Works on a copy; the caller's link keeps its values. Removing all items of a key also covers a
// repeated one, and the placeholder goes to the end: in "code=abc&a=1" the code moves behind a.
QString maskedLink(const QUrl &link)
{
    QUrl copy = link;
    QUrlQuery query(copy);
    for (const QString &key : {QStringLiteral("code"), QStringLiteral("state")})
        if (query.hasQueryItem(key)) {
            query.removeAllQueryItems(key);
            query.addQueryItem(key, QStringLiteral("<present>"));
        }
    copy.setQuery(query);
    return copy.toString();
}

DeepLinkHandler::DeepLinkHandler(Logger &logger, QObject *parent) : QObject(parent), m_log(logger)
{
    // Lets the callback type travel through queued signal connections, which need it registered.
    qRegisterMetaType<OAuthCallback>();
}

void DeepLinkHandler::initialize(const std::optional<QString> &initialLink)
{
    if (m_initialized) {
        m_log.debug(QStringLiteral("[DeepLinkHandler] Already initialized, skipping"));
        return;
    }
    m_log.debug(QStringLiteral("[DeepLinkHandler] Initializing..."));
    if (initialLink) {
        const QUrl link(*initialLink);
        m_log.debug(QStringLiteral("[DeepLinkHandler] Initial link received: ") + maskedLink(link));
        handleUri(link);
    }
    // Set after the link was handled, so a listener called directly during that emission still
    // sees isInitialized() as false.
    m_initialized = true;
    m_log.debug(QStringLiteral("[DeepLinkHandler] Initialized successfully"));
}

void DeepLinkHandler::receiveLink(const QString &link)
{
    const QUrl url(link);
    m_log.debug(
        QStringLiteral("[DeepLinkHandler] Link received while running: ") + maskedLink(url));
    handleUri(url);
}

std::optional<OAuthCallback> DeepLinkHandler::callbackFromLink(const QUrl &link)
{
    if (link.scheme() != QLatin1String("velmora") || link.host() != QLatin1String("oauth"))
        return std::nullopt;
    // The service name is one path segment of ASCII letters, digits and underscores.
    // "/callback/abc_1" gives "abc_1", while "/callback/a-b" and "/callback/abc/" give no
    // callback.
    static const QRegularExpression pattern(QStringLiteral("^/callback/([A-Za-z0-9_]+)$"));
    const auto match = pattern.match(link.path());
    if (!match.hasMatch())
        return std::nullopt;
    const QUrlQuery query(link);
    auto item = [&](const QString &key) -> std::optional<QString> {
        // Absent and empty are kept apart: "code=&state=x" gives an empty code, not a missing one.
        if (!query.hasQueryItem(key))
            return std::nullopt;
        return query.queryItemValue(key, QUrl::FullyDecoded);
    };
    return OAuthCallback {
        match.captured(1), item(QStringLiteral("code")), item(QStringLiteral("state"))};
}

// Repeats the scheme and host tests of callbackFromLink only to log which of them failed. QUrl
// lower-cases both parts, so the case in the link does not matter.
void DeepLinkHandler::handleUri(const QUrl &uri)
{
    if (uri.scheme() != QLatin1String("velmora")) {
        m_log.debug(
            QStringLiteral("[DeepLinkHandler] Ignoring non-velmora URI: ") + maskedLink(uri));
        return;
    }
    if (uri.host() != QLatin1String("oauth")) {
        m_log.debug(QStringLiteral("[DeepLinkHandler] Ignoring non-oauth host: ") + uri.host());
        return;
    }
    const std::optional<OAuthCallback> callback = callbackFromLink(uri);
    if (!callback) {
        m_log.debug(
            QStringLiteral("[DeepLinkHandler] URI path does not match OAuth callback pattern: ")
            + uri.path());
        return;
    }
    // Logged but still emitted, so a waiting flow can end at once with its own error instead of
    // running into its timeout.
    if (!callback->code || !callback->state)
        m_log.debug(QStringLiteral(
            "[DeepLinkHandler] Missing required query parameters. code: %1, state: %2")
                        .arg(callback->code ? "<present>" : "<missing>",
                            callback->state ? "<present>" : "<missing>"));
    m_log.debug(
        QStringLiteral("[DeepLinkHandler] Emitting OAuth callback: ") + callback->toMaskedString());
    Q_EMIT callbackReceived(*callback);
}

} // namespace velmora

#include "moc_deep_link_handler.cpp"
