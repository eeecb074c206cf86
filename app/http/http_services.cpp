#include "http/http_services.h"

#include "core/registry/service_registry.h"
#include "http/auth_repository.h"
#include "http/velmora_http_client.h"
#include "http_logs/request_log_provider.h"

namespace velmora {

void registerHttpServices(ServiceRegistry &registry)
{
    // put keeps a first registration, so the client is built over the instances that stay.
    auto requestLog = registry.put<RequestLogProvider>(std::make_shared<RequestLogProvider>());
    auto auth = registry.put<AuthRepository>(std::make_shared<SignedOutAuthRepository>());
    if (!registry.isRegistered<HttpClient>())
        registry.put<HttpClient>(createVelmoraHttpClient(requestLog, auth));
}

} // namespace velmora
