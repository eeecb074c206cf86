/*
 * Sends HTTP requests through a transport, with interceptors around each one. The verb helpers
 * build a request and call send; send and stream both end in run, which calls the interceptors,
 * lets sendPlain apply the client's defaults, and offers the interceptors a way to send again.
 */
#include "http/http_client.h"

namespace velmora {

// A null transport is replaced by a default one, so sendPlain can dereference the pointer
// unchecked.
HttpClient::HttpClient(Options options, std::shared_ptr<HttpTransport> transport)
    : m_options(std::move(options)),
      m_transport(transport ? std::move(transport) : std::make_shared<HttpTransport>())
{
    // Guarantees a usable rule for requests that bring none of their own.
    if (!m_options.statusRule)
        m_options.statusRule = &HttpClient::statusBelow500;
}

void HttpClient::addInterceptor(std::shared_ptr<HttpInterceptor> interceptor)
{
    m_interceptors.push_back(std::move(interceptor));
}

HttpResult HttpClient::send(HttpRequest request)
{
    return run(std::move(request), nullptr);
}

HttpResult HttpClient::stream(HttpRequest request, const LineHandler &onLine)
{
    return run(std::move(request), &onLine);
}

HttpResult HttpClient::get(const QString &path, ValueMap extra)
{
    HttpRequest request;
    request.url = path;
    request.extra = std::move(extra);
    return send(std::move(request));
}

HttpResult HttpClient::post(const QString &path, const Value &jsonBody, ValueMap extra)
{
    HttpRequest request;
    request.method = "POST";
    request.url = path;
    request.setJsonBody(jsonBody);
    request.extra = std::move(extra);
    return send(std::move(request));
}

HttpResult HttpClient::put(const QString &path, const Value &jsonBody, ValueMap extra)
{
    HttpRequest request;
    request.method = "PUT";
    request.url = path;
    request.setJsonBody(jsonBody);
    request.extra = std::move(extra);
    return send(std::move(request));
}

HttpResult HttpClient::deleteRequest(const QString &path, ValueMap extra)
{
    HttpRequest request;
    request.method = "DELETE";
    request.url = path;
    request.extra = std::move(extra);
    return send(std::move(request));
}

HttpResult HttpClient::sendPlain(const HttpRequest &request, const LineHandler *onLine) const
{
    // Works on a copy, so a request's own timeouts do not leak into later requests.
    HttpTimeouts timeouts = m_options.timeouts;
    if (request.connectTimeout)
        timeouts.connect = *request.connectTimeout;
    if (request.sendTimeout)
        timeouts.send = *request.sendTimeout;
    if (request.receiveTimeout)
        timeouts.receive = *request.receiveTimeout;
    const StatusRule &rule = request.statusRule ? request.statusRule : m_options.statusRule;
    return m_transport->execute(
        request, request.resolvedUrl(m_options.baseUrl), timeouts, rule, onLine);
}

HttpResult HttpClient::run(HttpRequest request, const LineHandler *onLine)
{
    // Runs before the interceptors, so they see the same upper-case method as the transport.
    request.method = request.method.toUpper();
    for (const auto &interceptor : m_interceptors)
        interceptor->onRequest(request);
    HttpResult result = sendPlain(request, onLine);
    // Goes straight to sendPlain: a resend from onResult does not pass the interceptors again and
    // cannot recurse. It captures the caller's onLine pointer, so it must not be kept after run
    // returns.
    const HttpResend resend
        = [this, onLine](const HttpRequest &again) { return sendPlain(again, onLine); };
    // Results visit the interceptors in the order they were added, not in reverse.
    for (const auto &interceptor : m_interceptors)
        interceptor->onResult(request, result, resend);
    return result;
}

} // namespace velmora
