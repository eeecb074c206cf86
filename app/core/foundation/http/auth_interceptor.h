#pragma once

#include "core/foundation/http/auth_repository.h"
#include "core/foundation/http/http_interceptor.h"

#include <QUrl>

#include <memory>
#include <mutex>

namespace velmora {

/// Puts the signed-in user's bearer token on backend requests and, when the backend answers
/// 401, refreshes the session (one refresh at a time, at most 3 in a row without a token coming
/// back) and sends the request once more. Requests for other origins, and requests whose
/// extra holds "skip_auth" = true (the boolean), never get the token and are never retried.
class AuthInterceptor final : public HttpInterceptor
{
public:
    static constexpr int maxRefreshAttempts = 3;

    /// backendBaseUrl: the base URL of the client; its origin is the only one given the token.
    AuthInterceptor(std::shared_ptr<AuthRepository> repository, QUrl backendBaseUrl);

    void onRequest(HttpRequest &request) override;
    void onResult(
        const HttpRequest &request, HttpResult &result, const HttpResend &resend) override;

    /// Refreshes since the last refresh that produced a token.
    int refreshAttempts() const;

private:
    bool carriesToken(const HttpRequest &request) const;
    void endRefresh();

    std::shared_ptr<AuthRepository> m_repository;
    QUrl m_baseUrl;
    mutable std::mutex m_mutex;
    bool m_refreshing = false;
    int m_attempts = 0;
};

} // namespace velmora
