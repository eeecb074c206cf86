/*
 * Runs one assistant turn over HTTP and reports its outcome as a series of events, and posts tool
 * results on a separate endpoint. startStreamingChat resolves the address, sends the request and
 * blocks while the client hands it the reply line by line; readLine turns a line into an event or
 * skips it, and the listener's answer decides whether reading goes on. Once the stream returns, a
 * transport failure or a status other than 200 becomes one final error event, unless the listener
 * has already stopped the turn. cancelStream acts only through the token that the running turn
 * shares, and the reason it sets there is how the turn recognises a cancel by the user.
 */
#include "features/agent_transport/api/streaming_api_service.h"

#include "core/foundation/http/cancel_token.h"
#include "core/foundation/http/http_client.h"
#include "core/foundation/l10n/texts/assistant_chat_texts.h"
#include "core/foundation/l10n/texts/notice_texts.h"
#include "core/foundation/types/json.h"

#include <QUrl>

namespace velmora {
namespace {

// In the interface's language when the error is made.
QString notAvailable()
{
    return tx(l10n::achStreamUnavailable);
}

// Header name to the list of its values, in arrival order.
ValueMap headerLists(const HttpHeaders &headers)
{
    ValueMap map;
    for (const auto &[name, value] : headers) {
        const QString key = QString::fromUtf8(name);
        // The first value of a name finds a fresh entry that is not a list yet and makes it one;
        // later values of that name are appended. Two "Set-Cookie" headers thus give one key with
        // a list of two texts.
        Value &list = map[key];
        if (!list.isList())
            list = Value(ValueList {});
        list.asList().push_back(QString::fromUtf8(value));
    }
    return map;
}

// An address for the logs: no query, no user information.
QString loggableUrl(const QString &url)
{
    return QUrl(url)
        .adjusted(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment)
        .toString();
}

Value orNullStreaming(const QString &text)
{
    // Only a null string becomes a null value; an empty one that is not null stays an empty text.
    return text.isNull() ? Value() : Value(text);
}

// The text form of a failure, as the message rules read it.
QString failureText(const HttpError &error)
{
    return error.toString();
}

// Picks the user's message by case-sensitive search in the failure text, and the first match wins:
// a text with both "404" and "timeout" gives the unavailable message. "Invalid assistant URL"
// matches neither and ends as the general connection failure.
QString failureMessage(const QString &text)
{
    if (text.contains(u"404") || text.contains(u"Not Found"))
        return notAvailable();
    if (text.contains(u"timeout"))
        return tx(l10n::achTimedOut);
    return tx(l10n::achConnectionFailed);
}

// The user sees only the derived message; the failure text itself travels in the raw data under
// "exception".
SSEEvent transportError(const QString &exception, const QString &url)
{
    return SSEEvent::made(SSEEventType::error, failureMessage(exception),
        ValueMap {{QStringLiteral("type"), "transport_error"},
            {QStringLiteral("stage"), "request_exception"},
            {QStringLiteral("exception"), exception}, {QStringLiteral("requestUrl"), url}});
}

// What one line of the stream is.
enum class LineKind { skipped, event, unreadable };

// For a skipped line the event is just the default one and must not be delivered. The payload is
// kept so that a parse failure can be logged by its length.
struct ReadLine
{
    LineKind kind = LineKind::skipped;
    SSEEvent event;
    QString payload;
};

// Treats each data line as one complete JSON object; nothing is carried over from line to line.
// Blank lines, comments that start with a colon and fields other than data are skipped.
ReadLine readLine(const QString &line)
{
    static const QString prefix = QStringLiteral("data: ");
    ReadLine read;
    if (line.trimmed().isEmpty() || line.startsWith(u':') || !line.startsWith(prefix))
        return read;
    read.payload = line.sliced(prefix.size());
    // "[DONE]" is not JSON and would otherwise be reported as a parse error. It is merely skipped:
    // the turn ends with a done event or with the end of the reply.
    if (read.payload.trimmed().isEmpty() || read.payload == u"[DONE]")
        return read;
    const Result<Value> json = parseJson(read.payload);
    QString failure;
    if (json.isFailure())
        failure = QStringLiteral("FormatException: ") + json.error().message;
    else if (!json.value().isMap())
        failure = QStringLiteral("FormatException: the event is not a JSON object");
    else if (Result<SSEEvent> event = SSEEvent::fromJson(json.value().toMap()); event.isFailure())
        failure = QStringLiteral("FormatException: ") + event.error().message;
    else
        read.event = std::move(event).value();
    // Each failure text above begins with "FormatException: ", so an empty string reliably means
    // that the event was read.
    if (!failure.isEmpty()) {
        read.kind = LineKind::unreadable;
        // The raw data holds the full payload for the listener, so this event's data does not
        // belong in a log line.
        read.event = SSEEvent::made(SSEEventType::error, tx(l10n::achEventParseFailed).arg(failure),
            ValueMap {{QStringLiteral("type"), "parse_error"},
                {QStringLiteral("rawJsonData"), read.payload},
                {QStringLiteral("parseError"), failure}});
        return read;
    }
    read.kind = LineKind::event;
    return read;
}

} // namespace

ValueMap ConfirmationResponsePayload::toJson() const
{
    return ValueMap {
        {QStringLiteral("confirmationId"), confirmationId}, {QStringLiteral("optionId"), optionId}};
}

ValueMap buildStreamingRequestBody(const std::optional<ConfirmationResponsePayload> &confirmation,
    const std::optional<ValueMap> &context, const QString &sessionId, const QString &userInput)
{
    ValueMap body {{QStringLiteral("session_id"), sessionId},
        {QStringLiteral("user_input"), userInput},
        {QStringLiteral("stream_protocol"), "assistant-v2"}};
    if (context)
        body.insert(QStringLiteral("context"), *context);
    if (confirmation)
        body.insert(QStringLiteral("confirmation_response"), confirmation->toJson());
    return body;
}

// The services are called on the thread that makes the request, so the snackbar callback has to
// cope with a turn's own thread. The logger is held by reference and must outlive this object.
StreamingApiServiceNative::StreamingApiServiceNative(
    std::shared_ptr<HttpClient> client, StreamingApiServices services, Logger &logger)
    : m_client(std::move(client)), m_services(std::move(services)), m_log(logger)
{
}

std::optional<QString> StreamingApiServiceNative::endpoint(const QString &path) const
{
    // Asked again for each request, so a changed setting applies from the next call on. An unset
    // callback, no value and blank text all lead to the backend prefix.
    QString custom = m_services.customAssistantUrl
        ? m_services.customAssistantUrl().value_or(QString())
        : QString();
    custom = custom.trimmed();
    if (custom.isEmpty())
        return m_services.pathPrefix + path;
    // Only an absolute web address: a bare text would resolve against the backend.
    const QUrl url(custom);
    // QUrl gives the scheme in lower case, so "HTTPS" passes as well. A rejected address gives
    // none instead of falling back to the backend, and both callers report that as a failure.
    if (!url.isValid() || url.host().isEmpty()
        || (url.scheme() != u"http" && url.scheme() != u"https"))
        return std::nullopt;
    // The paths begin with a slash, so those at the end of the base are removed: a base ending in
    // "/v1//" gives "/v1/agentic/chat/stream".
    while (custom.endsWith(u'/'))
        custom.chop(1);
    return custom + path;
}

void StreamingApiServiceNative::startStreamingChat(
    const StreamingChatRequest &turn, const SSEEventHandler &onEvent)
{
    // A turn without a token gets one of its own, so the cancel check after the stream can use it
    // without testing for null.
    const auto cancelToken = turn.cancelToken ? turn.cancelToken : std::make_shared<CancelToken>();
    const std::optional<QString> url = endpoint(QStringLiteral("/agentic/chat/stream"));
    if (!url) {
        m_log.error(QStringLiteral("Error in SSE stream"),
            QStringLiteral("the custom assistant address is not an http(s) URL"));
        onEvent(transportError(QStringLiteral("Invalid assistant URL"), QString()));
        return;
    }
    const QString logUrl = loggableUrl(*url);

    HttpRequest request;
    request.method = "POST";
    request.url = *url;
    request.body = toJsonBytes(buildStreamingRequestBody(
        turn.confirmationResponse, turn.context, turn.sessionId, turn.userInput));
    request.setHeader("Content-Type", "application/json");
    request.setHeader("Accept", "text/event-stream");
    request.setHeader("Cache-Control", "no-cache");
    request.sendTimeout = streamSendTimeout;
    request.receiveTimeout = m_services.streamReceiveTimeout;
    request.cancelToken = cancelToken;
    m_log.debug(QStringLiteral("Starting SSE stream: ") + logUrl + QStringLiteral(", session ")
        + turn.sessionId + QStringLiteral(", body ") + QString::number(request.body.size())
        + QStringLiteral(" bytes"));

    // Tells a stop by the listener from other ends of the stream. The lambda captures this and
    // onEvent by reference, which holds because stream() blocks until reading is over.
    bool listenerStopped = false;
    // Returning true asks for the next line, false ends the reading.
    const LineHandler onLine = [&](const QString &line) {
        ReadLine read = readLine(line);
        if (read.kind == LineKind::skipped)
            return true;
        // Must come before the unknown-kind test: a parse failure carries the raw type
        // "parse_error", which is not in the wire table, so isUnknownKind() would be true and the
        // failure would be dropped without reaching the listener.
        if (read.kind == LineKind::unreadable) {
            m_log.error(QStringLiteral("Error parsing SSE data: ")
                + QString::number(read.payload.size()) + QStringLiteral(" characters"));
        } else if (read.event.isUnknownKind()) {
            // A kind this build does not know (a keep-alive among them) is not a failure.
            m_log.debug(QStringLiteral("SSE event of unknown type skipped: ")
                + read.event.rawSseEventData.value(u"type").toString().left(64));
            // The listener never sees an unknown kind, and reading goes on.
            return true;
        } else if (read.event.type == SSEEventType::error) {
            // An error event sent by the server is logged and delivered but does not end the turn
            // by itself; more lines may follow unless the listener returns false.
            m_log.error(QStringLiteral("SSE error event received: ") + read.event.logSummary());
        } else {
            if (read.event.type == SSEEventType::assistantWidget && !read.event.contentBlock)
                m_log.warning(
                    QStringLiteral("assistant_widget event missing widget_id, skipping block"));
            m_log.debug(QStringLiteral("SSE event received: ") + read.event.logSummary());
        }
        if (!onEvent(read.event)) {
            listenerStopped = true;
            return false;
        }
        // After an unreadable line the stream goes on, so one bad event does not cost the rest of
        // the answer. A done event is delivered first and then ends the reading.
        return read.kind == LineKind::unreadable || read.event.type != SSEEventType::done;
    };
    const HttpResult result = m_client->stream(std::move(request), onLine);
    // The listener was promised nothing more after returning false, so even a failed result is
    // dropped here.
    if (listenerStopped)
        return;

    if (result.isFailure()) {
        const HttpError &error = result.error();
        // All three conditions are needed: a token cancelled for another reason falls through to
        // the transport error below and is logged as an error, while the user's own cancel is only
        // a debug line with its own message.
        if (error.kind == HttpErrorKind::cancelled && cancelToken->isCancelled()
            && cancelToken->reason() == QLatin1String(kUserCancelledStream)) {
            m_log.debug(QStringLiteral("SSE stream cancelled by user"));
            onEvent(SSEEvent::made(SSEEventType::error, tx(l10n::achStreamCancelled),
                ValueMap {{QStringLiteral("type"), "transport_error"},
                    {QStringLiteral("stage"), "cancelled_by_user"}}));
            return;
        }
        const QString text = failureText(error);
        m_log.error(QStringLiteral("Error in SSE stream"),
            httpErrorKindName(error.kind) + QStringLiteral(", status ")
                + QString::number(result.statusCode()) + QStringLiteral(", ") + logUrl);
        onEvent(transportError(text, *url));
        return;
    }

    const HttpResponse &response = result.response();
    // The events were already delivered line by line. A reply that ends without a done event
    // therefore ends the turn without any further event.
    if (response.statusCode == 200)
        return;
    // The part of the raw data that both branches below share; the address is added in each, the
    // reply's body only in the second.
    ValueMap raw {{QStringLiteral("type"), "http_error"},
        {QStringLiteral("statusCode"), response.statusCode},
        {QStringLiteral("statusMessage"), orNullStreaming(response.reasonPhrase)},
        {QStringLiteral("headers"), headerLists(response.headers)}};
    // Rate limiting has its own advice to wait, both as snackbar and as event, and returns before
    // the general error log and the general snackbar.
    if (response.statusCode == 429) {
        raw.insert(QStringLiteral("requestUrl"), *url);
        if (m_services.snackbar)
            m_services.snackbar(
                tx(l10n::achTooManyRequests), tx(l10n::achWaitBeforeSending), SnackbarType::error);
        onEvent(SSEEvent::made(SSEEventType::error, tx(l10n::achRateLimited), raw));
        return;
    }
    m_log.error(QStringLiteral("Error in streaming request"),
        QStringLiteral("status ") + QString::number(response.statusCode) + QStringLiteral(", ")
            + logUrl + QStringLiteral(", body ") + QString::number(response.body.size())
            + QStringLiteral(" bytes"));
    const QString body = QString::fromUtf8(response.body);
    // The listener gets the body itself, or a fixed text when it is empty; the log line above
    // states only its size.
    raw.insert(QStringLiteral("responseBody"),
        body.isEmpty() ? QStringLiteral("No body available") : body);
    raw.insert(QStringLiteral("requestUrl"), *url);
    if (m_services.snackbar)
        m_services.snackbar(tx(l10n::achStreamingError),
            tx(l10n::achHttpStatus)
                .arg(QString::number(response.statusCode),
                    response.reasonPhrase.isEmpty() ? tx(l10n::planGarminUnknownError)
                                                    : response.reasonPhrase),
            SnackbarType::error);
    // 404 gives the same text as a transport failure that mentions 404. Other statuses put their
    // number into the message, for example 403.
    const QString message = response.statusCode == 404
        ? notAvailable()
        : tx(l10n::achBackendError).arg(response.statusCode);
    onEvent(SSEEvent::made(SSEEventType::error, message, raw));
}

// Reports failure only through the return value and the log: unlike a turn it raises no event and
// no snackbar, so the caller has to act on false.
bool StreamingApiServiceNative::sendToolResult(const ValueMap &result, const QString &sessionId,
    const QString &status, const QString &toolCallId)
{
    m_log.debug(QStringLiteral("Sending tool result for session: ") + sessionId
        + QStringLiteral(", toolCallId: ") + toolCallId);
    // The id comes from the backend: encoded, it stays one path segment.
    const std::optional<QString> url = endpoint(QStringLiteral("/agentic/tool-result/")
        + QString::fromLatin1(QUrl::toPercentEncoding(sessionId)));
    if (!url) {
        m_log.error(QStringLiteral("Error sending tool result"),
            QStringLiteral("the custom assistant address is not an http(s) URL"));
        return false;
    }
    ValueMap body {{QStringLiteral("tool_call_id"), toolCallId}, {QStringLiteral("result"), result},
        {QStringLiteral("status"), status}};
    // The message is added only for the status "error" and comes from the "error" entry of the
    // result: a text is used as it is, another value in its display form, and a missing or null
    // one becomes "Unknown error". The full result is sent in any case.
    if (status == u"error") {
        const Value &error = result.value(u"error");
        body.insert(QStringLiteral("error_message"),
            error.isNull() ? QStringLiteral("Unknown error")
                           : (error.isString() ? error.toString() : error.toDisplayString()));
    }
    HttpRequest request;
    request.method = "POST";
    request.url = *url;
    request.setJsonBody(body);
    request.sendTimeout = toolResultTimeout;
    request.receiveTimeout = toolResultTimeout;
    const HttpResult sent = m_client->send(std::move(request));
    // A status from 500 fails like the network does.
    if (sent.isFailure()) {
        m_log.error(QStringLiteral("Error sending tool result"),
            httpErrorKindName(sent.error().kind) + QStringLiteral(", status ")
                + QString::number(sent.statusCode()) + QStringLiteral(", ") + loggableUrl(*url));
        return false;
    }
    const HttpResponse &response = sent.response();
    const int code = response.statusCode;
    // Only 200 counts as delivered; another success status such as 204 is logged as a failure and
    // gives false.
    if (code == 200) {
        m_log.debug(QStringLiteral("Tool result sent successfully"));
        return true;
    }
    m_log.error(QStringLiteral("Failed to send tool result"),
        QStringLiteral("status ") + QString::number(code) + QStringLiteral(", ") + loggableUrl(*url)
            + QStringLiteral(", body ") + QString::number(response.body.size())
            + QStringLiteral(" bytes"));
    return false;
}

void StreamingApiServiceNative::cancelStream(CancelToken &token)
{
    // Leaves an earlier cancel and its reason alone, since startStreamingChat reads the reason to
    // choose between the user's message and a transport error.
    if (token.isCancelled())
        return;
    m_log.debug(QStringLiteral("Cancelling current SSE stream"));
    // Sends no event itself: the blocked turn sees the cancel on its own thread and delivers the
    // final event there. The reason must stay the constant that startStreamingChat compares with.
    token.cancel(QString::fromLatin1(kUserCancelledStream));
}

} // namespace velmora
