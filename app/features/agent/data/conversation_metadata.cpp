/*
 * Builds the index entries of the chat history and carries them to and from JSON. An entry is
 * derived from a full conversation with fromConversation, written with toJson and read back with
 * fromJson, which refuses an id that could not name a file. sortNewestFirst gives a list of
 * entries its order.
 */
#include "features/agent/data/conversation_metadata.h"

#include "features/agent/data/conversation_id.h"
#include "features/agent/ui/models/agent_conversation.h"
#include "features/agent/ui/models/agent_json_read.h"

#include <algorithm>

namespace velmora {

using namespace agent_json;

ConversationMetadata ConversationMetadata::fromConversation(const AgentConversation &c)
{
    ConversationMetadata m;
    m.id = c.id;
    m.title = c.title;
    m.createdAt = c.createdAt;
    m.updatedAt = c.updatedAt;
    m.messageCount = c.messages.size();
    // A conversation without messages keeps preview unset. 100 characters stay whole; 101 become
    // the first 100 plus the dots, 103 in all.
    if (!c.messages.isEmpty()) {
        const QString &last = c.messages.last().content;
        m.preview = last.size() > 100 ? last.left(100) + QStringLiteral("...") : last;
    }
    return m;
}

ValueMap ConversationMetadata::toJson() const
{
    ValueMap m;
    m.insert(QStringLiteral("id"), id);
    m.insert(QStringLiteral("title"), title);
    m.insert(QStringLiteral("createdAt"), createdAt.toIso8601String());
    m.insert(QStringLiteral("updatedAt"), updatedAt.toIso8601String());
    m.insert(QStringLiteral("preview"), Value(preview));
    m.insert(QStringLiteral("messageCount"), messageCount);
    return m;
}

Result<ConversationMetadata> ConversationMetadata::fromJson(const ValueMap &map)
{
    return guarded([&] {
        ConversationMetadata m;
        m.id = requiredString(map, "id");
        if (!isValidConversationId(m.id))
            fail(QString::fromLatin1(kInvalidConversationId), FailureKind::invalidArgument);
        m.title = requiredString(map, "title");
        m.createdAt = requiredDateTime(map, "createdAt");
        m.updatedAt = requiredDateTime(map, "updatedAt");
        m.preview = optionalString(map, "preview");
        m.messageCount = requiredInt(map, "messageCount");
        return m;
    });
}

void sortNewestFirst(std::vector<ConversationMetadata> &entries)
{
    std::stable_sort(entries.begin(), entries.end(),
        [](const ConversationMetadata &a, const ConversationMetadata &b) {
            // isAfter is false both ways for equal times, which the sort needs to treat them as
            // equal and leave their order alone.
            return a.updatedAt.isAfter(b.updatedAt);
        });
}

} // namespace velmora
