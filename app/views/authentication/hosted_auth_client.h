#pragma once

#include "core/foundation/http/auth_session.h"
#include "views/authentication/auth_state_broadcast.h"

#include <QString>
#include <QUrl>

#include <memory>
#include <mutex>
#include <optional>
#include <variant>

namespace velmora {

class Clock;
class HttpClient;
class HttpTransport;
class SecureStorage;

/// An error of the hosted authentication service (or of the way to it) as its client reports
/// it: the message, the HTTP status as text and the service's error code, when there are any.
struct AuthServiceError
{
    QString message;
    std::optional<QString> statusCode;
    std::optional<QString> code;
};

/// An error that is not the service's: an answer that cannot be read.
struct UnexpectedAuthError
{
    QString message;
};

using AuthClientError = std::variant<AuthServiceError, UnexpectedAuthError>;

/// A value or an error of the client.
template<typename T> using AuthClientResult = std::variant<T, AuthClientError>;
/// No error, or one.
using AuthClientStatus = std::optional<AuthClientError>;

QString authClientErrorText(const AuthClientError &error);

/// The client of the hosted authentication service over its REST interface: e-mail and password
/// sign-in and sign-up, session refresh and sign-out. The session is kept in secure storage only
/// (it is restored by initialize) and announced through the auth-state stream. Every call but
/// the session reads blocks on the network or the keychain; thread-safe.
class HostedAuthClient
{
public:
    /// The key of the stored session in secure storage.
    static constexpr const char *kSessionStorageKey = "auth_session";

    HostedAuthClient(QUrl serviceUrl, QString anonKey, std::shared_ptr<SecureStorage> storage,
        const Clock &clock, std::shared_ptr<HttpTransport> transport = nullptr);
    ~HostedAuthClient();

    /// Restores the stored session (none when there is none or it cannot be read) and raises
    /// the initial-session event. A session that has expired is refreshed first; when that
    /// fails it is kept as it is (expired), for the holder to deal with.
    void initialize();

    std::optional<AuthSession> currentSession() const;

    AuthClientResult<AuthResponse> signInWithPassword(
        const QString &email, const QString &password);
    /// A new account; the response carries a session only when the service signs it in at once.
    AuthClientResult<AuthResponse> signUp(const QString &email, const QString &password);
    /// A new session from the current one's refresh token.
    AuthClientStatus refreshSession();
    /// Ends the session at the service (best effort) and here, and raises signed out.
    AuthClientStatus signOut();

    AuthSubscription onAuthStateChange(AuthStateListener listener);

private:
    AuthClientResult<AuthResponse> postForSession(
        const QString &path, const QByteArray &body, std::optional<QString> bearer = {});
    void setSession(std::optional<AuthSession> session, AuthChangeEvent event);
    void storeSession(const std::optional<AuthSession> &session);

    std::shared_ptr<HttpClient> m_http;
    QString m_anonKey;
    std::shared_ptr<SecureStorage> m_storage;
    const Clock &m_clock;
    std::shared_ptr<AuthStateBroadcast> m_events;
    mutable std::mutex m_mutex;
    std::optional<AuthSession> m_session;
};

/// The session's JSON form in secure storage, and back (none for a text that is no session).
QString sessionToStorageText(const AuthSession &session);
std::optional<AuthSession> sessionFromStorageText(const QString &text);

} // namespace velmora
