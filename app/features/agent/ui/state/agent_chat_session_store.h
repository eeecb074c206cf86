#pragma once

#include <QString>

#include <map>
#include <memory>
#include <optional>

namespace velmora {

class AgentChatStateNotifier;

/// A chat session: its state notifier and the initial message last sent on its own.
struct AgentChatSession
{
    std::shared_ptr<AgentChatStateNotifier> notifier;
    std::optional<QString> lastAutoSentMessage;
};

/// One chat session per key for the life of the process, so a window closed and opened again
/// under its key shows the same conversations. Interface thread only.
class AgentChatSessionStore
{
public:
    AgentChatSessionStore();
    ~AgentChatSessionStore();

    static AgentChatSessionStore &instance();

    AgentChatSession &getOrCreate(const QString &key);
    /// Removes the key's session and disposes its notifier.
    void clear(const QString &key);
    /// Disposes every session's notifier, which writes its pending saves (at shutdown).
    void disposeAll();
    bool shouldAutoSendInitialMessage(const QString &key, const QString &text) const;
    void recordAutoSentMessage(const QString &key, const QString &text);

private:
    std::map<QString, AgentChatSession> m_sessions;
};

} // namespace velmora
