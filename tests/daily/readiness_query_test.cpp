/*
 * Runs a metric query for two readiness metrics over several days and checks that it makes one
 * call to the range reader instead of one call per day.
 */
#include "query/engine/metric_query.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(ReadinessInTheQueryEngine, a_range_query_asks_for_all_its_days_at_once)
{
    int rangeCalls = 0;
    MetricQueryReaders readers;
    // The per-day reader fails on purpose, so a query that relied on it could not return the
    // expected scores.
    readers.readiness
        = [](QDate) -> Result<ReadinessResult> { return Failure(QStringLiteral("per-day read")); };
    readers.readinessRange
        = [&](QDate first, QDate last) -> Result<std::vector<std::pair<QDate, ReadinessResult>>> {
        ++rangeCalls;
        std::vector<std::pair<QDate, ReadinessResult>> out;
        for (QDate d = first; d <= last; d = d.addDays(1)) {
            ReadinessResult r;
            // Each score carries its day of the month: 26, 27 and 28 October give 86, 87 and 88.
            // No 89 is expected, because the end of the query range is exclusive.
            r.score = 60 + d.day();
            r.tsb = d.day();
            out.emplace_back(d, r);
        }
        return out;
    };
    // Across the end of summer time, so the day steps are calendar days.
    auto rows = velmoraMetricQuery(readers,
        {QStringLiteral("wellness.readiness_score"), QStringLiteral("wellness.readiness_tsb")},
        DateTime::local(2024, 10, 26), DateTime::local(2024, 10, 29));
    ASSERT_TRUE(rows.isSuccess()) << rows.error().message.toStdString();
    EXPECT_EQ(rangeCalls, 1);
    std::vector<double> scores;
    for (const ValueMap &r : rows.value())
        if (r.contains(u"wellness.readiness_score"))
            scores.push_back(r.value(u"wellness.readiness_score").toDouble());
    EXPECT_EQ(scores, (std::vector<double> {86, 87, 88}));
}

} // namespace
} // namespace velmora
