#pragma once

#include "core/foundation/types/date_time.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace velmora {

/// The kinds of auth events the hosted authentication client reports, in its order.
enum class AuthChangeEvent {
    initialSession,
    passwordRecovery,
    signedIn,
    signedOut,
    tokenRefreshed,
    userUpdated,
    userDeleted,
    mfaChallengeVerified,
};

/// "initialSession", "signedIn", ...
QString authChangeEventName(AuthChangeEvent event);

/// The hosted service's user.
struct AuthUser
{
    QString id;
    QString email;

    bool operator==(const AuthUser &) const = default;
};

/// A session of the hosted service. The tokens are secrets: never log them.
struct AuthSession
{
    QString accessToken;
    QString refreshToken;
    /// When the access token stops being accepted.
    DateTime expiresAt;
    AuthUser user;

    /// The session's own expiry test: expired, or expiring within the margin.
    bool isExpired(const DateTime &now) const;
    /// Seconds before the expiry that count as expired already (and when the client refreshes).
    static constexpr int kExpiryMarginSeconds = 60;
};

/// One auth-state event with the session it carries.
struct AuthStateChange
{
    AuthChangeEvent event = AuthChangeEvent::initialSession;
    std::optional<AuthSession> session;
};

/// What a password sign-in or a sign-up answers.
struct AuthResponse
{
    std::optional<AuthSession> session;
    std::optional<AuthUser> user;
};

using AuthStateListener = std::function<void(const AuthStateChange &change)>;
/// Holding it keeps the listener subscribed; dropping it ends the subscription.
using AuthSubscription = std::shared_ptr<void>;

} // namespace velmora
