/*
 * Stores sessions with ready-made efficiency factors and checks which heart rate band the analyzer
 * finds best for a sport. Sessions fall into bands of 10 bpm by their average heart rate, a band
 * needs at least five of them, and the highest output per beat wins. The tests vary the sport text
 * and the date range, then read the same result as a row of the metric query. The fixture opens a
 * database in a temporary directory, and the tests insert their own sessions before they query.
 */
#include "core/foundation/registry/service_registry.h"
#include "core/foundation/types/clock.h"
#include "features/analytics/efficiency/efficiency_analysis.h"
#include "stores/database/velmora_database.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace velmora;

namespace {

class EfficiencyZoneStore : public test::TempDirTest
{
protected:
    void SetUp() override { db = std::make_shared<VelmoraDatabase>(path(QStringLiteral("app"))); }

    /// count sessions of a sport at one average heart rate with the given factors.
    void sessions(const QString &type, int count, int64_t hrAverage,
        std::optional<double> paceFactor, std::optional<double> powerFactor,
        const DateTime &start = DateTime::utc(2025, 3, 1, 8))
    {
        // The sessions lie one day apart from the start date, so a date filter can cut between
        // groups.
        for (int k = 0; k < count; ++k) {
            // A missing factor is bound as an empty Value, not as 0, so that it does not pull down
            // an average.
            auto inserted = db->execute(
                QStringLiteral("INSERT INTO training_sessions (id, type, integration, start_time, "
                               "hr_average, hr_pace_factor, hr_power_factor) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {QStringLiteral("s%1").arg(++m_next), type, QStringLiteral("fit"), start.addDays(k),
                    hrAverage, paceFactor ? Value(*paceFactor) : Value(),
                    powerFactor ? Value(*powerFactor) : Value()});
            ASSERT_TRUE(inserted) << inserted.error().message.toStdString();
        }
    }

    std::shared_ptr<VelmoraDatabase> db;

private:
    // Runs on across calls within a test, so that several groups of sessions get distinct ids.
    int m_next = 0;
};

} // namespace

TEST_F(EfficiencyZoneStore, the_band_with_the_most_output_per_beat_wins_not_the_highest_heart_rate)
{
    // Speed per beat: the 140s give more speed per beat than the 160s.
    sessions(QStringLiteral("Running"), 5, 145, 1.4, std::nullopt);
    // Found by the text "run" as well, so the sport is matched as part of the type and not as the
    // whole of it.
    sessions(QStringLiteral("Trail running"), 6, 163, 1.1, std::nullopt);
    sessions(QStringLiteral("running"), 4, 152, 2.0, std::nullopt); // four sessions: ignored
    sessions(QStringLiteral("Cycling"), 5, 125, std::nullopt, 1.8);
    EfficiencyZoneAnalyzer analyzer(*db);

    // The 150s have the best factor, 2.0, but just four sessions. Of the bands with enough, the
    // 140s win with 1.4 against 1.1.
    const auto run = analyzer.getOptimalZone(QStringLiteral("run"));
    ASSERT_TRUE(run) << run.error().message.toStdString();
    ASSERT_TRUE(run.value());
    EXPECT_EQ(run.value()->zoneMinBpm, 140);
    EXPECT_EQ(run.value()->zoneMaxBpm, 150);
    EXPECT_EQ(run.value()->dataPointCount, 5);
    // Confidence grows with the number of sessions: 5 of 30 is about 0.17.
    EXPECT_DOUBLE_EQ(run.value()->confidence, 5 / 30.0);
    EXPECT_EQ(run.value()->zoneLabel(), QStringLiteral("140\u2013150 bpm"));

    // Power factors only: the highest one wins.
    sessions(QStringLiteral("Road Cycling"), 5, 135, std::nullopt, 1.5);
    const auto ride = analyzer.getOptimalZone(QStringLiteral("cycling"));
    ASSERT_TRUE(ride && ride.value());
    // The band from 120 wins with 1.8 against 1.5 from the ride at 135 bpm.
    EXPECT_EQ(ride.value()->zoneMinBpm, 120);

    // The first argument names the lower bound of the band to be flagged as optimal. The bands
    // come in ascending order, and the 150s are missing for having too few sessions.
    const auto distribution = analyzer.getZoneDistribution(140, QStringLiteral("run"));
    ASSERT_TRUE(distribution);
    ASSERT_EQ(distribution.value().size(), 2u);
    EXPECT_EQ(distribution.value()[0].zoneMinBpm, 140);
    EXPECT_TRUE(distribution.value()[0].isOptimal);
    EXPECT_FALSE(distribution.value()[1].isOptimal);
    EXPECT_FALSE(distribution.value()[1].avgPowerFactor);
    EXPECT_NEAR(*distribution.value()[1].avgPaceFactor, 1.1, 1e-12);
}

