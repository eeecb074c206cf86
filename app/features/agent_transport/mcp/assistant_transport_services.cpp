/*
 * Wires the assistant's services into the registry in two steps.
 * registerAssistantTransportServices() creates the shared address and the HTTP-based clients;
 * initializeMCP() must come after it, since it looks up those clients and ties the address to the
 * settings. The address object is the meeting point: the settings holder writes it, and the
 * clients read it through callbacks when they need it.
 */
#include "features/agent_transport/mcp/assistant_transport_services.h"

#include "core/foundation/config.h"
#include "core/foundation/http/http_client.h"
#include "core/foundation/registry/service_registry.h"
#include "features/agent_transport/api/mcp_api_service.h"
#include "features/agent_transport/api/streaming_api_service.h"
#include "features/agent_transport/api/widget_generation_api_service.h"
#include "features/agent_transport/mcp/mcp.h"
#include "features/agent_transport/mcp/mcp_service.h"
#include "query/engine/http_api/http_api_startup.h"
#include "stores/database/integrations_in_database.h"
#include "stores/database/velmora_database.h"
#include "stores/settings/settings_notifier.h"

#include <stdexcept>

namespace velmora {
namespace {

// The holder lives on the interface thread and announces each change there.
void followSettingsHolder(ServiceRegistry &registry)
{
    // With either one missing nothing is connected, and the address keeps the value it had.
    auto address = registry.tryFind<AssistantAddress>();
    auto holder = registry.tryFind<SettingsNotifier>();
    if (!address || !holder)
        return;
    // Copies the current value first, because the signal only reports later changes.
    address->setCustomUrl(holder->settings().customLLMUrl);
    SettingsNotifier *notifier = holder.get();
    // The notifier is both sender and context, so the connection ends with it and the captured raw
    // pointer cannot outlive it. The weak pointer keeps the connection from holding the address
    // alive.
    QObject::connect(notifier, &SettingsNotifier::changed, notifier,
        [notifier, weak = std::weak_ptr<AssistantAddress>(address)] {
            if (auto followed = weak.lock())
                followed->setCustomUrl(notifier->settings().customLLMUrl);
        });
}

// Looks the database up on every call, so one registered after start-up is still found. Its
// absence is returned as a failure, not thrown.
template<typename T>
Result<T> onDatabase(
    ServiceRegistry &registry, const std::function<Result<T>(DatabaseExecutor &)> &read)
{
    auto database = registry.tryFind<VelmoraDatabase>();
    if (!database)
        return Failure(QStringLiteral("The database is not registered"), FailureKind::state);
    return read(*database);
}

} // namespace

std::optional<QString> AssistantAddress::customUrl() const
{
    // The returned copy is made before the lock is released, so a reader never sees a half-written
    // text.
    std::lock_guard lock(m_mutex);
    return m_customUrl;
}

void AssistantAddress::setCustomUrl(std::optional<QString> url)
{
    std::lock_guard lock(m_mutex);
    m_customUrl = std::move(url);
}

void registerAssistantTransportServices(ServiceRegistry &registry, AssistantTransportHooks hooks)
{
    auto client = registry.tryFind<HttpClient>();
    // Without the client none of the services below is registered, not even the address.
    if (!client) {
        getLogger("assistant")
            .error(QStringLiteral("No backend HTTP client: assistant unavailable"));
        return;
    }
    auto address = registry.put(std::make_shared<AssistantAddress>());
    StreamingApiServices services;
    services.customAssistantUrl = [address] { return address->customUrl(); };
    services.snackbar = hooks.snackbar;
    services.pathPrefix = VelmoraConfig::beta().assistantPathPrefix;
    registry.put<StreamingApiService>(
        std::make_shared<StreamingApiServiceNative>(client, std::move(services)));
    registry.put(std::make_shared<McpApiService>(
        client, hooks.snackbar, VelmoraConfig::beta().assistantPathPrefix));
    AgentApiServices oneShot;
    oneShot.customAssistantUrl = [address] { return address->customUrl(); };
    oneShot.pathPrefix = VelmoraConfig::beta().assistantPathPrefix;
    // oneShot is copied here, not moved, because the next registration uses it too; both copies
    // read the same address object.
    registry.put(std::make_shared<WidgetGenerateApiService>(client, oneShot));
    registry.put(std::make_shared<WidgetCopyApiService>(client, oneShot));
}

void initializeMCP(ServiceRegistry &registry, const std::vector<ToolArea> &toolAreas)
{
    Logger &log = getLogger("assistant");
    try {
        followSettingsHolder(registry);
        auto mcp = std::make_shared<MCP>();
        // The areas fill the tool registry before it is published. If one throws, the registry is
        // not registered at all.
        for (const ToolArea &area : toolAreas)
            area(*mcp, registry);
        registry.put(mcp);
        MCPServiceServices services;
        services.streaming = registry.find<StreamingApiService>();
        services.api = registry.find<McpApiService>();
        // This callback and the next hold the service registry by reference, so it must outlive
        // every call made to them.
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
