#pragma once

#include "features/agent/ui/models/agent_message.h"

namespace velmora {

struct AgentConversationChanges
{
    std::optional<QString> title = {};
    std::optional<QList<AgentMessage>> messages = {};
    std::optional<DateTime> updatedAt = {};
    std::optional<int64_t> conversationRevision = {};
    std::optional<DateTime> lastHydratedAt = {};
    std::optional<int64_t> lastHydratedRevision = {};
    std::optional<QString> lastHydratedSessionId = {};
};

inline constexpr const char *kNewChatTitle = "New Chat";

/// A chat with the assistant: its messages in order and what binds it to a backend session.
/// Every operation returns a new value; the messages list is shared until changed.
struct AgentConversation
{
    QString id;
    QString title;
    QList<AgentMessage> messages;
    DateTime createdAt;
    DateTime updatedAt;
    bool isActive = true;
    std::optional<ValueMap> context;
    int64_t schemaVersion = 2;
    int64_t conversationRevision = 0;
    std::optional<DateTime> lastHydratedAt;
    std::optional<int64_t> lastHydratedRevision;
    std::optional<QString> lastHydratedSessionId;

    /// A new conversation. Its id is "<milliseconds>_<8 hexadecimal digits>": it names the
    /// history file, so two made in one millisecond must differ.
    static AgentConversation create(std::optional<ValueMap> context = {});
    static QString newId();

    AgentConversation addMessage(const AgentMessage &message) const;
    AgentConversation updateMessage(const QString &messageId, const AgentMessage &message) const;
    AgentConversation removeMessage(const QString &messageId) const;
    /// The messages before the first with that id; unchanged when none has it.
    AgentConversation removeMessagesFromPoint(const QString &messageId) const;
    AgentConversation withHydratedSession(const DateTime &at, const QString &sessionId) const;
    AgentConversation copyWith(const AgentConversationChanges &changes) const;
    /// Marks the turns left unfinished when the application stopped; unchanged when none was.
    AgentConversation markInterruptedTurns() const;

    /// The entries that rebuild a lost backend session, in message order.
    ValueList toHydrationTranscript() const;

    ValueMap toJson() const;
    static Result<AgentConversation> fromJson(const ValueMap &map);

    bool operator==(const AgentConversation &other) const;

private:
    AgentConversation withMessages(QList<AgentMessage> newMessages) const;
};

} // namespace velmora
