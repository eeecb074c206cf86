#pragma once

#include "features/import/apple_health/apple_health_workout_samples.h"
#include "features/import/apple_health/health_store_client.h"

#include <QString>

#include <map>
#include <vector>

namespace velmora {

class Logger;

/// Gathers the sample series of a batch of health-store workouts: the basic series (heart rate,
/// distance, steps, active energy) in one store query over the batch, assigned to each workout
/// by time and source, then each workout's route and advanced series from the workout client.
/// Synchronous; run it off the interface thread.
class AppleHealthWorkoutSampleFetcher
{
public:
    AppleHealthWorkoutSampleFetcher(
        HealthDataReader &reader, HealthKitWorkoutClient &client, Logger *logger = nullptr);

    /// One entry per workout id. A failure of one workout's fetches leaves that workout with what
    /// was gathered for it; the other workouts keep theirs.
    std::map<QString, AppleHealthWorkoutSamples> fetchSamplesForWorkouts(
        const std::vector<WorkoutTimeRange> &workouts);

    /// The workout's own heart rate, the advanced series and VO2max; the empty record when a
    /// fetch throws.
    AppleHealthWorkoutSamples fetchAdvancedMetrics(const QString &workoutUuid);

    /// The four basic series of the points, keyed by their start time.
    static AppleHealthWorkoutSamples parseHealthData(const std::vector<HealthDataPoint> &points);
    /// True when the point was recorded by the workout's source device or app.
    static bool isMatchingSource(const HealthDataPoint &point, const WorkoutTimeRange &workout);
    /// Altitudes of the route points that have one of 0 or more.
    static TimeSeries<double> extractAltitudeSamples(
        const std::vector<HealthKitLocation> &locations);

private:
    TimeSeries<double> fetchSeries(HealthKitSeries series, const QString &workoutUuid);
    std::optional<double> fetchVO2Max(const QString &workoutUuid);
    AppleHealthWorkoutSamples samplesInWindow(
        const std::vector<HealthDataPoint> &points, const WorkoutTimeRange &workout) const;
    void addRoute(AppleHealthWorkoutSamples &entry, const WorkoutTimeRange &workout);
    void mergeAdvanced(AppleHealthWorkoutSamples &entry, const WorkoutTimeRange &workout);
    Logger &logger() const;

    HealthDataReader &m_reader;
    HealthKitWorkoutClient &m_client;
    Logger *m_logger;
};

} // namespace velmora
