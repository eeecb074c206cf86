/*
 * Wires the assistant's network clients and tool service into the ServiceRegistry.
 * registerAssistantTransportServices comes first and puts the streaming and session clients there;
 * initializeMCP then finds both and builds MCPService over them. The settings and the database are
 * not captured but looked up through the registry at each call, so the registry must outlive the
 * registered services.
 */
#include "features/agent/mcp/assistant_transport_services.h"

#include "common/run_on_owner_thread.h"
#include "config.h"
#include "core/registry/service_registry.h"
#include "data/database/integrations_in_database.h"
#include "data/database/velmora_database.h"
#include "features/agent/api/mcp_api_service.h"
#include "features/agent/api/streaming_api_service.h"
#include "features/agent/mcp/mcp.h"
#include "features/agent/mcp/mcp_service.h"
#include "http/http_client.h"
#include "http_api/http_api_startup.h"
#include "settings/settings_notifier.h"

#include <QThread>

#include <stdexcept>

namespace velmora {
namespace {

// The holder lives on the interface thread; a turn's thread waits there for a copy.
std::optional<QString> customAssistantUrl(ServiceRegistry &registry)
{
    auto holder = registry.tryFind<SettingsNotifier>();
    if (!holder)
        return std::nullopt;
    // A caller already on the holder's thread reads at once; waiting there for work meant for that
    // same thread would block it.
    if (QThread::currentThread() == holder->thread())
        return holder->settings().customLLMUrl;
    // Shared with the posted function, so it still has a place to write if the wait ends early
    // with an exception.
    auto url = std::make_shared<std::optional<QString>>();
    SettingsNotifier *notifier = holder.get();
    try {
        runOnOwnerThreadAndWait(notifier, [notifier, url](std::function<void()> done) {
            *url = notifier->settings().customLLMUrl;
            done();
        });
    } catch (const std::exception &) {
        // A failed wait gives the same answer as a missing settings holder: no custom address.
        return std::nullopt;
    }
    return *url;
}

template<typename T>
Result<T> onDatabase(
    ServiceRegistry &registry, const std::function<Result<T>(DatabaseExecutor &)> &read)
{
    auto database = registry.tryFind<VelmoraDatabase>();
    // A missing database becomes a Failure the caller can handle, not an exception.
    if (!database)
        return Failure(QStringLiteral("The database is not registered"), FailureKind::state);
    return read(*database);
}

} // namespace

void registerAssistantTransportServices(ServiceRegistry &registry, AssistantTransportHooks hooks)
{
    auto client = registry.tryFind<HttpClient>();
    if (!client) {
        getLogger("assistant")
            .error(QStringLiteral("No backend HTTP client: assistant unavailable"));
        // Neither client is registered in this case, so a later initializeMCP fails at its find
        // calls.
        return;
    }
    StreamingApiServices services;
    services.customAssistantUrl = [&registry] { return customAssistantUrl(registry); };
    services.snackbar = hooks.snackbar;
    services.pathPrefix = VelmoraConfig::beta().assistantPathPrefix;
    registry.put<StreamingApiService>(
        std::make_shared<StreamingApiServiceNative>(client, std::move(services)));
    registry.put(std::make_shared<McpApiService>(
        client, hooks.snackbar, VelmoraConfig::beta().assistantPathPrefix));
}

void initializeMCP(ServiceRegistry &registry)
{
    Logger &log = getLogger("assistant");
    try {
        // Each tool's area adds its rows here as it lands.
        auto mcp = std::make_shared<MCP>();
        registry.put(mcp);
        MCPServiceServices services;
        services.streaming = registry.find<StreamingApiService>();
        services.api = registry.find<McpApiService>();
        // The query runs at each call of this function, so it reads what the database holds then.
        services.integrations = [&registry] {
            return onDatabase<QStringList>(registry, &getIntegrationsBasedOnDbData);
        };
        services.sportTypes
            = [&registry] { return onDatabase<ValueMap>(registry, &usersSportTypesByIntegration); };
        registry.put(std::make_shared<MCPService>(mcp, std::move(services)));
    } catch (const std::exception &e) {
        log.error(QStringLiteral("Failed to initialize MCP system"), QString::fromUtf8(e.what()));
        throw;
    }
}

} // namespace velmora
