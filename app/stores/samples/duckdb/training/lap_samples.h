#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/time_series_map.h"

#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace velmora {

/// Samples of one series keyed by time; a value may be absent at a time that is present.
template<typename V> using SampleMap = TimeSeriesMap<DateTime, std::optional<V>>;

/// Replaces target with the entries of a time-keyed series from `from` to `to`, both included
/// (none when to < from). Source and target may differ in value wrapping (V or optional V).
template<typename Source, typename Target>
void assignSamplesBetween(
    const Source &series, const DateTime &from, const DateTime &to, Target &target)
{
    target.clear();
    for (auto it = series.lower_bound(from); it != series.end() && !(to < it->first); ++it)
        target.emplace_hint(target.end(), it->first, it->second);
}

/// A position sample.
struct GeoPosition
{
    double latitude = 0;
    double longitude = 0;
    bool operator==(const GeoPosition &) const = default;
};

/// The per-time sample maps of one lap. The training session model's lap carries these (it
/// derives from or holds this struct), so the sample store and the model share one shape.
struct LapSampleMaps
{
    SampleMap<int64_t> hrSamples;
    SampleMap<double> altitudeSamples;
    SampleMap<GeoPosition> positionSamples;
    SampleMap<double> distanceSamples;
    SampleMap<double> speedSamples;
    SampleMap<int64_t> stepSamples;
    SampleMap<double> activeEnergySamples;
    SampleMap<double> cadenceSamples;
    SampleMap<double> powerSamples;
    SampleMap<double> effortScoreSamples;
    SampleMap<double> estimatedEffortScoreSamples;
    SampleMap<double> physicalEffortSamples;
    SampleMap<double> runningStrideLengthSamples;
    SampleMap<double> runningGroundContactTimeSamples;
    SampleMap<double> runningVerticalOscillationSamples;
    SampleMap<double> stanceTimeBalanceSamples;
    SampleMap<double> leftRightBalanceSamples;
    SampleMap<double> leftTorqueEffectivenessSamples;
    SampleMap<double> rightTorqueEffectivenessSamples;
    SampleMap<double> leftPedalSmoothnessSamples;
    SampleMap<double> rightPedalSmoothnessSamples;
    // Kept by the model but not by the sample store.
    SampleMap<double> timeSamples;
    SampleMap<double> paceSamples;
};

/// The laps of one sub-session, in order.
struct TrainingSubSessionSamples
{
    std::vector<LapSampleMaps> laps;
};

/// What the training-sample writer needs of a session: its relational id and its laps.
struct TrainingSessionSamples
{
    QString id;
    std::vector<TrainingSubSessionSamples> sessions;
};

/// The sample series a reader can select.
enum class SampleColumn {
    hr,
    altitude,
    position,
    distance,
    speed,
    steps,
    activeEnergy,
    cadence,
    power,
    effortScore,
    estimatedEffortScore,
    physicalEffort,
    runningStrideLength,
    runningGroundContactTime,
    runningVerticalOscillation,
    stanceTimeBalance,
    leftRightBalance,
    leftTorqueEffectiveness,
    rightTorqueEffectiveness,
    leftPedalSmoothness,
    rightPedalSmoothness,
};

/// The samples of one session read back, keyed by UTC time. stepSamples and
/// activeEnergySamples are always empty.
struct LapSamplesData
{
    template<typename V> using Series = TimeSeriesMap<DateTime, V>;
    Series<int64_t> hrSamples;
    Series<double> altitudeSamples;
    Series<GeoPosition> positionSamples;
    Series<double> distanceSamples;
    Series<double> speedSamples;
    Series<int64_t> stepSamples;
    Series<double> activeEnergySamples;
    Series<double> cadenceSamples;
    Series<double> powerSamples;
    /// Every stored row's time in time order, rows without any series read among them (read
    /// only when asked): a split over the stored rows needs them beside distance and speed.
    std::vector<DateTime> rowTimes;

    bool isEmpty() const
    {
        return hrSamples.empty() && altitudeSamples.empty() && positionSamples.empty()
            && distanceSamples.empty() && speedSamples.empty() && stepSamples.empty()
            && activeEnergySamples.empty() && cadenceSamples.empty() && powerSamples.empty();
    }
};

} // namespace velmora
