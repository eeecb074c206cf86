/*
 * Turns the JSON object of one stream event into a typed SSEEvent, and gives an event a full text
 * form and a shorter one for logs. SSEEvent::fromJson drives the work: it maps the wire "type" to
 * a kind, lets the small readers fill the nested parts, and keeps the whole object as raw data. A
 * reader that meets a bad field throws, and guarded turns that into a failed Result, so a caller
 * gets a complete event or none. An unknown "type" becomes an error event, which isUnknownKind
 * later tells apart by looking up the raw "type" again.
 */
#include "features/agent_transport/api/sse_event.h"

#include "features/agent/ui/models/agent_json_read.h"

#include <array>
#include <utility>

namespace velmora {

using namespace agent_json;

namespace {

struct WireType
{
    const char *wire;
    SSEEventType type;
};

// Matched exactly, case included. "thinking" and "reasoning_step" give the same kind, hence 14
// entries for 13 kinds. A text that is not listed here reads as an unknown kind.
constexpr std::array<WireType, 14> kWireTypes {{
    {"assistant_message_start", SSEEventType::assistantMessageStart},
    {"assistant_text_delta", SSEEventType::assistantTextDelta},
    {"assistant_widget", SSEEventType::assistantWidget},
    {"assistant_question_prompt", SSEEventType::assistantQuestionPrompt},
    {"assistant_message_done", SSEEventType::assistantMessageDone},
    {"thinking", SSEEventType::thinking},
    {"reasoning_step", SSEEventType::thinking},
    {"workflow_start", SSEEventType::workflowStart},
    {"workflow_update", SSEEventType::workflowUpdate},
    {"tool_instruction", SSEEventType::toolInstruction},
    {"response", SSEEventType::response},
    {"done", SSEEventType::done},
    {"error", SSEEventType::error},
    {"confirmation_request", SSEEventType::confirmationRequest},
}};

// Indexed by the numeric value of the enum, so the order must follow the declaration of
// SSEEventType: response has the value 9 and takes element 9, "response". A kind inserted in only
// one of the two places shifts the names after it.
constexpr std::array<const char *, 13> kTypeNames {"assistantMessageStart", "assistantTextDelta",
    "assistantWidget", "assistantQuestionPrompt", "assistantMessageDone", "thinking",
    "workflowStart", "workflowUpdate", "toolInstruction", "response", "done", "error",
    "confirmationRequest"};

// The first of the two keys that holds a value.
const Value &eitherKey(const ValueMap &map, const char *first, const char *second)
{
    // Null counts as absent: {"thinkingType": null, "thinking_type": "reasoning"} gives
    // "reasoning". When both keys hold a value, the first wins. The result is a reference, so the
    // map has to outlive its use.
    const Value &value = map.value(QString::fromLatin1(first));
    return value.isNull() ? map.value(QString::fromLatin1(second)) : value;
}

// Three outcomes: a missing or null key and an unlisted text both give none, while a value that is
// not a text fails the event.
std::optional<ThinkingType> readThinkingType(const ValueMap &object)
{
    const Value &value = eitherKey(object, "thinkingType", "thinking_type");
    if (value.isNull())
        return std::nullopt;
    if (!value.isString())
        fail(QStringLiteral("thinkingType must be a text"));
    return thinkingTypeFromWire(value.toString());
}

std::optional<ThinkingContent> readThinkingContent(const ValueMap &object)
{
    const Value &value = eitherKey(object, "thinkingContent", "thinking_content");
    // More lenient than the thinking type: anything but a map is treated as absent. Once it is a
    // map, a field of the wrong type inside it still fails the event.
    if (!value.isMap())
        return std::nullopt;
    return valueOrThrow(ThinkingContent::fromJson(value.toMap()));
}

std::optional<AssistantContentBlock> readWidgetBlock(const ValueMap &object)
{
    const QString id = optionalString(object, "widget_id").value_or(QString()).trimmed();
    const std::optional<ValueMap> config = optionalMap(object, "widget_config");
    // Without an id there is no block, but the event itself is still delivered; the stream client
    // logs a warning for it. The config is read before this check, so a config of the wrong type
    // fails the event even when the id is blank.
    if (id.isEmpty())
        return std::nullopt;
    return AssistantWidgetContentBlock {id, config};
}

// Fills the gaps of "prompt_config" from the event's own fields before the widget model reads it.
// It works on a copy, so the raw data of the event keeps what the server sent.
AssistantContentBlock readQuestionPromptBlock(const ValueMap &object)
{
    ValueMap config = optionalMap(object, "prompt_config").value_or(ValueMap());
    const QString question = optionalString(object, "question_text").value_or(QString());
    const QString promptId = optionalString(object, "prompt_id").value_or(QString());
    // An existing "text" stays; otherwise "display" is used, then the question. With only
    // question_text "How long?", both "text" and "prompt" become "How long?"; with a display of
    // "Pick one" as well, "text" is "Pick one" and "prompt" stays the question.
    if (!config.contains(u"text")) {
        const Value display = config.value(u"display");
        config.insert(QStringLiteral("text"), display.isNull() ? Value(question) : display);
    }
    if (!config.contains(u"prompt") && !question.isEmpty())
        config.insert(QStringLiteral("prompt"), question);
    return AssistantQuestionPromptContentBlock {
        promptId, valueOrThrow(QuestionPromptWidgetModel::fromMap(config))};
}

QString orNull(const std::optional<QString> &text)
{
    return text ? *text : QStringLiteral("null");
}

} // namespace

QString sseEventTypeText(SSEEventType type)
{
    return QStringLiteral("SSEEventType.") + QLatin1String(kTypeNames[size_t(type)]);
}

std::optional<SSEEventType> sseEventTypeFromWire(QStringView wire)
{
    for (const WireType &entry : kWireTypes)
        if (wire == QLatin1String(entry.wire))
            return entry.type;
    return std::nullopt;
}

std::optional<ThinkingType> thinkingTypeFromWire(QStringView wire)
{
    if (wire == u"classification")
        return ThinkingType::classification;
    if (wire == u"prompt_building" || wire == u"promptBuilding")
        return ThinkingType::promptBuilding;
    if (wire == u"model_selection" || wire == u"modelSelection")
        return ThinkingType::modelSelection;
    if (wire == u"agent_step" || wire == u"agentStep")
        return ThinkingType::agentStep;
    if (wire == u"reasoning")
        return ThinkingType::reasoning;
    return std::nullopt;
}

Result<ThinkingContent> ThinkingContent::fromJson(const ValueMap &map)
{
    return guarded([&] {
        return ThinkingContent {optionalString(map, "title"), optionalString(map, "content"),
            optionalString(map, "statusKey")};
    });
}

Result<Plan> Plan::fromJson(const ValueMap &map)
{
    return guarded([&] {
        Plan plan;
        // One bad step fails the whole plan, and with it the event that carries it.
        for (const Value &step : optionalList(map, "steps"))
            plan.steps.append(valueOrThrow(PlanStep::fromJson(elementMap(step, "steps"))));
        (void)optionalString(map, "filename"); // checked, not kept
        return plan;
    });
}

Result<SSEEvent> SSEEvent::fromJson(const ValueMap &object)
{
    return guarded([&] {
        SSEEvent event;
        const QString wire = requiredString(object, "type");
        // The fallback keeps an unknown kind readable instead of failing it, so that the caller
        // can choose to skip it.
        event.type = sseEventTypeFromWire(wire).value_or(SSEEventType::error);
        if (const auto usage = optionalMap(object, "tokenUsage"))
            event.tokenUsage = valueOrThrow(TokenUsage::fromJson(*usage));
        event.thinkingType = readThinkingType(object);
        event.thinkingContent = readThinkingContent(object);
        // A plan that is not a map is ignored, not reported.
        if (const Value &plan = object.value(u"plan"); plan.isMap())
            event.plan = valueOrThrow(Plan::fromJson(plan.toMap()));
        // ConfirmationRequestData reads from the top level of the event, not from a nested object.
        // Without a confirmationId the event keeps its kind but has no request, so a consumer must
        // check the optional.
        if (event.type == SSEEventType::confirmationRequest
            && !object.value(u"confirmationId").isNull())
            event.confirmationRequest = valueOrThrow(ConfirmationRequestData::fromJson(object));
        if (event.type == SSEEventType::assistantWidget)
            event.contentBlock = readWidgetBlock(object);
        else if (event.type == SSEEventType::assistantQuestionPrompt)
            event.contentBlock = readQuestionPromptBlock(object);
        event.message = optionalString(object, "message");
        event.delta = optionalString(object, "delta");
        event.toolCallId = optionalString(object, "tool_call_id");
        event.tool = optionalString(object, "tool");
        event.arguments = optionalMap(object, "arguments");
        // Kept whole because isUnknownKind needs the original "type", and logSummary takes
        // "statusCode" and "stage" from here.
        event.rawSseEventData = object;
        return event;
    });
}

SSEEvent SSEEvent::made(SSEEventType type, std::optional<QString> message, ValueMap raw)
{
    SSEEvent event;
    event.type = type;
    event.message = std::move(message);
    event.rawSseEventData = std::move(raw);
    return event;
}

bool SSEEvent::isUnknownKind() const
{
    if (type != SSEEventType::error)
        return false;
    // The kind alone cannot tell a real "error" from the fallback in fromJson, so the raw text is
    // looked up again: "error" is in the table and gives false, "ping" is not and gives true.
    // Events built with made() and a raw type such as "parse_error" also give true.
    const Value &wire = rawSseEventData.value(u"type");
    return wire.isString() && !sseEventTypeFromWire(wire.toString());
}

QString SSEEvent::toString() const
{
    return QStringLiteral("SSEEvent(type: ") + sseEventTypeText(type)
        + QStringLiteral(", message: ") + orNull(message) + QStringLiteral(", delta: ")
        + orNull(delta) + QStringLiteral(", tool: ") + orNull(tool)
        + QStringLiteral(", toolCallId: ") + orNull(toolCallId) + QStringLiteral(", thinkingType: ")
        + (thinkingType ? enumText(*thinkingType) : QStringLiteral("null"))
        + QStringLiteral(", planSteps: ") + QString::number(plan ? plan->steps.size() : 0) + u')';
}

QString SSEEvent::logSummary() const
{
    QString text = sseEventTypeText(type);
    if (tool)
        text += QStringLiteral(" tool=") + *tool;
    if (toolCallId)
        text += QStringLiteral(" toolCallId=") + *toolCallId;
    if (message)
        text += QStringLiteral(" messageLength=") + QString::number(message->size());
    if (delta)
        text += QStringLiteral(" deltaLength=") + QString::number(delta->size());
    if (thinkingType)
        text += QStringLiteral(" thinkingType=") + enumName(*thinkingType);
    if (plan)
        text += QStringLiteral(" planSteps=") + QString::number(plan->steps.size());
    if (const Value &status = rawSseEventData.value(u"statusCode"); status.isInt())
        text += QStringLiteral(" statusCode=") + QString::number(status.toInt());
    if (const Value &stage = rawSseEventData.value(u"stage"); stage.isString())
        text += QStringLiteral(" stage=") + stage.toString();
    return text;
}

} // namespace velmora
