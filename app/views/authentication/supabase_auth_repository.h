#pragma once

#include "core/foundation/http/auth_repository.h"
#include "views/authentication/hosted_auth_client.h"

#include <memory>
#include <mutex>

namespace velmora {

class Clock;
class Logger;

/// The sign-in state of the hosted authentication service. The client is initialised (its
/// stored session restored from the keychain) by the first call that needs it, which runs on a
/// worker; calls that come meanwhile wait for it. Results carry the classified message only;
/// nothing logged names the user or a credential.
class SupabaseAuthRepository final : public AuthRepository
{
public:
    SupabaseAuthRepository(
        std::shared_ptr<HostedAuthClient> client, const Clock &clock, Logger &logger);

    std::optional<AuthSession> getCurrentSession() const override;
    Result<std::optional<QString>> getCurrentToken() const override;
    bool isSessionExpired() const override;
    VoidResult refreshSession() override;
    Result<AuthResponse> signInWithEmailAndPassword(
        const QString &email, const QString &password) override;
    VoidResult signOut() override;
    AuthSubscription authStateChanges(AuthStateListener listener) override;

    const std::shared_ptr<HostedAuthClient> &client() const { return m_client; }

private:
    HostedAuthClient &ready() const;

    std::shared_ptr<HostedAuthClient> m_client;
    mutable std::once_flag m_initialized;
    const Clock &m_clock;
    Logger &m_log;
};

/// The offline repository: signs nobody in and never has a session.
class DemoAuthRepository final : public AuthRepository
{
public:
    DemoAuthRepository();

    Result<std::optional<QString>> getCurrentToken() const override
    {
        return std::optional<QString>();
    }
    VoidResult refreshSession() override;
    Result<AuthResponse> signInWithEmailAndPassword(
        const QString &email, const QString &password) override;
    VoidResult signOut() override;
    AuthSubscription authStateChanges(AuthStateListener listener) override;

private:
    std::shared_ptr<AuthStateBroadcast> m_events;
};

} // namespace velmora
