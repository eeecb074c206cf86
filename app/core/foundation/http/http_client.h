#pragma once

#include "core/foundation/http/http_interceptor.h"
#include "core/foundation/http/http_transport.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velmora {

/// An HTTP client with a base URL, default time-outs, a status rule and a chain of
/// interceptors over one HttpTransport. Calls block (use them from worker threads);
/// thread-safe once its interceptors are added.
class HttpClient
{
public:
    struct Options
    {
        QUrl baseUrl;
        HttpTimeouts timeouts;
        /// Unset: every status below 500 is a response.
        StatusRule statusRule;
    };

    explicit HttpClient(Options options, std::shared_ptr<HttpTransport> transport = nullptr);

    const Options &options() const { return m_options; }
    const std::shared_ptr<HttpTransport> &transport() const { return m_transport; }
    /// Adds an interceptor at the end of the chain. Add them all before the first call.
    void addInterceptor(std::shared_ptr<HttpInterceptor> interceptor);

    HttpResult send(HttpRequest request);
    /// A server-sent-event call: a 2xx reply reaches onLine line by line; other replies keep
    /// their body whole in the result.
    HttpResult stream(HttpRequest request, const LineHandler &onLine);

    /// Received bytes so far and the announced total (none when the reply gives no length).
    using DownloadProgress = std::function<void(qint64 received, std::optional<qint64> total)>;
    /// Streams a 2xx reply's body into the file at filePath (replacing it) and reports progress
    /// per piece; the response's body stays empty. On any failure, or a reply that is not 2xx,
    /// no partial file is left behind. Cancelled through the request's cancel token.
    HttpResult download(
        HttpRequest request, const QString &filePath, const DownloadProgress &onProgress = {});

    HttpResult get(const QString &path, ValueMap extra = {});
    HttpResult post(const QString &path, const Value &jsonBody, ValueMap extra = {});
    HttpResult put(const QString &path, const Value &jsonBody, ValueMap extra = {});
    HttpResult deleteRequest(const QString &path, ValueMap extra = {});

    /// Sends without any interceptor, with this client's defaults.
    HttpResult sendPlain(const HttpRequest &request, const LineHandler *onLine = nullptr,
        const ChunkHandler *onChunk = nullptr) const;

    /// The default status rule: below 500 is a response.
    static bool statusBelow500(int statusCode) { return statusCode < 500; }

private:
    HttpResult run(
        HttpRequest request, const LineHandler *onLine, const ChunkHandler *onChunk = nullptr);

    Options m_options;
    std::shared_ptr<HttpTransport> m_transport;
    std::vector<std::shared_ptr<HttpInterceptor>> m_interceptors;
};

} // namespace velmora
