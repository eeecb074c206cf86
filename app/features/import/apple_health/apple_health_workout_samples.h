#pragma once

#include "core/foundation/utils/time_series_resampling.h"
#include "stores/samples/duckdb/training/lap_samples.h"

#include <optional>

namespace velmora {

/// The sample series recorded during one health-store workout, as gathered (not resampled).
struct AppleHealthWorkoutSamples
{
    TimeSeries<int64_t> heartRateSamples; // beats per minute
    TimeSeries<double> distanceSamples; // metres
    TimeSeries<int64_t> stepSamples;
    TimeSeries<double> activeEnergySamples; // as the store delivers it
    TimeSeries<GeoPosition> positionSamples; // degrees
    TimeSeries<double> altitudeSamples; // metres, never negative
    TimeSeries<double> cyclingPowerSamples; // W
    TimeSeries<double> runningPowerSamples; // W
    TimeSeries<double> cyclingCadenceSamples; // rpm
    TimeSeries<double> cyclingSpeedSamples; // m/s
    TimeSeries<double> runningSpeedSamples; // m/s
    TimeSeries<double> workoutEffortScoreSamples;
    TimeSeries<double> estimatedEffortScoreSamples;
    TimeSeries<double> physicalEffortSamples;
    TimeSeries<double> runningStrideLengthSamples; // m
    TimeSeries<double> runningGroundContactTimeSamples; // ms
    TimeSeries<double> runningVerticalOscillationSamples; // mm
    std::optional<double> vo2Max;

    /// The record of a workout without samples.
    static const AppleHealthWorkoutSamples &empty();

    /// The sixteen resampleable series (positions and VO2max left out).
    WorkoutSampleSeries toSampleSeries() const;

    bool operator==(const AppleHealthWorkoutSamples &) const = default;
};

} // namespace velmora
