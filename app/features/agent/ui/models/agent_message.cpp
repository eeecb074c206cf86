/*
 * Builds, copies, compares and stores the messages of an agent conversation together with the tool
 * calls, confirmation requests, steps, token counts, elicitations and content blocks they carry.
 * Each toJson writes a ValueMap and the matching fromJson reads it back inside guarded; nested
 * readers rethrow their failure through valueOrThrow, so one bad nested record fails the whole
 * message. Changes are made on copies that leave the original untouched, which lets copies share
 * tool results and calls through pointers to const. markInterrupted builds on that to close a turn
 * left unfinished. New messages take their ids from AgentIdGenerator.
 */
#include "features/agent/ui/models/agent_message.h"

#include "features/agent/ui/models/agent_json_read.h"
#include "features/agent/ui/models/json_encodable.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <atomic>

namespace velmora {
namespace {

using namespace agent_json;

QString key(const char *k)
{
    return QString::fromLatin1(k);
}

// Gives null for an unset value, so the key stays in the output; the optional readers treat null
// and a missing key alike.
Value orNull(const std::optional<QString> &v)
{
    return v ? Value(*v) : Value();
}

template<typename T> Value orNull(const std::optional<T> &v)
{
    return v ? Value(*v) : Value();
}

// Lenient: a missing key, a value that isn't text and an unknown name all give fallback, so a
// status like "done" on a tool call reads as pending rather than failing the record.
template<typename E> E enumOr(const ValueMap &map, const char *k, E fallback)
{
    const Value &v = map.value(key(k));
    if (!v.isString())
        return fallback;
    return enumFromExactName<E>(v.toString()).value_or(fallback);
}

// Strict counterpart of enumOr: an unknown name throws with kind format. The message gives the key
// and the enumeration, not the text found.
template<typename E> E requiredEnum(const ValueMap &map, const char *k)
{
    const QString text = requiredString(map, k);
    const auto value = enumFromExactName<E>(text);
    if (!value)
        fail(QStringLiteral("\"%1\" is no %2")
                 .arg(QLatin1String(k), QLatin1String(EnumNameTable<E>::typeName)));
    return *value;
}

/// Reads each element of an optional list with a Result-returning reader.
template<typename T, typename Read> QList<T> readList(const ValueMap &map, const char *k, Read read)
{
    const ValueList &list = optionalList(map, k);
    QList<T> out;
    out.reserve(qsizetype(list.size()));
    // elementMap throws on an element that isn't an object, so a list is read whole or not at all;
    // nothing is skipped.
    for (const Value &element : list)
        out.push_back(read(elementMap(element, k)));
    return out;
}

template<typename T> QList<std::shared_ptr<const T>> readRefs(const ValueMap &map, const char *k)
{
    return readList<std::shared_ptr<const T>>(map, k,
        [](const ValueMap &m) { return std::make_shared<const T>(valueOrThrow(T::fromJson(m))); });
}

// Shared by ids of every prefix, and atomic so that calls from several threads draw different
// numbers.
std::atomic<int64_t> g_idCounter {0};

} // namespace

// Tool results and calls

ValueMap AgentToolResult::toJson() const
{
    // error is written as null when unset, while metadata, messageToUser, arguments and toolCallId
    // are left out; fromJson reads both forms as unset.
    ValueMap m;
    m.insert(key("toolName"), toolName);
    m.insert(key("success"), success);
    m.insert(key("result"), makeJsonEncodable(result));
    m.insert(key("error"), orNull(error));
    m.insert(key("timestamp"), timestamp.toIso8601String());
    putWhenSet(m, "metadata", metadata);
    putWhenSet(m, "messageToUser", messageToUser);
    putWhenSet(m, "arguments", arguments);
    putWhenSet(m, "toolCallId", toolCallId);
    return m;
}

Result<AgentToolResult> AgentToolResult::fromJson(const ValueMap &m)
{
    return guarded([&] {
        AgentToolResult r;
        r.toolName = requiredString(m, "toolName");
        r.success = requiredBool(m, "success");
        // Taken as it is, with no type check: the result may be any kind of value, and a missing
        // one reads as null.
        r.result = m.value(u"result");
        r.error = optionalString(m, "error");
        r.timestamp = requiredDateTime(m, "timestamp");
        r.metadata = optionalMap(m, "metadata");
        r.messageToUser = optionalString(m, "messageToUser");
        r.arguments = optionalMap(m, "arguments");
        r.toolCallId = optionalString(m, "toolCallId");
        return r;
    });
}

PendingToolCall PendingToolCall::withStatus(ToolCallApprovalStatus newStatus) const
{
    PendingToolCall copy = *this;
    copy.status = newStatus;
    return copy;
}

ValueMap PendingToolCall::toJson() const
{
    ValueMap m;
    m.insert(key("id"), id);
    m.insert(key("toolName"), toolName);
    m.insert(key("arguments"), makeJsonEncodable(arguments));
    m.insert(key("status"), enumName(status));
    m.insert(key("timestamp"), timestamp.toIso8601String());
    putWhenSet(m, "description", description);
    putWhenSet(m, "metadata", metadata);
    putWhenSet(m, "toolCallId", toolCallId);
    return m;
}

Result<PendingToolCall> PendingToolCall::fromJson(const ValueMap &m)
{
    return guarded([&] {
        PendingToolCall c;
        c.id = requiredString(m, "id");
        c.toolName = requiredString(m, "toolName");
        c.arguments = requiredMap(m, "arguments");
        // An unknown or missing status reads as pending, which needsInterruptionMarker counts as
        // unfinished.
        c.status = enumOr(m, "status", ToolCallApprovalStatus::pending);
        c.timestamp = requiredDateTime(m, "timestamp");
        c.description = optionalString(m, "description");
        c.metadata = optionalMap(m, "metadata");
        c.toolCallId = optionalString(m, "toolCallId");
        return c;
    });
}

// Confirmation requests

ValueMap ConfirmationOption::toJson() const
{
    ValueMap m;
    m.insert(key("id"), id);
    m.insert(key("label"), label);
    putWhenSet(m, "description", description);
    return m;
}

Result<ConfirmationOption> ConfirmationOption::fromJson(const ValueMap &m)
{
    return guarded([&] {
        return ConfirmationOption {
            requiredString(m, "id"), requiredString(m, "label"), optionalString(m, "description")};
    });
}

// This method, withAnswered and withFailure each store the chosen option along with the status, so
// a failed submission keeps the option that was tried. None of them checks the present status;
// callers have to keep the order.
ConfirmationRequestData ConfirmationRequestData::withSubmitting(const QString &optionId) const
{
    ConfirmationRequestData copy = *this;
    copy.selectedOptionId = optionId;
    copy.status = ConfirmationRequestStatus::submitting;
    return copy;
}

ConfirmationRequestData ConfirmationRequestData::withAnswered(const QString &optionId) const
{
    ConfirmationRequestData copy = *this;
    copy.selectedOptionId = optionId;
    copy.status = ConfirmationRequestStatus::answered;
    return copy;
}

ConfirmationRequestData ConfirmationRequestData::withFailure(const QString &optionId) const
{
    ConfirmationRequestData copy = *this;
    copy.selectedOptionId = optionId;
    copy.status = ConfirmationRequestStatus::failed;
    return copy;
}

// Leaves selectedOptionId as it was, so an earlier choice stays readable after expiry.
ConfirmationRequestData ConfirmationRequestData::expire() const
{
    ConfirmationRequestData copy = *this;
    copy.status = ConfirmationRequestStatus::expired;
    return copy;
}

ValueMap ConfirmationRequestData::toJson() const
{
    ValueMap m;
    m.insert(key("confirmationId"), confirmationId);
    putWhenSet(m, "confirmationPurpose", confirmationPurpose);
    m.insert(key("confirmationPrompt"), confirmationPrompt);
    m.insert(key("confirmationOptions"),
        writeList(confirmationOptions, [](const ConfirmationOption &o) { return o.toJson(); }));
    putWhenSet(m, "selectedOptionId", selectedOptionId);
    m.insert(key("status"), enumName(status));
    return m;
}

Result<ConfirmationRequestData> ConfirmationRequestData::fromJson(const ValueMap &m)
{
    return guarded([&] {
        ConfirmationRequestData c;
        c.confirmationId = requiredString(m, "confirmationId");
        c.confirmationPurpose = optionalString(m, "confirmationPurpose");
        c.confirmationPrompt = optionalString(m, "confirmationPrompt").value_or(QString());
        c.confirmationOptions = readList<ConfirmationOption>(m, "confirmationOptions",
            [](const ValueMap &o) { return valueOrThrow(ConfirmationOption::fromJson(o)); });
        c.selectedOptionId = optionalString(m, "selectedOptionId");
        // selectedOptionId has to be read first, as it decides the fallback: with no usable
        // status, a record that holds option "yes" counts as answered and one without a choice as
        // pending.
        c.status = enumOr(m, "status",
            c.selectedOptionId ? ConfirmationRequestStatus::answered
                               : ConfirmationRequestStatus::pending);
        return c;
    });
}

// Thinking and plan steps

ThinkingStep ThinkingStep::copyWith(const QString &newTitle, std::optional<QString> newContent,
    std::optional<QString> newStatusKey) const
{
    ThinkingStep copy = *this;
    copy.title = newTitle;
    // An unset argument keeps the old value, so this method can replace the content or the status
    // key but not clear them.
    if (newContent)
        copy.content = std::move(newContent);
    if (newStatusKey)
        copy.statusKey = std::move(newStatusKey);
    return copy;
}

std::optional<QString> ThinkingStep::statusKeyGroup() const
{
    if (!statusKey)
        return std::nullopt;
    // The group is the part before the first dot: "tool.run.start" gives "tool". A key without a
    // dot (indexOf gives -1) or one that starts with a dot (0) has no group.
    const qsizetype dot = statusKey->indexOf(QLatin1Char('.'));
    if (dot <= 0)
        return std::nullopt;
    return statusKey->left(dot);
}

// The dot belongs to the match: "agent.heartbeat" is a heartbeat, a bare "heartbeat" isn't.
bool ThinkingStep::isHeartbeat() const
{
    return statusKey && statusKey->endsWith(QLatin1String(".heartbeat"));
}

ValueMap ThinkingStep::toJson() const
{
    ValueMap m;
    m.insert(key("type"), enumName(type));
    m.insert(key("title"), title);
    putWhenSet(m, "content", content);
    m.insert(key("timestamp"), timestamp.toIso8601String());
    putWhenSet(m, "statusKey", statusKey);
    return m;
}

Result<ThinkingStep> ThinkingStep::fromJson(const ValueMap &m)
{
    return guarded([&] {
        ThinkingStep s;
        s.type = enumOr(m, "type", ThinkingType::reasoning);
        s.title = requiredString(m, "title");
        s.content = optionalString(m, "content");
        s.timestamp = requiredDateTime(m, "timestamp");
        s.statusKey = optionalString(m, "statusKey");
        return s;
    });
}

ValueMap PlanStep::toJson() const
{
    return ValueMap {{key("id"), id}, {key("title"), title}, {key("status"), enumName(status)}};
}

Result<PlanStep> PlanStep::fromJson(const ValueMap &m)
{
    return guarded([&] {
        PlanStep s;
        s.id = requiredString(m, "id");
        s.title = requiredString(m, "title");
        // enumOr would know only "inProgress", the spelling toJson writes; here "in_progress" is
        // accepted as well. Any other text, "pending" included, leaves the status that a new
        // PlanStep starts with.
        const QString status = m.value(u"status").toString();
        if (status == QLatin1String("in_progress") || status == QLatin1String("inProgress"))
            s.status = PlanStepStatus::inProgress;
        else if (status == QLatin1String("completed"))
            s.status = PlanStepStatus::completed;
        return s;
    });
}

// Token usage

ValueMap TokenCounts::toJson() const
{
    return ValueMap {{key("input"), input}, {key("output"), output}, {key("total"), total}};
}

Result<TokenCounts> TokenCounts::fromJson(const ValueMap &m)
{
    return guarded([&] {
        // The braces are evaluated left to right, so with several keys missing the failure names
        // input first.
        return TokenCounts {
            requiredInt(m, "input"), requiredInt(m, "output"), requiredInt(m, "total")};
    });
}

ValueMap TokenUsage::toJson() const
{
    ValueMap m;
    m.insert(key("session"), session.toJson());
    m.insert(key("currentRequest"), currentRequest.toJson());
    m.insert(key("maxContextTokens"), maxContextTokens);
    m.insert(key("percentageUsed"), percentageUsed);
    m.insert(key("remainingTokens"), remainingTokens);
    return m;
}

Result<TokenUsage> TokenUsage::fromJson(const ValueMap &m)
{
    return guarded([&] {
        TokenUsage u;
        // valueOrThrow rethrows a nested failure to the outer guarded with its message and kind
        // unchanged, so the message names the inner key, such as "total".
        u.session = valueOrThrow(TokenCounts::fromJson(requiredMap(m, "session")));
        u.currentRequest = valueOrThrow(TokenCounts::fromJson(requiredMap(m, "currentRequest")));
        u.maxContextTokens = requiredInt(m, "maxContextTokens");
        u.percentageUsed = requiredNumber(m, "percentageUsed");
        u.remainingTokens = requiredInt(m, "remainingTokens");
        return u;
    });
}

// Elicitation

ValueMap AgentElicitationInput::toJson() const
{
    ValueMap m;
    m.insert(key("name"), name);
    m.insert(key("label"), label);
    m.insert(key("type"), type);
    putWhenSet(m, "placeholder", placeholder);
    m.insert(key("required"), required);
    if (options)
        m.insert(key("options"), Value(*options));
    putWhenSet(m, "defaultValue", defaultValue);
    return m;
}

Result<AgentElicitationInput> AgentElicitationInput::fromJson(const ValueMap &m)
{
    return guarded([&] {
        AgentElicitationInput in;
        in.name = requiredString(m, "name");
        in.label = requiredString(m, "label");
        in.type = requiredString(m, "type");
        in.placeholder = optionalString(m, "placeholder");
        in.required = optionalBool(m, "required").value_or(false);
        // optionalList isn't enough here, since it gives an empty list for a missing key as well;
        // options stays unset for a missing or null key and becomes an empty list for []. toJson
        // keeps the two apart in the same way.
        const Value &options = m.value(u"options");
        if (!options.isNull()) {
            if (!options.isList())
                fail(QStringLiteral("\"options\" is not an array"), FailureKind::type);
            QStringList texts;
            for (const Value &o : options.toList()) {
                if (!o.isString())
                    fail(QStringLiteral("An element of \"options\" is not a text"),
                        FailureKind::type);
                texts << o.toString();
            }
            in.options = texts;
        }
        in.defaultValue = optionalString(m, "defaultValue");
        return in;
    });
}

ValueMap AgentElicitationData::toJson() const
{
    ValueMap m;
    m.insert(key("elicitationId"), elicitationId);
    m.insert(key("prompt"), prompt);
    m.insert(key("inputs"),
        writeList(inputs, [](const AgentElicitationInput &i) { return i.toJson(); }));
    putWhenSet(m, "title", title);
    if (timeout)
        m.insert(key("timeout"), *timeout);
    putWhenSet(m, "userResponse", userResponse);
    m.insert(key("isCompleted"), isCompleted);
    m.insert(key("isCancelled"), isCancelled);
    return m;
}

Result<AgentElicitationData> AgentElicitationData::fromJson(const ValueMap &m)
{
    return guarded([&] {
        AgentElicitationData d;
        d.elicitationId = requiredString(m, "elicitationId");
        d.prompt = requiredString(m, "prompt");
        d.inputs = readList<AgentElicitationInput>(m, "inputs",
            [](const ValueMap &i) { return valueOrThrow(AgentElicitationInput::fromJson(i)); });
        d.title = optionalString(m, "title");
        d.timeout = optionalInt(m, "timeout");
        d.userResponse = optionalMap(m, "userResponse");
        // A missing flag reads as false, but a flag of another type, such as the text "true",
        // still fails.
        d.isCompleted = optionalBool(m, "isCompleted").value_or(false);
        d.isCancelled = optionalBool(m, "isCancelled").value_or(false);
        return d;
    });
}

// Content blocks

bool AssistantWidgetContentBlock::operator==(const AssistantWidgetContentBlock &other) const
{
    return widgetId == other.widgetId && sameMap(widgetConfig, other.widgetConfig);
}

QString contentBlockType(const AssistantContentBlock &block)
{
    // The numbers are the positions of the alternatives in AssistantContentBlock, so reordering
    // the variant would change the names. contentBlockToJson picks the fields by type instead;
    // after such a reorder the two would disagree and contentBlockFromJson would read a block as
    // the wrong kind.
    switch (block.index()) {
    case 0:
        return QStringLiteral("text");
    case 1:
        return QStringLiteral("widget");
    default:
        return QStringLiteral("question_prompt");
    }
}

ValueMap contentBlockToJson(const AssistantContentBlock &block)
{
    ValueMap m;
    m.insert(key("type"), contentBlockType(block));
    if (const auto *text = std::get_if<AssistantTextContentBlock>(&block)) {
        m.insert(key("text"), text->text);
    } else if (const auto *widget = std::get_if<AssistantWidgetContentBlock>(&block)) {
        m.insert(key("widgetId"), widget->widgetId);
        putWhenSet(m, "widgetConfig", widget->widgetConfig);
    } else {
        // Reached for whatever the branches above don't take: std::get throws
        // std::bad_variant_access if a further alternative is added without a branch of its own.
        const auto &prompt = std::get<AssistantQuestionPromptContentBlock>(block);
        m.insert(key("promptId"), prompt.promptId);
        m.insert(key("model"), prompt.model.toMap());
    }
    return m;
}

Result<AssistantContentBlock> contentBlockFromJson(const ValueMap &m)
{
    // The return type is spelled out because the branches return different block types, from which
    // a lambda can't deduce the variant.
    return guarded([&]() -> AssistantContentBlock {
        const Value &type = m.value(u"type");
        if (type == Value("text"))
            return AssistantTextContentBlock {optionalString(m, "text").value_or(QString())};
        if (type == Value("widget"))
            return AssistantWidgetContentBlock {
                optionalString(m, "widgetId").value_or(QString()), optionalMap(m, "widgetConfig")};
        if (type == Value("question_prompt")) {
            // A missing model is passed on as an empty map, so fromMap decides whether that's
            // acceptable; its failure is rethrown here.
            const auto model = optionalMap(m, "model").value_or(ValueMap());
            return AssistantQuestionPromptContentBlock {
                optionalString(m, "promptId").value_or(QString()),
                valueOrThrow(QuestionPromptWidgetModel::fromMap(model))};
        }
        // An unknown or missing type fails the whole message instead of dropping the block.
        // Because fail never returns, the lambda needs no return after it.
        fail(QStringLiteral("Unknown AssistantContentBlock type: ") + type.toDisplayString());
    });
}

// Messages

AgentMessage AgentMessage::user(const QString &content)
{
    AgentMessage m;
    m.id = AgentIdGenerator::userId();
    m.type = AgentMessageType::user;
    m.content = content;
    m.status = AgentMessageStatus::sent;
    m.timestamp = DateTime::nowLocal();
    return m;
}

AgentMessage AgentMessage::assistant()
{
    // Sets no content; status and isStreaming both say that text is still to come, and a message
    // left like this counts as interrupted.
    AgentMessage m;
    m.id = AgentIdGenerator::assistantId();
    m.type = AgentMessageType::assistant;
    m.status = AgentMessageStatus::streaming;
    m.isStreaming = true;
    m.timestamp = DateTime::nowLocal();
    return m;
}

AgentMessage AgentMessage::error(const QString &content, std::optional<ValueMap> metadata)
{
    AgentMessage m;
    m.id = AgentIdGenerator::errorId();
    m.type = AgentMessageType::error;
    m.content = content;
    m.status = AgentMessageStatus::failed;
    m.metadata = std::move(metadata);
    m.timestamp = DateTime::nowLocal();
    return m;
}

namespace {

// The apply overloads carry out one entry of a change set. This one serves plain fields: an unset
// change keeps the field, so a list is emptied by passing a set but empty list.
template<typename T> void apply(T &field, const std::optional<T> &change)
{
    if (change)
        field = *change;
}

// A Clearable has three states: unset keeps the field, set but empty clears it, set with a value
// replaces it. With streamingContent "abc", an untouched change leaves "abc" and
// cleared<QString>() makes it unset.
template<typename T> void apply(std::optional<T> &field, const Clearable<T> &change)
{
    if (change)
        field = *change;
}

// Pointer form of the same three states, with a null pointer as the cleared value.
template<typename T>
void apply(std::shared_ptr<const T> &field, const Clearable<std::shared_ptr<const T>> &change)
{
    if (change)
        field = change->value_or(nullptr);
}

} // namespace

// id, type, timestamp, processingTime and elicitationData have no line here, so a copy keeps them.
// A field added to AgentMessageChanges takes effect only once it is applied here.
AgentMessage AgentMessage::copyWith(const AgentMessageChanges &c) const
{
    AgentMessage m = *this;
    apply(m.content, c.content);
    apply(m.status, c.status);
    apply(m.toolResults, c.toolResults);
    apply(m.renderedWidgets, c.renderedWidgets);
    apply(m.assistantContentBlocks, c.assistantContentBlocks);
    apply(m.pendingToolCalls, c.pendingToolCalls);
    apply(m.isStreaming, c.isStreaming);
    apply(m.attachments, c.attachments);
    apply(m.thinkingSteps, c.thinkingSteps);
    apply(m.planSteps, c.planSteps);
    apply(m.metadata, c.metadata);
    apply(m.currentToolName, c.currentToolName);
    apply(m.currentToolIndex, c.currentToolIndex);
    apply(m.totalTools, c.totalTools);
    apply(m.progressPercentage, c.progressPercentage);
    apply(m.streamingContent, c.streamingContent);
    apply(m.tokenUsage, c.tokenUsage);
    apply(m.currentToolMessage, c.currentToolMessage);
    apply(m.confirmationRequest, c.confirmationRequest);
    return m;
}

// pending, submitting and failed all count, so a request whose submission failed still leaves the
// turn open.
bool AgentMessage::hasPendingConfirmation() const
{
    // An expired request was already marked: counting it again would mark the turn at every
    // load and bump the conversation's revision each time.
    return confirmationRequest && confirmationRequest->status != ConfirmationRequestStatus::answered
        && confirmationRequest->status != ConfirmationRequestStatus::expired;
}

bool AgentMessage::needsInterruptionMarker() const
{
    // default takes in sending, processing, streaming, toolProgress and pendingApproval, and any
    // status added later, so a new settled status must be listed as a case or its messages get
    // marked.
    switch (status) {
    case AgentMessageStatus::sent:
    case AgentMessageStatus::completed:
    case AgentMessageStatus::failed:
    case AgentMessageStatus::cancelled:
        break;
    default:
        return true;
    }
    // A settled status isn't enough: a completed message can still hold a call nobody decided on.
    for (const auto &call : pendingToolCalls)
        if (call->status == ToolCallApprovalStatus::pending)
            return true;
    return hasPendingConfirmation();
}

// A second run changes nothing: the result is cancelled, has no pending calls and its request, if
// any, is expired, so the check at the top returns it as it is.
AgentMessage AgentMessage::markInterrupted() const
{
    if (!needsInterruptionMarker())
        return *this;
    const QString text = QString::fromLatin1(kInterruptionText);
    // Starts from the existing metadata, so its other keys survive. status is still the old one
    // here, since this object isn't modified; a streaming message gets previousStatus "streaming".
    ValueMap meta = metadata.value_or(ValueMap());
    meta.insert(key("wasInterrupted"), true);
    meta.insert(key("interruptionReason"), text);
    meta.insert(key("interruptedAt"), DateTime::nowLocal().toIso8601String());
    meta.insert(key("previousStatus"), enumName(status));

    QList<PendingToolCallRef> calls;
    calls.reserve(pendingToolCalls.size());
    // The calls are const and may be shared with other copies, so a pending one is replaced by a
    // new rejected call; the others keep their pointer.
    for (const auto &call : pendingToolCalls)
        calls.push_back(call->status == ToolCallApprovalStatus::pending
                ? std::make_shared<const PendingToolCall>(
                    call->withStatus(ToolCallApprovalStatus::rejected))
                : call);

    // Empty content becomes the interruption text; "Hello" becomes "Hello", a blank line and the
    // text; content that already holds the text stays as it is, so the notice doesn't pile up.
    QString newContent = content;
    if (newContent.isEmpty())
        newContent = text;
    else if (!newContent.contains(text))
        newContent += QStringLiteral("\n\n") + text;

    AgentMessageChanges changes;
    changes.content = newContent;
    changes.status = AgentMessageStatus::cancelled;
    changes.pendingToolCalls = calls;
    changes.isStreaming = false;
    // cleared is needed for these two, since leaving the changes unset would keep the old values.
    changes.streamingContent = cleared<QString>();
    changes.currentToolMessage = cleared<QString>();
    changes.metadata = std::optional<ValueMap>(meta);
    // Without this, hasPendingConfirmation could stay true and the message would be marked again
    // on each pass.
    if (confirmationRequest)
        changes.confirmationRequest = std::optional(confirmationRequest->expire());
    return copyWith(changes);
}

ValueMap AgentMessage::toJson() const
{
    ValueMap m;
    // Room for the 23 keys written below when all the optional ones are present.
    m.reserve(23);
    m.insert(key("id"), id);
    m.insert(key("type"), enumName(type));
    m.insert(key("content"), content);
    m.insert(key("status"), enumName(status));
    m.insert(key("timestamp"), timestamp.toIso8601String());
    // There's no key for renderedWidgets, so these don't survive a store and reload, though
    // operator== compares them.
    m.insert(key("toolResults"),
        writeList(toolResults, [](const AgentToolResultRef &r) { return r->toJson(); }));
    m.insert(key("assistantContentBlocks"), writeList(assistantContentBlocks, contentBlockToJson));
    m.insert(key("pendingToolCalls"),
        writeList(pendingToolCalls, [](const PendingToolCallRef &c) { return c->toJson(); }));
    m.insert(
        key("processingTime"), processingTime ? Value(processingTime->inMilliseconds()) : Value());
    putWhenSet(m, "metadata", metadata);
    // These are written as null when unset, whereas elicitationData, tokenUsage,
    // confirmationRequest and metadata are left out. The readers accept both forms.
    m.insert(key("currentToolName"), orNull(currentToolName));
    m.insert(key("currentToolIndex"), orNull(currentToolIndex));
    m.insert(key("totalTools"), orNull(totalTools));
    m.insert(key("progressPercentage"), orNull(progressPercentage));
    m.insert(key("streamingContent"), orNull(streamingContent));
    m.insert(key("isStreaming"), isStreaming);
    if (elicitationData)
        m.insert(key("elicitationData"), elicitationData->toJson());
    m.insert(key("attachments"),
        writeList(attachments, [](const AgentAttachmentRef &a) { return a->toJson(); }));
    if (tokenUsage)
        m.insert(key("tokenUsage"), tokenUsage->toJson());
    m.insert(key("thinkingSteps"),
        writeList(thinkingSteps, [](const ThinkingStepRef &s) { return s->toJson(); }));
    m.insert(key("currentToolMessage"), orNull(currentToolMessage));
    m.insert(key("planSteps"), writeList(planSteps, [](const PlanStep &s) { return s.toJson(); }));
    if (confirmationRequest)
        m.insert(key("confirmationRequest"), confirmationRequest->toJson());
    return m;
}

// id, type, content, status and timestamp must be present; the rest may be missing or null. The
// lists then come out empty and the optional fields unset.
Result<AgentMessage> AgentMessage::fromJson(const ValueMap &m)
{
    return guarded([&] {
        AgentMessage msg;
        msg.id = requiredString(m, "id");
        // An unknown type or status fails the message, unlike the status of a nested call or
        // confirmation request, which has a fallback.
        msg.type = requiredEnum<AgentMessageType>(m, "type");
        msg.content = requiredString(m, "content");
        msg.status = requiredEnum<AgentMessageStatus>(m, "status");
        msg.timestamp = requiredDateTime(m, "timestamp");
        msg.toolResults = readRefs<AgentToolResult>(m, "toolResults");
        msg.assistantContentBlocks = readList<AssistantContentBlock>(m, "assistantContentBlocks",
            [](const ValueMap &b) { return valueOrThrow(contentBlockFromJson(b)); });
        msg.pendingToolCalls = readRefs<PendingToolCall>(m, "pendingToolCalls");
        if (const auto ms = optionalInt(m, "processingTime"))
            msg.processingTime = Duration::milliseconds(*ms);
        msg.metadata = optionalMap(m, "metadata");
        msg.currentToolName = optionalString(m, "currentToolName");
        msg.currentToolIndex = optionalInt(m, "currentToolIndex");
        msg.totalTools = optionalInt(m, "totalTools");
        msg.progressPercentage = optionalNumber(m, "progressPercentage");
        msg.streamingContent = optionalString(m, "streamingContent");
        msg.isStreaming = optionalBool(m, "isStreaming").value_or(false);
        if (const auto e = optionalMap(m, "elicitationData"))
            msg.elicitationData = std::make_shared<const AgentElicitationData>(
                valueOrThrow(AgentElicitationData::fromJson(*e)));
        msg.attachments = readList<AgentAttachmentRef>(m, "attachments",
            [](const ValueMap &a) { return valueOrThrow(AgentAttachment::fromJson(a)); });
        if (const auto u = optionalMap(m, "tokenUsage"))
            msg.tokenUsage
                = std::make_shared<const TokenUsage>(valueOrThrow(TokenUsage::fromJson(*u)));
        msg.thinkingSteps = readRefs<ThinkingStep>(m, "thinkingSteps");
        msg.currentToolMessage = optionalString(m, "currentToolMessage");
        msg.planSteps = readList<PlanStep>(
            m, "planSteps", [](const ValueMap &s) { return valueOrThrow(PlanStep::fromJson(s)); });
        if (const auto c = optionalMap(m, "confirmationRequest"))
            msg.confirmationRequest = valueOrThrow(ConfirmationRequestData::fromJson(*c));
        return msg;
    });
}

bool AgentMessage::operator==(const AgentMessage &o) const
{
    // Tool results, pending calls, thinking steps, elicitation data and token usage are held by
    // shared pointers, and == compares their addresses, not their contents. A copy from copyWith
    // that keeps those pointers compares equal; two messages read from the same JSON with one tool
    // result each don't.
    return id == o.id && type == o.type && content == o.content && status == o.status
        && timestamp == o.timestamp && toolResults == o.toolResults
        && renderedWidgets == o.renderedWidgets
        && assistantContentBlocks == o.assistantContentBlocks
        && pendingToolCalls == o.pendingToolCalls && processingTime == o.processingTime
        && sameMap(metadata, o.metadata) && currentToolName == o.currentToolName
        && currentToolIndex == o.currentToolIndex && totalTools == o.totalTools
        && progressPercentage == o.progressPercentage && elicitationData == o.elicitationData
        && streamingContent == o.streamingContent && isStreaming == o.isStreaming
        && attachments == o.attachments && tokenUsage == o.tokenUsage
        && thinkingSteps == o.thinkingSteps && currentToolMessage == o.currentToolMessage
        && planSteps == o.planSteps && confirmationRequest == o.confirmationRequest;
}

// Joins prefix, milliseconds, counter and random number: with prefix "p" at 1700000000000, the
// first id with 42 drawn is "p_1700000000000_0_42". The counter sets apart ids made in the same
// millisecond; it starts at 0 again in each process, so between runs the time and the random part
// have to tell ids apart.
QString AgentIdGenerator::generate(const QString &prefix)
{
    const int64_t ms = QDateTime::currentMSecsSinceEpoch();
    const int64_t counter = g_idCounter.fetch_add(1);
    // bounded excludes its limit, so the number runs from 0 to 9998.
    const quint32 random = QRandomGenerator::global()->bounded(9999u);
    return prefix + QLatin1Char('_') + QString::number(ms) + QLatin1Char('_')
        + QString::number(counter) + QLatin1Char('_') + QString::number(random);
}

} // namespace velmora
