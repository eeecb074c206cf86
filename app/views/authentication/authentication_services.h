#pragma once

#include <QString>
#include <QUrl>

#include <memory>

namespace velmora {

class ServiceRegistry;
class SecureStorage;
class HostedAuthClient;

/// The hosted authentication client at the build's service URL and key, with its session in
/// secureStorage (the keychain when null), and the AuthRepository over it, both registered
/// before the backend client is built. Reads nothing yet: the stored session is restored by
/// the first worker that needs it. Throws when the build sets no service URL.
void initializeSupabase(
    ServiceRegistry &registry, std::shared_ptr<SecureStorage> secureStorage = nullptr);

/// Builds the authentication holder over the registered repository, registers it (replacing an
/// earlier one), links the settings holder and starts its initialisation, which runs on
/// workers; the holder notifies when it is done. Throws when a part is missing.
void initializeAuthNotifier(ServiceRegistry &registry);

} // namespace velmora
