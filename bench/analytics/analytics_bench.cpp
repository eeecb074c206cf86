#include <compare>

#include "features/training/efficiency/efficiency_calculator.h"
#include "features/training/load/daily_load.h"
#include "features/training/power_curve/power_curve_mmp_calculator.h"

#include <benchmark/benchmark.h>

#include <compare>

#include <cmath>

using namespace velmora;

namespace {

SampleSeries ride(int hours, int hz)
{
    SampleSeries s;
    const DateTime start = DateTime::utc(2025, 6, 1, 8);
    const int n = hours * 3600 * hz;
    for (int k = 0; k < n; ++k)
        s.emplace_hint(s.end(), start.add(Duration::microseconds(int64_t(k) * 1'000'000 / hz)), 200 + 80 * std::sin(k * 0.001));
    return s;
}

void powerCurve(benchmark::State &state)
{
    const auto samples = ride(int(state.range(0)), int(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(PowerCurveMmpCalculator::calculate(samples, "s", DateTime(), "cycling"));
}
BENCHMARK(powerCurve)->Args({6, 1})->Args({8, 4})->Unit(benchmark::kMillisecond);

void dailyLoadTenYears(benchmark::State &state)
{
    DailyLoads daily;
    for (int d = 0; d < 3650; ++d)
        daily.emplace(DateTime::local(2015, 1, 1).addDays(d), d % 3 ? 60.0 : 0.0);
    for (auto _ : state)
        benchmark::DoNotOptimize(calculateDailyLoadSeries(daily));
}
BENCHMARK(dailyLoadTenYears)->Unit(benchmark::kMillisecond);

void movingAverage(benchmark::State &state)
{
    std::vector<RelativeDecouplingPoint> points;
    const DateTime start = DateTime::utc(2025, 6, 1, 8);
    for (int64_t k = 0; k < state.range(0); ++k)
        points.push_back({start.add(Duration::seconds(k)), double(k), 80, 70});
    for (auto _ : state)
        benchmark::DoNotOptimize(EfficiencyCalculator::applyMovingAverage(points, 60'000));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(movingAverage)->Range(3600, 8 * 3600 * 4)->Complexity(benchmark::oN);

} // namespace
BENCHMARK_MAIN();
