#pragma once

#include "features/analytics/capacity/capacity_estimation_service.h"
#include "features/analytics/efficiency/efficiency_calculator.h"
#include "features/analytics/load/training_load_calculator.h"
#include "features/analytics/power_curve/power_curve_repository.h"
#include "stores/samples/duckdb/training/lap_samples.h"

namespace velmora {

struct Lap;
struct TrainingSession;
struct TrainingSubSession;

/// Reads a model session into the plain inputs of the analytics.
namespace session_analytics {

/// The sport of a segment: its own type, else the session's when the segment's is unknown.
QString segmentSport(const TrainingSession &session, const TrainingSubSession &segment);

/// The present values of a sample map, absent values dropped.
SampleSeries toSeries(const SampleMap<double> &samples);
SampleSeries toSeries(const SampleMap<int64_t> &samples);
SampleMap<double> toSampleMap(const SampleSeries &series);

LapLoadInput lapLoadInput(const Lap &lap, const QString &sport);
/// Samples merged over all laps of all segments (an earlier lap keeps its value at a shared time).
EfficiencySessionInput efficiencyInput(const TrainingSession &session);
CapacitySessionInput capacityInput(const TrainingSession &session);
PowerSamplesBySport powerSamplesBySport(const TrainingSession &session);

/// The series every analytics step of a save reads, converted from the laps once: each lap's
/// heart rate, pace and power, and the session's merged series. The forms above give the same.
struct SessionSeries
{
    struct LapSeries
    {
        SampleSeries hr, pace, power;
    };
    /// Every lap of every segment, in the session's order.
    std::vector<LapSeries> laps;
    /// Merged as efficiencyInput merges them.
    EfficiencySessionInput merged;
};

SessionSeries sessionSeries(const TrainingSession &session);
/// Takes the merged heart rate and pace out of the series.
CapacitySessionInput capacityInput(const TrainingSession &session, SessionSeries &&series);
PowerSamplesBySport powerSamplesBySport(
    const TrainingSession &session, const SessionSeries &series);

} // namespace session_analytics

} // namespace velmora
