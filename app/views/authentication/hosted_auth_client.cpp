/*
 * Talks to the hosted authentication service over HTTP and keeps the one current session in memory
 * and in secure storage. Sign-in, sign-up and refresh go through postForSession(), which turns the
 * answer into a session, a user or an error. A new session passes through setSession(), which
 * updates memory, then storage, then raises the event. m_mutex guards only the session in memory
 * and is not held during requests, storage access or listener calls.
 */
#include "views/authentication/hosted_auth_client.h"

#include "core/foundation/common/storage/preferences_store.h"
#include "core/foundation/http/http_client.h"
#include "core/foundation/logger.h"
#include "core/foundation/types/clock.h"
#include "core/foundation/types/json.h"

namespace velmora {
namespace {

// Accepts numbers as well as strings, so a numeric id such as 42 still gives the text "42"; other
// types count as absent.
QString textOf(const Value &value)
{
    if (value.isString())
        return value.toString();
    if (value.isNumber())
        return value.toDisplayString();
    return {};
}

std::optional<AuthUser> userFromMap(const ValueMap &map)
{
    const QString id = textOf(map.value(u"id"));
    // A user without an id is no user, whereas a missing e-mail is accepted and left empty.
    if (id.isEmpty())
        return std::nullopt;
    return AuthUser {id, textOf(map.value(u"email"))};
}

// The service's error body: "msg" / "message" / "error_description" / "error" for the text and
// "error_code" (or a text "error") for the code.
AuthServiceError serviceError(const HttpResponse &response)
{
    AuthServiceError error;
    error.statusCode = QString::number(response.statusCode);
    const auto parsed = response.json();
    // An unreadable body becomes an empty map, so the lookups below find nothing and the status
    // text is used.
    const ValueMap map = parsed.isSuccess() ? parsed.value().toMap() : ValueMap();
    // The first key with a text wins, from the most specific message down to the bare "error".
    for (const char *key : {"msg", "message", "error_description", "error"}) {
        const QString text = textOf(map.value(QString::fromLatin1(key)));
        if (!text.isEmpty()) {
            error.message = text;
            break;
        }
    }
    if (error.message.isEmpty())
        error.message = QStringLiteral("Request failed with status %1").arg(response.statusCode);
    // For {"error": "invalid_grant", "error_description": "Bad login"} the message is "Bad login"
    // and the code "invalid_grant". With "error" alone, that text is already the message and no
    // code is set.
    if (const QString code = textOf(map.value(u"error_code")); !code.isEmpty())
        error.code = code;
    else if (const Value &e = map.value(u"error");
             e.isString() && map.contains(u"error_description"))
        error.code = e.toString();
    return error;
}

AuthClientError transportError(const HttpResult &result)
{
    const HttpError &error = result.error();
    // An error that still carries a response was answered by the service, so its body says more
    // than the transport's text.
    if (error.response)
        return serviceError(*error.response);
    // The client's own retryable fetch error: no status, the transport's text.
    return AuthServiceError {error.toString(), std::nullopt, std::nullopt};
}

// Reads the service's answers and the stored text alike. It gives none without an access token or
// a user, so a session in hand has both.
std::optional<AuthSession> sessionFromMap(const ValueMap &map, const DateTime &now)
{
    const QString access = textOf(map.value(u"access_token"));
    if (access.isEmpty())
        return std::nullopt;
    AuthSession session;
    session.accessToken = access;
    session.refreshToken = textOf(map.value(u"refresh_token"));
    // The absolute time wins over the relative one. Without it, an answer at 12:00:00 with
    // expires_in 1800 expires at 12:30:00, and one that names neither expires at 13:00:00.
    if (const auto at = map.value(u"expires_at").asInt())
        session.expiresAt = DateTime::fromSecondsSinceEpoch(*at, true);
    else
        session.expiresAt
            = now.toUtc().add(Duration::seconds(map.value(u"expires_in").toInt(3600)));
    if (auto user = userFromMap(map.value(u"user").toMap()))
        session.user = *user;
    else
        return std::nullopt;
    return session;
}

} // namespace

QString authClientErrorText(const AuthClientError &error)
{
    // Works for each error type that has a message member; a new alternative without one would not
    // compile.
    return std::visit([](const auto &e) { return e.message; }, error);
}

// Uses the service's own key names, so that sessionFromMap() can read the text back. The expiry is
// written as an absolute time, since a relative one would lose its meaning on a later start.
QString sessionToStorageText(const AuthSession &session)
{
    ValueMap user {
        {QStringLiteral("id"), session.user.id}, {QStringLiteral("email"), session.user.email}};
    ValueMap map {{QStringLiteral("access_token"), session.accessToken},
        {QStringLiteral("refresh_token"), session.refreshToken},
        {QStringLiteral("expires_at"), session.expiresAt.toUtc().secondsSinceEpoch()},
        {QStringLiteral("user"), Value(user)}};
    return toJsonText(Value(map));
}

std::optional<AuthSession> sessionFromStorageText(const QString &text)
{
    const auto parsed = parseJson(text);
    if (parsed.isFailure() || !parsed.value().isMap())
        return std::nullopt;
    const ValueMap &map = parsed.value().toMap();
    // Required here because the call below passes an empty time as now, which a relative expiry
    // would be counted from.
    if (!map.value(u"expires_at").asInt())
        return std::nullopt;
    return sessionFromMap(map, DateTime());
}

HostedAuthClient::HostedAuthClient(QUrl serviceUrl, QString anonKey,
    std::shared_ptr<SecureStorage> storage, const Clock &clock,
    std::shared_ptr<HttpTransport> transport)
    : m_anonKey(std::move(anonKey)), m_storage(std::move(storage)), m_clock(clock),
      m_events(std::make_shared<AuthStateBroadcast>())
{
    HttpClient::Options options;
    options.baseUrl = std::move(serviceUrl);
    m_http = std::make_shared<HttpClient>(options, std::move(transport));
}

HostedAuthClient::~HostedAuthClient() = default;

// Restores the stored session and raises the first event, also when there is no session. A storage
// failure or unreadable text counts as signed out.
void HostedAuthClient::initialize()
{
    std::optional<AuthSession> restored;
    if (m_storage) {
        const auto stored = m_storage->read(QString::fromLatin1(kSessionStorageKey));
        if (stored.isFailure()) {
            // No keychain service at all has been said once by the keychain itself.
            if (stored.error().kind != FailureKind::unavailable)
                getLogger("auth").warning(
                    QStringLiteral("Stored session could not be read"), stored.error().message);
        } else if (stored.value())
            restored = sessionFromStorageText(*stored.value());
    }
    {
        // Stored before the refresh below, which takes its refresh token from the current session.
        std::lock_guard lock(m_mutex);
        m_session = restored;
    }
    // refreshSession() returns an empty status on success, so the negated test means it worked.
    // setSession() has then already raised tokenRefreshed, and a second event for the same session
    // is left out.
    if (restored && restored->isExpired(m_clock.now())) {
        // A failed refresh leaves the expired session for the holder's own refresh and sign-out.
        if (!refreshSession())
            return;
    }
    m_events->add(AuthStateChange {AuthChangeEvent::initialSession, currentSession()});
}

// Returns a copy, so callers go on to slow requests without holding the lock.
std::optional<AuthSession> HostedAuthClient::currentSession() const
{
    std::lock_guard lock(m_mutex);
    return m_session;
}

AuthClientResult<AuthResponse> HostedAuthClient::postForSession(
    const QString &path, const QByteArray &body, std::optional<QString> bearer)
{
    HttpRequest request;
    request.method = "POST";
    request.url = path;
    request.body = body;
    request.setHeader("Content-Type", "application/json");
    request.setHeader("apikey", m_anonKey.toUtf8());
    // Sign-in, sign-up and refresh pass no bearer, so the anon key goes out in both headers.
    request.setHeader("Authorization", "Bearer " + bearer.value_or(m_anonKey).toUtf8());
    const HttpResult result = m_http->send(std::move(request));
    if (result.isFailure())
        return transportError(result);
    const HttpResponse &response = result.response();
    // Checked before the body is read as a session, so an error body is reported with its status
    // and code.
    if (response.statusCode < 200 || response.statusCode >= 300)
        return serviceError(response);
    const auto parsed = response.json();
    if (parsed.isFailure() || !parsed.value().isMap())
        return UnexpectedAuthError {
            QStringLiteral("The authentication service sent an unreadable answer")};
    const ValueMap &map = parsed.value().toMap();
    AuthResponse answer;
    answer.session = sessionFromMap(map, m_clock.now());
    if (answer.session)
        answer.user = answer.session->user;
    else
        answer.user = userFromMap(map.contains(u"user") ? map.value(u"user").toMap() : map);
    return answer;
}

static QByteArray credentialsBody(const QString &email, const QString &password)
{
    return toJsonBytes(
        Value(ValueMap {{QStringLiteral("email"), email}, {QStringLiteral("password"), password}}));
}

AuthClientResult<AuthResponse> HostedAuthClient::signInWithPassword(
    const QString &email, const QString &password)
{
    auto result = postForSession(
        QStringLiteral("/auth/v1/token?grant_type=password"), credentialsBody(email, password));
    // An answer without a session is returned as it is: nothing is stored and no event is raised.
    if (const auto *answer = std::get_if<AuthResponse>(&result); answer && answer->session)
        setSession(answer->session, AuthChangeEvent::signedIn);
    return result;
}

AuthClientResult<AuthResponse> HostedAuthClient::signUp(
    const QString &email, const QString &password)
{
    auto result
        = postForSession(QStringLiteral("/auth/v1/signup"), credentialsBody(email, password));
    // A sign-up that opens a session signs the user in at once, with the same event as a sign-in.
    if (const auto *answer = std::get_if<AuthResponse>(&result); answer && answer->session)
        setSession(answer->session, AuthChangeEvent::signedIn);
    return result;
}

// Trades the refresh token for a new session. An empty status means success; on an error the
// current session stays in place, and the caller decides whether to sign out.
AuthClientStatus HostedAuthClient::refreshSession()
{
    const auto session = currentSession();
    if (!session || session->refreshToken.isEmpty())
        return AuthServiceError {QStringLiteral("Auth session missing!"), std::nullopt,
            QStringLiteral("session_missing")};
    const QByteArray body
        = toJsonBytes(Value(ValueMap {{QStringLiteral("refresh_token"), session->refreshToken}}));
    auto result = postForSession(QStringLiteral("/auth/v1/token?grant_type=refresh_token"), body);
    if (auto *error = std::get_if<AuthClientError>(&result))
        return *error;
    const auto &answer = std::get<AuthResponse>(result);
    // An answer that was read but holds no usable session must not overwrite the current one.
    if (!answer.session)
        return UnexpectedAuthError {QStringLiteral("The refresh answer carried no session")};
    setSession(answer.session, AuthChangeEvent::tokenRefreshed);
    return std::nullopt;
}

AuthClientStatus HostedAuthClient::signOut()
{
    // The request needs the access token, so it is sent before the session is cleared. With no
    // session the request is skipped, but the signedOut event is still raised.
    if (const auto session = currentSession()) {
        HttpRequest request;
        request.method = "POST";
        request.url = QStringLiteral("/auth/v1/logout");
        request.setHeader("apikey", m_anonKey.toUtf8());
        request.setHeader("Authorization", "Bearer " + session->accessToken.toUtf8());
        // The session ends here whatever the service answers: a token it no longer knows, or
        // no connection, must not keep the user signed in.
        const HttpResult result = m_http->send(std::move(request));
        if (result.isFailure() || result.response().statusCode >= 300)
            getLogger("auth").info(
                QStringLiteral("Sign-out not confirmed by the authentication service (status %1)")
                    .arg(result.statusCode()));
    }
    setSession(std::nullopt, AuthChangeEvent::signedOut);
    return std::nullopt;
}

AuthSubscription HostedAuthClient::onAuthStateChange(AuthStateListener listener)
{
    return m_events->listen(std::move(listener));
}

void HostedAuthClient::setSession(std::optional<AuthSession> session, AuthChangeEvent event)
{
    {
        std::lock_guard lock(m_mutex);
        m_session = session;
    }
    // Storage is updated before the event goes out, and outside the lock, because a listener may
    // call currentSession(), which takes the same mutex.
    storeSession(session);
    m_events->add(AuthStateChange {event, std::move(session)});
}

void HostedAuthClient::storeSession(const std::optional<AuthSession> &session)
{
    if (!m_storage)
        return;
    const QString key = QString::fromLatin1(kSessionStorageKey);
    // No session removes the entry, so a sign-out is not undone at the next start.
    const VoidResult stored
        = session ? m_storage->write(key, sessionToStorageText(*session)) : m_storage->remove(key);
    // The session then lasts as long as the process; the text of the failure names no secret.
    if (stored.isFailure())
        getLogger("auth").warning(QStringLiteral("The session could not be kept in secure storage"),
            stored.error().message);
}

} // namespace velmora
