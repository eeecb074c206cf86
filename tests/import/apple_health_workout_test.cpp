// Health-store workouts into sessions: workout records from points, resampled series, speed from
// the workout's own speeds or its distance, steps, the device and the save with samples.

#include "apple_health_fakes.h"
#include "core/foundation/registry/service_registry.h"
#include "features/import/apple_health/apple_health_workout.h"
#include "stores/database/devices/device_service.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/sample_store_services.h"
#include "stores/training/data/training_session_repository.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::RecordedHealthStore;
using test::RecordingLogger;

// Functions, not constants: local times must not be made before the test zone is set.
DateTime workoutStartAppleHealthWorkout()
{
    return DateTime::local(2024, 3, 4, 10, 0, 0);
}

DateTime sec(int64_t s)
{
    // Times are written as seconds from the workout's start. Samples on whole seconds make the
    // resampled values easy to work out by hand.
    return workoutStartAppleHealthWorkout().add(Duration::seconds(s));
}

// The duration sets the end time and the stored seconds together, so the two cannot disagree.
// Distance and energy are fixed summary totals, unrelated to any samples a test adds.
AppleHealthWorkoutData runWorkout(int64_t durationSec = 60)
{
    AppleHealthWorkoutData w;
    w.id = QStringLiteral("com_apple_health_U1");
    w.uuid = QStringLiteral("U1");
    w.startTime = workoutStartAppleHealthWorkout();
    w.endTime = sec(durationSec);
    w.durationSeconds = durationSec;
    w.workoutType = QStringLiteral("RUNNING");
    w.totalDistance = 5000;
    w.totalEnergyBurned = 320;
    w.sourceDeviceId = QStringLiteral("watch-1");
    w.sourceName = QStringLiteral("Anna's Apple Watch");
    w.recordingMethod = QStringLiteral("automatic");
    return w;
}

// The default summary has fractions (412.8 and 5123.9) so that a test can tell cutting from
// rounding. Passing nullopt gives a workout without totals. The dots in the source id are there
// for the id check.
HealthDataPoint workoutPoint(const QString &activity, DateTime from, DateTime to,
    std::optional<HealthWorkoutSummary> summary = HealthWorkoutSummary {412.8, 5123.9})
{
    HealthDataPoint p;
    p.type = HealthDataType::workout;
    p.dateFrom = from;
    p.dateTo = to;
    p.uuid = QStringLiteral("U1");
    p.sourceId = QStringLiteral("a.b.c");
    p.sourceName = QStringLiteral("Anna's Apple Watch");
    p.sourceDeviceId = QStringLiteral("watch-1");
    p.recordingMethod = QStringLiteral("active");
    p.workoutActivityType = activity;
    p.workoutSummary = summary;
    return p;
}

// Drops the times and keeps the values in map order. An entry without a value comes out as T(), so
// a gap in a numeric series shows up as 0 instead of shortening the result.
template<typename T> std::vector<T> valuesOf(const SampleMap<T> &map)
{
    std::vector<T> out;
    for (const auto &entry : map)
        out.push_back(entry.second.value_or(T()));
    return out;
}

