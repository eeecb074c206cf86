#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/duration.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "features/agent/attachments/models/agent_attachment.h"
#include "features/agent/ui/models/agent_enums.h"
#include "features/agent/ui/models/question_prompt_model.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <variant>

class QObject;

namespace velmora {

// Records that compare by identity are held through shared pointers to constant values: a list
// of them is equal to another only when it holds the same objects.

/// What the backend is told of a call the user rejected; a result whose error begins so is a
/// rejected call's.
inline constexpr char kToolRejectedByUser[] = "Tool call rejected by user";

struct AgentToolResult
{
    QString toolName;
    bool success = false;
    Value result; // null: none
    std::optional<QString> error;
    DateTime timestamp;
    std::optional<ValueMap> metadata;
    std::optional<QString> messageToUser;
    std::optional<ValueMap> arguments;
    std::optional<QString> toolCallId;

    ValueMap toJson() const;
    static Result<AgentToolResult> fromJson(const ValueMap &map);
};
using AgentToolResultRef = std::shared_ptr<const AgentToolResult>;

struct PendingToolCall
{
    QString id;
    QString toolName;
    ValueMap arguments;
    ToolCallApprovalStatus status = ToolCallApprovalStatus::pending;
    DateTime timestamp;
    std::optional<QString> description;
    std::optional<ValueMap> metadata;
    std::optional<QString> toolCallId;

    PendingToolCall withStatus(ToolCallApprovalStatus newStatus) const;
    ValueMap toJson() const;
    static Result<PendingToolCall> fromJson(const ValueMap &map);
};
using PendingToolCallRef = std::shared_ptr<const PendingToolCall>;

struct ConfirmationOption
{
    QString id;
    QString label;
    std::optional<QString> description;

    ValueMap toJson() const;
    static Result<ConfirmationOption> fromJson(const ValueMap &map);
    bool operator==(const ConfirmationOption &) const = default;
};

struct ConfirmationRequestData
{
    QString confirmationId;
    std::optional<QString> confirmationPurpose;
    QString confirmationPrompt;
    QList<ConfirmationOption> confirmationOptions;
    std::optional<QString> selectedOptionId;
    ConfirmationRequestStatus status = ConfirmationRequestStatus::pending;

    ConfirmationRequestData withSubmitting(const QString &optionId) const;
    ConfirmationRequestData withAnswered(const QString &optionId) const;
    ConfirmationRequestData withFailure(const QString &optionId) const;
    ConfirmationRequestData expire() const;

    ValueMap toJson() const;
    /// Also reads a whole "confirmation_request" event.
    static Result<ConfirmationRequestData> fromJson(const ValueMap &map);
    bool operator==(const ConfirmationRequestData &) const = default;
};

struct ThinkingStep
{
    ThinkingType type = ThinkingType::reasoning;
    QString title;
    std::optional<QString> content;
    DateTime timestamp;
    std::optional<QString> statusKey;

    ThinkingStep copyWith(const QString &newTitle, std::optional<QString> newContent = {},
        std::optional<QString> newStatusKey = {}) const;
    /// The part of the key before its first "." when that "." is not the first character.
    std::optional<QString> statusKeyGroup() const;
    bool isHeartbeat() const;

    ValueMap toJson() const;
    static Result<ThinkingStep> fromJson(const ValueMap &map);
};
using ThinkingStepRef = std::shared_ptr<const ThinkingStep>;

struct PlanStep
{
    QString id;
    QString title;
    PlanStepStatus status = PlanStepStatus::pending;

    PlanStep withStatus(PlanStepStatus newStatus) const { return {id, title, newStatus}; }
    ValueMap toJson() const;
    /// Also reads the steps of a plan event, which spell the middle status "in_progress".
    static Result<PlanStep> fromJson(const ValueMap &map);
    bool operator==(const PlanStep &) const = default;
};

/// Input, output and total token counts; the session's and the current request's.
struct TokenCounts
{
    int64_t input = 0;
    int64_t output = 0;
    int64_t total = 0;

    ValueMap toJson() const;
    static Result<TokenCounts> fromJson(const ValueMap &map);
};
using TokenUsageSession = TokenCounts;
using TokenUsageRequest = TokenCounts;

struct TokenUsage
{
    TokenUsageSession session;
    TokenUsageRequest currentRequest;
    int64_t maxContextTokens = 0;
    double percentageUsed = 0;
    int64_t remainingTokens = 0;

    ValueMap toJson() const;
    /// Also reads an event's "tokenUsage" object.
    static Result<TokenUsage> fromJson(const ValueMap &map);
};
using TokenUsageRef = std::shared_ptr<const TokenUsage>;

struct AgentElicitationInput
{
    QString name;
    QString label;
    QString type;
    std::optional<QString> placeholder;
    bool required = false;
    std::optional<QStringList> options;
    std::optional<QString> defaultValue;

    ValueMap toJson() const;
    static Result<AgentElicitationInput> fromJson(const ValueMap &map);
};

struct AgentElicitationData
{
    QString elicitationId;
    QString prompt;
    QList<AgentElicitationInput> inputs;
    std::optional<QString> title;
    std::optional<int64_t> timeout;
    std::optional<ValueMap> userResponse;
    bool isCompleted = false;
    bool isCancelled = false;

