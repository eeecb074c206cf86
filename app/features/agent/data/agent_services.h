#pragma once

namespace velmora {

class ServiceRegistry;

/// The process's chat history (ChatHistoryRepository), built at its first lookup; its folder is
/// "<data directory>/chats", the data directory taken from the registered VelmoraDirectories at
/// the first file operation. Without them every operation fails with "No data directory".
void registerAgentServices(ServiceRegistry &registry);

} // namespace velmora
