/*
 * Pages through the proxied heart rate endpoint, one request per loop pass, and converts and saves
 * each page before asking for the next. The page token drives the loop: an empty one ends it with
 * success, a repeated one with a failure.
 */
#include "features/integrations/oura/oura_heart_rate_sync.h"

#include "core/foundation/http/api_error.h"
#include "core/foundation/http/http_client.h"
#include "features/daily/generic_period/generic_period.h"

#include <QSet>
#include <QUrlQuery>

namespace velmora {

VoidResult syncOuraContinuousHrForRange(
    HttpClient &client, ServiceRegistry &registry, const DateTime &start, const DateTime &end)
{
    QSet<QString> followed;
    QString token; // empty: the first page
    for (;;) {
        // The query is built anew for each page with the same UTC bounds; only next_token differs.
        QUrlQuery q;
        q.addQueryItem(QStringLiteral("start_datetime"), start.toUtc().toIso8601String());
        q.addQueryItem(QStringLiteral("end_datetime"), end.toUtc().toIso8601String());
        if (!token.isEmpty())
            q.addQueryItem(QStringLiteral("next_token"), token);
        HttpResult r = client.get(QStringLiteral("/api/oura/proxy/v2/usercollection/heartrate?")
            + q.toString(QUrl::FullyEncoded));
        // A failed request may still carry a response, and the backend's error code is read from
        // it.
        const std::optional<HttpResponse> response
            = r.isSuccess() ? std::optional(r.response()) : r.error().response;
        // A delivered answer with another status, such as 204, counts as a failure too.
        if (r.isFailure() || r.response().statusCode != 200) {
            const ApiError e = parseApiError(response);
            return Failure(QStringLiteral("Failed to fetch Oura heart rate data: ") + e.toString(),
                FailureKind::remote, e.errorCode);
        }
        auto body = r.response().json();
        if (body.isFailure() || !body.value().isMap())
            return Failure(
                QStringLiteral(
                    "Failed to fetch Oura heart rate data: the answer is not a JSON object"),
                FailureKind::parse);
        auto days = convertOuraHrDataToContinuousHrData(body.value()["data"].toList());
        if (days.isFailure())
            return days.error();
        // A page without samples writes nothing but may still name a next page.
        if (!days.value().empty())
            if (VoidResult saved = saveContinuousHrData(registry, days.value()); saved.isFailure())
                return saved;
        token = body.value()["next_token"].toString();
        if (token.isEmpty())
            return {};
        // Tokens A, B, A would otherwise loop forever; here the second A ends the run after the
        // third page is saved.
        if (followed.contains(token))
            return Failure(QStringLiteral("Failed to fetch Oura heart rate data: a page repeated"),
                FailureKind::format);
        followed.insert(token);
    }
}

} // namespace velmora
