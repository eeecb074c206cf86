#pragma once

#include "features/agent/ui/models/agent_message.h"

#include <QHash>
#include <QList>
#include <QSet>

namespace velmora {

/// What makes a message look different in the chat.
struct MessageState
{
    QString content;
    AgentMessageStatus status = AgentMessageStatus::sent;
    qsizetype toolResultCount = 0;
    qsizetype widgetCount = 0;
    qsizetype contentBlockCount = 0;
    qsizetype thinkingStepCount = 0;
    std::optional<QString> currentToolName;
    std::optional<double> progressPercentage;
    std::optional<int64_t> currentToolIndex;
    std::optional<int64_t> totalTools;

    static MessageState fromMessage(const AgentMessage &message);
    bool equals(const MessageState &other) const { return *this == other; }
    bool operator==(const MessageState &) const = default;
};

/// How a message list differs from the one last seen.
struct MessageChanges
{
    /// Ids were added or removed.
    bool listChanged = false;
    /// Messages that are new or whose state changed.
    QSet<QString> changed;
    bool significant() const { return listChanged || !changed.isEmpty(); }
};

/// Tells the chat page whether a message list differs from the one last shown in a way that
/// needs a rebuild, and which messages. Each call remembers the list it was given.
class MessageChangeTracker
{
public:
    bool hasSignificantChanges(const QList<AgentMessage> &messages)
    {
        return changes(messages).significant();
    }
    MessageChanges changes(const QList<AgentMessage> &messages);
    void clear() { m_states.clear(); }

private:
    QHash<QString, MessageState> m_states;
};

} // namespace velmora
