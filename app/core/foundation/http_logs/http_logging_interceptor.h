#pragma once

#include "core/foundation/http/http_interceptor.h"

#include <QUrl>

#include <memory>

namespace velmora {

class RequestLogProvider;

/// Records every exchange in the request log: a pending record when the request leaves,
/// completed with status, duration, reply headers or error text when the outcome is in.
/// Credential headers (Authorization, Cookie, Set-Cookie, API keys) are masked.
class HttpLoggingInterceptor final : public HttpInterceptor
{
public:
    /// baseUrl completes relative request paths into the logged URL.
    HttpLoggingInterceptor(std::shared_ptr<RequestLogProvider> provider, QUrl baseUrl);

    void onRequest(HttpRequest &request) override;
    void onResult(
        const HttpRequest &request, HttpResult &result, const HttpResend &resend) override;

private:
    std::shared_ptr<RequestLogProvider> m_provider;
    QUrl m_baseUrl;
};

} // namespace velmora
