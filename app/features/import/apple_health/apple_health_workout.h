// Training import: FIT activity files, TCX, provider downloads.
#pragma once

#include "core/foundation/types/result.h"
#include "features/import/apple_health/apple_health_workout_processor.h"
#include "features/import/apple_health/apple_health_workout_samples.h"
#include "stores/database/devices/device.h"
#include "stores/training/model/training_session.h"

#include <functional>

namespace velmora {

class Logger;
class TrainingSessionRepository;

/// One session with one segment and one lap from a health-store workout: every series resampled
/// to whole seconds, speed in km/h from the workout's own running or cycling speed or else from
/// its distance, pace in min/km from that speed. Steps are totalled from the samples as
/// recorded: a resampled step series repeats each count for every second it holds.
TrainingSession trainingSessionFromAppleHealthWorkoutWithSamples(
    const AppleHealthWorkoutData &workout, const AppleHealthWorkoutSamples &samples,
    int64_t deviceRowId, Logger *logger = nullptr);

/// Speeds in m/s between consecutive distance samples, at the later time. Pairs under a whole
/// second apart are passed over; speeds that are not numbers, negative or 20 m/s and more are
/// dropped as implausible.
TimeSeries<double> calculateSpeedSamples(
    const TimeSeries<double> &distanceSamples, Logger *logger = nullptr);

/// The recording device from the workout's device info, falling back to its source name.
Device createDeviceFromAppleHealthWorkout(const AppleHealthWorkoutData &workout);

/// Builds the session and saves it with its samples; fails when the sample store cannot take
/// them.
using SaveAppleHealthWorkout = std::function<VoidResult(const AppleHealthWorkoutData &workout,
    const AppleHealthWorkoutSamples &samples, int64_t deviceRowId)>;
SaveAppleHealthWorkout saveAppleHealthWorkoutAsTrainingSessionWithSamples(
    TrainingSessionRepository &repository);

} // namespace velmora
