/*
 * Rebuilds irregular samples as one value per second, counted from the series' own first moment.
 * Interpolated and held series share one grid loop that asks a picker for the value at each step,
 * while sums sort the entries into per-second buckets by integer division. Both paths first apply
 * the same length test, so a short series passes through untouched whichever method is used.
 */
#include "core/foundation/utils/time_series_resampling.h"

#include <cmath>
#include <type_traits>
#include <vector>

namespace velmora {
namespace {

constexpr int64_t kMicrosecondsPerSecond = 1000000;

int64_t wholeSeconds(const DateTime &later, const DateTime &earlier)
{
    return later.difference(earlier).inSeconds(); // truncated toward zero
}

template<typename T> bool needsResampling(const TimeSeries<T> &series)
{
    // Must come first: begin() and rbegin() may not be dereferenced on an empty map.
    if (series.size() < 2)
        return false;
    // The span is truncated, so samples 1.9 s apart count as 1 second and are left as they are.
    return wholeSeconds(series.rbegin()->first, series.begin()->first) >= 2;
}

// Walks the grid once and lets pick supply each value. With samples at 0.4 s and 3.1 s the steps
// are 0.4, 1.4 and 2.4; 3.4 lies past the last moment and is not produced.
template<typename T, typename Pick>
TimeSeries<T> resampleOnGrid(const TimeSeries<T> &series, Pick pick)
{
    if (!needsResampling(series))
        return series;
    // Copied into a vector because the pickers reach neighbouring points by index.
    std::vector<std::pair<DateTime, T>> points(series.begin(), series.end());
    const DateTime first = points.front().first;
    const DateTime last = points.back().first;
    TimeSeries<T> result;
    // The pickers advance this index and it is kept between steps, so the whole run passes over
    // the points once. That works only because t never goes back.
    size_t i = 0;
    for (DateTime t = first; !t.isAfter(last);
         t = t.add(Duration::microseconds(kMicrosecondsPerSecond)))
        result.emplace_hint(result.end(), t, pick(points, i, t));
    return result;
}

// Value on the straight line between the points around t. With 10 at 0 s and 20 at 4 s, t = 1 s
// gives 10 + 10 * 1 / 4 = 12.5, which an integer series stores as 13.
template<typename T>
T linearAt(const std::vector<std::pair<DateTime, T>> &points, size_t &i, const DateTime &t)
{
    const size_t lastIndex = points.size() - 1;
    // Stops at the last point before t, or at the first point when t is the start, so points[i +
    // 1] is at or after t.
    while (i < lastIndex && points[i + 1].first.isBefore(t))
        ++i;
    const T value = points[i].second;
    if (t.isAtSameMomentAs(points[i].first) || i == lastIndex)
        return value;
    // Span and offset are both truncated to whole seconds, so the offset never exceeds the span
    // and the result stays between the two values.
    const int64_t spanSec = wholeSeconds(points[i + 1].first, points[i].first);
    if (spanSec < 1)
        return value; // two moments less than a second apart
    const int64_t offsetSec = wholeSeconds(t, points[i].first);
    const double interpolated = double(value)
        + double(points[i + 1].second - value) * double(offsetSec) / double(spanSec);
    if constexpr (std::is_integral_v<T>)
        return T(std::llround(interpolated));
    else
        return interpolated;
}

template<typename T>
T stepAt(const std::vector<std::pair<DateTime, T>> &points, size_t &i, const DateTime &t)
{
    // Unlike linearAt, a point exactly at t is stepped onto, so its value counts from that very
    // step.
    const size_t lastIndex = points.size() - 1;
    while (i < lastIndex && !points[i + 1].first.isAfter(t))
        ++i;
    return points[i].second;
}

} // namespace

TimeSeries<double> resampleTimeSeries(const TimeSeries<double> &series)
{
    return resampleOnGrid(series, linearAt<double>);
}

TimeSeries<int64_t> resampleTimeSeries(const TimeSeries<int64_t> &series)
{
    return resampleOnGrid(series, linearAt<int64_t>);
}

TimeSeries<double> resampleTimeSeriesStep(const TimeSeries<double> &series)
{
    return resampleOnGrid(series, stepAt<double>);
}

TimeSeries<int64_t> resampleTimeSeriesStep(const TimeSeries<int64_t> &series)
{
    return resampleOnGrid(series, stepAt<int64_t>);
}

// Entries of 3 at 0 s, 2 at 0.6 s and 4 at 2 s become 5, 0 and 4.
TimeSeries<int64_t> resampleTimeSeriesSum(const TimeSeries<int64_t> &series)
{
    if (!needsResampling(series))
        return series;
    const int64_t firstUs = series.begin()->first.microsecondsSinceEpoch();
    const int64_t lastUs = series.rbegin()->first.microsecondsSinceEpoch();
    // The grid moments are rebuilt from plain microseconds, which carry no zone, so the first
    // moment's UTC flag is passed on to them.
    const bool isUtc = series.begin()->first.isUtc();
    // Every entry lies at or after the first moment, so its step index is never negative; the
    // last step is the last moment's, so no entry falls past the grid.
    std::vector<int64_t> sums(size_t((lastUs - firstUs) / kMicrosecondsPerSecond) + 1, 0);
    for (const auto &[t, value] : series)
        sums[size_t((t.microsecondsSinceEpoch() - firstUs) / kMicrosecondsPerSecond)] += value;
    TimeSeries<int64_t> result;
    for (size_t k = 0; k < sums.size(); ++k)
        result.emplace_hint(result.end(),
            DateTime::fromMicrosecondsSinceEpoch(
                firstUs + int64_t(k) * kMicrosecondsPerSecond, isUtc),
            sums[k]);
    return result;
}

ResampledWorkoutSamples resampleAllWorkoutSamples(const WorkoutSampleSeries &s)
{
    // Each series gets a grid from its own first moment, so steps of two series need not coincide,
    // and one too short to resample keeps its raw moments.
    ResampledWorkoutSamples r;
    r.heartRate = resampleTimeSeriesStep(s.heartRate);
    r.distance = resampleTimeSeries(s.distance);
    r.steps = resampleTimeSeriesSum(s.steps);
    r.activeEnergy = resampleTimeSeries(s.activeEnergy);
    r.altitude = resampleTimeSeries(s.altitude);
    r.cyclingPower = resampleTimeSeriesStep(s.cyclingPower);
    r.runningPower = resampleTimeSeriesStep(s.runningPower);
    r.cyclingCadence = resampleTimeSeriesStep(s.cyclingCadence);
    r.cyclingSpeed = resampleTimeSeries(s.cyclingSpeed);
    r.runningSpeed = resampleTimeSeries(s.runningSpeed);
    r.workoutEffortScore = resampleTimeSeriesStep(s.workoutEffortScore);
    r.estimatedEffortScore = resampleTimeSeriesStep(s.estimatedEffortScore);
    r.physicalEffort = resampleTimeSeriesStep(s.physicalEffort);
    r.runningStrideLength = resampleTimeSeriesStep(s.runningStrideLength);
    r.runningGroundContactTime = resampleTimeSeriesStep(s.runningGroundContactTime);
    r.runningVerticalOscillation = resampleTimeSeriesStep(s.runningVerticalOscillation);
    return r;
}

} // namespace velmora
