/*
 * Registers the HTTP services in a registry that already holds an auth repository, then checks
 * which instances it ends up with and that the client is wired to the log. A second registration
 * must change nothing.
 */
#include "core/foundation/config.h"
#include "core/foundation/http/auth_repository.h"
#include "core/foundation/http/http_client.h"
#include "core/foundation/http/http_services.h"
#include "core/foundation/http_logs/request_log_provider.h"
#include "core/foundation/registry/service_registry.h"
#include "scripted_auth_repository.h"
#include "support/fake_backend.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(HttpServices, registers_the_request_log_the_auth_repository_and_a_client_over_both)
{
    ServiceRegistry registry;
    auto ownAuth = std::make_shared<test::ScriptedAuthRepository>();
    registry.put<AuthRepository>(ownAuth); // registered first: kept
    registerHttpServices(registry);

    ASSERT_TRUE(registry.isRegistered<RequestLogProvider>());
    ASSERT_TRUE(registry.isRegistered<HttpClient>());
    // Compares pointers: the caller's own repository has to survive, not just one of the same
    // type.
    EXPECT_EQ(registry.find<AuthRepository>(), ownAuth);
    auto client = registry.find<HttpClient>();
    EXPECT_EQ(client->options().baseUrl, QUrl(VelmoraConfig::beta().apiBaseUrl));
    EXPECT_EQ(client->options().timeouts.connect, std::chrono::seconds(20));
    EXPECT_EQ(client->options().timeouts.receive, std::chrono::seconds(120));

    // The client records into the registered log.
    test::FakeBackend backend;
    // The client's base URL points elsewhere, so the request below uses an absolute URL to reach
    // this local backend.
    backend.on("GET", "/ping", test::FakeResponse::json(200, "{}"));
    (void)client->get(backend.url("/ping"));
    EXPECT_EQ(registry.find<RequestLogProvider>()->logs().size(), 1);

    registerHttpServices(registry); // a second call keeps everything
    // The same pointer means the client was not built anew, so code that already holds it keeps
    // sharing it with the registry.
    EXPECT_EQ(registry.find<HttpClient>(), client);
}

} // namespace
} // namespace velmora
