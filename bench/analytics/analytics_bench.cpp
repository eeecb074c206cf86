/*
 * Times training analytics on synthetic data of fixed size. Each benchmark builds its input before
 * the loop over state, so only the calculation under test is measured, and passes the result to
 * DoNotOptimize so that the compiler cannot drop the call. The inputs come from plain formulas
 * rather than random numbers, which keeps one run comparable with the next.
 */
#include <compare> // duration.h needs it and the benchmarks build without the precompiled header

#include "core/foundation/training_load/daily_effort_aggregator.h"
#include "features/analytics/capacity/capacity_estimators.h"
#include "features/analytics/efficiency/efficiency_calculator.h"
#include "features/analytics/power_curve/power_curve_mmp_calculator.h"

#include <benchmark/benchmark.h>

#include <cmath>

using namespace velmora;

namespace {

// The sine runs on the sample index, not on time: one swing between 120 and 280 takes about 6,283
// samples, which is 105 minutes at 1 Hz but only 26 at 4 Hz.
SampleSeries ride(int hours, int hz)
{
    SampleSeries s;
    const DateTime start = DateTime::utc(2025, 6, 1, 8);
    const int n = hours * 3600 * hz;
    // The product needs 64 bits: 8 hours at 4 Hz take k to 115,199, or about 1.15e11 before the
    // division. Keys only rise, so the end hint makes each insertion cheap.
    for (int k = 0; k < n; ++k)
        s.emplace_hint(s.end(), start.add(Duration::microseconds(int64_t(k) * 1'000'000 / hz)),
            200 + 80 * std::sin(k * 0.001));
    return s;
}

// Best efforts of all ten durations: args are hours and samples per second.
void powerCurveBestEfforts(benchmark::State &state)
{
    const auto samples = ride(int(state.range(0)), int(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            PowerCurveMmpCalculator::calculate(samples, "s", DateTime(), "cycling"));
    state.counters["samples"] = double(samples.size());
}
BENCHMARK(powerCurveBestEfforts)->Args({6, 1})->Args({8, 4})->Unit(benchmark::kMillisecond);

void ftpaSixHourRun(benchmark::State &state)
{
    auto pace = ride(6, 1);
    // Scales the values in place from 120..280 to 3.0..7.0; the time keys stay as they are.
    for (auto &[t, v] : pace)
        v = v / 40.0;
    for (auto _ : state)
        benchmark::DoNotOptimize(FtpaEstimator::estimate(pace));
}
BENCHMARK(ftpaSixHourRun)->Unit(benchmark::kMillisecond);

void dailyLoadTenYears(benchmark::State &state)
{
    DailyEfforts daily;
    // Every third day is stored with a load of 0 rather than left out, so the series has no
    // missing days.
    for (int d = 0; d < 3650; ++d)
        daily.emplace(DateTime::local(2015, 1, 1).addDays(d), d % 3 ? 60.0 : 0.0);
    for (auto _ : state)
        benchmark::DoNotOptimize(DailyEffortAggregator::calculateTrainingLoad(daily));
}
BENCHMARK(dailyLoadTenYears)->Unit(benchmark::kMillisecond);

// Ten years of about 4,500 sessions into one load per day, then the averages.
void dailyLoadTenYearsFromSessions(benchmark::State &state)
{
    std::vector<std::pair<DateTime, double>> sessions;
    const DateTime first = DateTime::local(2015, 1, 1, 7);
    // A step of 70,000 s is shorter than a day, so some days get two sessions to add up. The last
    // one starts about 3,645 days after the first, inside the 3,650-day range.
    for (int k = 0; k < 4500; ++k)
        sessions.emplace_back(first.add(Duration::seconds(int64_t(k) * 70'000)), 40.0 + k % 50);
    const DateTime last = first.addDays(3650);
    for (auto _ : state) {
        const auto daily
            = DailyEffortAggregator::dailyEffortsFromSessionTotals(sessions, first, last);
        benchmark::DoNotOptimize(DailyEffortAggregator::calculateTrainingLoad(daily));
    }
}
BENCHMARK(dailyLoadTenYearsFromSessions)->Unit(benchmark::kMillisecond);

// The trailing minute over a 6-hour 1 Hz and an 8-hour 4 Hz ride: linear in the points.
void efficiencyMovingAverage(benchmark::State &state)
{
    std::vector<RelativeDecouplingPoint> points;
    const DateTime start = DateTime::utc(2025, 6, 1, 8);
    const int64_t hz = state.range(1);
    // k / hz is a whole-number division: at 4 Hz the points 4 to 7 all carry second 1, while their
    // timestamps stay 250 ms apart.
    for (int64_t k = 0; k < state.range(0) * 3600 * hz; ++k)
        points.push_back(
            {start.add(Duration::microseconds(k * 1'000'000 / hz)), double(k / hz), 80, 70});
    for (auto _ : state)
        benchmark::DoNotOptimize(EfficiencyCalculator::applyMovingAverage(points, 60'000));
    state.SetComplexityN(int64_t(points.size()));
}
BENCHMARK(efficiencyMovingAverage)
    ->Args({6, 1})
    ->Args({8, 4})
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace
