#pragma once

#include "core/foundation/types/date_time.h"

#include <cstdint>
#include <map>

namespace velmora {

/// Values of one metric by moment; the map keeps the moments in order.
template<typename T> using TimeSeries = std::map<DateTime, T>;

/// Linear resampling onto whole-second steps from the first moment (keeping its fraction of a
/// second) up to the last moment when it falls on the grid. Series of fewer than two entries, or
/// spanning under 2 whole seconds, come back unchanged. Integer series are rounded half away
/// from zero.
TimeSeries<double> resampleTimeSeries(const TimeSeries<double> &series);
TimeSeries<int64_t> resampleTimeSeries(const TimeSeries<int64_t> &series);

/// Hold-last resampling on the same grid: each step takes the latest value at or before it.
TimeSeries<double> resampleTimeSeriesStep(const TimeSeries<double> &series);
TimeSeries<int64_t> resampleTimeSeriesStep(const TimeSeries<int64_t> &series);

/// Counting resampling on the same grid: each step takes the sum of the entries from it up to
/// the next step, zero when there are none, so the series sums to what the entries sum to. For
/// counts per interval (steps), where holding a count over its seconds would count it again at
/// each one.
TimeSeries<int64_t> resampleTimeSeriesSum(const TimeSeries<int64_t> &series);

/// The sixteen series of a workout, as they arrive and after resampling.
struct WorkoutSampleSeries
{
    TimeSeries<int64_t> heartRate;
    TimeSeries<double> distance;
    TimeSeries<int64_t> steps;
    TimeSeries<double> activeEnergy;
    TimeSeries<double> altitude;
    TimeSeries<double> cyclingPower;
    TimeSeries<double> runningPower;
    TimeSeries<double> cyclingCadence;
    TimeSeries<double> cyclingSpeed;
    TimeSeries<double> runningSpeed;
    TimeSeries<double> workoutEffortScore;
    TimeSeries<double> estimatedEffortScore;
    TimeSeries<double> physicalEffort;
    TimeSeries<double> runningStrideLength;
    TimeSeries<double> runningGroundContactTime;
    TimeSeries<double> runningVerticalOscillation;
};

struct ResampledWorkoutSamples : WorkoutSampleSeries
{
};

/// Distance, energy, altitude and speeds are interpolated; steps are counted per second (each
/// second holds the steps taken in it); every other series holds its last value. An empty
/// series stays empty.
ResampledWorkoutSamples resampleAllWorkoutSamples(const WorkoutSampleSeries &series);

} // namespace velmora
