#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace velmora {

enum class AgentMessageType { user, assistant, system, tool, error, elicitation };
enum class AgentMessageStatus {
    sending,
    sent,
    processing,
    streaming,
    toolProgress,
    pendingApproval,
    completed,
    failed,
    cancelled
};
enum class ToolCallApprovalStatus { pending, approved, rejected };
enum class ConfirmationRequestStatus { pending, submitting, answered, failed, expired };
enum class PlanStepStatus { pending, inProgress, completed };
enum class ThinkingType { classification, promptBuilding, modelSelection, agentStep, reasoning };

/// The stored value names of each enumeration, in declaration order.
template<typename E> struct AgentEnumNames;

template<> struct AgentEnumNames<AgentMessageType>
{
    static constexpr const char *type = "AgentMessageType";
    static constexpr std::array<const char *, 6> names {
        "user", "assistant", "system", "tool", "error", "elicitation"};
};
template<> struct AgentEnumNames<AgentMessageStatus>
{
    static constexpr const char *type = "AgentMessageStatus";
    static constexpr std::array<const char *, 9> names {"sending", "sent", "processing",
        "streaming", "toolProgress", "pendingApproval", "completed", "failed", "cancelled"};
};
template<> struct AgentEnumNames<ToolCallApprovalStatus>
{
    static constexpr const char *type = "ToolCallApprovalStatus";
    static constexpr std::array<const char *, 3> names {"pending", "approved", "rejected"};
};
template<> struct AgentEnumNames<ConfirmationRequestStatus>
{
    static constexpr const char *type = "ConfirmationRequestStatus";
    static constexpr std::array<const char *, 5> names {
        "pending", "submitting", "answered", "failed", "expired"};
};
template<> struct AgentEnumNames<PlanStepStatus>
{
    static constexpr const char *type = "PlanStepStatus";
    static constexpr std::array<const char *, 3> names {"pending", "inProgress", "completed"};
};
template<> struct AgentEnumNames<ThinkingType>
{
    static constexpr const char *type = "ThinkingType";
    static constexpr std::array<const char *, 5> names {
        "classification", "promptBuilding", "modelSelection", "agentStep", "reasoning"};
};

/// The bare value name, as stored and sent ("completed").
template<typename E> QString enumName(E value)
{
    return QString::fromLatin1(AgentEnumNames<E>::names[static_cast<size_t>(value)]);
}

/// The text form shown to people: "AgentMessageStatus.completed".
template<typename E> QString enumText(E value)
{
    return QString::fromLatin1(AgentEnumNames<E>::type) + QLatin1Char('.') + enumName(value);
}

/// The value whose name equals the text exactly, or nothing.
template<typename E> std::optional<E> enumFromName(QStringView text)
{
    const auto &names = AgentEnumNames<E>::names;
    for (size_t i = 0; i < names.size(); ++i)
        if (text == QLatin1String(names[i]))
            return static_cast<E>(i);
    return std::nullopt;
}

} // namespace velmora
