// The transcript that rebuilds a lost backend session from a stored conversation.
#include "features/agent/ui/models/agent_message.h"

#include "core/foundation/types/json.h"
#include "features/agent/ui/models/agent_json_read.h"
#include "features/agent/ui/models/json_encodable.h"

namespace velmora {
namespace {

// Error and elicitation messages share the assistant's role, since the switch breaks for them and
// reaches the final return. The distinction is not lost: toHydrationJson writes the exact type as
// "originalType".
QString role(AgentMessageType type)
{
    switch (type) {
    case AgentMessageType::user:
        return QStringLiteral("user");
    case AgentMessageType::system:
        return QStringLiteral("system");
    case AgentMessageType::tool:
        return QStringLiteral("tool");
    case AgentMessageType::assistant:
    case AgentMessageType::error:
    case AgentMessageType::elicitation:
        break;
    }
    return QStringLiteral("assistant");
}

// Folds nine message states into four transcript words. A call waiting for approval counts as
// "pending", and a cancelled message reads "failed" just like a failed one; the exact state
// travels beside it as "originalStatus".
QString transcriptStatus(AgentMessageStatus status)
{
    switch (status) {
    case AgentMessageStatus::sending:
    case AgentMessageStatus::pendingApproval:
        return QStringLiteral("pending");
    case AgentMessageStatus::sent:
    case AgentMessageStatus::completed:
        return QStringLiteral("complete");
    case AgentMessageStatus::processing:
    case AgentMessageStatus::streaming:
    case AgentMessageStatus::toolProgress:
        return QStringLiteral("in_progress");
    case AgentMessageStatus::failed:
    case AgentMessageStatus::cancelled:
        break;
    }
    return QStringLiteral("failed");
}

// Turns a tool result into the text of its transcript entry. A string goes out as it is, without
// JSON quotes, and anything else becomes JSON text.
QString serializedResult(const AgentToolResult &r)
{
    Value value = r.result;
    // A result without a value still needs content, so its outcome stands in: a successful call
    // without an error gives an object holding only success = true.
    if (value.isNull()) {
        ValueMap fallback {{QStringLiteral("success"), r.success}};
        if (r.error)
            fallback.insert(QStringLiteral("error"), *r.error);
        value = fallback;
    }
    if (value.isString())
        return value.toString();
    // Conversion comes before the check because it turns date-times into text but leaves numbers
    // alone, so a NaN or an infinity is still there for isJsonEncodable to find.
    const Value encodable = makeJsonEncodable(value);
    if (isJsonEncodable(encodable))
        return toJsonText(encodable);
    // One number that JSON cannot carry, at whatever depth, replaces the whole result: a list of 1
    // and NaN yields just the success flag and an error text, with the result's own error
    // preferred to the stock one.
    return toJsonText(ValueMap {{QStringLiteral("success"), r.success},
        {QStringLiteral("error"),
            r.error.value_or(QStringLiteral("Unable to serialize tool result"))}});
}

// Builds the separate "tool" entry of one result. Arguments, tool metadata and the message to the
// user have no field of their own in the entry, so they go into its metadata.
ValueMap toolEntry(const AgentMessage &message, const AgentToolResult &r)
{
    ValueMap meta;
    if (r.arguments)
        meta.insert(QStringLiteral("toolArgs"), *r.arguments);
    if (r.metadata)
        meta.insert(QStringLiteral("toolMetadata"), *r.metadata);
    if (r.messageToUser)
        meta.insert(QStringLiteral("messageToUser"), *r.messageToUser);
    meta.insert(QStringLiteral("success"), r.success);
    if (r.error)
        meta.insert(QStringLiteral("error"), *r.error);
    // Ties the entry back to the message that made the call, which has an entry of its own.
    meta.insert(QStringLiteral("parentMessageId"), message.id);

    ValueMap entry;
    // Without a call id the entry's id is derived from the message and the tool, so it comes out
    // the same on every export: message "m1" and tool "search" give "m1_search_tool".
    entry.insert(QStringLiteral("id"),
        r.toolCallId.value_or(
            message.id + QLatin1Char('_') + r.toolName + QStringLiteral("_tool")));
    entry.insert(QStringLiteral("role"), QStringLiteral("tool"));
    entry.insert(QStringLiteral("content"), serializedResult(r));
    entry.insert(QStringLiteral("status"),
        r.success ? QStringLiteral("complete") : QStringLiteral("failed"));
    entry.insert(QStringLiteral("timestamp"), r.timestamp.toIso8601String());
    if (r.toolCallId)
        entry.insert(QStringLiteral("toolCallId"), *r.toolCallId);
    entry.insert(QStringLiteral("toolName"), r.toolName);
    entry.insert(QStringLiteral("metadata"), std::move(meta));
    return entry;
}

} // namespace

// Sources are tried in order: metadata, the current tool, the first result, the first pending
// call. Of the two lists only the first element is looked at.
std::optional<QString> AgentMessage::hydrationToolName() const
{
    if (metadata) {
        const Value &v = metadata->value(u"toolName");
        // A string in the metadata settles the name even when it is empty; the later sources are
        // passed over when theirs is empty. A value of another type is ignored.
        if (v.isString())
            return v.toString();
    }
    if (currentToolName && !currentToolName->isEmpty())
        return currentToolName;
    if (!toolResults.isEmpty() && !toolResults.first()->toolName.isEmpty())
        return toolResults.first()->toolName;
    if (!pendingToolCalls.isEmpty() && !pendingToolCalls.first()->toolName.isEmpty())
        return pendingToolCalls.first()->toolName;
    return std::nullopt;
}

// Follows the same order as the tool name, but searches both lists in full, so a first result
// without an id does not hide the id of a second one. Results come before pending calls.
std::optional<QString> AgentMessage::hydrationToolCallId() const
{
    if (metadata) {
        const Value &v = metadata->value(u"toolCallId");
        if (v.isString())
            return v.toString();
    }
    for (const auto &r : toolResults)
        if (r->toolCallId && !r->toolCallId->isEmpty())
            return r->toolCallId;
    for (const auto &c : pendingToolCalls)
        if (c->toolCallId && !c->toolCallId->isEmpty())
            return c->toolCallId;
    return std::nullopt;
}

// Writes the message as one entry. Its fixed fields hold the simplified role and status, while the
// metadata carries the details they have no place for.
ValueMap AgentMessage::toHydrationJson() const
{
    // Works on a copy, so the keys added below never reach the message's own metadata.
    ValueMap meta = metadata.value_or(ValueMap());
    meta.insert(QStringLiteral("originalType"), enumName(type));
    meta.insert(QStringLiteral("originalStatus"), enumName(status));
    // Empty lists and unset optionals leave their key out altogether, here and in the steps below.
    if (!attachments.isEmpty())
        meta.insert(QStringLiteral("attachments"),
            agent_json::writeList(
                attachments, [](const AgentAttachmentRef &a) { return a->toJson(); }));
    if (!toolResults.isEmpty())
        meta.insert(QStringLiteral("toolResults"),
            agent_json::writeList(
                toolResults, [](const AgentToolResultRef &r) { return r->toJson(); }));
    if (!pendingToolCalls.isEmpty())
        meta.insert(QStringLiteral("pendingToolCalls"),
            agent_json::writeList(
                pendingToolCalls, [](const PendingToolCallRef &c) { return c->toJson(); }));
    if (!thinkingSteps.isEmpty())
        meta.insert(QStringLiteral("thinkingSteps"),
            agent_json::writeList(
                thinkingSteps, [](const ThinkingStepRef &s) { return s->toJson(); }));
    if (!planSteps.isEmpty())
        meta.insert(QStringLiteral("planSteps"),
            agent_json::writeList(planSteps, [](const PlanStep &s) { return s.toJson(); }));
    if (confirmationRequest)
        meta.insert(QStringLiteral("confirmationRequest"), confirmationRequest->toJson());
    if (processingTime)
        meta.insert(QStringLiteral("processingTimeMs"), processingTime->inMilliseconds());
    if (streamingContent)
        meta.insert(QStringLiteral("streamingContent"), *streamingContent);
    if (currentToolMessage)
        meta.insert(QStringLiteral("currentToolMessage"), *currentToolMessage);
    if (tokenUsage)
        meta.insert(QStringLiteral("tokenUsage"), tokenUsage->toJson());
    // Tests whether the index is set, not its value, so index 0 is written too. The same holds for
    // the tool total and the progress.
    if (currentToolIndex)
        meta.insert(QStringLiteral("currentToolIndex"), *currentToolIndex);
    if (totalTools)
        meta.insert(QStringLiteral("totalTools"), *totalTools);
    if (progressPercentage)
        meta.insert(QStringLiteral("progressPercentage"), *progressPercentage);

    ValueMap entry;
    entry.insert(QStringLiteral("id"), id);
    entry.insert(QStringLiteral("role"), role(type));
    entry.insert(QStringLiteral("content"), content);
    entry.insert(QStringLiteral("status"), transcriptStatus(status));
    entry.insert(QStringLiteral("timestamp"), timestamp.toIso8601String());
    // The entry gets a call id and a tool name whatever the message's type, as long as the lookups
    // find one.
    if (const auto callId = hydrationToolCallId())
        entry.insert(QStringLiteral("toolCallId"), *callId);
    if (const auto name = hydrationToolName())
        entry.insert(QStringLiteral("toolName"), *name);
    entry.insert(QStringLiteral("metadata"), std::move(meta));
    return entry;
}

// Puts the entries of the tool results, in their stored order, ahead of the message's own. A
// message with two results gives three entries, one without results gives just itself.
ValueList AgentMessage::toHydrationTranscriptEntries() const
{
    ValueList entries;
    // The extra place is for the message's own entry.
    entries.reserve(size_t(toolResults.size()) + 1);
    for (const auto &r : toolResults)
        entries.push_back(toolEntry(*this, *r));
    entries.push_back(toHydrationJson());
    return entries;
}

} // namespace velmora
