/*
 * Decodes a reply's body and turns the outcome of an exchange into a text, a status number or a
 * plain Failure.
 */
#include "core/foundation/http/http_response.h"

#include "core/foundation/types/json.h"

namespace velmora {

Result<Value> HttpResponse::json() const
{
    return parseJson(QByteArrayView(body));
}

QString httpErrorKindName(HttpErrorKind kind)
{
    // Without a default label the compiler can warn when a new kind has no name here; such a kind
    // would read "unknown".
    switch (kind) {
    case HttpErrorKind::connectionTimeout:
        return QStringLiteral("connection_timeout");
    case HttpErrorKind::sendTimeout:
        return QStringLiteral("send_timeout");
    case HttpErrorKind::receiveTimeout:
        return QStringLiteral("receive_timeout");
    case HttpErrorKind::badResponse:
        return QStringLiteral("bad_response");
    case HttpErrorKind::cancelled:
        return QStringLiteral("cancelled");
    case HttpErrorKind::connectionError:
        return QStringLiteral("connection_error");
    case HttpErrorKind::badData:
        return QStringLiteral("bad_data");
    case HttpErrorKind::unknown:
        break;
    }
    return QStringLiteral("unknown");
}

QString HttpError::toString() const
{
    QString text = httpErrorKindName(kind) + QStringLiteral(": ") + message;
    if (response)
        text += QStringLiteral(" (status ") + QString::number(response->statusCode) + u')';
    return text;
}

int HttpResult::statusCode() const
{
    if (isSuccess())
        return response().statusCode;
    // An error has a status only when a reply came with it: a rejected 503 yields 503, a
    // connection time-out without a reply yields 0.
    return error().response ? error().response->statusCode : 0;
}

Failure HttpResult::toFailure() const
{
    if (isSuccess())
        return Failure();
    return Failure(error().toString(), FailureKind::http, httpErrorKindName(error().kind));
}

} // namespace velmora
