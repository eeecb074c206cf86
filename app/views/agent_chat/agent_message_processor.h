#pragma once

#include "core/foundation/logger.h"
#include "features/agent/ui/models/agent_message.h"
#include "features/agent_transport/api/streaming_api_service.h"
#include "features/agent_transport/mcp/mcp.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace velmora {

class AgentChatStateNotifier;
class AssistantTurnThread;
class MCPService;
class ToolApprovalManager;
class ToolDecision;
struct SSEEvent;

/// Runs the user turns of one chat: the stream is read and the tools run on the turn's own
/// thread; every change to the conversation is made here, on the interface thread, which
/// never waits for the turn. One turn at a time; a turn's changes go to the conversation and
/// message it began with, current or not. Interface thread only.
class AgentMessageProcessor : public QObject
{
    Q_OBJECT
public:
    using TimeLimit = std::function<std::chrono::milliseconds(const QString &toolName)>;

    AgentMessageProcessor(AgentChatStateNotifier *notifier, std::shared_ptr<MCPService> mcp,
        QObject *parent = nullptr, Logger &log = getLogger("assistant"));
    /// Cancels a running turn; its thread ends on its own.
    ~AgentMessageProcessor() override;

    void setToolApprovalManager(ToolApprovalManager *manager) { m_approvals = manager; }
    /// This chat's own tool handlers, for the calls of its later turns only.
    void setToolOverrides(ToolOverrides overrides) { m_overrides = std::move(overrides); }
    void clearToolOverrides() { m_overrides.clear(); }
    const ToolOverrides &toolOverrides() const { return m_overrides; }
    void setToolTimeLimit(TimeLimit limit) { m_timeLimit = std::move(limit); }
    /// Whether a user is signed in; read when a turn starts. None: taken as signed in.
    void setSignedIn(std::function<bool()> isSignedIn) { m_isSignedIn = std::move(isSignedIn); }

    /// Starts a turn; onDone(true) once it ended without an error. A send while a turn runs is
    /// refused: false, onDone is not called.
    bool sendMessageWithStreaming(const QString &backendMessage, const QString &displayText,
        const QList<AgentAttachmentRef> &attachments = {},
        std::optional<ConfirmationResponsePayload> confirmation = {},
        std::function<void(bool)> onDone = {});
    /// Stops the running turn at once; its waiting tool calls are rejected, so none runs.
    void cancelCurrentStreamingRequest();
    /// Answers a confirmation request with a turn carrying the chosen option.
    void handleConfirmationOptionSelected(const ConfirmationRequestData &request,
        const QString &messageId, const ConfirmationOption &option,
        std::function<void()> onDone = {});

    bool isTurnRunning() const { return m_active != nullptr; }
    /// Turn threads of cancelled or finished turns that have not ended yet (of every chat).
    static int turnsStillEnding();
    /// The text sent for a message with attachments: the text, then the attached-context block.
    static QString composeBackendMessage(
        const QString &text, const QList<AgentAttachmentRef> &attachments);

    struct Run;
    class Poster;

    /// The processor whose turn runs in that conversation, in any chat state; none when idle.
    static AgentMessageProcessor *runningIn(const QString &conversationId);

private:
    friend class TurnWork;

    void releaseConversation(const std::shared_ptr<Run> &run);

    void updateTurnMessage(const std::shared_ptr<Run> &run,
        const std::function<std::optional<AgentMessage>(const AgentMessage &)> &change);
    void applyEvent(const std::shared_ptr<Run> &run, const SSEEvent &event);
    void beginToolCall(const std::shared_ptr<Run> &run, const SSEEvent &event,
        const std::shared_ptr<ToolDecision> &decision);
    void removePendingCall(const std::shared_ptr<Run> &run, const QString &toolCallId);
    void showToolRunning(const std::shared_ptr<Run> &run, const QString &toolName,
        const std::optional<QString> &toolMessage, bool approved);
    void addToolResult(const std::shared_ptr<Run> &run, AgentToolResult result);
    void removeAssistantMessage(const std::shared_ptr<Run> &run);
    void beginRetry(const std::shared_ptr<Run> &run, const QString &sessionId, DateTime boundAt);
    void reportStreamingError(const std::shared_ptr<Run> &run, const Failure &failure);
    /// What the chat says in place of a technical failure: an account is needed, or the
    /// service cannot be reached; none when neither is the cause.
    std::optional<QString> plainReason(const std::shared_ptr<Run> &run, bool unreachable) const;
    void finishTurn(const std::shared_ptr<Run> &run);
    /// The turn's message after change, without storing it; none when it is gone or stopped.
    std::optional<AgentMessage> turnMessageAfter(const std::shared_ptr<Run> &run,
        const std::function<std::optional<AgentMessage>(const AgentMessage &)> &change) const;
    /// Ends the active turn in one state change.
    void endTurn(const std::shared_ptr<Run> &run, const std::optional<AgentMessage> &finalMessage);
    void createAssistantMessage(const std::shared_ptr<Run> &run);

    AgentChatStateNotifier *m_notifier;
    QPointer<AgentChatStateNotifier> m_notifierGuard; // the notifier may go first at shutdown
    std::shared_ptr<MCPService> m_mcp;
    ToolApprovalManager *m_approvals = nullptr;
    ToolOverrides m_overrides;
    TimeLimit m_timeLimit;
    Logger &m_log;
    std::shared_ptr<Poster> m_poster;
    std::shared_ptr<Run> m_active;
    std::unique_ptr<AssistantTurnThread> m_thread;
    std::function<bool()> m_isSignedIn;
};

} // namespace velmora
