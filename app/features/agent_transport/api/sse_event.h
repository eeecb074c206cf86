#pragma once

#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "features/agent/ui/models/agent_message.h"

#include <QList>
#include <QString>

#include <optional>

namespace velmora {

/// The kinds of event of the stream protocol "assistant-v2", in declaration order.
enum class SSEEventType {
    assistantMessageStart,
    assistantTextDelta,
    assistantWidget,
    assistantQuestionPrompt,
    assistantMessageDone,
    thinking,
    workflowStart,
    workflowUpdate,
    toolInstruction,
    response,
    done,
    error,
    confirmationRequest,
};

/// "SSEEventType.<value>".
QString sseEventTypeText(SSEEventType type);
/// The kind a wire "type" names; none for a text the protocol does not have.
std::optional<SSEEventType> sseEventTypeFromWire(QStringView wire);
/// The kind a thinking type names on the wire (both spellings); none otherwise.
std::optional<ThinkingType> thinkingTypeFromWire(QStringView wire);

struct ThinkingContent
{
    std::optional<QString> title;
    std::optional<QString> content;
    std::optional<QString> statusKey;

    static Result<ThinkingContent> fromJson(const ValueMap &map);
};

struct Plan
{
    QList<PlanStep> steps;

    static Result<Plan> fromJson(const ValueMap &map);
};

/// One server event. Immutable once read.
struct SSEEvent
{
    SSEEventType type = SSEEventType::error;
    std::optional<QString> message;
    std::optional<QString> delta;
    std::optional<QString> toolCallId;
    std::optional<QString> tool;
    std::optional<ValueMap> arguments;
    ValueMap rawSseEventData;
    std::optional<AssistantContentBlock> contentBlock;
    std::optional<TokenUsage> tokenUsage;
    std::optional<ThinkingType> thinkingType;
    std::optional<ThinkingContent> thinkingContent;
    std::optional<Plan> plan;
    std::optional<ConfirmationRequestData> confirmationRequest;

    /// Reads the object of one data line: missing optional keys are tolerated, a present key of
    /// the wrong type fails the whole event (the message names the key, never its value). An
    /// unknown "type" reads as an error event; the stream reader skips those (see isUnknownKind).
    static Result<SSEEvent> fromJson(const ValueMap &object);
    /// An event the application makes itself: only type, message and raw data are set.
    static SSEEvent made(SSEEventType type, std::optional<QString> message, ValueMap raw);

    /// True for an error event read from a "type" the protocol does not have.
    bool isUnknownKind() const;

    /// "SSEEvent(type: …, message: …, delta: …, tool: …, toolCallId: …, thinkingType: …,
    /// planSteps: <n>)". Holds texts of the answer: never for logs.
    QString toString() const;
    /// What a log line may say of the event: its kind, tool name and ids, and the length of its
    /// texts; never a text itself.
    QString logSummary() const;
};

} // namespace velmora
