#pragma once

#include "features/agent/ui/models/agent_message.h"
#include "features/agent_transport/api/sse_event.h"

#include <optional>

namespace velmora {

class Logger;

/// The message texts a turn writes.
inline constexpr const char *kCancelledByUserText = "Streaming request cancelled by user";
inline constexpr const char *kThinkingFallbackText = "🤔 AI is thinking...";

bool isAssistantV2Message(const AgentMessage &message);

/// The plain way of changing the turn's message: without preserveContent the text replaces
/// the content and the streaming content; the tool name and message are set or cleared.
AgentMessage plainMessageUpdate(const AgentMessage &message, const QString &text,
    AgentMessageStatus status, std::optional<QString> toolName = {},
    std::optional<QString> toolMessage = {}, std::optional<bool> isStreaming = {},
    bool preserveContent = false);

/// What one stream event does to the turn's assistant message; none when it changes nothing.
/// Tool instructions are not handled here; the done event takes the attempt's tool results.
/// The log gets kinds, ids and lengths only.
std::optional<AgentMessage> applyStreamEvent(const AgentMessage &message, const SSEEvent &event,
    const QList<AgentToolResultRef> &toolResults, Logger &log);

/// A v2 message that so far holds only text drops it before a tool runs; none when unchanged.
std::optional<AgentMessage> clearProvisionalTextForTool(const AgentMessage &message);

/// The message as the user's cancel leaves it.
AgentMessage cancelledByUser(const AgentMessage &message);

/// Whether the event puts something of the answer on screen (text, a tool call, a thinking
/// step, a plan, a confirmation request or an error), after which a lost session is an
/// ordinary error.
bool eventShowsAnswer(const SSEEvent &event);

} // namespace velmora
