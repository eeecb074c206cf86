/*
 * Checks metric queries and the HTTP request handler that serves them. Tests that need rows share
 * one generated year whose distance grows by one a day, so expected counts and sums can be worked
 * out by hand. The query tests call velmoraMetricQuery directly with options for rollup, filters,
 * order and limit. The HTTP tests pass request objects to handleHttpApiRequest and look at the
 * status, headers and body of the answer.
 */
#include "query/engine/http_api/http_api_server.h"
#include "query/engine/metric_query.h"
#include "query/engine/queryable_metric_catalogue.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

MetricQueryReaders trainingYear()
{
    MetricQueryReaders r;
    // The request is ignored, so the full year comes back whatever range is asked for. 2024 is a
    // leap year: 366 rows at 07:00, with distances from 1000 on 1 January to 1365 on 31 December.
    r.training = [](const MetricReadRequest &) -> Result<QueryRows> {
        QueryRows rows;
        const QDate first(2024, 1, 1);
        for (int i = 0; i < 366; ++i) {
            const DateTime t = DateTime::fromLocalDate(first.addDays(i), QTime(7, 0));
            rows.push_back(ValueMap {{QStringLiteral("training.start_time"), t},
                {QStringLiteral("training.distance"), int64_t(1000 + i)},
                {QStringLiteral("domainType"), QStringLiteral("training")}});
        }
        return rows;
    };
    return r;
}

TEST(MetricCatalogue, HoldsEveryDomainEntry)
{
    EXPECT_EQ(queryableMetricCatalogue().size(), size_t(304));
    EXPECT_EQ(allQueryableVariables().size(), 310);
    EXPECT_TRUE(isKnownQueryVariable(u"garmin.training.distance"));
    // Only a whole known name matches; text appended to one makes it unknown.
    EXPECT_FALSE(isKnownQueryVariable(u"training.distance; DROP TABLE x"));
}

TEST(MetricQuery, PerDayRowsWeeklyRollupFromMonday)
{
    const auto readers = trainingYear();
    const DateTime s = DateTime::fromLocalDate(QDate(2024, 1, 1));
    const DateTime e = DateTime::fromLocalDate(QDate(2025, 1, 1));
    auto days = velmoraMetricQuery(readers, {QStringLiteral("training.distance")}, s, e);
    ASSERT_TRUE(days.isSuccess());
    EXPECT_EQ(days.value().size(), size_t(366));
    MetricQueryOptions o;
    o.rollupType = RollupType::sum;
    o.rollupTimeframe = RollupTimeframe::week;
    auto weeks = velmoraMetricQuery(readers, {QStringLiteral("training.distance")}, s, e, o);
    ASSERT_TRUE(weeks.isSuccess());
    EXPECT_EQ(weeks.value()[0].value(QStringLiteral("date")).toDateTime().weekday(), 1);
    // 1 January 2024 is a Monday, so the first bucket is a full week: 1000 to 1006 add up to 7021.
    EXPECT_EQ(weeks.value()[0].value(QStringLiteral("training.distance")).toInt(), 7 * 1000 + 21);
}

TEST(MetricQuery, FilterComparisonsAndLimitWithOrder)
{
    const auto readers = trainingYear();
    const DateTime s = DateTime::fromLocalDate(QDate(2024, 1, 1));
    const DateTime e = DateTime::fromLocalDate(QDate(2025, 1, 1));
    using C = QuerableItemFilterComparison;
    // Against distances 1000 to 1365, the bound 1010 has 10 rows below it and 355 above; the
    // inclusive forms add the one equal row.
    const std::vector<std::pair<C, size_t>> cases {{C::lessThan, 10}, {C::lessThanOrEqual, 11},
        {C::moreThan, 355}, {C::moreThanOrEqual, 356}, {C::equal, 1}, {C::notEqual, 365}};
    for (const auto &[c, expected] : cases) {
        MetricQueryOptions o;
        o.filters.emplace_back(QStringLiteral("training.distance"), c, ValueList {1010});
        auto rows = velmoraMetricQuery(readers, {QStringLiteral("training.distance")}, s, e, o);
        ASSERT_TRUE(rows.isSuccess());
        EXPECT_EQ(rows.value().size(), expected) << int(c);
    }
    MetricQueryOptions o;
    // No order type is set, so the default has to be descending. The limit applies after sorting:
    // 1365 leads, whereas cutting first would leave only 1000 to 1002.
    o.orderBy = QStringLiteral("training.distance");
    o.limit = 3;
    auto rows = velmoraMetricQuery(readers, {QStringLiteral("training.distance")}, s, e, o);
    ASSERT_EQ(rows.value().size(), size_t(3));
    EXPECT_EQ(rows.value()[0].value(QStringLiteral("training.distance")).toInt(), 1365);
}

