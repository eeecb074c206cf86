/*
 * Times SeriesDataProcessor::processVariableData on two kinds of input: five daily series over a
 * date range, and one session sampled each second without a range. The rows are built before the
 * timed loops, and each row holds its value under the metric name of the variable it is processed
 * with.
 */
#include "models/graph_data/series_data_processor.h"

#include <benchmark/benchmark.h>

#include <cmath>

using namespace velmora;

namespace {

VelmoraVariable variable(int i)
{
    VelmoraVariable v;
    v.key = QString::number(i);
    v.metric = QStringLiteral("training.metric_%1").arg(i);
    // Spreads the variables over the enum values 0 to 3, so the fifth variable shares its
    // calculation with the first.
    v.calculationType = CalculationType(i % 4);
    return v;
}

// Five years of daily rows, one per day and variable, as the query returns them.
void fiveYearsDailyFiveVariables(benchmark::State &state)
{
    std::vector<std::vector<ValueMap>> rows(5);
    const QDate first(2020, 1, 1);
    for (int d = 0; d < 5 * 365; ++d)
        for (int i = 0; i < 5; ++i)
            rows[size_t(i)].push_back(
                ValueMap {{"date", DateTime::fromLocalDate(first.addDays(d), QTime(7, 0))},
                    {variable(i).metric, 10.0 + std::sin(d * 0.1 + i)}});
    GraphConfiguration c;
    c.xAxisType = XAxisType::date;
    // The end is midnight after the last row: the rows stop at day 1824, 07:00, and the range at
    // the start of day 1825.
    const SeriesDataProcessor::Range range {
        DateTime::fromLocalDate(first), DateTime::fromLocalDate(first.addDays(5 * 365))};
    for (auto _ : state)
        for (int i = 0; i < 5; ++i)
            benchmark::DoNotOptimize(SeriesDataProcessor::processVariableData(
                range, true, c, rows[size_t(i)], variable(i)));
}
BENCHMARK(fiveYearsDailyFiveVariables)->Unit(benchmark::kMillisecond);

// A six-hour session sampled once a second on the minute axis.
void sixHourSessionMinuteAxis(benchmark::State &state)
{
    std::vector<ValueMap> rows;
    const DateTime start = DateTime::local(2024, 5, 4, 9);
    // 21,600 rows whose values climb from 120 to 159 and start over every 40 seconds; second 45
    // gives 125.
    for (int s = 0; s < 6 * 3600; ++s)
        rows.push_back(
            ValueMap {{"time", start.add(Duration::seconds(s))}, {"training.hr", 120 + (s % 40)}});
    GraphConfiguration c;
    c.xAxisType = XAxisType::minute;
    VelmoraVariable v;
    v.metric = QStringLiteral("training.hr");
    v.calculationType = CalculationType::average;
    for (auto _ : state)
        benchmark::DoNotOptimize(SeriesDataProcessor::processVariableData({}, false, c, rows, v));
}
BENCHMARK(sixHourSessionMinuteAxis)->Unit(benchmark::kMillisecond);

} // namespace
