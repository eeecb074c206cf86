#pragma once

#include "core/foundation/logger.h"
#include "features/integrations/oauth/oauth_types.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <set>

namespace velmora {

class BackgroundWork;
class DeepLinkHandler;
class HttpClient;

/// Connects an account through the backend: asks it for the provider's consent address,
/// opens it in the browser, waits for the deep-link callback and hands code and state back.
/// Lives on the interface thread; its requests run on workers. Only the newest flow changes
/// the observable state, so an overtaken flow never overwrites what the newer one shows.
class OAuthCoordinator : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isConnecting READ isConnecting NOTIFY stateChanged)
    Q_PROPERTY(QString activeService READ activeService NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
    Q_PROPERTY(QString errorCode READ errorCode NOTIFY stateChanged)

public:
    using LaunchUrl = std::function<bool(const QUrl &)>;
    using StartWebFlow = std::function<void(const QString &service)>;

    OAuthCoordinator(std::shared_ptr<HttpClient> client, DeepLinkHandler *deepLinks,
        BackgroundWork &work, LaunchUrl launchUrl, StartWebFlow startWebFlow,
        Logger &logger = getLogger("integrations"), QObject *parent = nullptr);
    ~OAuthCoordinator() override;

    bool isConnecting() const { return m_isConnecting; }
    /// Empty when no flow ran or the last one ended well.
    QString activeService() const { return m_activeService.value_or(QString()); }
    bool hasActiveService() const { return m_activeService.has_value(); }
    QString errorMessage() const { return m_errorMessage.value_or(QString()); }
    bool hasError() const { return m_errorMessage.has_value(); }
    QString errorCode() const { return m_errorCode.value_or(QString()); }

    /// 300 s; a callback for another service does not restart it.
    std::chrono::milliseconds callbackTimeout {std::chrono::seconds(300)};

    /// Runs one flow; done is called once on the interface thread with its result or failure.
    void startOAuthFlow(
        const QString &service, bool useWebFallback, std::function<void(OAuthOutcome)> done);
    /// Ends the waiting flow as cancelled; nothing when no flow waits.
    void cancelPendingOAuthFlow();

Q_SIGNALS:
    void stateChanged();

private:
    struct Flow;
    void waitForCallback(std::shared_ptr<Flow> flow);
    void exchange(std::shared_ptr<Flow> flow, const OAuthCallback &callback);
    void finish(const std::shared_ptr<Flow> &flow, OAuthOutcome outcome);
    void resetState();
    bool isCurrent(int flowId) const { return flowId == m_flowId; }

    std::shared_ptr<HttpClient> m_client;
    QPointer<DeepLinkHandler> m_deepLinks;
    BackgroundWork &m_work;
    LaunchUrl m_launchUrl;
    StartWebFlow m_startWebFlow;
    Logger &m_log;

    bool m_isConnecting = false;
    std::optional<QString> m_activeService;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_errorCode;
    std::function<void()> m_pendingCancellation;
    int m_pendingFlowId = 0;
    int m_flowId = 0;
    std::set<QString> m_usedStates; // states already exchanged: a replayed callback is refused
};

/// "<web app base>/oauth-start/<service>": the web application runs the whole flow itself.
QUrl webFallbackAddress(const QUrl &webAppBase, const QString &service);

/// The address without its query and fragment, for logs: the query carries the flow's state.
QString addressForLog(const QUrl &address);

} // namespace velmora
