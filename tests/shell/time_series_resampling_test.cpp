/*
 * Checks how irregular time series are put on a one-second grid by three rules: linear
 * interpolation, holding the latest value, and summing counts. Moments are written as milliseconds
 * from a fixed start; atMs turns them into times and points turns results back, so expected series
 * read as plain pairs. The grid begins at the input's first moment, and a series spanning less
 * than two whole seconds keeps its entries. The last test checks which rule each workout series
 * gets.
 */
#include "core/foundation/utils/time_series_resampling.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

const DateTime kStart = DateTime::local(2024, 5, 1, 10, 0, 0);

DateTime atMs(int64_t ms)
{
    return kStart.add(Duration::milliseconds(ms));
}

// Gives each moment as its offset from kStart, so {1000, 12.5} reads as 12.5 one second in.
template<typename T> std::vector<std::pair<int64_t, T>> points(const TimeSeries<T> &series)
{
    std::vector<std::pair<int64_t, T>> out;
    for (const auto &[t, v] : series)
        out.emplace_back(t.difference(kStart).inMilliseconds(), v);
    return out;
}

// From 10 to 20 over 4 s is 2.5 per second: 12.5, 15, 17.5. As integers the halves go up to 13 and
// 18.
TEST(Resampling, linear_interpolates_reals_and_rounds_integers_half_away_from_zero)
{
    const auto reals = resampleTimeSeries(TimeSeries<double> {{atMs(0), 10.0}, {atMs(4000), 20.0}});
    EXPECT_EQ(points(reals),
        (std::vector<std::pair<int64_t, double>> {
            {0, 10.0}, {1000, 12.5}, {2000, 15.0}, {3000, 17.5}, {4000, 20.0}}));
    const auto ints = resampleTimeSeries(TimeSeries<int64_t> {{atMs(0), 10}, {atMs(4000), 20}});
    EXPECT_EQ(points(ints),
        (std::vector<std::pair<int64_t, int64_t>> {
            {0, 10}, {1000, 13}, {2000, 15}, {3000, 18}, {4000, 20}}));
    const auto falling = resampleTimeSeries(TimeSeries<int64_t> {{atMs(0), 0}, {atMs(4000), -10}});
    EXPECT_EQ(points(falling)[1].second, -3); // -2.5 rounds away from zero
}

// The entries are written out of time order on purpose. 120 counts from exactly 3000 on, so "at or
// before" includes the moment itself.
TEST(Resampling, step_holds_the_latest_value_at_or_before_each_second)
{
    const auto held
        = resampleTimeSeriesStep(TimeSeries<int64_t> {{atMs(3000), 120}, {atMs(0), 100}});
    EXPECT_EQ(points(held),
        (std::vector<std::pair<int64_t, int64_t>> {
            {0, 100}, {1000, 100}, {2000, 100}, {3000, 120}}));
}

// Spans are measured in whole seconds, cut off and not rounded: 1900 ms counts as 1, too short to
// resample, and 2000 ms as 2.
TEST(Resampling, span_edges)
{
    // Under two whole seconds: unchanged.
    const TimeSeries<double> short_ {{atMs(0), 1.0}, {atMs(1900), 2.0}};
    EXPECT_EQ(resampleTimeSeries(short_), short_);
    EXPECT_EQ(resampleTimeSeriesStep(short_), short_);
    // Exactly two seconds: resampled.
    EXPECT_EQ(
        resampleTimeSeries(TimeSeries<double> {{atMs(0), 0.0}, {atMs(2000), 2.0}}).size(), 3u);

    // A segment shorter than its truncated offset: 0.5 s -> 5 s spans 4 s, offset at 1 s is 0.
    const auto segment = resampleTimeSeries(
        TimeSeries<double> {{atMs(0), 0.0}, {atMs(500), 7.0}, {atMs(5000), 16.0}});
    EXPECT_EQ(points(segment)[1], (std::pair<int64_t, double> {1000, 7.0}));
    // 7 + (16 - 7) * 1/4 = 9.25. With exact times it would be 7 + 9 * 1.5/4.5 = 10, so this value
    // pins the truncation of both the offset and the span.
    EXPECT_EQ(points(segment)[2], (std::pair<int64_t, double> {2000, 9.25})); // offset 1 s of 4

    // The grid keeps the first moment's fraction; a last moment off the grid is not output.
    const auto offGrid
        = resampleTimeSeriesStep(TimeSeries<double> {{atMs(300), 1.0}, {atMs(5100), 2.0}});
    // 300 to 5100 spans 4 whole seconds, which gives five steps: 300, 1300, 2300, 3300 and 4300.
    // The next, 5300, would lie past the end, so the value 2.0 never appears.
    const auto p = points(offGrid);
    ASSERT_EQ(p.size(), 5u);
    EXPECT_EQ(p.front().first, 300);
    EXPECT_EQ(p.back().first, 4300);

    // Two moments under a second apart inside a longer series: the earlier value stays.
    const auto close = resampleTimeSeries(TimeSeries<double> {
        {atMs(0), 0.0}, {atMs(1500), 5.0}, {atMs(2200), 9.0}, {atMs(4000), 9.0}});
    // 1500 to 2200 is 700 ms, cut off to a span of 0 s, so there is nothing to divide by and 5.0
    // is kept.
    EXPECT_EQ(points(close)[2], (std::pair<int64_t, double> {2000, 5.0}));

    EXPECT_TRUE(resampleTimeSeries(TimeSeries<double> {}).empty());
    const TimeSeries<int64_t> single {{atMs(0), 3}};
    EXPECT_EQ(resampleTimeSeriesStep(single), single);
}

