#pragma once

#include "core/foundation/http/auth_session.h"
#include "core/foundation/types/result.h"

#include <QString>

#include <optional>

namespace velmora {

/// The session source of the backend client (the current access token and a session refresh)
/// and the sign-in state of the hosted authentication service. The defaults of the sign-in
/// operations are those of a repository that signs nobody in. Thread-safe; the calls that talk
/// to the service block, so call them off the interface thread.
class AuthRepository
{
public:
    virtual ~AuthRepository() = default;
    /// The current session, none when signed out.
    virtual std::optional<AuthSession> getCurrentSession() const { return std::nullopt; }
    /// True without a session; otherwise the session's own expiry test.
    virtual bool isSessionExpired() const { return true; }
    virtual Result<AuthResponse> signInWithEmailAndPassword(
        const QString &email, const QString &password)
    {
        (void)email;
        (void)password;
        return Failure(QStringLiteral("Authentication is not available"), FailureKind::signedOut);
    }
    virtual VoidResult signOut() { return {}; }
    /// Subscribes to the auth-state events: a new listener gets the latest event first (when
    /// there was one), then every later one, on the thread that raised it.
    virtual AuthSubscription authStateChanges(AuthStateListener listener)
    {
        (void)listener;
        return nullptr;
    }
    /// The access token of the current session; nothing when signed out. A failure means the
    /// token could not be looked up (e.g. the authentication client is not initialised).
    virtual Result<std::optional<QString>> getCurrentToken() const = 0;
    /// Asks the authentication service for a new session; never throws.
    virtual VoidResult refreshSession() = 0;
};

/// The repository while nobody can be signed in: no token, and no session to refresh.
class SignedOutAuthRepository final : public AuthRepository
{
public:
    Result<std::optional<QString>> getCurrentToken() const override
    {
        return std::optional<QString>();
    }
    VoidResult refreshSession() override
    {
        return Failure(QStringLiteral("No session to refresh"), FailureKind::signedOut);
    }
};

} // namespace velmora