HttpApiRequest get(const QString &path)
{
    HttpApiRequest r;
    r.method = QStringLiteral("GET");
    r.path = path;
    // The host carries the same port that the tests pass to the handler; a request naming a
    // foreign host is refused.
    r.headers[QStringLiteral("host")] = QStringLiteral("127.0.0.1:19001");
    return r;
}

TEST(HttpApiChain, SecurityCases)
{
    HttpApiServices services;
    auto foreignHost = get(QStringLiteral("/health"));
    foreignHost.headers[QStringLiteral("host")] = QStringLiteral("evil.example:19001");
    EXPECT_EQ(handleHttpApiRequest(foreignHost, services, std::nullopt, 19001).status, 403);

    auto preflight = get(QStringLiteral("/api/v1/query"));
    preflight.method = QStringLiteral("OPTIONS");
    preflight.headers[QStringLiteral("origin")] = QStringLiteral("https://evil.example");
    const auto pre = handleHttpApiRequest(preflight, services, std::nullopt, 19001);
    EXPECT_EQ(pre.status, 403);
    // The refusal must not carry this header, as a browser reads it as permission for the origin.
    EXPECT_FALSE(pre.headers.count(QStringLiteral("access-control-allow-origin")));

    auto post = get(QStringLiteral("/api/v1/training/templates"));
    post.method = QStringLiteral("POST");
    // The body is valid JSON, so the refusal rests on the missing Content-Type alone.
    post.body = "{}";
    const auto refused = handleHttpApiRequest(post, services, std::nullopt, 19001);
    EXPECT_EQ(refused.status, 400);
    EXPECT_TRUE(refused.body.contains("Content-Type must be application/json for POST requests"));

    // The password contains a colon, so the decoded u:p:q has to be split at the first colon only,
    // giving u and p:q.
    BasicAuthConfig auth {QStringLiteral("u"), QStringLiteral("p:q")};
    auto health = get(QStringLiteral("/health"));
    EXPECT_EQ(handleHttpApiRequest(health, services, auth, 19001).status, 401);
    health.headers[QStringLiteral("authorization")]
        = QStringLiteral("Basic ") + QString::fromLatin1(QByteArray("u:p:q").toBase64());
    EXPECT_EQ(handleHttpApiRequest(health, services, auth, 19001).status, 200);
    // The root path answers without credentials even when authentication is configured, unlike
    // /health.
    EXPECT_EQ(handleHttpApiRequest(get(QStringLiteral("/")), services, auth, 19001).status, 200);
}

TEST(HttpApiChain, QueryParameterErrorsAnswer400)
{
    HttpApiServices services;
    services.readers = trainingYear();
    auto q = get(QStringLiteral("/api/v1/query"));
    q.query = {{QStringLiteral("variables"), QStringLiteral("training.distance")},
        {QStringLiteral("start"), QStringLiteral("2024-01-01")},
        {QStringLiteral("end"), QStringLiteral("2025-01-01")}};
    // 1 January 2024 to 1 January 2025 spans 366 days, one over the limit; starting on 2 January
    // makes it exactly 365, which passes.
    auto tooLong = handleHttpApiRequest(q, services, std::nullopt, 19001);
    EXPECT_EQ(tooLong.status, 400);
    EXPECT_TRUE(tooLong.body.contains("Date range cannot exceed 365 days"));
    q.query[QStringLiteral("start")] = QStringLiteral("2024-01-02");
    q.query[QStringLiteral("filters")]
        = QStringLiteral(R"([{"field":"training.distance","operator":"gte","value":1300}])");
    auto ok = handleHttpApiRequest(q, services, std::nullopt, 19001);
    EXPECT_EQ(ok.status, 200);
    // Distances 1300 to 1365 pass the filter, which makes 66 points.
    EXPECT_TRUE(ok.body.contains("\"dataPoints\":66"));
}

} // namespace
} // namespace velmora
