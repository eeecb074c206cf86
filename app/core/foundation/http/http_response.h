#pragma once

#include "core/foundation/http/http_request.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>
#include <variant>

namespace velmora {

/// A reply that arrived: status, headers and the body (empty for a streamed body).
struct HttpResponse
{
    int statusCode = 0;
    QString reasonPhrase;
    HttpHeaders headers;
    QByteArray body;
    QUrl url;

    std::optional<QByteArray> header(QByteArrayView name) const
    {
        return headerValue(headers, name);
    }
    /// The body decoded as JSON; failure kind "parse".
    Result<Value> json() const;
    /// The body as UTF-8 text.
    QString text() const { return QString::fromUtf8(body); }
};

/// Why an exchange did not yield a response.
enum class HttpErrorKind {
    connectionTimeout,
    sendTimeout,
    receiveTimeout,
    badResponse, // a reply the status rule rejects; carries the response
    cancelled,
    connectionError,
    badData, // a streamed body that is not valid UTF-8
    unknown,
};

QString httpErrorKindName(HttpErrorKind kind);

/// An exchange that failed; carries the reply when there was one.
struct HttpError
{
    HttpErrorKind kind = HttpErrorKind::unknown;
    QString message;
    std::optional<HttpResponse> response;

    /// "<kind>: <message>", plus the status when a reply came.
    QString toString() const;
};

/// The outcome of one exchange: a response or an error.
class [[nodiscard]] HttpResult
{
public:
    HttpResult(HttpResponse response) : m_data(std::move(response)) { }
    HttpResult(HttpError error) : m_data(std::move(error)) { }

    bool isSuccess() const { return m_data.index() == 0; }
    bool isFailure() const { return m_data.index() == 1; }
    explicit operator bool() const { return isSuccess(); }
    const HttpResponse &response() const { return std::get<0>(m_data); }
    HttpResponse &response() { return std::get<0>(m_data); }
    const HttpError &error() const { return std::get<1>(m_data); }
    HttpError &error() { return std::get<1>(m_data); }
    /// The reply's status whichever arm holds it; 0 without a reply.
    int statusCode() const;
    /// A plain Failure for callers that only report (kind is httpErrorKindName).
    Failure toFailure() const;

private:
    std::variant<HttpResponse, HttpError> m_data;
};

} // namespace velmora
