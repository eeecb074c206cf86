#include "features/training_queries/queries/training_metric_reader.h"
#include "features/training_queries/queries/training_range_result_cache.h"
#include "route_sessions_fixture.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_service.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using route_test::kDayStart;
using route_test::SessionSpec;
using route_test::utcAt;

constexpr int64_t kOneDay = 86400;

class TrainingRangeResultCacheTest : public route_test::RouteSessionsTest
{
protected:
    void SetUp() override
    {
        RouteSessionsTest::SetUp();
        // Sessions on days 0, 2, 3 and 6 at 08:00, one on day 9 (a planned one, ahead of "now").
        for (int day : {0, 2, 3, 6, 9})
            store(SessionSpec {.id = QStringLiteral("s%1").arg(day),
                .startSec = kDayStart + day * kOneDay,
                .positionCount = 0,
                .withSegmentRow = false});
        database = std::shared_ptr<VelmoraDatabase>(m_db.get(), [](VelmoraDatabase *) {});
        plain = makeTrainingMetricReader(*m_db, TrainingRangeServices {m_samples, nullptr});
    }

    /// The request of a rolling range of `days` whole days ending at `end`.
    static MetricReadRequest rolling(int64_t end, int days)
    {
        MetricReadRequest request;
        request.start = utcAt(end - days * kOneDay);
        request.end = utcAt(end);
        request.variables
            = {QStringLiteral("training.distance"), QStringLiteral("training.start_time")};
        return request;
    }

    /// Each row in full, as text.
    static QStringList ids(const Result<QueryRows> &rows)
    {
        QStringList out;
        if (!rows.isSuccess())
            return {QStringLiteral("failed: ") + rows.error().message};
        for (const ValueMap &row : rows.value()) {
            QString text;
            for (const auto &[key, value] : row)
                text += key + QLatin1Char('=') + value.toDisplayString() + QLatin1Char(';');
            out << text;
        }
        return out;
    }

    Result<QueryRows> viaCache(const MetricReadRequest &request)
    {
        return cache.read(database, m_samples, settings, request, plain);
    }

    std::shared_ptr<VelmoraDatabase> database;
    // One profile, as the registry's holder gives it (its zones are compared by identity).
    const AthleteSettings settings = AthleteSettings::defaultSettings();
    MetricQueryReaders::RangeReader plain;
    TrainingRangeResultCache cache;
};

// A week's rolling range stepped on through the days, by the hour and across the sessions'
// starts: the rows given are always those read afresh, and kept ones are given while no session
// entered or left.
TEST_F(TrainingRangeResultCacheTest, RollingRangesGiveTheRowsOfTheirMomentAndKeepThemWhileTheyHold)
{
    struct Step
    {
        int64_t end;
        bool fromKept;
    };
    // The reader reads up to a day past `end`: a session enters a day before its start.
    const int64_t at = kDayStart + 5 * kOneDay + 3600; // day 5, 09:00
    const int64_t day7 = kDayStart + 7 * kOneDay;
    const int64_t day8 = kDayStart + 8 * kOneDay;
    const std::vector<Step> steps = {
        {at, false}, {at + 3600, true}, // nothing crossed an edge
        {at + 12 * 3600, true},
        // The range's start reaches day 0's session at 08:00 of day 7 and passes it a second on.
        {day7 - 1, true}, {day7, true}, {day7 + 1, false}, {day7 + 60, true},
        // A clock set back: day 0's session is counted again, as it was.
        {day7 - 60, true},
        // Day 9's session enters once the end's following day passes its start.
        {day8 - 1, true}, {day8, true}, {day8 + 1, false}, {day8 + 2, true},
        {kDayStart + 30 * kOneDay, false},
        {kDayStart + 40 * kOneDay, true}, // no session, before or after
    };
    for (const Step &step : steps) {
        const MetricReadRequest request = rolling(step.end, 7);
        const size_t before = cache.answersKept();
        const QStringList given = ids(viaCache(request));
        EXPECT_EQ(given, ids(plain(request))) << "ending at " << step.end - kDayStart;
        EXPECT_EQ(cache.answersKept() > before, step.fromKept)
            << "ending at " << step.end - kDayStart;
    }
    EXPECT_GT(cache.keptCount(), 0u);
}

// What changes the stores drops what was kept; a reading that a change overtook keeps nothing.
TEST_F(TrainingRangeResultCacheTest, ChangesAndReadingsOvertakenByThemKeepNothing)
{
    const MetricReadRequest request = rolling(kDayStart + 5 * kOneDay, 7);
    const auto same
        = [&](const char *step) { EXPECT_EQ(ids(viaCache(request)), ids(plain(request))) << step; };
    same("first reading");
    ASSERT_EQ(cache.keptCount(), 1u);

    ASSERT_TRUE(
        m_db->execute(QStringLiteral(
                          "UPDATE training_sessions SET total_distance = 4000 WHERE id = 's2'"))
            .isSuccess());
    EXPECT_EQ(cache.keptCount(), 0u) << "a session changed";
    same("a session changed");

    ASSERT_TRUE(
        m_db->execute(QStringLiteral("DELETE FROM training_sessions WHERE id = 's3'")).isSuccess());
    EXPECT_EQ(cache.keptCount(), 0u) << "a session deleted";
    same("a session deleted");

    const uint64_t serial = m_samples->contentSerial();
    ASSERT_TRUE(m_samples
                    ->executeInTransaction([](DuckDBConnection &c) -> VoidResult {
                        return c.execute(QStringLiteral(
                            "CREATE TABLE IF NOT EXISTS range_cache_probe (x INTEGER)"));
                    })
                    .isSuccess());
    ASSERT_NE(m_samples->contentSerial(), serial);
    const size_t before = cache.answersKept();
    same("a write to the sample store");
    EXPECT_EQ(cache.answersKept(), before);

    // A session stored while the reading runs: what it read is given, never kept.
    cache.clear();
    bool stored = false;
    auto overtaken
        = cache.read(database, m_samples, settings, request, [&](const MetricReadRequest &r) {
              auto rows = plain(r);
              if (!stored) {
                  stored = true;
                  store(SessionSpec {.id = QStringLiteral("late"),
                      .startSec = kDayStart + 4 * kOneDay,
                      .positionCount = 0,
                      .withSegmentRow = false});
              }
              return rows;
          });
    ASSERT_TRUE(overtaken.isSuccess());
    EXPECT_EQ(cache.keptCount(), 0u);
    same("a session stored during a reading");

    // Other athlete settings (zones) are another result.
    AthleteSettings other = settings;
    other.maxHeartRate = other.maxHeartRate + 10;
    const size_t kept = cache.answersKept();
    (void)cache.read(database, m_samples, other, request, plain);
    EXPECT_EQ(cache.answersKept(), kept);

    const std::shared_ptr<VelmoraDatabase> another(m_db.get(), [](VelmoraDatabase *) {});
    (void)cache.read(another, m_samples, settings, request, plain);
    EXPECT_EQ(cache.answersKept(), kept) << "another database";
}

} // namespace
} // namespace velmora
