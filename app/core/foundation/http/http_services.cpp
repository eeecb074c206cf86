#include "core/foundation/http/http_services.h"

#include "core/foundation/http/auth_repository.h"
#include "core/foundation/http/velmora_http_client.h"
#include "core/foundation/http_logs/request_log_provider.h"
#include "core/foundation/registry/service_registry.h"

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