TEST(AppleHealthWorkoutProcessor, workout_points_become_records_with_ids_durations_types_and_totals)
{
    RecordedHealthStore store;
    HealthKitWorkoutDeviceInfo info;
    info.productType = QStringLiteral("Watch6,4");
    store.devices[QStringLiteral("U1")] = info;
    HealthDataPoint heartRate;
    heartRate.type = HealthDataType::heartRate;
    // 1859.9 seconds, so that a rounded duration would read 1860 instead of the expected 1859.
    const DateTime end = workoutStartAppleHealthWorkout().add(Duration::milliseconds(1859900));
    AppleHealthWorkoutProcessor processor(store);

    // The heart rate point comes first to show that points of other types are passed over: three
    // points go in, two records come out.
    auto records = processor.processWorkoutData({heartRate,
        workoutPoint(QStringLiteral("RUNNING_TREADMILL"), workoutStartAppleHealthWorkout(), end),
        workoutPoint(
            QStringLiteral("HIKING"), workoutStartAppleHealthWorkout(), end, std::nullopt)});

    ASSERT_EQ(records.size(), 2u);
    const auto &w = records[0];
    // Built from the source id with its dots turned into underscores, then the uuid: "a.b.c" and
    // "U1" give "a_b_c_U1".
    EXPECT_EQ(w.id, QStringLiteral("a_b_c_U1"));
    EXPECT_EQ(w.durationSeconds, 1859);
    // The treadmill variant folds into plain running, while HIKING below passes through unchanged.
    EXPECT_EQ(w.workoutType, QStringLiteral("RUNNING"));
    EXPECT_EQ(w.totalEnergyBurned, 412);
    EXPECT_EQ(w.totalDistance, 5123);
    ASSERT_TRUE(w.deviceInfo.has_value());
    EXPECT_EQ(w.deviceInfo->productType, QStringLiteral("Watch6,4"));
    EXPECT_EQ(records[1].workoutType, QStringLiteral("HIKING"));
    // Without a summary the totals stay empty here, so "not known" and zero remain distinct in the
    // record. They become zero later, when the session is built.
    EXPECT_FALSE(records[1].totalDistance.has_value());
    EXPECT_FALSE(records[1].totalEnergyBurned.has_value());
    // One device lookup per workout point, even with the same uuid twice, and none for the heart
    // rate point.
    EXPECT_EQ(
        store.calls, (QStringList {QStringLiteral("device U1"), QStringLiteral("device U1")}));

    for (const auto &[from, to] :
        std::vector<std::pair<const char *, const char *>> {{"SWIMMING_OPEN_WATER", "SWIMMING"},
            {"SWIMMING_POOL", "SWIMMING"}, {"RUNNING", "RUNNING"}, {"CYCLING", "CYCLING"}})
        EXPECT_EQ(AppleHealthWorkoutProcessor::workoutTypeFor(QString::fromLatin1(from)),
            QString::fromLatin1(to));
}

TEST(AppleHealthWorkout, the_session_has_one_segment_one_lap_and_figures_of_the_resampled_series)
{
    AppleHealthWorkoutSamples samples;
    // The average is 302 / 3 = 100.67, which the session holds as 100.
    samples.heartRateSamples = {{sec(0), 100}, {sec(1), 101}, {sec(2), 101}};
    // Second 1 is missing, so the resampling has to fill it: halfway between 10 and 20 gives 15,
    // and the average of 10, 15 and 20 is 15 as well.
    samples.altitudeSamples = {{sec(0), 10}, {sec(2), 20}};
    samples.positionSamples = {{sec(0), {60.1, 24.9}}};
    samples.vo2Max = 51.5;
    RecordingLogger log;

    const TrainingSession s
        = trainingSessionFromAppleHealthWorkoutWithSamples(runWorkout(), samples, 7, &log);

    EXPECT_EQ(s.id, QStringLiteral("com_apple_health_U1"));
    EXPECT_EQ(s.integration, QStringLiteral("apple_health"));
    EXPECT_EQ(s.type, QStringLiteral("RUNNING"));
    EXPECT_EQ(s.hrAverage, 100);
    EXPECT_EQ(s.hrMax, 101);
    EXPECT_DOUBLE_EQ(s.altitudeAverage, 15);
    EXPECT_DOUBLE_EQ(s.altitudeMin, 10);
    EXPECT_DOUBLE_EQ(s.altitudeMax, 20);
    // Distance and calories come from the workout's summary, as no distance or energy samples were
    // given.
    EXPECT_DOUBLE_EQ(s.totalDistance, 5000);
    EXPECT_EQ(s.caloriesTotal, 320);
    EXPECT_EQ(s.duration, Duration::seconds(60));
    EXPECT_EQ(s.triggerMethod, QStringLiteral("automatic"));
    EXPECT_EQ(s.vo2Max, 51.5);
    EXPECT_EQ(s.startTimeUtcOffset, 7200); // Helsinki in March
    ASSERT_EQ(s.sessions.size(), 1u);
    const auto &sub = s.sessions[0];
    // The sub-session shares the session's id, and the lap adds "_lap" to it. The lap points back
    // through subSessionId, so these ids must stay in step.
    EXPECT_EQ(sub.id, s.id);
    EXPECT_EQ(sub.vo2Max, 51.5);
    ASSERT_EQ(sub.laps.size(), 1u);
    const Lap &lap = sub.laps[0];
    EXPECT_EQ(lap.id, QStringLiteral("com_apple_health_U1_lap"));
    EXPECT_EQ(lap.subSessionId, s.id);
    EXPECT_EQ(lap.distanceUnits, QStringLiteral("m"));
    EXPECT_EQ(valuesOf(lap.hrSamples), (std::vector<int64_t> {100, 101, 101}));
    EXPECT_EQ(valuesOf(lap.altitudeSamples), (std::vector<double> {10, 15, 20}));
    // A single position stays a single position: nothing is filled in beyond the recorded one.
    EXPECT_EQ(lap.positionSamples.size(), 1u);
    EXPECT_TRUE(lap.speedSamples.empty());
    EXPECT_TRUE(lap.paceSamples.empty());
    const QStringList debug = log.messages(Logger::Level::Debug);
    EXPECT_TRUE(debug.contains(
        QStringLiteral("AppleHealthWorkout: Speed data sources for workout com_apple_health_U1:\n  "
                       "- Native cycling speed: none\n"
                       "  - Native running speed: none\n  - Calculated from distance: none")));
}

