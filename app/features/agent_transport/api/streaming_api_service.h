#pragma once

#include "core/foundation/logger.h"
#include "core/foundation/types/snackbar_type.h"
#include "core/foundation/types/value.h"
#include "features/agent_transport/api/sse_event.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace velmora {

class CancelToken;
class HttpClient;

/// The user's answer to a server confirmation request.
struct ConfirmationResponsePayload
{
    QString confirmationId;
    QString optionId;

    /// {"confirmationId", "optionId"}, in this order.
    ValueMap toJson() const;
};

/// The body of a streaming request: "session_id", "user_input", "stream_protocol", then
/// "context" and "confirmation_response" only when given (never as null).
ValueMap buildStreamingRequestBody(const std::optional<ConfirmationResponsePayload> &confirmation,
    const std::optional<ValueMap> &context, const QString &sessionId, const QString &userInput);

/// Receives one event of a turn, on the turn's thread; the next line is read only after it
/// returns. Returning false ends the turn: nothing more is read or delivered.
using SSEEventHandler = std::function<bool(const SSEEvent &event)>;

/// One user turn as the backend receives it.
struct StreamingChatRequest
{
    QString sessionId;
    QString userInput;
    std::optional<ConfirmationResponsePayload> confirmationResponse;
    std::optional<ValueMap> context;
    /// The turn's own: cancelling it (cancelStream) stops this turn and no other.
    std::shared_ptr<CancelToken> cancelToken;
};

/// The transport of an assistant turn. Every call blocks its caller, so a turn runs on a thread
/// of its own (AssistantTurnThread), never on the shared pool or the interface thread.
class StreamingApiService
{
public:
    virtual ~StreamingApiService() = default;

    /// Posts the turn and hands its events to onEvent one at a time, in order, until a done
    /// event, the end of the reply, or the one error event that reports a failure. Never
    /// throws: every failure is an event.
    virtual void startStreamingChat(
        const StreamingChatRequest &request, const SSEEventHandler &onEvent)
        = 0;
    /// True when the backend answered 200; never throws.
    virtual bool sendToolResult(const ValueMap &result, const QString &sessionId,
        const QString &status, const QString &toolCallId)
        = 0;
    /// Cancels the turn that carries token, when it is not cancelled yet; returns at once.
    virtual void cancelStream(CancelToken &token) = 0;
};

/// What the native client reads of its surroundings at the moment of each call.
struct StreamingApiServices
{
    /// The settings' custom assistant address (customLLMUrl); none or empty for the backend.
    std::function<std::optional<QString>()> customAssistantUrl;
    /// Shows a snackbar in the main window; may be empty.
    std::function<void(const QString &title, const QString &message, SnackbarType type)> snackbar;
    /// Put before the paths when no custom address is set.
    QString pathPrefix = QStringLiteral("/api");
    /// The longest silence of the server while the turn waits for it (600 s).
    std::chrono::milliseconds streamReceiveTimeout {std::chrono::seconds(600)};
};

/// The client over the shared backend HTTP client: the backend gets its bearer token, a custom
/// assistant address of another origin never does. Logs carry status, event kinds, ids, the
/// address without its query and lengths; never a body, a text of the answer or a tool value.
class StreamingApiServiceNative final : public StreamingApiService
{
public:
    static constexpr std::chrono::seconds streamSendTimeout {10};
    static constexpr std::chrono::seconds toolResultTimeout {30};

    StreamingApiServiceNative(std::shared_ptr<HttpClient> client, StreamingApiServices services,
        Logger &logger = getLogger("assistant"));

    void startStreamingChat(
        const StreamingChatRequest &request, const SSEEventHandler &onEvent) override;
    bool sendToolResult(const ValueMap &result, const QString &sessionId, const QString &status,
        const QString &toolCallId) override;
    void cancelStream(CancelToken &token) override;

private:
    /// The address of an endpoint below the assistant base; none when the custom address is
    /// not an absolute http(s) URL.
    std::optional<QString> endpoint(const QString &path) const;

    std::shared_ptr<HttpClient> m_client;
    StreamingApiServices m_services;
    Logger &m_log;
};

/// The reason a user's cancel gives the turn's token.
inline constexpr const char *kUserCancelledStream = "User cancelled stream";

} // namespace velmora
