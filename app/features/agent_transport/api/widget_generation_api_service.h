#pragma once

#include "core/foundation/logger.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace velmora {

/// A JSON value's type as the widget service's messages name it ("List", "Map"); with type
/// arguments as the widget replies' checks name it ("List<dynamic>", "Map<String, dynamic>").
QString widgetJsonTypeName(const Value &value, bool withTypeArguments = false);

class HttpClient;
struct HttpError;
struct HttpResponse;

/// The body of a widget generation: {"input": <input>}.
struct WidgetGenerateRequest
{
    QString input;

    static WidgetGenerateRequest fromUserInput(const QString &text);
    /// The text, then the attachments' context maps under "attachments".
    static WidgetGenerateRequest withContext(const ValueList &attachments, const QString &text);
    ValueMap toJson() const { return ValueMap {{QStringLiteral("input"), input}}; }
};

/// The body of a widget copy: the text, then the source document under "velmora_widget".
struct WidgetCopyRequest
{
    QString input;

    static WidgetCopyRequest withContext(const QString &text, const ValueMap &widget);
    ValueMap toJson() const { return ValueMap {{QStringLiteral("input"), input}}; }
};

/// Tokens the backend used; all three are required when "usage" is present.
struct WidgetTokenUsage
{
    int64_t promptTokens = 0;
    int64_t completionTokens = 0;
    int64_t totalTokens = 0;

    static Result<WidgetTokenUsage> fromJson(const Value &json);
};
using WidgetGenerateTokenUsage = WidgetTokenUsage;
using WidgetCopyTokenUsage = WidgetTokenUsage;

/// The one-shot answer of the widget endpoints: a tool instruction or an error.
struct WidgetToolReply
{
    QString type;
    std::optional<QString> tool;
    std::optional<ValueMap> arguments;
    std::optional<WidgetTokenUsage> usage;
    std::optional<QString> message;

    bool isToolInstruction() const { return type == u"tool_instruction"; }
    bool isError() const { return type == u"error"; }
};

struct WidgetGenerateResponse : WidgetToolReply
{
    static WidgetGenerateResponse error(QString message);
    /// "type" a text; "tool", "arguments" (a map) and "message" missing, null or of their kind.
    static Result<WidgetGenerateResponse> fromJson(const Value &json);
    /// "WidgetGenerateResponse(type: …, tool: …, hasArguments: …, hasUsage: …, message: …)".
    QString toString() const;
};

struct WidgetCopyResponse : WidgetToolReply
{
    static WidgetCopyResponse error(QString message);
    /// As the generation reply; also prints diagnosticLines to the console.
    static Result<WidgetCopyResponse> fromJson(const Value &json);
    /// "DEBUG WidgetCopyResponse.fromJson: " lines: the reply's keys, the kinds of "usage" and
    /// "arguments", and the token counts when there is usage. Never a value's text.
    static QStringList diagnosticLines(const Value &json);
    QString toString() const;
};

/// What the assistant's one-shot endpoints read of their surroundings at each call.
struct AgentApiServices
{
    /// The settings' custom assistant address (customLLMUrl); none or empty for the backend.
    std::function<std::optional<QString>()> customAssistantUrl;
    /// Put before the paths on the backend.
    QString pathPrefix = QStringLiteral("/api");
    std::chrono::milliseconds sendTimeout {std::chrono::seconds(30)};
    std::chrono::milliseconds receiveTimeout {std::chrono::seconds(300)};
};

/// The base of the one-shot assistant endpoints: the address, the request options and the
/// mapping of HTTP outcomes onto error replies. Calls block; use them from a worker. The
/// backend gets its bearer token through the shared client; a custom address never does.
/// Logs carry statuses, sizes and the address; never the user's text or a reply body.
class AgentApiService
{
public:
    AgentApiService(std::shared_ptr<HttpClient> client, AgentApiServices services, Logger &logger);
    virtual ~AgentApiService() = default;

    /// The custom address followed by path when it is set, else the prefix and path on the
    /// backend.
    QString buildEndpointUrl(const QString &path) const;
    bool usesCustomAddress() const;
    /// The body as a map for a usable 200 reply; none otherwise (logged).
    std::optional<ValueMap> handleResponse(
        const HttpResponse &response, const QString &serviceName) const;
    static QString getErrorMessageForStatusCode(int status, const QString &label);
    QString handleError(const HttpError &error, const QString &serviceName) const;

protected:
    /// Posts body to path; the parsed reply, or message for an error reply.
    template<typename Reply>
    Reply post(const QString &path, const ValueMap &body, const QString &serviceName,
        const QString &label) const;

    std::shared_ptr<HttpClient> m_client;
    AgentApiServices m_services;
    Logger &m_log;
};

/// POST "/ai/widget-generate".
class WidgetGenerateApiService : public AgentApiService
{
public:
    WidgetGenerateApiService(std::shared_ptr<HttpClient> client, AgentApiServices services,
        Logger &logger = getLogger("assistant"));

    /// Never fails: every outcome is a reply of type "tool_instruction" or "error".
    virtual WidgetGenerateResponse generateWidget(
        const std::optional<ValueList> &attachments, const QString &text) const;
};

/// POST "/ai/widget-copy".
class WidgetCopyApiService : public AgentApiService
{
public:
    WidgetCopyApiService(std::shared_ptr<HttpClient> client, AgentApiServices services,
        Logger &logger = getLogger("assistant"));

    virtual WidgetCopyResponse copyWidget(const QString &text, const ValueMap &widget) const;
};

} // namespace velmora
