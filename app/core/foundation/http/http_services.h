#pragma once

namespace velmora {

class ServiceRegistry;

/// Registers the request log (RequestLogProvider), the authentication repository
/// (AuthRepository; signed out until sign-in registers its own first) and the backend
/// HTTP client (HttpClient) built over both. Registrations already present are kept.
void registerHttpServices(ServiceRegistry &registry);

} // namespace velmora
