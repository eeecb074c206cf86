/*
 * Implements the conversation value: message edits, revision counting, hydration bookkeeping and
 * JSON. The message edits funnel into withMessages, which stamps updatedAt and raises
 * conversationRevision. withHydratedSession records the revision it was made at, so a later edit
 * leaves lastHydratedRevision behind conversationRevision. toJson and fromJson store and restore
 * the whole state, with defaults for some keys that a stored map may lack.
 */
#include "features/agent/ui/models/agent_conversation.h"

#include "features/agent/ui/models/agent_json_read.h"
#include "features/agent/ui/models/json_encodable.h"

#include <QDateTime>
#include <QRandomGenerator>

namespace velmora {

using namespace agent_json;

QString AgentConversation::newId()
{
    // The random number is padded to eight digits, so 255 becomes 000000ff. Digits, lower-case
    // letters and the underscore all pass isValidConversationId, which the id must do to name a
    // file.
    return QString::number(QDateTime::currentMSecsSinceEpoch()) + QLatin1Char('_')
        + QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

AgentConversation AgentConversation::create(std::optional<ValueMap> context)
{
    AgentConversation c;
    c.id = newId();
    c.title = QString::fromLatin1(kNewChatTitle);
    c.createdAt = DateTime::nowLocal();
    c.updatedAt = c.createdAt;
    c.context = std::move(context);
    return c;
}

AgentConversation AgentConversation::withMessages(QList<AgentMessage> newMessages) const
{
    AgentConversation c = *this;
    c.messages = std::move(newMessages);
    c.updatedAt = DateTime::nowLocal();
    // The lastHydrated fields are carried over as they were: hydrated at revision 4, a
    // conversation with one message added has revision 5 and lastHydratedRevision 4.
    c.conversationRevision = conversationRevision + 1;
    return c;
}

AgentConversation AgentConversation::addMessage(const AgentMessage &message) const
{
    // The copy shares its data until push_back detaches it, so this conversation's own list stays
    // as it was.
    QList<AgentMessage> list = messages;
    list.push_back(message);
    return withMessages(std::move(list));
}

AgentConversation AgentConversation::updateMessage(
    const QString &messageId, const AgentMessage &message) const
{
    QList<AgentMessage> list = messages;
    // Every message with that id is replaced. With no match the list is unchanged, yet
    // withMessages still raises the revision and updatedAt.
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list.at(i).id == messageId)
            list[i] = message;
    return withMessages(std::move(list));
}

AgentConversation AgentConversation::removeMessage(const QString &messageId) const
{
    QList<AgentMessage> list;
    list.reserve(messages.size());
    for (const AgentMessage &m : messages)
        if (m.id != messageId)
            list.push_back(m);
    return withMessages(std::move(list));
}

AgentConversation AgentConversation::removeMessagesFromPoint(const QString &messageId) const
{
    // first(i) keeps the i messages before the match: for a, b, c and the id b only a remains, and
    // a match at 0 leaves none.
    for (qsizetype i = 0; i < messages.size(); ++i)
        if (messages.at(i).id == messageId)
            return withMessages(messages.first(i));
    return *this;
}

AgentConversation AgentConversation::withHydratedSession(
    const DateTime &at, const QString &sessionId) const
{
    AgentConversation c = *this;
    c.lastHydratedAt = at;
    c.updatedAt = at;
    c.lastHydratedSessionId = sessionId;
    // The revision is noted but not raised, since no message changed.
    c.lastHydratedRevision = conversationRevision;
    return c;
}

AgentConversation AgentConversation::copyWith(const AgentConversationChanges &changes) const
{
    // An empty optional means keep, so this cannot clear a lastHydrated field. The revision and
    // updatedAt move only when given, even if the messages are replaced.
    AgentConversation c = *this;
    if (changes.title)
        c.title = *changes.title;
    if (changes.messages)
        c.messages = *changes.messages;
    if (changes.updatedAt)
        c.updatedAt = *changes.updatedAt;
    if (changes.conversationRevision)
        c.conversationRevision = *changes.conversationRevision;
    if (changes.lastHydratedAt)
        c.lastHydratedAt = changes.lastHydratedAt;
    if (changes.lastHydratedRevision)
        c.lastHydratedRevision = changes.lastHydratedRevision;
    if (changes.lastHydratedSessionId)
        c.lastHydratedSessionId = changes.lastHydratedSessionId;
    return c;
}

AgentConversation AgentConversation::markInterruptedTurns() const
{
    bool any = false;
    QList<AgentMessage> list;
    list.reserve(messages.size());
    for (const AgentMessage &m : messages) {
        if (m.needsInterruptionMarker()) {
            any = true;
            list.push_back(m.markInterrupted());
        } else {
            list.push_back(m);
        }
    }
    // Returning the same value keeps updatedAt, so checking an old chat with nothing to mark does
    // not move it up the history list.
    if (!any)
        return *this;
    return withMessages(std::move(list));
}

ValueList AgentConversation::toHydrationTranscript() const
{
    ValueList entries;
    for (const AgentMessage &m : messages) {
        ValueList own = m.toHydrationTranscriptEntries();
        entries.insert(entries.end(), std::make_move_iterator(own.begin()),
            std::make_move_iterator(own.end()));
    }
    return entries;
}

ValueMap AgentConversation::toJson() const
{
    ValueList list;
    list.reserve(size_t(messages.size()));
    for (const AgentMessage &m : messages)
        list.push_back(m.toJson());
    ValueMap map;
    map.insert(QStringLiteral("schemaVersion"), schemaVersion);
    map.insert(QStringLiteral("id"), id);
    map.insert(QStringLiteral("title"), title);
    map.insert(QStringLiteral("messages"), std::move(list));
    map.insert(QStringLiteral("createdAt"), createdAt.toIso8601String());
    map.insert(QStringLiteral("updatedAt"), updatedAt.toIso8601String());
    map.insert(QStringLiteral("isActive"), isActive);
    // An unset context leaves its key out, while the lastHydrated keys are written in either case.
    if (context)
        map.insert(QStringLiteral("context"), makeJsonEncodable(*context));
    map.insert(QStringLiteral("conversationRevision"), conversationRevision);
    map.insert(QStringLiteral("lastHydratedAt"),
        lastHydratedAt ? Value(lastHydratedAt->toIso8601String()) : Value());
    map.insert(QStringLiteral("lastHydratedRevision"), Value(lastHydratedRevision));
    map.insert(QStringLiteral("lastHydratedSessionId"), Value(lastHydratedSessionId));
    return map;
}

Result<AgentConversation> AgentConversation::fromJson(const ValueMap &map)
{
    return guarded([&] {
        AgentConversation c;
        c.id = requiredString(map, "id");
        c.title = requiredString(map, "title");
        const ValueList &list = requiredList(map, "messages");
        c.messages.reserve(qsizetype(list.size()));
        // No element is skipped: one message that cannot be read fails the whole conversation.
        for (const Value &element : list)
            c.messages.push_back(
                valueOrThrow(AgentMessage::fromJson(elementMap(element, "messages"))));
        c.createdAt = requiredDateTime(map, "createdAt");
        c.updatedAt = requiredDateTime(map, "updatedAt");
        c.isActive = optionalBool(map, "isActive").value_or(true);
        c.context = optionalMap(map, "context");
        // Without the key the version is 1, not the 2 of a newly made value. The revision falls
        // back to the message count, so six messages give 6.
        c.schemaVersion = optionalInt(map, "schemaVersion").value_or(1);
        c.conversationRevision
            = optionalInt(map, "conversationRevision").value_or(int64_t(list.size()));
        c.lastHydratedAt = optionalDateTime(map, "lastHydratedAt");
        c.lastHydratedRevision = optionalInt(map, "lastHydratedRevision");
        c.lastHydratedSessionId = optionalString(map, "lastHydratedSessionId");
        return c;
    });
}

// Compares every field, so a field added to the struct must be added here as well.
bool AgentConversation::operator==(const AgentConversation &o) const
{
    return id == o.id && title == o.title && messages == o.messages && createdAt == o.createdAt
        && updatedAt == o.updatedAt && isActive == o.isActive && sameMap(context, o.context)
        && schemaVersion == o.schemaVersion && conversationRevision == o.conversationRevision
        && lastHydratedAt == o.lastHydratedAt && lastHydratedRevision == o.lastHydratedRevision
        && lastHydratedSessionId == o.lastHydratedSessionId;
}

} // namespace velmora
