#pragma once

#include "core/foundation/logger.h"
#include "core/foundation/types/date_time.h"
#include "core/foundation/types/result.h"
#include "features/agent_transport/api/streaming_api_service.h"
#include "features/agent_transport/mcp/mcp.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace velmora {

class CancelToken;
class McpApiService;
struct AgentConversation;

/// The backend session bound to a conversation.
struct ConversationSessionBinding
{
    QString sessionId;
    bool hydrated = false; // true only when this call hydrated the session
    DateTime boundAt;
};

/// One user turn of one conversation: its own cancel token, the session it streams on once
/// bound (its tool results go there), and the chat's tool overrides. Thread-safe.
class AssistantTurn
{
public:
    explicit AssistantTurn(QString conversationId, ToolOverrides toolOverrides = {});

    const QString &conversationId() const { return m_conversationId; }
    const std::shared_ptr<CancelToken> &cancelToken() const { return m_cancelToken; }
    const ToolOverrides &toolOverrides() const { return m_toolOverrides; }
    /// The session the turn streams on; none until it is bound.
    std::optional<QString> sessionId() const;
    void setSessionId(const QString &sessionId);
    /// The assistant message the turn fills (a recovery's new one once it is made).
    std::optional<QString> messageId() const;
    void setMessageId(const QString &messageId);

private:
    QString m_conversationId;
    std::shared_ptr<CancelToken> m_cancelToken;
    ToolOverrides m_toolOverrides;
    mutable std::mutex m_mutex;
    std::optional<QString> m_sessionId;
    std::optional<QString> m_messageId;
};

/// Runs one turn's blocking work on a thread of its own, never on the shared pool: the stream
/// blocks for the whole turn and may wait on the user. The destructor cancels the turn and
/// waits for the work, so the work must not wait on the destroying thread.
class AssistantTurnThread
{
public:
    AssistantTurnThread(std::shared_ptr<AssistantTurn> turn, std::function<void()> work);
    ~AssistantTurnThread();
    AssistantTurnThread(const AssistantTurnThread &) = delete;
    AssistantTurnThread &operator=(const AssistantTurnThread &) = delete;

    void join();

private:
    std::shared_ptr<AssistantTurn> m_turn;
    std::thread m_thread;
};

/// Whether a failure's text says the backend lost the session: "session" together with
/// "expired", "missing", "not found" or "invalid", in any letter case.
bool shouldRecoverSessionFromError(const QString &failureText);
/// The "reason" of an error event when the backend gave no answer at all (no network, no
/// host): the chat says so in the user's words.
inline constexpr auto kUnreachableReason = "unreachable";
/// An error event with raw "statusCode" 404, 409 or 410, or whose message passes the text rule.
bool shouldRecoverSessionFromEvent(const SSEEvent &event);

/// What the session service reads besides the backend; each blocks and runs on the turn's
/// thread.
struct MCPServiceServices
{
    std::shared_ptr<McpApiService> api;
    std::shared_ptr<StreamingApiService> streaming;
    /// The integrations holding data ("garmin", "oura", …).
    std::function<Result<QStringList>()> integrations;
    /// The user's sport types per integration, sorted.
    std::function<Result<ValueMap>()> sportTypes;
};

/// Binds each conversation to a backend session of its own (a map from conversation id to
/// binding), sends a turn on it and runs its tools. Calls block; thread-safe, so two chats'
/// turns may run at once.
class MCPService
{
public:
    MCPService(std::shared_ptr<MCP> mcp, MCPServiceServices services,
        Logger &logger = getLogger("assistant"));

    const std::shared_ptr<MCP> &mcp() const { return m_mcp; }

    /// Reuses the conversation's session while its revision has not gone below the bound one,
    /// starts one for an empty conversation, and hydrates one from the transcript otherwise
    /// (always with forceHydrate). Fails with "Failed to start MCP session: …" or "Failed to
    /// hydrate MCP session: …"; a failure leaves the binding as it was.
    Result<ConversationSessionBinding> ensureConversationSession(
        const AgentConversation &conversation, bool forceHydrate = false);
    /// Starts a fresh session that belongs to no conversation; the conversation named (if any)
    /// loses its binding, so its next turn hydrates (or, when empty, starts) a session.
    Result<ConversationSessionBinding> startNewSession(
        const std::optional<QString> &conversationId = std::nullopt);
    /// Forgets the conversation's session.
    void invalidateSession(const QString &conversationId);
    /// The conversation's bound session, if any.
    std::optional<QString> boundSessionId(const QString &conversationId) const;

    /// Binds the conversation, composes the turn's text and streams it on the turn's session:
    /// every event goes to onEvent, in order. Never throws; a failure before the stream is
    /// one error event (raw "source": "mcp_service_exception") and no stream request.
    void processMessageWithStreaming(AssistantTurn &turn, const QString &message,
        const std::optional<ConfirmationResponsePayload> &confirmation,
        const std::optional<ValueMap> &context, const AgentConversation &conversation,
        const SSEEventHandler &onEvent);
    /// Stops that turn's stream (and no other).
    void cancelCurrentStreamingRequest(AssistantTurn &turn);

    /// Runs the tool through the registry with the turn's overrides and posts the result to the
    /// session the turn streams on; with none, runs and posts nothing. With a time limit an
    /// overrun is the result "Tool <name> timed out after <seconds> s" and a late answer is
    /// dropped.
    ToolExecutionResult executeApprovedTool(const AssistantTurn &turn, const ValueMap &arguments,
        const QString &toolCallId, const QString &toolName,
        std::optional<std::chrono::milliseconds> timeLimit = std::nullopt,
        std::shared_ptr<const ToolCallGate> gate = {});
    /// Posts the user's rejection of a call to the turn's session.
    void sendToolRejection(const AssistantTurn &turn, const QString &toolCallId,
        const std::optional<QString> &userInstructions = std::nullopt);

    /// The text sent for a user message: the message alone without integrations and sport
    /// types, else "<user_query>…</user_query>" followed by " integrations: …" and
    /// " sport_types: {key: [a, b], …}" for those present.
    static QString composeUserText(
        const QString &message, const QStringList &integrations, const ValueMap &sportTypes);

private:
    struct Bound
    {
        QString sessionId;
        int64_t revision = 0;
    };
    ConversationSessionBinding bind(
        const QString &conversationId, int64_t revision, const QString &sessionId, bool hydrated);

    std::shared_ptr<MCP> m_mcp;
    MCPServiceServices m_services;
    Logger &m_log;
    mutable std::mutex m_mutex;
    std::map<QString, Bound> m_bindings;
};

} // namespace velmora
