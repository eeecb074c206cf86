/*
 * Checks how raw Apple Health points become daily figures. The first test folds points into one
 * activity row per source and day, stores the rows and reads them back, then upserts a narrower
 * row over a fuller one. The second saves vitals, queries them by day range and type, and reduces
 * the result to statistics. Both build their input with the same helper and write through the
 * fixture's db.
 */
#include "daily_stores_fixture.h"
#include "features/daily/wellness/apple_health/apple_health_daily.h"

namespace velmora {
namespace {

// The struct is filled by position and takes device before source, the reverse of the parameters
// here; both are strings, so a swap would still compile.
AppleHealthPoint point(const char *type, Value value, const DateTime &t,
    const char *source = "com.apple.health", const char *device = "watch-1", const char *uuid = "u")
{
    return AppleHealthPoint {
        uuid, value, type, "count", t, device, source, "Apple Watch", "automatic"};
}

const DateTime kMorning = DateTime::local(2024, 3, 5, 9);

class AppleHealthDailyTest : public test::DailyStoresTest
{
};

TEST_F(AppleHealthDailyTest, a_days_points_per_source_become_one_activity_row)
{
    const std::vector<AppleHealthPoint> points {
        point("STEPS", 1200.4, kMorning),
        point("STEPS", 800.2, kMorning.add(Duration::hours(1)), "com.apple.health", "phone-1"),
        point("EXERCISE_TIME", 30, kMorning),
        point("EXERCISE_TIME", 45, kMorning),
        point("HEART_RATE", 60, kMorning),
        point("STEPS", 10, kMorning, "a.b.c"),
    };
    auto rows = processAppleHealthActivityData(points);
    ASSERT_TRUE(rows.isSuccess());
    // Two sources on one day make two rows; a second device or another point type does not split
    // them further.
    ASSERT_EQ(rows.value().size(), 2u);
    ASSERT_TRUE(db->insertBatch(rows.value()).isSuccess());
    const auto stored = rowsOf(VelmoraDatabase::appleHealthActivities());
    ASSERT_EQ(stored.size(), 2);
    // Picking the row by id keeps the test independent of the order in which the table is read
    // back.
    const TableRow &first = stored[0].value(u"id").toString() == QStringLiteral("a_b_c_2024-03-05")
        ? stored[1]
        : stored[0];
    EXPECT_EQ(first.value(u"id").toString(), QStringLiteral("com_apple_health_2024-03-05"));
    // The sum is rounded, not each point: 1200.4 + 800.2 = 2000.6 gives 2001, while 1200 + 800
    // would give 2000.
    EXPECT_EQ(first.value(u"steps").toInt(), 2001);
    // 30 + 45 = 75, and 75 / 60 is stored as the whole number 1.
    EXPECT_EQ(first.value(u"exerciseTime").toInt(), 1);
    // A measure without points stays null, so missing data can be told from a real zero.
    EXPECT_TRUE(first.value(u"activeEnergyBurned").isNull());
    EXPECT_EQ(first.value(u"sourceDevices").toString(), QStringLiteral(R"(["watch-1","phone-1"])"));

    // Steps alone over the stored row keep its other measures.
    ASSERT_TRUE(db->upsert(Companion(VelmoraDatabase::appleHealthActivities(),
                               {{"id", "a_b_c_2024-03-05"}, {"day", "2024-03-05"},
                                   {"date", DateTime::local(2024, 3, 5)}, {"sourceDevices", "[]"},
                                   {"flightsClimbed", 7}}))
                    .isSuccess());
    auto again = processAppleHealthActivityData({point("STEPS", 0.5, kMorning, "a.b.c")});
    ASSERT_TRUE(db->upsert(again.value()[0]).isSuccess());
    for (const TableRow &r : rowsOf(VelmoraDatabase::appleHealthActivities()))
        if (r.value(u"id").toString() == QStringLiteral("a_b_c_2024-03-05")) {
            // 0.5 rounds up to 1.
            EXPECT_EQ(r.value(u"steps").toInt(), 1);
            EXPECT_EQ(r.value(u"flightsClimbed").toInt(), 7);
        }
    // A value that is not a number fails the call instead of being skipped.
    EXPECT_TRUE(processAppleHealthActivityData({point("STEPS", "many", kMorning)}).isFailure());
}

TEST_F(AppleHealthDailyTest, vitals_are_saved_read_by_range_and_reduced_to_day_statistics)
{
    EXPECT_EQ(mapHealthDataTypeToString("HEART_RATE_VARIABILITY_SDNN"), QStringLiteral("hrv_sdnn"));
    EXPECT_EQ(mapHealthDataTypeToString("BODY_TEMPERATURE"), QStringLiteral("body_temperature"));
    const DateTime day = DateTime::local(2024, 3, 5);
    auto vitals = processAppleHealthVitalsData({
        point("HEART_RATE", 60, day.add(Duration::hours(8)), "s", "d", "1"),
        point("HEART_RATE", 70, day.add(Duration::hours(12)), "s", "d", "2"),
        point("HEART_RATE", 50, day.add(Duration::hours(24)), "s", "d", "3"),
        point("HEART_RATE", 99, day.add(Duration::hours(25)), "s", "d", "4"),
        point("RESTING_HEART_RATE", 48, day.add(Duration::hours(6)), "s", "d", "5"),
    });
    ASSERT_TRUE(vitals.isSuccess());
    ASSERT_TRUE(batchSaveAppleHealthVitalsToDb(*db, vitals.value()).isSuccess());
    // Saving the same uuids again must not add rows; the count below stays 3.
    ASSERT_TRUE(batchSaveAppleHealthVitalsToDb(*db, vitals.value()).isSuccess());
    auto rows = getAppleHealthVitalsForRange(*db, day, day, QStringLiteral("heart_rate"));
    ASSERT_TRUE(rows.isSuccess());
    const ValueMap stats = calculateDailyVitalStats(rows.value());
    // (60 + 70 + 50) / 3 = 60; the 99 is out of range and the resting rate is another type.
    EXPECT_EQ(stats.value(u"average").toDouble(), 60.0);
    EXPECT_EQ(stats.value(u"min").toDouble(), 50.0);
    EXPECT_EQ(stats.value(u"max").toDouble(), 70.0);
    EXPECT_EQ(stats.value(u"count").toInt(), 3);
    EXPECT_EQ(stats.value(u"samples").toInt(), 3);
    EXPECT_TRUE(calculateDailyVitalStats({}).isEmpty());
}

} // namespace
} // namespace velmora
