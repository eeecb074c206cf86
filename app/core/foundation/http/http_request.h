#pragma once

#include "core/foundation/types/value.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace velmora {

class CancelToken;

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

/// Header lookup and replacement by name in any letter case.
std::optional<QByteArray> headerValue(const HttpHeaders &headers, QByteArrayView name);
void setHeader(HttpHeaders &headers, const QByteArray &name, const QByteArray &value);
void removeHeader(HttpHeaders &headers, QByteArrayView name);

/// Decides from a reply's status whether it is a response (true) or a bad-response error.
using StatusRule = std::function<bool(int statusCode)>;

/// One HTTP request as the client and its interceptors see it.
struct HttpRequest
{
    QByteArray method = "GET";
    /// Absolute, or a path (with query) relative to the client's base URL.
    QString url;
    HttpHeaders headers;
    QByteArray body;
    /// Per-request values for the interceptors ("skip_auth", "startTime", "requestLogId").
    ValueMap extra;
    // Unset time-outs take the client's.
    std::optional<std::chrono::milliseconds> connectTimeout;
    std::optional<std::chrono::milliseconds> sendTimeout;
    std::optional<std::chrono::milliseconds> receiveTimeout;
    std::shared_ptr<CancelToken> cancelToken;
    /// Unset: the client's rule.
    StatusRule statusRule;
    /// The most bytes of a reply's body kept in memory; a longer reply fails with badData
    /// ("The reply is larger than ...") as soon as it passes the bound. Unset: no bound. Not
    /// for streamed calls, whose pieces go to their handler.
    std::optional<qint64> maxResponseBytes;

    /// Encodes the value as JSON text and sets "Content-Type: application/json".
    void setJsonBody(const Value &value);
    std::optional<QByteArray> header(QByteArrayView name) const
    {
        return headerValue(headers, name);
    }
    void setHeader(const QByteArray &name, const QByteArray &value)
    {
        velmora::setHeader(headers, name, value);
    }

    /// The full URL: url itself when absolute, else the base URL followed by url.
    QUrl resolvedUrl(const QUrl &baseUrl) const;
};

} // namespace velmora
