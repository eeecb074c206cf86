// Building a session from a health-store workout at a real user's size: a 6-hour run with heart
// rate at 5 s, distance and steps at 10 s, native running speed and power at 1 s and a 1 Hz
// route; every series is resampled to whole seconds.
#include "core/foundation/logger.h"
#include "features/import/apple_health/apple_health_workout.h"

#include <benchmark/benchmark.h>

using namespace velmora;

namespace {

// Discards messages so that log output does not become part of the measured time.
struct QuietLogger : Logger
{
    void log(Level, const QString &, const QString &, const QString &) override { }
};

// The end time and the duration both state 21,600 s; samplesOf takes its length from the duration,
// so change them together.
AppleHealthWorkoutData sixHourRun()
{
    AppleHealthWorkoutData w;
    w.id = QStringLiteral("com_apple_health_U1");
    w.uuid = QStringLiteral("U1");
    w.startTime = DateTime::utc(2024, 5, 1, 6);
    w.endTime = w.startTime.add(Duration::seconds(6 * 3600));
    w.durationSeconds = 6 * 3600;
    w.workoutType = QStringLiteral("RUNNING");
    w.sourceName = QStringLiteral("Apple Watch");
    return w;
}

// Walks the workout second by second and adds to each series at its own interval, giving 4,320
// heart rates, 2,160 distances and 21,600 positions. Times rise throughout, so the hint at the end
// always fits.
AppleHealthWorkoutSamples samplesOf(const AppleHealthWorkoutData &w, bool nativeSpeed)
{
    AppleHealthWorkoutSamples s;
    for (int64_t sec = 0; sec < w.durationSeconds; ++sec) {
        const DateTime t = w.startTime.add(Duration::seconds(sec));
        if (sec % 5 == 0)
            s.heartRateSamples.emplace_hint(s.heartRateSamples.end(), t, 130 + sec % 30);
        if (sec % 10 == 0) {
            // Distance is a running total, 0, 30, 60 and so on, while each step sample holds only
            // its own 28. The total grows by 3.0 a second, close to the native speed of 3.00 to
            // 3.06.
            s.distanceSamples.emplace_hint(s.distanceSamples.end(), t, sec * 3.0);
            s.stepSamples.emplace_hint(s.stepSamples.end(), t, 28);
        }
        // When false, the speed series stays empty and the distance samples are the source left
        // for speed.
        if (nativeSpeed)
            s.runningSpeedSamples.emplace_hint(
                s.runningSpeedSamples.end(), t, 3.0 + (sec % 7) * 0.01);
        s.runningPowerSamples.emplace_hint(s.runningPowerSamples.end(), t, 250.0 + sec % 20);
        s.positionSamples.emplace_hint(
            s.positionSamples.end(), t, GeoPosition {60 + sec * 1e-5, 24 + sec * 1e-5});
        s.altitudeSamples.emplace_hint(s.altitudeSamples.end(), t, 20.0 + sec % 100 * 0.1);
    }
    return s;
}

void BM_SessionFromSixHourWorkout(benchmark::State &state)
{
    // The argument picks the variant: 1 supplies native speed, 0 leaves it out. Both are built
    // before the loop, so generating samples is not timed.
    const bool nativeSpeed = state.range(0) != 0;
    const AppleHealthWorkoutData workout = sixHourRun();
    const AppleHealthWorkoutSamples samples = samplesOf(workout, nativeSpeed);
    QuietLogger quiet;
    for (auto _ : state) {
        TrainingSession session
            = trainingSessionFromAppleHealthWorkoutWithSamples(workout, samples, 1, &quiet);
        benchmark::DoNotOptimize(session);
    }
    state.SetLabel(nativeSpeed ? "native speed" : "speed from distance");
}
BENCHMARK(BM_SessionFromSixHourWorkout)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