    ValueMap toJson() const;
    static Result<AgentElicitationData> fromJson(const ValueMap &map);
};
using AgentElicitationDataRef = std::shared_ptr<const AgentElicitationData>;

/// A widget shown in a message; held in memory only, never stored.
struct AgentRenderedWidget
{
    QString widgetId;
    ValueMap velmoraWidget;
    std::shared_ptr<QObject> widget; // the built view
    DateTime createdAt;
};
using AgentRenderedWidgetRef = std::shared_ptr<const AgentRenderedWidget>;

struct AssistantTextContentBlock
{
    QString text;
    bool operator==(const AssistantTextContentBlock &) const = default;
};

struct AssistantWidgetContentBlock
{
    QString widgetId;
    std::optional<ValueMap> widgetConfig;
    bool operator==(const AssistantWidgetContentBlock &other) const;
};

struct AssistantQuestionPromptContentBlock
{
    QString promptId;
    QuestionPromptWidgetModel model;
    bool operator==(const AssistantQuestionPromptContentBlock &) const = default;
};

/// Structured assistant output, in stream order.
using AssistantContentBlock = std::variant<AssistantTextContentBlock, AssistantWidgetContentBlock,
    AssistantQuestionPromptContentBlock>;

/// "text", "widget" or "question_prompt".
QString contentBlockType(const AssistantContentBlock &block);
ValueMap contentBlockToJson(const AssistantContentBlock &block);
/// Fails with "Unknown AssistantContentBlock type: <type>" for any other type.
Result<AssistantContentBlock> contentBlockFromJson(const ValueMap &map);

/// A field of AgentMessage::copyWith that can also be cleared: nothing keeps the field, an empty
/// inner value clears it, a value replaces it.
template<typename T> using Clearable = std::optional<std::optional<T>>;
template<typename T> Clearable<T> cleared()
{
    return Clearable<T>(std::in_place);
}

struct AgentMessage;

struct AgentMessageChanges
{
    std::optional<QString> content = {};
    std::optional<AgentMessageStatus> status = {};
    std::optional<QList<AgentToolResultRef>> toolResults = {};
    std::optional<QList<AgentRenderedWidgetRef>> renderedWidgets = {};
    std::optional<QList<AssistantContentBlock>> assistantContentBlocks = {};
    std::optional<QList<PendingToolCallRef>> pendingToolCalls = {};
    std::optional<bool> isStreaming = {};
    std::optional<QList<AgentAttachmentRef>> attachments = {};
    std::optional<QList<ThinkingStepRef>> thinkingSteps = {};
    std::optional<QList<PlanStep>> planSteps = {};
    Clearable<ValueMap> metadata = {};
    Clearable<QString> currentToolName = {};
    Clearable<int64_t> currentToolIndex = {};
    Clearable<int64_t> totalTools = {};
    Clearable<double> progressPercentage = {};
    Clearable<QString> streamingContent = {};
    Clearable<TokenUsageRef> tokenUsage = {};
    Clearable<QString> currentToolMessage = {};
    Clearable<ConfirmationRequestData> confirmationRequest = {};
};

/// The text a turn left unfinished gets.
inline constexpr const char *kInterruptionText
    = "This turn was interrupted before completion. Retry to continue.";

struct AgentMessage
{
    QString id;
    AgentMessageType type = AgentMessageType::user;
    QString content;
    AgentMessageStatus status = AgentMessageStatus::sent;
    DateTime timestamp;
    QList<AgentToolResultRef> toolResults;
    QList<AgentRenderedWidgetRef> renderedWidgets;
    QList<AssistantContentBlock> assistantContentBlocks;
    QList<PendingToolCallRef> pendingToolCalls;
    std::optional<Duration> processingTime; // whole milliseconds
    std::optional<ValueMap> metadata;
    std::optional<QString> currentToolName;
    std::optional<int64_t> currentToolIndex;
    std::optional<int64_t> totalTools;
    std::optional<double> progressPercentage;
    AgentElicitationDataRef elicitationData;
    std::optional<QString> streamingContent;
    bool isStreaming = false;
    QList<AgentAttachmentRef> attachments;
    TokenUsageRef tokenUsage;
    QList<ThinkingStepRef> thinkingSteps;
    std::optional<QString> currentToolMessage;
    QList<PlanStep> planSteps;
    std::optional<ConfirmationRequestData> confirmationRequest;

    static AgentMessage user(const QString &content);
    static AgentMessage assistant();
    static AgentMessage error(const QString &content, std::optional<ValueMap> metadata = {});

    /// id, type, timestamp, processing time and elicitation data never change.
    AgentMessage copyWith(const AgentMessageChanges &changes) const;

    /// A confirmation request that is neither answered nor expired.
    bool hasPendingConfirmation() const;
    bool needsInterruptionMarker() const;
    /// The message as a turn that stopped with the application: cancelled, its waiting tool
    /// calls rejected, its confirmation expired. Unchanged when it needs no marker.
    AgentMessage markInterrupted() const;

    // The transcript that rebuilds a lost backend session.
    std::optional<QString> hydrationToolName() const;
    std::optional<QString> hydrationToolCallId() const;
    ValueMap toHydrationJson() const;
    ValueList toHydrationTranscriptEntries() const;

    ValueMap toJson() const;
    static Result<AgentMessage> fromJson(const ValueMap &map);

    bool operator==(const AgentMessage &other) const;
};

/// Ids of messages and widgets: "<prefix>_<milliseconds>_<counter>_<random 0..9998>".
class AgentIdGenerator
{
public:
    static QString generate(const QString &prefix);
    static QString userId() { return generate(QStringLiteral("user")); }
    static QString assistantId() { return generate(QStringLiteral("assistant")); }
    static QString errorId() { return generate(QStringLiteral("error")); }
    static QString widgetId() { return generate(QStringLiteral("widget")); }
};

} // namespace velmora