TEST_F(EfficiencyZoneStore, dates_and_sport_text_filter_the_sessions)
{
    sessions(QStringLiteral("Running"), 5, 145, 1.4, std::nullopt, DateTime::utc(2025, 1, 1, 8));
    sessions(QStringLiteral("Running"), 5, 165, 1.2, std::nullopt, DateTime::utc(2025, 6, 1, 8));
    EfficiencyZoneAnalyzer analyzer(*db);
    // The January group has the better factor, so the 160s can win here only because the start
    // date shuts it out.
    const auto recent = analyzer.getOptimalZone(QStringLiteral("Run"), DateTime::utc(2025, 5, 1));
    ASSERT_TRUE(recent && recent.value());
    EXPECT_EQ(recent.value()->zoneMinBpm, 160);
    const auto early
        = analyzer.getOptimalZone(QStringLiteral("Run"), std::nullopt, DateTime::utc(2025, 2, 1));
    ASSERT_TRUE(early && early.value());
    EXPECT_EQ(early.value()->zoneMinBpm, 140);
    // Neither group lies in February. The query itself succeeds and its value is empty.
    EXPECT_FALSE(analyzer
                     .getOptimalZone(QStringLiteral("Run"), DateTime::utc(2025, 2, 1),
                         DateTime::utc(2025, 3, 1))
                     .value());
    // LIKE wildcards in the sport text are plain characters.
    EXPECT_FALSE(analyzer.getOptimalZone(QStringLiteral("%")).value());
    // As a wildcard the underscore would match "Running" and find a zone, just as the percent sign
    // above would.
    EXPECT_FALSE(analyzer.getOptimalZone(QStringLiteral("R_nning")).value());

    EXPECT_EQ(EfficiencyZoneAnalyzer::buildDateFilter(DateTime::utc(2025), std::nullopt),
        " AND start_time >= ?");
    EXPECT_EQ(EfficiencyZoneAnalyzer::buildDateFilter(DateTime::utc(2025), DateTime::utc(2026)),
        " AND start_time >= ? AND start_time <= ?");
    EXPECT_TRUE(EfficiencyZoneAnalyzer::buildDateFilter(std::nullopt, std::nullopt).isEmpty());
    // One variable for the sport and one for the single date given; a date that is absent adds
    // neither a placeholder nor a variable.
    EXPECT_EQ(EfficiencyZoneAnalyzer::buildSqlVariables(
                  QStringLiteral("run"), DateTime::utc(2025), std::nullopt)
                  .size(),
        2);

    // The fixed clock makes "recent" repeatable: on 20 June the sessions from 1 to 5 June count
    // and those from January do not.
    FixedClock clock(DateTime::utc(2025, 6, 20, 12));
    const auto comparison = analyzer.compareRecentVsAllTime(QStringLiteral("run"), clock);
    ASSERT_TRUE(comparison);
    ASSERT_TRUE(comparison.value().allTime && comparison.value().recent);
    EXPECT_EQ(comparison.value().allTime->zoneMinBpm, 140);
    EXPECT_EQ(comparison.value().recent->zoneMinBpm, 160);
}

TEST_F(EfficiencyZoneStore, optimal_zone_rows_for_the_metric_query)
{
    ServiceRegistry registry;
    const DateTime from = DateTime::utc(2025, 1, 1);
    const DateTime to = DateTime::utc(2025, 12, 31);
    // No database is registered yet, which is reported as a failure. With a database but no
    // sessions, the call below succeeds with an empty list.
    EXPECT_FALSE(getOptimalHrZoneForSport(QStringLiteral("run"), from, to, registry));
    registry.put<VelmoraDatabase>(db);
    auto none = getOptimalHrZoneForSport(QStringLiteral("run"), from, to, registry);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none.value().empty());

    // An average of 147 lies inside the band, so the row must report the bounds 140 and 150 and
    // not the average.
    sessions(QStringLiteral("Running"), 5, 147, 1.4, std::nullopt);
    auto rows = getOptimalHrZoneForSport(QStringLiteral("run"), from, to, registry);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows.value().size(), 1u);
    const ValueMap &row = rows.value().front();
    EXPECT_EQ(row.keys(),
        (QStringList {"date", "type", "training.optimal_hr_zone_min",
            "training.optimal_hr_zone_max", "domainType"}));
    // The date is the start of the requested range, not that of a session, and the type repeats
    // the requested text "run" instead of the stored "Running".
    EXPECT_EQ(row["date"].toDateTime(), from);
    EXPECT_EQ(row["type"].toString(), "run");
    EXPECT_EQ(row["training.optimal_hr_zone_min"].toInt(), 140);
    EXPECT_EQ(row["training.optimal_hr_zone_max"].toInt(), 150);
    EXPECT_EQ(row["domainType"].toString(), "training");
}
