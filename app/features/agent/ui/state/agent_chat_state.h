#pragma once

#include "features/agent/ui/models/agent_conversation.h"

#include <QList>
#include <QString>

#include <optional>

namespace velmora {

struct AgentChatStateChanges
{
    std::optional<QList<AgentConversation>> conversations = {};
    std::optional<AgentConversation> currentConversation = {};
    std::optional<bool> isLoading = {};
    std::optional<QString> error = {};
    std::optional<TokenUsageRef> currentTokenUsage = {};
    std::optional<QString> currentProcessingMessageId = {};
    bool clearCurrentProcessingMessageId = false;
};

/// What every chat view renders: the open conversations, the current one, the running turn.
struct AgentChatState
{
    QList<AgentConversation> conversations;
    std::optional<AgentConversation> currentConversation;
    bool isLoading = false;
    std::optional<QString> error;
    TokenUsageRef currentTokenUsage; // compared by identity
    std::optional<QString> currentProcessingMessageId;

    AgentChatState copyWith(const AgentChatStateChanges &changes) const;
    AgentChatState setError(const QString &text) const;
    bool operator==(const AgentChatState &other) const = default;
};

/// The title a conversation takes from its first user message: the trimmed text up to 50
/// characters, else cut at a blank past the 30th character (or at 50) followed by "...".
QString generateConversationTitle(const QString &text);

} // namespace velmora