int64_t sum(const TimeSeries<int64_t> &series)
{
    int64_t total = 0;
    for (const auto &entry : series)
        total += entry.second;
    return total;
}

// In the second case 3, 4 and 1 all fall before 1300 and make 8 at step 300, 5 at 2400 goes to
// 2300, and 2 at 5100 goes to the last step, 4300. Steps without an entry hold 0, not a repeated
// count.
TEST(Resampling, counting_puts_each_count_in_its_own_second_so_the_series_sums_as_recorded)
{
    using P = std::vector<std::pair<int64_t, int64_t>>;
    const struct
    {
        const char *what;
        TimeSeries<int64_t> in;
        P expected;
    } cases[] = {
        {"counts per interval", {{atMs(0), 10}, {atMs(2000), 20}, {atMs(4000), 15}},
            P {{0, 10}, {1000, 0}, {2000, 20}, {3000, 0}, {4000, 15}}},
        // Off the grid: an entry goes to the step at or before it; two in one second add up.
        {"off the grid",
            {{atMs(300), 3}, {atMs(1200), 4}, {atMs(1250), 1}, {atMs(2400), 5}, {atMs(5100), 2}},
            P {{300, 8}, {1300, 0}, {2300, 5}, {3300, 0}, {4300, 2}}},
        {"too short to resample", {{atMs(0), 7}, {atMs(1500), 8}}, P {{0, 7}, {1500, 8}}},
        {"one entry", {{atMs(0), 7}}, P {{0, 7}}},
        {"empty", {}, P {}},
    };
    for (const auto &c : cases) {
        const auto out = resampleTimeSeriesSum(c.in);
        EXPECT_EQ(points(out), c.expected) << c.what;
        // Checked apart from the expected points, because the total is the property that matters:
        // no count may be lost or taken twice.
        EXPECT_EQ(sum(out), sum(c.in)) << c.what;
    }
}

// The midpoint tells the rules apart. Heart rate stays at 100 where linear would give 105, and
// power at 200 where linear would give 250, while distance and speed are interpolated. Holding the
// steps would total 10 + 10 + 5 = 25 instead of the recorded 15.
TEST(Resampling, workout_series_use_their_own_resampler)
{
    WorkoutSampleSeries in;
    in.heartRate = {{atMs(0), 100}, {atMs(2000), 110}};
    in.distance = {{atMs(0), 0.0}, {atMs(2000), 10.0}};
    in.cyclingPower = {{atMs(0), 200.0}, {atMs(2000), 300.0}};
    in.runningSpeed = {{atMs(0), 2.0}, {atMs(2000), 4.0}};
    in.steps = {{atMs(0), 10}, {atMs(2000), 5}};
    const ResampledWorkoutSamples out = resampleAllWorkoutSamples(in);
    EXPECT_EQ(out.heartRate.at(atMs(1000)), 100); // step
    EXPECT_DOUBLE_EQ(out.distance.at(atMs(1000)), 5.0); // linear
    EXPECT_DOUBLE_EQ(out.cyclingPower.at(atMs(1000)), 200.0);
    EXPECT_DOUBLE_EQ(out.runningSpeed.at(atMs(1000)), 3.0);
    EXPECT_EQ(out.steps.at(atMs(1000)), 0); // counted, not held
    EXPECT_EQ(sum(out.steps), 15);
    EXPECT_TRUE(resampleAllWorkoutSamples(WorkoutSampleSeries {}).steps.empty());
}

} // namespace
} // namespace velmora
