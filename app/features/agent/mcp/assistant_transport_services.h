#pragma once

#include "core/types/snackbar_type.h"

#include <QString>

#include <functional>

namespace velmora {

class ServiceRegistry;

/// What the assistant transport shows outside itself.
struct AssistantTransportHooks
{
    /// Shows a snackbar in the main window, from any thread; may be empty.
    std::function<void(const QString &title, const QString &message, SnackbarType type)> snackbar;
};

/// Registers the streaming chat client under StreamingApiService (at once): the native client
/// over the registered HttpClient, reading the registered settings holder's customLLMUrl at
/// each call, and the session client McpApiService. The registry table calls it.
void registerAssistantTransportServices(
    ServiceRegistry &registry, AssistantTransportHooks hooks = {});

/// Start-up's assistant step: the tool registry MCP with the tools that exist, then MCPService
/// over it and the streaming client, both registered. Logs "Failed to initialize MCP system"
/// and rethrows when a step fails (the streaming client missing among them); steps done stay.
void initializeMCP(ServiceRegistry &registry);

} // namespace velmora
