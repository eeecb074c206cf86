/*
 * Keeps chat sessions in a map by key and creates them on first use. A notifier that has been
 * disposed is never handed out again: the next getOrCreate for its key puts a fresh session in its
 * place.
 */
#include "features/agent/ui/state/agent_chat_session_store.h"

#include "features/agent/ui/state/agent_chat_state_notifier.h"

namespace velmora {

AgentChatSessionStore::AgentChatSessionStore() = default;

AgentChatSessionStore::~AgentChatSessionStore()
{
    disposeAll();
}

// The entries stay in the map with their disposed notifiers.
void AgentChatSessionStore::disposeAll()
{
    for (auto &[key, session] : m_sessions)
        session.notifier->dispose();
}

AgentChatSessionStore &AgentChatSessionStore::instance()
{
    static auto *store = new AgentChatSessionStore(); // never freed, as the process's sessions
    return *store;
}

AgentChatSession &AgentChatSessionStore::getOrCreate(const QString &key)
{
    auto it = m_sessions.find(key);
    if (it != m_sessions.end() && !it->second.notifier->isDisposed())
        return it->second;
    AgentChatSession session {std::make_shared<AgentChatStateNotifier>(), std::nullopt};
    // Replacing the whole session also forgets its last auto-sent message.
    if (it != m_sessions.end())
        it->second = std::move(session);
    else
        it = m_sessions.emplace(key, std::move(session)).first;
    return it->second;
}

void AgentChatSessionStore::clear(const QString &key)
{
    auto it = m_sessions.find(key);
    if (it == m_sessions.end())
        return;
    // This copy keeps the notifier alive past the erase, so it is disposed once its session is
    // already out of the map.
    const auto notifier = it->second.notifier;
    m_sessions.erase(it);
    notifier->dispose();
}

bool AgentChatSessionStore::shouldAutoSendInitialMessage(
    const QString &key, const QString &text) const
{
    const auto it = m_sessions.find(key);
    // An unknown key, or a session that has recorded nothing yet, allows the send.
    return it == m_sessions.end() || it->second.lastAutoSentMessage != text;
}

void AgentChatSessionStore::recordAutoSentMessage(const QString &key, const QString &text)
{
    getOrCreate(key).lastAutoSentMessage = text;
}

} // namespace velmora
