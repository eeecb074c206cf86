/*
 * Saves heart rate, MET and step samples through their repositories and reads them back over time
 * ranges, checking which rows survive and in what form. The fixture-based tests share its
 * registry, through which the repositories reach the store, and most build their times from one
 * fixed UTC instant. The last two tests cover a registry with no services and a table that has
 * gone.
 */
#include "sample_store_fixture.h"
#include "stores/samples/duckdb/continuous_hr/continuous_hr_repository.h"
#include "stores/samples/duckdb/hr/hr_samples_repository.h"
#include "stores/samples/duckdb/met/met_samples_repository.h"
#include "stores/samples/duckdb/steps/step_samples_repository.h"

namespace velmora {
namespace {

using test::SampleStoreTest;

const DateTime kT = DateTime::utc(2024, 5, 1, 8, 0);

// The day is taken from kT whatever times the map holds. Map keys are unique, so a repeated
// timestamp needs a second save or another source.
ContinuousHrData hr(const QString &source, std::map<DateTime, int64_t> data)
{
    return ContinuousHrData {std::move(data), kT.startOfDay(), source};
}

TEST_F(SampleStoreTest, hr_upsert_keeps_latest_value_and_skips_out_of_range_readings)
{
    HrSamplesRepository repo(registry);
    ASSERT_TRUE(repo.saveHrSamples({hr("polar", {{kT, 60}})}).isSuccess());
    // The second save hits the same source and minute, so 62 replaces 60. The reading of 300 is
    // dropped without failing the call, and the rest of the batch is still stored.
    ASSERT_TRUE(repo.saveHrSamples({hr("polar", {{kT, 62}, {kT.add(Duration::minutes(1)), 300}}),
                                       hr("oura", {{kT, 70}})})
                    .isSuccess());
    auto polar = repo.getHrSamplesForRange(kT, kT.add(Duration::hours(1)), "polar");
    ASSERT_EQ(polar.size(), 1u);
    EXPECT_EQ(polar[0].value(u"hr").toInt(), 62);
    EXPECT_EQ(polar[0].value(u"source").toString(), "polar");
    EXPECT_EQ(polar[0].value(u"timestamp").toDateTime(), kT);
    // Source is part of a row's identity: polar's 62 and oura's 70 share a timestamp and both
    // stay.
    EXPECT_EQ(count("hr_samples"), 2);

    ContinuousHrRepository continuous(registry);
    // Rows saved by the continuous repository must be visible to the other repository's reader.
    ASSERT_TRUE(continuous.saveContinuousHrSamples({hr("garmin", {{kT, 55}})}).isSuccess());
    EXPECT_EQ(repo.getHrSamplesForRange(kT, kT.add(Duration::seconds(1)), "garmin").size(), 1u);
}

TEST_F(SampleStoreTest, period_ranges_are_half_open_and_local_times_keep_their_instant)
{
    HrSamplesRepository repo(registry);
    const DateTime local = DateTime::local(2024, 5, 1, 8, 0);
    ASSERT_TRUE(
        repo.saveHrSamples({hr("polar", {{local, 50}, {local.add(Duration::hours(1)), 51}})})
            .isSuccess());
    // The range runs from 8:00 to 9:00 local. The sample at 8:00 is returned and the one at
    // exactly 9:00 is not.
    auto got = repo.getHrSamplesForRange(local, local.add(Duration::hours(1)), "polar");
    ASSERT_EQ(got.size(), 1u);
    const DateTime back = got[0].value(u"timestamp").toDateTime();
    EXPECT_TRUE(back.isAtSameMomentAs(local));
    EXPECT_EQ(back.toLocal().hour(), 8);
}

TEST_F(SampleStoreTest, met_and_step_readers_return_polar_only)
{
    MetSamplesRepository met(registry);
    StepSamplesRepository steps(registry);
    // The oura row does not make the save fail; it is only absent from what the reader returns.
    ASSERT_TRUE(
        met.saveMetSamples(
               {ValueMap {{"integration", "polar"}, {"timestamp", Value(kT)}, {"met", 1.5}},
                   ValueMap {{"integration", "oura"}, {"timestamp", Value(kT)}, {"met", 2.5}}})
            .isSuccess());
    ASSERT_TRUE(steps
                    .saveStepSamples({ValueMap {{"integration", "polar"}, {"timestamp", Value(kT)},
                                          {"steps", 120.9}},
                        ValueMap {{"integration", "polar"},
                            {"timestamp", Value(kT.add(Duration::minutes(1)))}, {"steps", 70000}}})
                    .isSuccess());
    auto m = met.getMetSamplesForRange(kT, kT.add(Duration::hours(1)));
    ASSERT_EQ(m.size(), 1u);
    EXPECT_DOUBLE_EQ(m[0].value(u"met").toDouble(), 1.5);
    EXPECT_EQ(m[0].value(u"integration").toString(), "polar");
    auto s = steps.getStepSamplesForRange(kT, kT.add(Duration::hours(1)));
    ASSERT_EQ(s.size(), 1u); // 70000 does not fit the column and is left out
    // The fraction is cut, not rounded: 120.9 reads back as 120.
    EXPECT_EQ(s[0].value(u"steps").toInt(), 120);
}

TEST(PeriodSamplesWithoutStore, writers_do_nothing_and_readers_are_empty)
{
    ServiceRegistry empty;
    EXPECT_TRUE(HrSamplesRepository(empty).saveHrSamples({hr("polar", {{kT, 60}})}).isSuccess());
    EXPECT_TRUE(StepSamplesRepository(empty)
                    .getStepSamplesForRange(kT, kT.add(Duration::hours(1)))
                    .empty());
    EXPECT_TRUE(HrSamplesRepository(empty).getHrSamplesForRange(kT, kT, "polar").empty());
}

TEST_F(SampleStoreTest, period_write_failure_is_reported_to_the_caller)
{
    // With the store open but its table gone, the save must fail, unlike the save with no store,
    // which reports success.
    rows("DROP TABLE met_samples");
    MetSamplesRepository met(registry);
    VoidResult r = met.saveMetSamples(
        {ValueMap {{"integration", "polar"}, {"timestamp", Value(kT)}, {"met", 1.0}}});
    EXPECT_TRUE(r.isFailure());
}

} // namespace
} // namespace velmora
