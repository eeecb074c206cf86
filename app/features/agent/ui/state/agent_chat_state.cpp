/*
 * Derives new chat states from an existing one, which stays untouched, and makes short titles out
 * of message text.
 */
#include "features/agent/ui/state/agent_chat_state.h"

namespace velmora {

AgentChatState AgentChatState::copyWith(const AgentChatStateChanges &c) const
{
    AgentChatState s = *this;
    if (c.conversations)
        s.conversations = *c.conversations;
    // An empty change means keep, so this cannot clear the conversation; the same goes for the
    // error.
    if (c.currentConversation)
        s.currentConversation = c.currentConversation;
    if (c.isLoading)
        s.isLoading = *c.isLoading;
    if (c.error)
        s.error = c.error;
    if (c.currentTokenUsage)
        s.currentTokenUsage = *c.currentTokenUsage;
    if (c.currentProcessingMessageId)
        s.currentProcessingMessageId = c.currentProcessingMessageId;
    // Comes last, so clearing wins over a new id given in the same change.
    if (c.clearCurrentProcessingMessageId)
        s.currentProcessingMessageId.reset();
    return s;
}

AgentChatState AgentChatState::setError(const QString &text) const
{
    AgentChatState s = *this;
    s.error = text;
    s.isLoading = false;
    return s;
}

QString generateConversationTitle(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.size() <= 50)
        return trimmed;
    QString head = trimmed.left(50);
    const qsizetype blank = head.lastIndexOf(QLatin1Char(' '));
    // Cuts at a word end only if enough text remains: a last blank at 42 leaves 42 characters, one
    // at 30 or before leaves all 50, each followed by the dots.
    if (blank > 30)
        head.truncate(blank);
    return head + QStringLiteral("...");
}

} // namespace velmora
