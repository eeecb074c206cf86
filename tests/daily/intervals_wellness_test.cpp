/*
 * Saves the activity, sensing and stress parts of an intervals wellness day from JSON maps and
 * reads their tables back. Each part has its own saver and table, and the id member is the day
 * that decides which row is written. A save replaces the whole part, so a member left out is
 * cleared, and a map with a wrong member must leave the tables untouched.
 */
#include "daily_stores_fixture.h"
#include "features/daily/wellness/intervals/intervals_wellness_savers.h"

namespace velmora {
namespace {

class IntervalsWellnessTest : public test::DailyStoresTest
{
};

TEST_F(IntervalsWellnessTest, each_part_upserts_its_day_and_absent_members_clear_their_columns)
{
    ASSERT_TRUE(
        saveIntervalsActivityMetricsJson(*db, {{"id", "2024-03-05"}, {"steps", 8000}}).isSuccess());
    ASSERT_TRUE(
        saveIntervalsSensingJson(*db, {{"id", "2024-03-05"}, {"resting_hr", 52}, {"hrv", 40}})
            .isSuccess());
    // Read between the two sensing saves, because the second one clears the resting heart rate
    // that is checked later.
    const auto before = rowsOf(VelmoraDatabase::intervalsSensingEntities());
    ASSERT_TRUE(saveIntervalsSensingJson(*db, {{"id", "2024-03-05"}, {"hrv", 48}}).isSuccess());
    ASSERT_TRUE(saveIntervalsStressJson(*db, {{"id", "2024-03-05"}, {"stress", 2}, {"mood", 3}})
                    .isSuccess());

    const auto steps = rowsOf(VelmoraDatabase::intervalsActivityMetrics());
    ASSERT_EQ(steps.size(), 1);
    EXPECT_EQ(steps[0].value(u"steps").toInt(), 8000);
    // The id "2024-03-05" is stored as midnight of that day in the local zone.
    EXPECT_TRUE(steps[0].value(u"date").toDateTime().isAtSameMomentAs(DateTime::local(2024, 3, 5)));
    const auto sensing = rowsOf(VelmoraDatabase::intervalsSensingEntities());
    ASSERT_EQ(sensing.size(), 1);
    // The whole number 52 comes back as the double 52.0.
    EXPECT_EQ(before[0].value(u"rhr"), Value(52.0));
    // The second save had no resting_hr, and the column becomes null instead of keeping 52.
    EXPECT_TRUE(sensing[0].value(u"rhr").isNull());
    EXPECT_EQ(sensing[0].value(u"hrv"), Value(48.0));
    // Saving the day again leaves syncedAt as the first save set it.
    EXPECT_EQ(sensing[0].value(u"syncedAt"), before[0].value(u"syncedAt"));
    EXPECT_EQ(rowsOf(VelmoraDatabase::intervalsStresses())[0].value(u"mood").toString(),
        QStringLiteral("3"));
}

TEST_F(IntervalsWellnessTest, a_wrongly_typed_member_or_id_writes_nothing)
{
    // A step count with a fraction, a word for a count, an id that is no date, and no id. The
    // first is refused, not cut to 10.
    const ValueMap bad[] = {
        {{"id", "2024-03-05"}, {"steps", 10.5}},
        {{"id", "2024-03-05"}, {"steps", "many"}},
        {{"id", "yesterday"}, {"steps", 1}},
        {{"steps", 1}},
    };
    for (const ValueMap &m : bad)
        EXPECT_TRUE(saveIntervalsActivityMetricsJson(*db, m).isFailure());
    EXPECT_TRUE(saveIntervalsSensingJson(*db, {{"id", "2024-03-05"}, {"hrv", "high"}}).isFailure());
    // The store is new for this test, so empty tables prove that no failed call left a row behind.
    EXPECT_TRUE(rowsOf(VelmoraDatabase::intervalsActivityMetrics()).isEmpty());
    EXPECT_TRUE(rowsOf(VelmoraDatabase::intervalsSensingEntities()).isEmpty());
}

} // namespace
} // namespace velmora
