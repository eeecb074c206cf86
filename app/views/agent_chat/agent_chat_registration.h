// Assistant turns: the message processor, tool approval and execution, the chat service that the
// chat interface drives, and the widget and progress helpers of one chat.
#pragma once

namespace velmora {

class ServiceRegistry;

/// Registers AgentChatServiceFactory, which the chat pages use to make their chat services.
void registerAgentChatServices(ServiceRegistry &registry);

} // namespace velmora
