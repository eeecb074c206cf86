#pragma once

#include "core/foundation/logger.h"
#include "features/integrations/oauth/oauth_types.h"

#include <QObject>
#include <QUrl>

namespace velmora {

/// Turns the links the application receives into OAuth callbacks. Lives on the interface
/// thread; a listener gets only the callbacks emitted after it connected.
class DeepLinkHandler : public QObject
{
    Q_OBJECT

public:
    explicit DeepLinkHandler(Logger &logger = getLogger("integrations"), QObject *parent = nullptr);

    /// Handles the link the application was opened with, once; later calls do nothing.
    void initialize(const std::optional<QString> &initialLink);
    bool isInitialized() const { return m_initialized; }

    /// A link received while running (from the local link channel).
    void receiveLink(const QString &link);

    /// The callback a link makes, none for a link of another scheme, host or path.
    static std::optional<OAuthCallback> callbackFromLink(const QUrl &link);

Q_SIGNALS:
    void callbackReceived(const velmora::OAuthCallback &callback);

private:
    void handleUri(const QUrl &uri);

    Logger &m_log;
    bool m_initialized = false;
};

/// The link with the values of "code" and "state" replaced by whether each is present.
QString maskedLink(const QUrl &link);

} // namespace velmora
