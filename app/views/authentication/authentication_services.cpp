/*
 * Builds the sign-in services and puts them in the registry. initializeSupabase() must come first,
 * because the holder made by initializeAuthNotifier() looks up the repository registered there.
 * The shell's views reach the holder through a small adapter that shares its ownership and passes
 * its change signal on.
 */
#include "views/authentication/authentication_services.h"

#include "core/foundation/common/sign_in_state.h"
#include "core/foundation/common/storage/keychain_secure_storage.h"
#include "core/foundation/config.h"
#include "core/foundation/logger.h"
#include "core/foundation/registry/service_registry.h"
#include "core/foundation/types/clock.h"
#include "stores/settings/settings_notifier.h"
#include "views/authentication/auth_notifier.h"
#include "views/authentication/hosted_auth_client.h"
#include "views/authentication/supabase_auth_repository.h"

#include <stdexcept>

namespace velmora {

namespace {

/// What the shell's views read of the sign-in holder: the user and a signal on each change.
class AuthSignInState final : public SignInState
{
public:
    explicit AuthSignInState(std::shared_ptr<AuthNotifier> notifier)
        : m_notifier(std::move(notifier))
    {
        // Signal to signal: each change of the holder is repeated to the views, which then read
        // the values anew.
        connect(m_notifier.get(), &AuthNotifier::changed, this, &SignInState::changed);
    }

    std::optional<SignedInUser> currentUser() const override
    {
        const std::optional<AuthUser> &user = m_notifier->user();
        if (!user)
            return std::nullopt;
        return SignedInUser {user->email};
    }

    bool hasUserRecord() const override { return m_notifier->userInfo().has_value(); }

private:
    std::shared_ptr<AuthNotifier> m_notifier;
};

} // namespace

void initializeSupabase(ServiceRegistry &registry, std::shared_ptr<SecureStorage> secureStorage)
{
    const VelmoraConfig &config = VelmoraConfig::beta();
    const QUrl url(config.authServiceUrl);
    // Stops before anything is registered, so a build without a service URL leaves no half-built
    // set behind.
    if (config.authServiceUrl.isEmpty() || !url.isValid())
        throw std::runtime_error("no authentication service URL in this build");
    if (!secureStorage)
        secureStorage = std::make_shared<KeychainSecureStorage>(
            namespacedStorageName(QStringLiteral("velmora")));
    auto client = registry.put(std::make_shared<HostedAuthClient>(
        url, config.authAnonKey, std::move(secureStorage), Clock::system()));
    registry.put<AuthRepository>(
        std::make_shared<SupabaseAuthRepository>(client, Clock::system(), getLogger("auth")));
}

void initializeAuthNotifier(ServiceRegistry &registry)
{
    // The new holder is registered before the adapter wraps it, so both refer to the same object.
    auto notifier = registry.replace(AuthNotifier::create(registry));
    registry.replace<SignInState>(std::make_shared<AuthSignInState>(notifier));
    if (auto settings = registry.tryFind<SettingsNotifier>()) {
        AuthNotifier *raw = notifier.get();
        // The settings holder gets the blocking deletion, which is meant to be called from a
        // worker.
        settings->setAuthNotifier(raw, [raw] { return raw->deleteSelfBlocking(); });
    }
    // Started last, when the adapter is already connected and passes on the first change.
    notifier->initialize();
}

} // namespace velmora
