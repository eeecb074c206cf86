/*
 * Hands out one shared record without samples and copies a workout's gathered series into the
 * layout that resampling works on.
 */
#include "features/import/apple_health/apple_health_workout_samples.h"

namespace velmora {

const AppleHealthWorkoutSamples &AppleHealthWorkoutSamples::empty()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const AppleHealthWorkoutSamples none;
    return none;
}

WorkoutSampleSeries AppleHealthWorkoutSamples::toSampleSeries() const
{
    // Copied name by name: a series added to both structs stays empty here until it gets its own
    // line.
    WorkoutSampleSeries s;
    s.heartRate = heartRateSamples;
    s.distance = distanceSamples;
    s.steps = stepSamples;
    s.activeEnergy = activeEnergySamples;
    s.altitude = altitudeSamples;
    s.cyclingPower = cyclingPowerSamples;
    s.runningPower = runningPowerSamples;
    s.cyclingCadence = cyclingCadenceSamples;
    s.cyclingSpeed = cyclingSpeedSamples;
    s.runningSpeed = runningSpeedSamples;
    s.workoutEffortScore = workoutEffortScoreSamples;
    s.estimatedEffortScore = estimatedEffortScoreSamples;
    s.physicalEffort = physicalEffortSamples;
    s.runningStrideLength = runningStrideLengthSamples;
    s.runningGroundContactTime = runningGroundContactTimeSamples;
    s.runningVerticalOscillation = runningVerticalOscillationSamples;
    return s;
}

} // namespace velmora
