// Assistant conversations: the message model, chat history files and index, the hydration
// transcript, attachments and the chat state. No network and no view.
#pragma once

namespace velmora {

class ServiceRegistry;

/// The process's chat history (ChatHistoryRepository), built at its first lookup; its folder is
/// "<data directory>/chats", the data directory taken from the registered VelmoraDirectories at
/// the first file operation. Without them every operation fails with "No data directory".
void registerAgentServices(ServiceRegistry &registry);

} // namespace velmora
