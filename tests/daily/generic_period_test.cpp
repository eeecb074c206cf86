#include "daily_stores_fixture.h"
#include "data/duckdb/hr/hr_samples_repository.h"
#include "data/duckdb/met/met_samples_repository.h"
#include "data/duckdb/steps/step_samples_repository.h"
#include "generic_period/generic_period.h"

namespace velmora {
namespace {

class GenericPeriodTest : public test::DailyStoresTest
{
};

TEST_F(GenericPeriodTest, samples_go_to_their_tables_with_their_rounding_and_later_values_win)
{
    const DateTime t = DateTime::local(2024, 1, 15, 10);
    ASSERT_TRUE(saveGenericPeriod(registry, {
        {t, 60, GenericPeriodType::heartRate, 0}, {t, 65.9, GenericPeriodType::heartRate, 0},
        {t, 1.75, GenericPeriodType::met, 0}, {t, 12.7, GenericPeriodType::steps, 0},
        {t.add(Duration::minutes(1)), 70, GenericPeriodType::heartRate, 42},
    }).isSuccess());
    const auto hr = HrSamplesRepository(registry).getHrSamplesForRange(t, t.add(Duration::hours(1)), "polar");
    ASSERT_EQ(hr.size(), 1u);
    EXPECT_EQ(hr[0].value(u"hr").toInt(), 65);
    EXPECT_EQ(HrSamplesRepository(registry).getHrSamplesForRange(t, t.add(Duration::hours(1)), "other").size(), 1u);
    const auto met = MetSamplesRepository(registry).getMetSamplesForRange(t, t.add(Duration::hours(1)));
    ASSERT_EQ(met.size(), 1u);
    EXPECT_DOUBLE_EQ(met[0].value(u"met").toDouble(), 1.75);
    const auto steps = StepSamplesRepository(registry).getStepSamplesForRange(t, t.add(Duration::hours(1)));
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].value(u"steps").toInt(), 12);
    EXPECT_TRUE(saveGenericPeriod(registry, {}).isSuccess());
}

TEST_F(GenericPeriodTest, oura_items_group_by_the_users_local_day)
{
    // 23:30+02:00 on the 15th and 01:30+02:00 on the 16th are two local days in Helsinki.
    auto days = convertOuraHrDataToContinuousHrData({
        ValueMap {{"timestamp", "2024-01-15T23:30:00+02:00"}, {"bpm", 50}},
        ValueMap {{"timestamp", "2024-01-16T01:30:00+02:00"}, {"bpm", 52}},
        ValueMap {{"timestamp", "2024-01-16T01:30:00+02:00"}, {"bpm", 53}},
    });
    ASSERT_TRUE(days.isSuccess());
    ASSERT_EQ(days.value().size(), 2u);
    EXPECT_TRUE(days.value()[1].date.isAtSameMomentAs(DateTime::local(2024, 1, 16)));
    ASSERT_EQ(days.value()[1].data.size(), 1u);
    EXPECT_EQ(days.value()[1].data.begin()->second, 53);
    EXPECT_EQ(days.value()[0].integration, QStringLiteral("oura"));
    ASSERT_TRUE(saveContinuousHrData(registry, days.value()).isSuccess());
    EXPECT_EQ(HrSamplesRepository(registry).getHrSamplesForRange(DateTime::local(2024, 1, 15), DateTime::local(2024, 1, 17), "oura").size(), 2u);
    EXPECT_TRUE(convertOuraHrDataToContinuousHrData({ValueMap {{"timestamp", "noon"}, {"bpm", 50}}}).isFailure());
    EXPECT_TRUE(convertOuraHrDataToContinuousHrData({ValueMap {{"timestamp", "2024-01-15T10:00:00"}, {"bpm", 50.5}}}).isFailure());
}

} // namespace
} // namespace velmora
