#pragma once

#include "core/foundation/http/http_request.h"
#include "core/foundation/http/http_response.h"

#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace velmora {

/// Receives one line of a streamed body; returning false stops reading.
using LineHandler = std::function<bool(const QString &line)>;
/// Receives one piece of a streamed body as it arrives, with the reply's announced length
/// (none without one); returning false stops reading.
using ChunkHandler = std::function<bool(const QByteArray &chunk, std::optional<qint64> total)>;

/// Time limits of one exchange. connect runs from the start until the request is on the wire;
/// send and receive limit the silence between two chunks of the upload or of the reply.
struct HttpTimeouts
{
    std::chrono::milliseconds connect {20000};
    std::chrono::milliseconds send {120000};
    std::chrono::milliseconds receive {120000};
};

/// Runs exchanges on one QNetworkAccessManager that lives on its own thread. Calls block their
/// caller until the exchange ends, so they belong on worker threads (or tests), never on the
/// network thread itself. Redirects are followed only within the same origin, and no cookies
/// are stored or sent on the caller's behalf. A call made inside a background task also ends,
/// cancelled, when the task's owner drains (see BackgroundWork::currentStopToken). Thread-safe.
class HttpTransport
{
public:
    HttpTransport();
    ~HttpTransport();
    HttpTransport(const HttpTransport &) = delete;
    HttpTransport &operator=(const HttpTransport &) = delete;

    /// Sends the request to url. With onLine set, a reply the status rule accepts as 2xx is
    /// delivered line by line (server-sent events) and its body stays empty; other replies
    /// keep their body whole. With onChunk set instead, such a reply's body reaches it in the
    /// pieces the network delivers. While onLine or onChunk runs, the receive limit does not
    /// count: the caller may hold a line (waiting on the user) for longer than the limit.
    HttpResult execute(const HttpRequest &request, const QUrl &url, const HttpTimeouts &timeouts,
        const StatusRule &statusRule, const LineHandler *onLine = nullptr,
        const ChunkHandler *onChunk = nullptr);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace velmora
