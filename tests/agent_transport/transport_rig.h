#pragma once

#include "core/foundation/http/auth_repository.h"
#include "core/foundation/http/cancel_token.h"
#include "core/foundation/http/http_client.h"
#include "core/foundation/http/velmora_http_client.h"
#include "core/foundation/http_logs/request_log_provider.h"
#include "features/agent_transport/api/streaming_api_service.h"
#include "support/fake_backend.h"
#include "support/recording_logger.h"

#include <QUrl>

#include <mutex>

namespace velmora::test {

inline const QString kToken = QStringLiteral("bearer-secret-7731");

/// A signed-in user whose token never changes.
class FixedTokenRepository final : public AuthRepository
{
public:
    Result<std::optional<QString>> getCurrentToken() const override
    {
        return std::optional<QString>(kToken);
    }
    VoidResult refreshSession() override { return Failure(QStringLiteral("no refresh")); }
};

/// "data: <json>" and the blank line that ends the event.
inline QByteArray data(const QByteArray &json)
{
    return "data: " + json + "\n\n";
}

/// The streaming client over the program's own backend client (bearer token, interceptors),
/// pointed at a loopback backend, with its snackbars and log lines recorded.
struct TransportRig
{
    explicit TransportRig(std::chrono::milliseconds receiveTimeout = std::chrono::seconds(10))
    {
        http = createVelmoraHttpClient(std::make_shared<RequestLogProvider>(),
            std::make_shared<FixedTokenRepository>(), QUrl(backend.baseUrl()));
        StreamingApiServices services;
        services.customAssistantUrl = [this] {
            std::lock_guard lock(mutex);
            return customUrl;
        };
        services.snackbar = [this](const QString &title, const QString &message, SnackbarType) {
            std::lock_guard lock(mutex);
            snackbars << title + QStringLiteral(" | ") + message;
        };
        services.streamReceiveTimeout = receiveTimeout;
        client = std::make_shared<StreamingApiServiceNative>(http, services, log);
    }

    /// Runs one turn to its end and returns its events; handle may act on each first.
    QList<SSEEvent> turn(
        StreamingChatRequest request = {}, const std::function<bool(const SSEEvent &)> &handle = {})
    {
        if (request.sessionId.isEmpty())
            request.sessionId = QStringLiteral("s1");
        if (!request.cancelToken)
            request.cancelToken = std::make_shared<CancelToken>();
        QList<SSEEvent> events;
        client->startStreamingChat(request, [&](const SSEEvent &event) {
            events << event;
            return handle ? handle(event) : true;
        });
        return events;
    }

    void setCustomUrl(std::optional<QString> url)
    {
        std::lock_guard lock(mutex);
        customUrl = std::move(url);
    }
    QStringList shownSnackbars()
    {
        std::lock_guard lock(mutex);
        return snackbars;
    }

    FakeBackend backend;
    RecordingLogger log;
    std::shared_ptr<HttpClient> http;
    std::shared_ptr<StreamingApiServiceNative> client;
    std::mutex mutex;
    std::optional<QString> customUrl;
    QStringList snackbars;
};

} // namespace velmora::test
