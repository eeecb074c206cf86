#pragma once

#include "core/foundation/http/http_request.h"
#include "core/foundation/http/http_response.h"

#include <functional>

namespace velmora {

/// Sends a request once more on the client's plain path: same transport and defaults, no
/// interceptors, and the same line handler when the original was a streaming call.
using HttpResend = std::function<HttpResult(const HttpRequest &request)>;

/// A hook pair around every exchange of an HttpClient. Request hooks run in the order the
/// interceptors were added, then result hooks in the same order; each may change what it gets.
class HttpInterceptor
{
public:
    virtual ~HttpInterceptor() = default;
    virtual void onRequest(HttpRequest &request) { (void)request; }
    /// The outcome of the exchange (a response or an error). Replacing result hands the new one
    /// to the later interceptors and the caller.
    virtual void onResult(const HttpRequest &request, HttpResult &result, const HttpResend &resend)
    {
        (void)request;
        (void)result;
        (void)resend;
    }
};

} // namespace velmora
