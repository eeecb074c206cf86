#pragma once

#include "core/foundation/types/snackbar_type.h"

#include <QString>

#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace velmora {

class MCP;
class ServiceRegistry;

/// Registers one area's tools in the tool registry.
using ToolArea = std::function<void(MCP &mcp, ServiceRegistry &registry)>;

/// What the assistant transport shows outside itself.
struct AssistantTransportHooks
{
    /// Shows a snackbar in the main window, from any thread; may be empty.
    std::function<void(const QString &title, const QString &message, SnackbarType type)> snackbar;
};

/// The settings' custom assistant address (customLLMUrl) as the settings holder last announced
/// it, for a turn's thread: it never waits on the interface thread, which may be waiting for the
/// turn to end.
class AssistantAddress
{
public:
    std::optional<QString> customUrl() const;
    void setCustomUrl(std::optional<QString> url);

private:
    mutable std::mutex m_mutex;
    std::optional<QString> m_customUrl;
};

/// Registers the streaming chat client under StreamingApiService (at once): the native client
/// over the registered HttpClient, reading the AssistantAddress it registers at each call, and
/// the session client McpApiService. The registry table calls it.
void registerAssistantTransportServices(
    ServiceRegistry &registry, AssistantTransportHooks hooks = {});

/// Start-up's assistant step: the assistant address follows the settings holder from here on,
/// then the tool registry MCP with the tools of the given areas and MCPService over it and the
/// streaming client are registered. Logs "Failed to initialize MCP system"
/// and rethrows when a step fails (the streaming client missing among them); steps done stay.
void initializeMCP(ServiceRegistry &registry, const std::vector<ToolArea> &toolAreas = {});

} // namespace velmora