// Speeds arrive in metres per second and are stored in km/h, so 3.0 becomes 3.0 * 3.6 = 10.8. The
// first source that has data is used alone, without mixing.
TEST(AppleHealthWorkout, speed_comes_in_km_per_hour_from_running_then_cycling_then_distance)
{
    struct Case
    {
        const char *what;
        TimeSeries<double> running;
        TimeSeries<double> cycling;
        TimeSeries<double> distance;
        std::vector<double> speedsKmh;
    };
    // Two samples two seconds apart give three values, with the middle one interpolated: cycling
    // at 5 and 10 m/s passes 7.5, which is 27 km/h. From distance, 100 m in 10 s is 10 m/s or 36
    // km/h. Each speed is stamped with the later sample of its pair, so the series runs from
    // second 10 to second 20 and has eleven values, not twenty-one. A lone distance sample has no
    // pair and gives no speed.
    const std::vector<Case> cases {
        {"running speed", {{sec(0), 3.0}, {sec(2), 3.0}}, {}, {}, {10.8, 10.8, 10.8}},
        {"running wins over cycling", {{sec(0), 3.0}, {sec(2), 3.0}},
            {{sec(0), 8.0}, {sec(2), 8.0}}, {}, {10.8, 10.8, 10.8}},
        {"cycling speed", {}, {{sec(0), 5.0}, {sec(2), 10.0}}, {}, {18.0, 27.0, 36.0}},
        {"from distance", {}, {}, {{sec(0), 0}, {sec(10), 100}, {sec(20), 200}},
            {36.0, 36.0, 36.0, 36.0, 36.0, 36.0, 36.0, 36.0, 36.0, 36.0, 36.0}},
        {"one distance sample", {}, {}, {{sec(0), 0}}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        AppleHealthWorkoutSamples samples;
        samples.runningSpeedSamples = c.running;
        samples.cyclingSpeedSamples = c.cycling;
        samples.distanceSamples = c.distance;
        RecordingLogger log;
        const TrainingSession s
            = trainingSessionFromAppleHealthWorkoutWithSamples(runWorkout(), samples, 1, &log);
        const Lap &lap = s.sessions[0].laps[0];
        const auto speeds = valuesOf(lap.speedSamples);
        // Must stop the test on a mismatch, because the loop below indexes both vectors with the
        // same i.
        ASSERT_EQ(speeds.size(), c.speedsKmh.size());
        for (size_t i = 0; i < speeds.size(); ++i)
            EXPECT_NEAR(speeds[i], c.speedsKmh[i], 1e-9) << i;
        ASSERT_EQ(lap.paceSamples.size(), lap.speedSamples.size());
        if (!speeds.empty()) {
            // Pace is minutes per kilometre, 60 divided by km/h: 10.8 km/h gives about 5.56.
            EXPECT_NEAR(*lap.paceSamples.begin()->second, 60.0 / c.speedsKmh[0], 1e-9);
            EXPECT_NEAR(
                s.speedMax, *std::max_element(c.speedsKmh.begin(), c.speedsKmh.end()), 1e-9);
            EXPECT_NEAR(s.sessions[0].speedAvg, s.speedAvg, 1e-12);
        } else {
            // Without a speed series the averages are zero and no division by a zero speed or an
            // empty count shows through.
            EXPECT_EQ(s.speedAvg, 0);
            EXPECT_EQ(s.paceAverage, 0);
        }
    }
}

// Four pairs, one survivor. 0 to 100 m in 10 s gives 10 m/s. 100 to 90 m falls. 90 to 400 m in 10
// s would be 31 m/s, which is too fast to be accepted. The last pair is just half a second apart.
TEST(AppleHealthWorkout, speed_from_distance_drops_falls_jumps_and_pairs_under_a_second_apart)
{
    RecordingLogger log;
    const auto speeds
        = calculateSpeedSamples({{sec(0), 0}, {sec(10), 100}, {sec(20), 90}, {sec(30), 400},
                                    {sec(30).add(Duration::milliseconds(500)), 401}},
            &log);
    // In metres per second: the conversion to km/h is not part of this function.
    EXPECT_EQ(speeds, (TimeSeries<double> {{sec(10), 10.0}}));
    // The count of 2 covers the fall and the jump. The pair under a second apart is left out of
    // it, since it is passed over before a speed is judged.
    EXPECT_TRUE(log.messages(Logger::Level::Debug)
                    .contains(QStringLiteral(
                        "AppleHealthWorkout: Speed calculation complete - 1 valid samples, 2 "
                        "skipped (invalid values)")));
    EXPECT_TRUE(calculateSpeedSamples({{sec(0), 0}}, &log).empty());
}

TEST(AppleHealthWorkout, steps_are_totalled_from_the_samples_as_recorded)
{
    AppleHealthWorkoutSamples samples;
    // Step counts per interval: holding each over the seconds until the next would count it 5
    // times.
    samples.stepSamples = {{sec(0), 10}, {sec(5), 20}, {sec(10), 15}};
    const TrainingSession s
        = trainingSessionFromAppleHealthWorkoutWithSamples(runWorkout(), samples, 1);
    // 10 + 20 + 15 = 45, the plain sum of the recorded counts, and the same on session,
    // sub-session and lap.
    EXPECT_EQ(s.stepsTotal, 45);
    EXPECT_EQ(s.sessions[0].stepsTotal, 45);
    EXPECT_EQ(s.sessions[0].laps[0].stepsTotal, 45);
    // The stored series is per second and sums to the same total: each second holds the steps
    // taken in it.
    const auto &stored = s.sessions[0].laps[0].stepSamples;
    // Seconds 0 to 10 with both ends included.
    EXPECT_EQ(stored.size(), 11u);
    int64_t storedSum = 0;
    for (const auto &[t, v] : stored)
        storedSum += v.value_or(0);
    EXPECT_EQ(storedSum, 45);
    // The count recorded at second 5 is stored whole at that second, and the seconds until the
    // next count hold 0. That is what keeps the sum at 45, unlike heart rate or speed, where the
    // gaps are filled with in-between values.
    EXPECT_EQ(stored.at(sec(5)), 20);
    EXPECT_EQ(stored.at(sec(6)), 0);
}

// Both series end up in the one power series of the lap. Second 0 has cycling power alone and
// keeps 200, second 1 has running power and takes 300, and at second 2 both exist and 310 wins
// over 210.
TEST(AppleHealthWorkout, running_power_replaces_cycling_power_at_the_same_second)
{
    AppleHealthWorkoutSamples samples;
    samples.cyclingPowerSamples = {{sec(0), 200}, {sec(2), 210}};
    samples.runningPowerSamples = {{sec(1), 300}, {sec(2), 310}};
    const Lap lap = trainingSessionFromAppleHealthWorkoutWithSamples(runWorkout(), samples, 1)
                        .sessions[0]
                        .laps[0];
    EXPECT_EQ(valuesOf(lap.powerSamples), (std::vector<double> {200, 300, 310}));
}

// The three rows cover no device info, full info and info with just a local identifier. The serial
// is the product type if there is one, then the local identifier, and without either the source
// name with "_unknown" added. Manufacturer and product fall back to "Apple" and the workout's
// source name.
TEST(AppleHealthWorkout, the_device_comes_from_the_device_info_or_the_source_name)
{
    struct Case
    {
        const char *sourceName;
        std::optional<HealthKitWorkoutDeviceInfo> info;
        const char *type;
        const char *serial;
        const char *manufacturer;
        const char *product;
    };
    HealthKitWorkoutDeviceInfo full;
    full.productType = QStringLiteral("Watch6,4");
    full.sourceName = QStringLiteral("Workout app");
    full.deviceManufacturer = QStringLiteral("Apple Inc.");
    HealthKitWorkoutDeviceInfo localOnly;
    localOnly.localIdentifier = QStringLiteral("LOCAL-1");
    // The device type follows from the words phone and watch whatever their case, and a name with
    // neither gives "unknown".
    const std::vector<Case> cases {
        {"Anna's iPhone", std::nullopt, "phone", "Anna's iPhone_unknown", "Apple", "Anna's iPhone"},
        {"Anna's Apple WATCH", full, "watch", "Watch6,4", "Apple Inc.", "Workout app"},
        {"Oura", localOnly, "unknown", "LOCAL-1", "Apple", "Oura"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sourceName);
        AppleHealthWorkoutData w = runWorkout();
        w.sourceName = QString::fromUtf8(c.sourceName);
        w.deviceInfo = c.info;
        const TrainingSession s = trainingSessionFromAppleHealthWorkoutWithSamples(w, {}, 42);
        ASSERT_TRUE(s.device.has_value());
        EXPECT_EQ(s.device->id(), 42);
        EXPECT_EQ(s.device->deviceType(), QString::fromUtf8(c.type));
        EXPECT_EQ(s.device->serialNumber(), QString::fromUtf8(c.serial));
        EXPECT_EQ(s.device->manufacturer(), QString::fromUtf8(c.manufacturer));
        EXPECT_EQ(s.device->product(), QString::fromUtf8(c.product));
        // Two kinds of device id are in play: the session's deviceId is the serial text, while the
        // entry in sessionDevices carries the numeric id that was passed in, 42. The source's own
        // id, "watch-1", is kept apart as sourceDeviceSerial.
        EXPECT_EQ(s.deviceId, s.device->serialNumber());
        ASSERT_TRUE(s.sessionDevices.has_value());
        ASSERT_EQ(s.sessionDevices->size(), 1u);
        EXPECT_EQ((*s.sessionDevices)[0].deviceId, 42);
        EXPECT_EQ((*s.sessionDevices)[0].role, SessionDeviceRole::recording);
        EXPECT_EQ((*s.sessionDevices)[0].sourceDeviceSerial, QStringLiteral("watch-1"));
    }
}

TEST(AppleHealthWorkout, the_day_is_the_local_calendar_day_and_totals_without_summary_are_zero)
{
    AppleHealthWorkoutData w = runWorkout();
    // Held as UTC on purpose: a date taken straight from this value would be 2 March, while the
    // local day expected below is 3 March.
    w.startTime = DateTime::local(2024, 3, 3, 0, 30).toUtc(); // 22:30 UTC the day before
    w.endTime = w.startTime.add(Duration::seconds(60));
    w.totalDistance.reset();
    w.totalEnergyBurned.reset();
    AppleHealthWorkoutSamples samples;
    samples.distanceSamples = {{w.startTime, 0}, {w.startTime.add(Duration::seconds(30)), 100}};
    const TrainingSession s = trainingSessionFromAppleHealthWorkoutWithSamples(w, samples, 1);
    EXPECT_EQ(s.date, DateTime::local(2024, 3, 3));
    // The distance samples reach 100 m, yet the total stays zero: a missing summary total is not
    // made up from the samples. The samples themselves are still stored on the lap.
    EXPECT_EQ(s.totalDistance, 0.0);
    EXPECT_EQ(s.caloriesTotal, 0);
    EXPECT_FALSE(s.sessions[0].laps[0].distanceSamples.empty());
}

// The fixture supplies path(), used for the database and sample files of the tests below.
class AppleHealthWorkoutSaveTest : public test::TempDirTest
{
};

TEST_F(AppleHealthWorkoutSaveTest, the_saved_session_reads_back_with_its_samples)
{
    // The order of these locals matters: C++ destroys them in reverse, so the repository goes
    // before the database and the registry that were set up ahead of it.
    ServiceRegistry registry;
    VelmoraDatabase db(path(QStringLiteral("db")));
    auto samplesStore = initializeSampleStore(registry, path(QStringLiteral("samples")));
    // Stops the test here, because value() is used on the next line and needs a successful result.
    ASSERT_TRUE(samplesStore.isSuccess()) << samplesStore.error().message.toStdString();
    TrainingSessionRepository repository(db, samplesStore.value());
    AppleHealthWorkoutSamples samples;
    samples.heartRateSamples = {{sec(0), 120}, {sec(10), 130}};
    samples.runningSpeedSamples = {{sec(0), 3.0}, {sec(10), 3.5}};

    // The sync gets the device row from the device service first.
    auto deviceRow = DeviceService(db).getOrCreateAppleHealthDevice(
        QStringLiteral("watch-1"), QStringLiteral("Anna's Apple Watch"));
    ASSERT_TRUE(deviceRow.isSuccess());

    // The call with the repository returns a function, which then takes the workout, its samples
    // and the device id.
    auto saved = saveAppleHealthWorkoutAsTrainingSessionWithSamples(repository)(
        runWorkout(), samples, deviceRow.value());
    ASSERT_TRUE(saved.isSuccess()) << saved.error().message.toStdString();

    // Read back by the workout's own id, which the session took over unchanged.
    auto loaded = repository.getById(QStringLiteral("com_apple_health_U1"));
    ASSERT_TRUE(loaded.isSuccess());
    ASSERT_TRUE(loaded.value().has_value());
    const Lap &lap = loaded.value()->sessions.at(0).laps.at(0);
    // Two samples ten seconds apart were stored as one value per second, 0 to 10 with both ends,
    // which makes eleven. The running speeds go the same way.
    EXPECT_EQ(lap.hrSamples.size(), 11u);
    EXPECT_EQ(lap.speedSamples.size(), 11u);
    EXPECT_EQ(loaded.value()->integration, QStringLiteral("apple_health"));
    ASSERT_TRUE(loaded.value()->device.has_value());
    // The id of the device row made before the save comes back on the session, which ties the two
    // together.
    EXPECT_EQ(loaded.value()->device->id(), deviceRow.value());
}

TEST_F(AppleHealthWorkoutSaveTest, without_a_sample_store_the_save_fails)
{
    VelmoraDatabase db(path(QStringLiteral("db")));
    // A null sample store is passed in on purpose, and the workout has a heart rate sample, so
    // there is a series to write.
    TrainingSessionRepository repository(db, nullptr);
    AppleHealthWorkoutSamples samples;
    samples.heartRateSamples = {{sec(0), 120}};
    auto saved
        = saveAppleHealthWorkoutAsTrainingSessionWithSamples(repository)(runWorkout(), samples, 1);
    // The problem comes back as a failed result and not as an exception, so a caller has to check
    // it.
    EXPECT_TRUE(saved.isFailure());
}

} // namespace
} // namespace velmora
