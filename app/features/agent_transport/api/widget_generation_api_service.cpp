/*
 * Sends one-shot widget requests to the assistant endpoint and folds what comes back into a typed
 * reply. The public calls wrap the user's text, and any context, into one tagged input string and
 * hand it to post(), which picks the address, sends the request and has handleResponse() screen
 * the status and body. A usable body then goes through the reply type's fromJson(), where
 * readReply() checks the shared fields. Transport errors, bad statuses, unreadable bodies and
 * exceptions inside post() all end as replies of type "error", so a caller inspects one kind of
 * result.
 */
#include "features/agent_transport/api/widget_generation_api_service.h"

#include "core/foundation/common/logging/file_logger.h"
#include "core/foundation/http/http_client.h"
#include "core/foundation/l10n/texts/assistant_chat_texts.h"
#include "core/foundation/l10n/texts/notice_texts.h"
#include "core/foundation/types/json.h"

#include <QUrl>

#include <exception>

namespace velmora {
namespace {

QString wrapInput(const QString &text)
{
    return QStringLiteral("<user_input>") + text + QStringLiteral("</user_input>");
}

// Puts the two tagged sections side by side with no separator. The context is written as JSON
// text, so the whole input stays a single string in the request body.
QString withAttachedContext(const QString &text, const ValueMap &context)
{
    return wrapInput(text) + QStringLiteral("<user_attached_context>") + toJsonText(context)
        + QStringLiteral("</user_attached_context>");
}

// For printing only: a missing text and a text that reads "null" come out the same.
QString optionalText(const std::optional<QString> &text)
{
    return text ? *text : QStringLiteral("null");
}

// The fields both replies share; the read fails on a value of another kind.
Result<WidgetToolReply> readReply(const Value &json)
{
    if (!json.isMap())
        return Failure(QStringLiteral("the reply is not a JSON object"), FailureKind::format);
    const ValueMap &map = json.toMap();
    WidgetToolReply reply;
    const Value &usage = map.value(u"usage");
    // A missing "usage" and an explicit null are treated alike and leave the field unset. Usage is
    // read before "type", so a reply with both wrong reports the usage failure.
    if (!usage.isNull()) {
        Result<WidgetTokenUsage> read = WidgetTokenUsage::fromJson(usage);
        if (read.isFailure())
            return read.error();
        reply.usage = read.value();
    }
    const Value &type = map.value(u"type");
    // The one mandatory field: without it the message reads "type 'Null' is not a subtype of type
    // 'String'". The text itself is not checked, so an unfamiliar type is accepted, and
    // isToolInstruction() and isError() are then both false.
    if (!type.isString())
        return Failure(QStringLiteral("type '") + widgetJsonTypeName(type)
                + QStringLiteral("' is not a subtype of type 'String'"),
            FailureKind::format);
    reply.type = type.toString();
    // The key's first letter selects the target: 't' stores into tool, anything else into message.
    // Another key added to this list would land in one of those two unless the selection below
    // changes as well.
    for (const char *key : {"tool", "message"}) {
        const Value &v = map.value(QString::fromLatin1(key));
        if (v.isNull())
            continue;
        if (!v.isString())
            return Failure(QStringLiteral("'") + QLatin1String(key)
                    + QStringLiteral("' must be a text, got ") + widgetJsonTypeName(v),
                FailureKind::format);
        (key[0] == 't' ? reply.tool : reply.message) = v.toString();
    }
    const Value &arguments = map.value(u"arguments");
    // Absent or null arguments leave the field unset, while an empty map sets it. A reply with
    // "arguments": {} therefore prints "hasArguments: true".
    if (!arguments.isNull()) {
        if (!arguments.isMap())
            return Failure(
                QStringLiteral("'arguments' must be a map, got ") + widgetJsonTypeName(arguments),
                FailureKind::format);
        reply.arguments = arguments.toMap();
    }
    return reply;
}

QString replyText(const char *name, const WidgetToolReply &r)
{
    return QLatin1String(name) + QStringLiteral("(type: ") + r.type + QStringLiteral(", tool: ")
        + optionalText(r.tool) + QStringLiteral(", hasArguments: ")
        + (r.arguments ? QStringLiteral("true") : QStringLiteral("false"))
        + QStringLiteral(", hasUsage: ")
        + (r.usage ? QStringLiteral("true") : QStringLiteral("false"))
        + QStringLiteral(", message: ") + optionalText(r.message) + QStringLiteral(")");
}

// Rethrows the exception being handled to sort it by type. Call it only from inside a catch block:
// with no active exception, the bare throw ends the program through std::terminate.
QString currentExceptionMessage()
{
    try {
        throw;
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown exception");
    }
}

} // namespace

QString widgetJsonTypeName(const Value &value, bool withTypeArguments)
{
    switch (value.type()) {
    case Value::Type::Null:
        return QStringLiteral("Null");
    case Value::Type::Bool:
        return QStringLiteral("bool");
    case Value::Type::Int:
        return QStringLiteral("int");
    case Value::Type::Double:
        return QStringLiteral("double");
    // Dates share the text's name, since JSON has no date kind of its own.
    case Value::Type::String:
    case Value::Type::DateTime:
        return QStringLiteral("String");
    case Value::Type::List:
        return withTypeArguments ? QStringLiteral("List<dynamic>") : QStringLiteral("List");
    case Value::Type::Map:
        return withTypeArguments ? QStringLiteral("Map<String, dynamic>") : QStringLiteral("Map");
    }
    // Reached only by a kind not listed above. Leaving out a default label lets compilers warn
    // when the enum has a member without a case.
    return QStringLiteral("unknown");
}

WidgetGenerateRequest WidgetGenerateRequest::fromUserInput(const QString &text)
{
    return {wrapInput(text)};
}

WidgetGenerateRequest WidgetGenerateRequest::withContext(
    const ValueList &attachments, const QString &text)
{
    return {withAttachedContext(text, ValueMap {{QStringLiteral("attachments"), attachments}})};
}

WidgetCopyRequest WidgetCopyRequest::withContext(const QString &text, const ValueMap &widget)
{
    return {withAttachedContext(text, ValueMap {{QStringLiteral("velmora_widget"), widget}})};
}

Result<WidgetTokenUsage> WidgetTokenUsage::fromJson(const Value &json)
{
    if (!json.isMap())
        return Failure(QStringLiteral("'usage' must be a map, got ") + widgetJsonTypeName(json),
            FailureKind::format);
    WidgetTokenUsage usage;
    const ValueMap &map = json.toMap();
    // Each key is paired with the address of its field, so the loop writes straight into usage.
    // The first count that gives no integer fails the whole read: if "completionTokens" is wrong,
    // the promptTokens already stored is dropped with the local object.
    for (auto [key, field] : {std::pair {"promptTokens", &usage.promptTokens},
             std::pair {"completionTokens", &usage.completionTokens},
             std::pair {"totalTokens", &usage.totalTokens}}) {
        const std::optional<int64_t> n = map.value(QString::fromLatin1(key)).asInt();
        if (!n)
            return Failure(
                QStringLiteral("'") + QLatin1String(key) + QStringLiteral("' must be an integer"),
                FailureKind::format);
        *field = *n;
    }
    return usage;
}

// Builds a local failure in the same shape as an error sent by the server; tool, arguments and
// usage stay unset.
WidgetGenerateResponse WidgetGenerateResponse::error(QString message)
{
    WidgetGenerateResponse r;
    r.type = QStringLiteral("error");
    r.message = std::move(message);
    return r;
}

Result<WidgetGenerateResponse> WidgetGenerateResponse::fromJson(const Value &json)
{
    Result<WidgetToolReply> read = readReply(json);
    if (read.isFailure())
        return read.error();
    WidgetGenerateResponse r;
    // Assigns only the shared base part. The response type adds no fields, so nothing is left
    // unfilled; a field added to it would have to be set here separately.
    static_cast<WidgetToolReply &>(r) = read.value();
    return r;
}

QString WidgetGenerateResponse::toString() const
{
    return replyText("WidgetGenerateResponse", *this);
}

WidgetCopyResponse WidgetCopyResponse::error(QString message)
{
    WidgetCopyResponse r;
    r.type = QStringLiteral("error");
    r.message = std::move(message);
    return r;
}

// Gives one line for a value that is not a map, three for a map, and a fourth when "usage" is
// itself a map.
QStringList WidgetCopyResponse::diagnosticLines(const Value &json)
{
    const QString prefix = QStringLiteral("DEBUG WidgetCopyResponse.fromJson: ");
    if (!json.isMap())
        return {prefix + QStringLiteral("not a JSON object but ") + widgetJsonTypeName(json)};
    const ValueMap &map = json.toMap();
    const QStringList keys = map.keys();
    QStringList lines {prefix + QStringLiteral("keys: [") + keys.join(QStringLiteral(", ")) + u']',
        prefix + QStringLiteral("usage type: ") + widgetJsonTypeName(map.value(u"usage")),
        prefix + QStringLiteral("arguments type: ") + widgetJsonTypeName(map.value(u"arguments"))};
    const Value &usage = map.value(u"usage");
    if (usage.isMap()) {
        // Only the counts: the usage map holds nothing else worth printing.
        QStringList counts;
        // A count that is not an integer shows its kind instead of its value. A usage map holding
        // just promptTokens 12 prints "usage: {promptTokens: 12, completionTokens: Null,
        // totalTokens: Null}".
        for (const char *key : {"promptTokens", "completionTokens", "totalTokens"}) {
            const Value &n = usage.toMap().value(QString::fromLatin1(key));
            counts << QLatin1String(key) + QStringLiteral(": ")
                    + (n.asInt() ? QString::number(*n.asInt()) : widgetJsonTypeName(n));
        }
        lines << prefix + QStringLiteral("usage: {") + counts.join(QStringLiteral(", ")) + u'}';
    }
    return lines;
}

Result<WidgetCopyResponse> WidgetCopyResponse::fromJson(const Value &json)
{
    // Printed before the checks, so a reply that fails to read still leaves its keys and kinds on
    // the console.
    for (const QString &line : diagnosticLines(json))
        writeToConsole(line);
    Result<WidgetToolReply> read = readReply(json);
    if (read.isFailure())
        return read.error();
    WidgetCopyResponse r;
    static_cast<WidgetToolReply &>(r) = read.value();
    return r;
}

QString WidgetCopyResponse::toString() const
{
    return replyText("WidgetCopyResponse", *this);
}

AgentApiService::AgentApiService(
    std::shared_ptr<HttpClient> client, AgentApiServices services, Logger &logger)
    : m_client(std::move(client)), m_services(std::move(services)), m_log(logger)
{
}

bool AgentApiService::usesCustomAddress() const
{
    // An unset callback counts as no custom address, and so does a text of nothing but spaces. The
    // setting is asked for on each call, so a change applies without rebuilding the service.
    const std::optional<QString> custom
        = m_services.customAssistantUrl ? m_services.customAssistantUrl() : std::nullopt;
    return custom && !custom->trimmed().isEmpty();
}

// Joins by plain concatenation, without adding or removing slashes. With the default prefix,
// "/ai/widget-copy" becomes "/api/ai/widget-copy"; a custom address gets the path alone, without
// the prefix.
QString AgentApiService::buildEndpointUrl(const QString &path) const
{
    if (usesCustomAddress())
        return m_services.customAssistantUrl()->trimmed() + path;
    return m_services.pathPrefix + path;
}

// An empty result does not say why: the reason goes to the log, and post() looks at the status
// code again to choose the user's message.
std::optional<ValueMap> AgentApiService::handleResponse(
    const HttpResponse &response, const QString &serviceName) const
{
    const int status = response.statusCode;
    if (status == 429) {
        m_log.warning(serviceName + QStringLiteral(": Rate limited"));
        return std::nullopt;
    }
    // Only 200 counts as success. Other 2xx codes, such as 204, take the HTTP error branch at the
    // end.
    if (status == 200) {
        const Result<Value> body = parseJson(QByteArrayView(response.body));
        if (body.isSuccess() && body.value().isMap()) {
            // The reply's size only: its text is the user's data.
            m_log.debug(serviceName + QStringLiteral(": Raw response data: ")
                + QString::number(response.body.size()) + QStringLiteral(" bytes"));
            return body.value().toMap();
        }
        // A body that does not parse is logged as "String", meaning raw text, while valid JSON of
        // another shape gets its own kind: a top-level array logs "List".
        m_log.error(serviceName + QStringLiteral(": Invalid response format"),
            QStringLiteral("responseType: ")
                + (body.isSuccess() ? widgetJsonTypeName(body.value()) : QStringLiteral("String"))
                + QStringLiteral(", ") + QString::number(response.body.size())
                + QStringLiteral(" bytes"));
        return std::nullopt;
    }
    m_log.error(serviceName + QStringLiteral(": HTTP error ") + QString::number(status),
        QStringLiteral("statusCode: ") + QString::number(status)
            + QStringLiteral(", statusMessage: ") + response.reasonPhrase
            + QStringLiteral(", responseBody: ")
            + (response.body.isEmpty()
                    ? QStringLiteral("No body available")
                    : QString::number(response.body.size()) + QStringLiteral(" bytes")));
    return std::nullopt;
}

// Only a 404 names the service, through label; other codes show the number, so 503 appears in the
// text.
QString AgentApiService::getErrorMessageForStatusCode(int status, const QString &label)
{
    if (status == 404)
        return tx(l10n::achNamedServiceUnavailable).arg(label);
    return tx(l10n::achBackendError).arg(status);
}

// Handles requests the client reported as failed, which may still carry a response. The log gets
// the error's kind and status, and the return value is the text for the user.
QString AgentApiService::handleError(const HttpError &error, const QString &serviceName) const
{
    m_log.error(serviceName,
        httpErrorKindName(error.kind)
            + (error.response
                    ? QStringLiteral(", status ") + QString::number(error.response->statusCode)
                    : QString()));
    // The kind is judged before any attached response, so a timeout or connection failure keeps
    // its own message whatever status came with it.
    switch (error.kind) {
    case HttpErrorKind::connectionTimeout:
    case HttpErrorKind::receiveTimeout:
        return tx(l10n::achTimedOut);
    case HttpErrorKind::connectionError:
        return tx(l10n::achConnectionFailedCheck);
    default:
        break;
    }
    if (error.response && error.response->statusCode == 404)
        return tx(l10n::achServiceUnavailable);
    // An empty message is replaced by a generic text so that the sentence shown has no gap.
    return tx(l10n::achNetworkError)
        .arg(error.message.isEmpty() ? tx(l10n::planGarminUnknownError) : error.message);
}

// Reply must offer static error(QString) and fromJson(Value). The template is defined in this
// source file, so only the reply types used here are instantiated; a subclass elsewhere that posts
// with a new type would not link without an explicit instantiation.
template<typename Reply>
Reply AgentApiService::post(const QString &path, const ValueMap &body, const QString &serviceName,
    const QString &label) const
{
    try {
        const QString url = buildEndpointUrl(path);
        // A custom address can carry a key in its query or user info, so both are cut from the
        // logged copy; the request keeps the full address.
        m_log.debug(serviceName + QStringLiteral(": Sending request to ")
            + QUrl(url).adjusted(QUrl::RemoveQuery | QUrl::RemoveUserInfo).toString());
        HttpRequest request;
        request.method = "POST";
        request.url = url;
        request.setJsonBody(body);
        request.sendTimeout = m_services.sendTimeout;
        request.receiveTimeout = m_services.receiveTimeout;
        // The backend's token is for the backend: a custom assistant never gets it.
        if (usesCustomAddress())
            request.extra.insert(QStringLiteral("skip_auth"), true);
        const HttpResult result = m_client->send(std::move(request));
        if (result.isFailure())
            return Reply::error(handleError(result.error(), serviceName));
        const HttpResponse &response = result.response();
        if (std::optional<ValueMap> map = handleResponse(response, serviceName)) {
            Result<Reply> parsed = Reply::fromJson(Value(*map));
            // The body was a JSON object but a field had the wrong kind. The failure's message
            // goes both to the log and into the user's text.
            if (parsed.isFailure()) {
                m_log.error(
                    serviceName + QStringLiteral(": Unexpected error"), parsed.error().message);
                return Reply::error(tx(l10n::achUnexpectedError).arg(parsed.error().message));
            }
            return parsed.value();
        }
        // Getting here means handleResponse() found no usable map. A 200 at this point therefore
        // stands for a body that was not a JSON object, not for a success.
        if (response.statusCode == 429)
            return Reply::error(tx(l10n::achTooManyRequestsWait));
        if (response.statusCode == 200)
            return Reply::error(tx(l10n::achInvalidReply));
        return Reply::error(getErrorMessageForStatusCode(response.statusCode, label));
    } catch (...) {
        // Whatever the try block throws, including from the settings callback, becomes an error
        // reply instead of reaching the caller.
        const QString text = currentExceptionMessage();
        m_log.error(serviceName + QStringLiteral(": Unexpected error"), text);
        return Reply::error(tx(l10n::achUnexpectedError).arg(text));
    }
}

WidgetGenerateApiService::WidgetGenerateApiService(
    std::shared_ptr<HttpClient> client, AgentApiServices services, Logger &logger)
    : AgentApiService(std::move(client), std::move(services), logger)
{
}

WidgetGenerateResponse WidgetGenerateApiService::generateWidget(
    const std::optional<ValueList> &attachments, const QString &text) const
{
    // A missing list and an empty one are the same case: the input then holds only the user's
    // section, with no attached context.
    const WidgetGenerateRequest request = attachments && !attachments->empty()
        ? WidgetGenerateRequest::withContext(*attachments, text)
        : WidgetGenerateRequest::fromUserInput(text);
    // The third argument marks the log lines; the fourth is the readable name shown to the user on
    // a 404.
    return post<WidgetGenerateResponse>(QStringLiteral("/ai/widget-generate"), request.toJson(),
        QStringLiteral("WidgetGenerateApiService"), QStringLiteral("Widget generate"));
}

WidgetCopyApiService::WidgetCopyApiService(
    std::shared_ptr<HttpClient> client, AgentApiServices services, Logger &logger)
    : AgentApiService(std::move(client), std::move(services), logger)
{
}

// Unlike generation, a copy attaches its context section even when the widget map is empty.
WidgetCopyResponse WidgetCopyApiService::copyWidget(
    const QString &text, const ValueMap &widget) const
{
    return post<WidgetCopyResponse>(QStringLiteral("/ai/widget-copy"),
        WidgetCopyRequest::withContext(text, widget).toJson(),
        QStringLiteral("WidgetCopyApiService"), QStringLiteral("Widget copy"));
}

} // namespace velmora
