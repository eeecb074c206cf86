#pragma once

#include "core/foundation/http/http_interceptor.h"

#include <QStringList>
#include <QUrl>

namespace velmora {

/// Prints a timing trace of each exchange to the console (category "velmora.http.trace"):
/// URI, status, duration and the reply headers with credentials masked. Bodies are never
/// printed, only their size.
class TimingTraceInterceptor final : public HttpInterceptor
{
public:
    explicit TimingTraceInterceptor(QUrl baseUrl) : m_baseUrl(std::move(baseUrl)) { }

    void onRequest(HttpRequest &request) override;
    void onResult(
        const HttpRequest &request, HttpResult &result, const HttpResend &resend) override;

    /// The lines printed for one outcome; for tests.
    QStringList traceLines(
        const HttpRequest &request, const HttpResult &result, int64_t nowMs) const;

private:
    QUrl m_baseUrl;
};

} // namespace velmora
