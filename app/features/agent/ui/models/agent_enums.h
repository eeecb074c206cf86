/*
 * Defines the kinds and states used for agent messages, tool calls, confirmation requests, plan
 * steps and thinking steps, and gives each enumerator a text name for storing it and reading it
 * back. Names belong to enumerators by position, so adding, removing or moving an enumerator needs
 * the same change in its name list.
 */
#pragma once

#include "core/foundation/utils/enum_parsing.h"

namespace velmora {

enum class AgentMessageType { user, assistant, system, tool, error, elicitation };
// sent, completed, failed and cancelled are the settled states;
// AgentMessage::needsInterruptionMarker takes the others for a turn cut short.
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

// The stored value names of each enumeration, in declaration order (enumName, enumText and
// enumFromExactName read them).
VELMORA_ENUM_NAMES(AgentMessageType, "user", "assistant", "system", "tool", "error", "elicitation")
VELMORA_ENUM_NAMES(AgentMessageStatus, "sending", "sent", "processing", "streaming", "toolProgress",
    "pendingApproval", "completed", "failed", "cancelled")
VELMORA_ENUM_NAMES(ToolCallApprovalStatus, "pending", "approved", "rejected")
VELMORA_ENUM_NAMES(
    ConfirmationRequestStatus, "pending", "submitting", "answered", "failed", "expired")
VELMORA_ENUM_NAMES(PlanStepStatus, "pending", "inProgress", "completed")
VELMORA_ENUM_NAMES(
    ThinkingType, "classification", "promptBuilding", "modelSelection", "agentStep", "reasoning")

} // namespace velmora
