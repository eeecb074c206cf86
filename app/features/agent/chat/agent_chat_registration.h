#pragma once

namespace velmora {

class ServiceRegistry;

/// Registers AgentChatServiceFactory, which the chat pages use to make their chat services.
void registerAgentChatServices(ServiceRegistry &registry);

} // namespace velmora
