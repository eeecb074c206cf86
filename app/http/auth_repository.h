#pragma once

#include "core/types/result.h"

#include <QString>

#include <optional>

namespace velmora {

/// The session source of the backend client: the current access token and a session refresh.
/// Sign-in and sign-out belong to the authentication service that implements it. Thread-safe.
class AuthRepository
{
public:
    virtual ~AuthRepository() = default;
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
        return Failure(QStringLiteral("No session to refresh"), QStringLiteral("signed_out"));
    }
};

} // namespace velmora
