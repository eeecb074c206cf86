#pragma once

namespace velmora {

class MCP;
class ServiceRegistry;

/// Registers the assistant's data tools: tags and their catalogue, sport types, widgets in the
/// chat and on dashboards, the metric query, read-only SQL, the metric catalogue, lookups and
/// the open-view tools. Each handler looks up what it needs in the registry at call time and
/// runs on its caller's thread; what touches views is handed to the interface thread.
void registerAssistantDataTools(MCP &mcp, ServiceRegistry &registry);

} // namespace velmora
