/*
 * Looks up and replaces headers without regard to letter case, and builds a request's JSON body
 * and its full URL from a base.
 */
#include "core/foundation/http/http_request.h"

#include "core/foundation/types/json.h"

namespace velmora {

std::optional<QByteArray> headerValue(const HttpHeaders &headers, QByteArrayView name)
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

void setHeader(HttpHeaders &headers, const QByteArray &name, const QByteArray &value)
{
    // Drops all entries of that name first, so a single one remains even if the list held
    // duplicates; it moves to the end.
    removeHeader(headers, name);
    headers.append({name, value});
}

void removeHeader(HttpHeaders &headers, QByteArrayView name)
{
    headers.removeIf(
        [&](const auto &entry) { return entry.first.compare(name, Qt::CaseInsensitive) == 0; });
}

void HttpRequest::setJsonBody(const Value &value)
{
    body = toJsonBytes(value);
    setHeader("Content-Type", "application/json");
}

QUrl HttpRequest::resolvedUrl(const QUrl &baseUrl) const
{
    const QUrl own(url);
    if (!own.scheme().isEmpty() && !own.host().isEmpty())
        return own;
    // Appended, not resolved: a base URL with a path keeps its path.
    QString base = baseUrl.toString(QUrl::FullyEncoded);
    // A base path "/api/" with url "users" gives "/api/users", while a url of "?q=1" gets no slash
    // and gives "/api?q=1".
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    QString path = url;
    if (!path.isEmpty() && !path.startsWith(QLatin1Char('/')) && !path.startsWith(QLatin1Char('?')))
        path.prepend(QLatin1Char('/'));
    return QUrl(base + path);
}

} // namespace velmora
