/*
 * Runs the OAuth connection of a service from start to outcome. The native path asks the backend
 * for the provider's address, opens it, waits for the deep link and has the backend exchange the
 * code; the web path only starts the flow elsewhere. Requests run in the background and continue
 * in callbacks tied to the flow's context object. Every end goes through finish, which reports a
 * flow once and changes the shared state only for the current one. Several flows can be under way,
 * so whatever belongs to one lives in its Flow.
 */
#include "features/integrations/oauth/oauth_coordinator.h"

#include "core/foundation/common/run_in_background.h"
#include "core/foundation/common/user_errors.h"
#include "core/foundation/http/http_client.h"
#include "core/foundation/l10n/texts/error_texts.h"
#include "core/foundation/l10n/texts/sync_texts.h"
#include "features/integrations/oauth/deep_link_handler.h"

#include <QTimer>
#include <QUrlQuery>

namespace velmora {

/// One started flow: its number, what it waits on and whom it reports to.
struct OAuthCoordinator::Flow
{
    // Comes from a counter raised at each start, so finish can tell this flow from one started
    // later.
    int id = 0;
    QString service;
    QString
        issuedState; // the state the provider's address carries; the callback must bring it back
    std::function<void(OAuthOutcome)> done;
    QObject *context = nullptr; // requests and the wait of this flow; deleted when it ends
    // Set once, by finish. The context is deleted later, not at once, so a slot of this flow can
    // still run after its end and must find this flag.
    bool ended = false;
};

namespace {

/// What a failed callback exchange says: the body's code and message, else the client's.
OAuthError exchangeError(const HttpResult &result)
{
    // A failure may carry a response too, and its body is then read like that of a success. The
    // pointer refers into result, so it is valid only while result lives.
    const HttpResponse *response = result.isSuccess() ? &result.response()
        : result.error().response                     ? &*result.error().response
                                                      : nullptr;
    if (result.isFailure() && isUnreachable(result.error()))
        return OAuthError::stateError(QStringLiteral("UNREACHABLE"),
            AppLocalizations::current()(l10n::errServiceUnreachable)
                .arg(QStringLiteral("Velmora")));
    // Stays empty unless the response is a JSON object, and the fallbacks below then apply.
    ValueMap body;
    if (response) {
        auto json = response->json();
        if (json.isSuccess() && json.value().isMap())
            body = json.value().toMap();
    }
    // Code and message fall back separately: a body with only the message "expired" gives
    // NETWORK_ERROR with the text "expired".
    const QString code = body[u"errorCode"].asString().value_or(QStringLiteral("NETWORK_ERROR"));
    QString message;
    if (auto m = body[u"message"].asString())
        message = *m;
    else if (result.isFailure() && !result.error().message.isEmpty())
        message = result.error().message;
    else
        message = tx(l10n::syncNetworkErrorOccurred);
    return OAuthError::stateError(code, message);
}

} // namespace

// Trailing slashes are cut so that the joined path has exactly one: a base ending in "/app//" and
// the service "a b" give "/app/oauth-start/a%20b". Encoding keeps a name with a slash within one
// path segment.
QUrl webFallbackAddress(const QUrl &webAppBase, const QString &service)
{
    QString base = webAppBase.toString();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return QUrl(base + QStringLiteral("/oauth-start/")
        + QString::fromUtf8(QUrl::toPercentEncoding(service)));
}

// The provider's address carries the state in its query, so only scheme, host, port and path are
// kept for the log.
QString addressForLog(const QUrl &address)
{
    return address.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
        .toString();
}

OAuthCoordinator::OAuthCoordinator(std::shared_ptr<HttpClient> client, DeepLinkHandler *deepLinks,
    BackgroundWork &work, LaunchUrl launchUrl, StartWebFlow startWebFlow, Logger &logger,
    QObject *parent)
    : QObject(parent), m_client(std::move(client)), m_deepLinks(deepLinks), m_work(work),
      m_launchUrl(std::move(launchUrl)), m_startWebFlow(std::move(startWebFlow)), m_log(logger)
{
}

OAuthCoordinator::~OAuthCoordinator() = default;

// Emits nothing itself; callers emit stateChanged after setting the remaining fields, so listeners
// do not see a half-made state.
void OAuthCoordinator::resetState()
{
    m_isConnecting = false;
    m_activeService.reset();
    m_errorMessage.reset();
    m_errorCode.reset();
}

// A new start does not end an earlier flow: that one keeps its context and still reports to its
// own done. Only the shared state is taken over here.
void OAuthCoordinator::startOAuthFlow(
    const QString &service, bool useWebFallback, std::function<void(OAuthOutcome)> done)
{
    auto flow = std::make_shared<Flow>();
    flow->id = ++m_flowId;
    flow->service = service;
    flow->done = std::move(done);
    flow->context = new QObject(this);
    resetState();
    m_isConnecting = true;
    m_activeService = service;
    Q_EMIT stateChanged();

    if (useWebFallback) {
        m_log.info(QStringLiteral("[OAuthCoordinator] Starting web fallback flow for ") + service);
        // The worker gets copies of the function and the service name, so it does not touch this
        // object from another thread.
        StartWebFlow startWeb = m_startWebFlow;
        runInBackground(
            m_work, flow->context,
            [startWeb, service] {
                if (startWeb)
                    startWeb(service);
            },
            [this, flow] {
                // A result with false is not an error: finish takes the reset branch, so the
                // coordinator stops showing as connecting and has no error message.
                finish(
                    flow, OAuthResult {false, QStringLiteral("Waiting for web flow completion")});
            });
        return;
    }

    std::shared_ptr<HttpClient> client = m_client;
    const ValueMap body {{QStringLiteral("redirectUri"), buildNativeRedirectUri(service)}};
    runInBackground(
        m_work, flow->context,
        [client, service, body] {
            return client->post(QStringLiteral("/api/%1/oauth2/connect").arg(service), Value(body));
        },
        [this, flow](HttpResult result) {
            if (result.isFailure() && isUnreachable(result.error())) {
                m_log.warning(QStringLiteral("[OAuthCoordinator] Backend unreachable: ")
                    + result.error().toString());
                finish(flow,
                    OAuthError::stateError(QStringLiteral("UNREACHABLE"),
                        AppLocalizations::current()(l10n::errServiceUnreachable)
                            .arg(QStringLiteral("Velmora"))));
                return;
            }
            if (result.isFailure()) { // 5xx
                finish(flow, OAuthError::unexpected(result.error().toString()));
                return;
            }
            // A body that is not JSON, a "url" that is not text and an empty text all leave
            // nothing to open and end as INVALID_RESPONSE.
            std::optional<QString> url;
            if (auto json = result.response().json(); json.isSuccess())
                url = json.value()["url"].asString();
            if (!url || url->isEmpty()) {
                finish(flow,
                    OAuthError::stateError(
                        QStringLiteral("INVALID_RESPONSE"), tx(l10n::syncNoProviderUrl)));
                return;
            }
            const QUrl address(*url);
            // Without the issued state no callback could be told from a forged one.
            flow->issuedState
                = QUrlQuery(address).queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
            if (flow->issuedState.isEmpty()) {
                finish(flow,
                    OAuthError::stateError(
                        QStringLiteral("INVALID_RESPONSE"), tx(l10n::syncNoProviderState)));
                return;
            }
            m_log.info(QStringLiteral("[OAuthCoordinator] Opening provider URL: ")
                + addressForLog(address));
            if (!m_launchUrl || !m_launchUrl(address)) {
                finish(flow,
                    OAuthError::stateError(
                        QStringLiteral("LAUNCH_FAILED"), tx(l10n::syncBrowserLaunchFailed)));
                return;
            }
            // Follows the launch in the same turn, so a callback that a later event brings in
            // finds the connection made.
            waitForCallback(flow);
        });
}

// Timeout, callback and cancellation compete to end the wait. The timer and the connections hang
// on the flow's context, so they go when it is deleted.
void OAuthCoordinator::waitForCallback(std::shared_ptr<Flow> flow)
{
    m_log.info(QStringLiteral("[OAuthCoordinator] Waiting for deep-link callback..."));
    auto *timer = new QTimer(flow->context);
    timer->setSingleShot(true);
    timer->setInterval(callbackTimeout);
    connect(timer, &QTimer::timeout, flow->context, [this, flow] {
        m_log.warning(QStringLiteral("[OAuthCoordinator] Timeout waiting for callback"));
        finish(flow, OAuthError::timeout());
    });
    if (m_deepLinks)
        connect(m_deepLinks, &DeepLinkHandler::callbackReceived, flow->context,
            [this, flow, timer](const OAuthCallback &callback) {
                // A callback for another service neither ends nor prolongs this wait: links
                // sent from outside could otherwise keep it open for ever.
                if (callback.service != flow->service || flow->ended)
                    return;
                m_log.info(
                    QStringLiteral("[OAuthCoordinator] Received callback for ") + flow->service);
                // The time limit covers only the wait for the link; the exchange that follows is
                // not bound by this timer.
                timer->stop();
                if (!callback.code || !callback.state) {
                    finish(flow,
                        OAuthError::stateError(
                            QStringLiteral("MISSING_PARAMETERS"), tx(l10n::syncMissingCallback)));
                    return;
                }
                // Only the state this flow was issued, and only once, reaches the backend; the
                // values stay out of the log.
                if (*callback.state != flow->issuedState || m_usedStates.count(*callback.state)) {
                    m_log.warning(QStringLiteral(
                        "[OAuthCoordinator] Callback state does not match the issued one"));
                    finish(flow,
                        OAuthError::stateError(
                            QStringLiteral("STATE_MISMATCH"), tx(l10n::syncNotVerified)));
                    return;
                }
                // Recorded before the request, so the state is spent even if the exchange fails;
                // another attempt needs a new flow with a new state.
                m_usedStates.insert(*callback.state);
                exchange(flow, callback);
            });
    // The slot belongs to whichever flow set it last.
    std::weak_ptr<Flow> weak = flow;
    // With flows 1 and 2 both waiting, the slot holds 2. When 1 times out, finish compares the
    // numbers and leaves the slot alone. The weak pointer keeps the slot from holding an ended
    // flow in memory.
    m_pendingFlowId = flow->id;
    m_pendingCancellation = [this, weak] {
        if (auto f = weak.lock(); f && !f->ended) {
            m_log.info(QStringLiteral("[OAuthCoordinator] OAuth flow cancelled by user"));
            finish(f, OAuthError::cancelled());
        }
    };
    timer->start();
}

// Needs a callback with both code and state, as both are dereferenced; waitForCallback has checked
// them. The cancellation slot stays set during the request: a cancel ends the flow at once, and an
// answer that still arrives stops at the ended test in finish.
void OAuthCoordinator::exchange(std::shared_ptr<Flow> flow, const OAuthCallback &callback)
{
    m_log.info(QStringLiteral("[OAuthCoordinator] Exchanging callback for token..."));
    // The wait has ended: further links no longer concern this flow.
    if (m_deepLinks)
        disconnect(m_deepLinks, nullptr, flow->context, nullptr);
    std::shared_ptr<HttpClient> client = m_client;
    const QString service = flow->service;
    const ValueMap body {
        {QStringLiteral("code"), *callback.code}, {QStringLiteral("state"), *callback.state}};
    runInBackground(
        m_work, flow->context,
        [client, service, body] {
            return client->post(
                QStringLiteral("/api/%1/oauth2/callback").arg(service), Value(body));
        },
        [this, flow](HttpResult result) {
            // A failure counts as status 0, which is outside the range. A 204 ends as connected,
            // while a 404 goes to exchangeError even if the client hands it over as a success.
            const int status = result.isSuccess() ? result.response().statusCode : 0;
            if (status >= 200 && status <= 299) {
                m_log.info(QStringLiteral("[OAuthCoordinator] Successfully connected to ")
                    + flow->service);
                finish(flow, OAuthResult {true, std::nullopt});
                return;
            }
            finish(flow, exchangeError(result));
        });
}

// The first call decides the outcome and later ones do nothing, so a late timeout or answer cannot
// report twice. State and signal come before done, so done finds the coordinator settled and may
// start another flow.
void OAuthCoordinator::finish(const std::shared_ptr<Flow> &flow, OAuthOutcome outcome)
{
    if (flow->ended)
        return;
    flow->ended = true;
    if (m_pendingFlowId == flow->id) // an older flow's end leaves the newer one cancellable
        m_pendingCancellation = nullptr;
    if (isCurrent(flow->id)) {
        // Cancelling goes with the results to resetState and leaves no error to show. A real error
        // keeps m_activeService, so listeners can still tell which service it concerns.
        if (const auto *error = std::get_if<OAuthError>(&outcome);
            error && error->kind != OAuthError::Kind::cancelled) {
            m_isConnecting = false;
            switch (error->kind) {
            case OAuthError::Kind::timeout:
                m_errorMessage = tx(l10n::syncFlowTimedOut);
                m_errorCode = QStringLiteral("TIMEOUT");
                break;
            case OAuthError::Kind::state:
                m_errorMessage = error->message;
                m_errorCode = error->code;
                break;
            default:
                m_errorMessage = error->toString();
                m_errorCode = QStringLiteral("UNEXPECTED_ERROR");
            }
        } else {
            resetState();
        }
        Q_EMIT stateChanged();
    }
    // Deferred because finish can run inside a slot of the timer that this context owns. Deleting
    // it also drops the connections whose lambdas hold the flow, which lets the flow be freed.
    flow->context->deleteLater();
    auto done = std::move(flow->done);
    if (done)
        done(std::move(outcome));
}

void OAuthCoordinator::cancelPendingOAuthFlow()
{
    // Calls a copy, because finish clears m_pendingCancellation while the function is still
    // running and would otherwise destroy it in mid-call. The slot is filled from waitForCallback
    // on; when it is empty, nothing happens.
    if (auto cancel = m_pendingCancellation)
        cancel();
}

} // namespace velmora

#include "moc_oauth_coordinator.cpp"
