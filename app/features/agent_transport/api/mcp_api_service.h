// Assistant transport: the streaming chat client and its server events, the session endpoints,
// the per-conversation session binding and the tool registry. Blocking calls for a turn's own
// thread; no view.
#pragma once

#include "core/foundation/logger.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/snackbar_type.h"
#include "core/foundation/types/value.h"

#include <QString>

#include <functional>
#include <memory>

namespace velmora {

class HttpClient;

/// The body of a session start: the empty object.
struct McpSessionStartRequest
{
    ValueMap toJson() const { return {}; }
};

/// The body of a session rebuilt from the local transcript.
struct McpSessionHydrateRequest
{
    QString version = QStringLiteral("v1");
    QString localConversationId;
    ValueList transcript;

    /// "version", "localConversationId", "transcript", in this order.
    ValueMap toJson() const;
};

/// The answer of both session endpoints.
struct McpSessionStartResponse
{
    QString sessionId;
    QString message;

    ValueMap toJson() const;
    /// "session_id" and "message" must be texts.
    static Result<McpSessionStartResponse> fromJson(const Value &json);
};

/// The client of the two session endpoints, always on the backend ("/api" below the shared
/// client's base, with its bearer token): the custom assistant address does not apply here.
/// Calls block; logs carry the status and body length, never the transcript.
class McpApiService
{
public:
    using Snackbar
        = std::function<void(const QString &title, const QString &message, SnackbarType type)>;

    McpApiService(std::shared_ptr<HttpClient> client, Snackbar snackbar = {},
        QString pathPrefix = QStringLiteral("/api"), Logger &logger = getLogger("assistant"));

    /// Fails with "Backend error: <status>" for an answer other than 200 below 500, with the
    /// failure's text for a network failure, a time-out or a status from 500.
    Result<McpSessionStartResponse> startSession(const McpSessionStartRequest &request = {});
    Result<McpSessionStartResponse> hydrateSession(const McpSessionHydrateRequest &request);

private:
    Result<McpSessionStartResponse> post(const QString &path, const ValueMap &body, bool start);

    std::shared_ptr<HttpClient> m_client;
    Snackbar m_snackbar;
    QString m_prefix;
    Logger &m_log;
};

} // namespace velmora
