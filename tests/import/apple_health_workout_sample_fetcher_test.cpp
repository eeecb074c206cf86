// Health-store samples of a batch of workouts: the time window and source test, the basic series,
// routes, the workout's own series and what a failing fetch costs.

#include "apple_health_fakes.h"
#include "features/import/apple_health/apple_health_workout_sample_fetcher.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::RecordedHealthStore;
using test::RecordingLogger;

// Functions, not constants: local times must not be made before the test zone is set.
DateTime workoutStart()
{
    return DateTime::local(2024, 3, 4, 10, 0, 0);
}
DateTime workoutEnd()
{
    // Thirty minutes after workoutStart(), so offsets of a few seconds from the start stay well
    // inside the window.
    return DateTime::local(2024, 3, 4, 10, 30, 0);
}

WorkoutTimeRange workout(const QString &id, DateTime start = workoutStart(),
    DateTime end = workoutEnd(), const QString &deviceId = QStringLiteral("watch-1"),
    const QString &name = QStringLiteral("Anna's Apple Watch"))
{
    // The id and the uuid differ on purpose: results are looked up by id ("w"), while the store's
    // routes and series are keyed by uuid ("w-uuid"). Mixing them up in the fetcher would make the
    // tests below fail.
    return {id, id + QStringLiteral("-uuid"), start, end, deviceId, name};
}

HealthDataPoint point(HealthDataType type, DateTime at, Value value,
    const QString &deviceId = QStringLiteral("watch-1"),
    const QString &name = QStringLiteral("Anna's Apple Watch"))
{
    HealthDataPoint p;
    p.type = type;
    // The point is an instant: it starts and ends at the same time, so one offset decides whether
    // it is in the window.
    p.dateFrom = at;
    p.dateTo = at;
    p.value = std::move(value);
    p.sourceDeviceId = deviceId;
    p.sourceName = name;
    return p;
}

// Each case puts a single heart rate point in the store and fetches for a single workout, so the
// sample count is 1 when the point passes both the time and the source test, and 0 otherwise.
TEST(AppleHealthSampleFetcher, points_count_inside_the_window_and_from_the_workouts_source)
{
    struct Case
    {
        const char *what;
        Duration offsetFromStart; // negative: before the start
        // Chooses the edge that the offset is added to: the workout's end when true, its start
        // when false.
        bool fromEnd;
        QString pointDevice;
        QString pointName;
        QString workoutDevice;
        QString workoutName;
        bool kept;
    };
    const QString watch = QStringLiteral("Anna's Apple Watch");
    // The first four rows fix the time limits: half a second outside either edge is kept, a full
    // second is dropped. The others fix the source test. Equal device ids are enough even when the
    // names differ, but "unknown" on both sides does not count as equal, and the names decide.
    // With differing or empty ids the names decide too, ignoring case: they match when equal, or
    // when both hold the same known word, as with "apple WATCH Ultra" and a name ending in
    // "watch".
    const std::vector<Case> cases {
        {"one second before the start", Duration::milliseconds(-1000), false, "watch-1", watch,
            "watch-1", watch, false},
        {"half a second before the start", Duration::milliseconds(-500), false, "watch-1", watch,
            "watch-1", watch, true},
        {"half a second after the end", Duration::milliseconds(500), true, "watch-1", watch,
            "watch-1", watch, true},
        {"one second after the end", Duration::milliseconds(1000), true, "watch-1", watch,
            "watch-1", watch, false},
        {"same device, other name", {}, false, "watch-1", "Health", "watch-1", watch, true},
        {"unknown device judged by name", {}, false, "unknown", "Health", "unknown", watch, false},
        {"unknown device, same name", {}, false, "unknown", watch, "unknown", watch, true},
        {"watch in both names, any case", {}, false, "a", "apple WATCH Ultra", "b", "Anna's watch",
            true},
        {"ring and phone", {}, false, "a", "Oura Ring", "b", "Anna's iPhone", false},
        {"no device id, same name other case", {}, false, "", "anna's apple watch", "watch-1",
            watch, true},
        {"other devices, both garmin", {}, false, "x", "Garmin Connect", "y", "garmin fenix", true},
        {"other devices, other names", {}, false, "x", "Strava", "y", "Nike Run Club", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        RecordedHealthStore store;
        const DateTime at = (c.fromEnd ? workoutEnd() : workoutStart()).add(c.offsetFromStart);
        store.points = {point(HealthDataType::heartRate, at, 120, c.pointDevice, c.pointName)};
        // The fake implements both interfaces, so the same object serves as data reader and as
        // workout client.
        AppleHealthWorkoutSampleFetcher fetcher(store, store);
        auto result = fetcher.fetchSamplesForWorkouts({workout(
            QStringLiteral("w"), workoutStart(), workoutEnd(), c.workoutDevice, c.workoutName)});
        // The workout has an entry even when its only point was dropped. Checking the size first
        // also matters because operator[] on a map would create a missing entry and hide its
        // absence.
        ASSERT_EQ(result.size(), 1u);
        EXPECT_EQ(result[QStringLiteral("w")].heartRateSamples.size(), c.kept ? 1u : 0u);
    }
}

// Fractions are cut, not rounded: 142.9 beats become 142 and 12.7 steps become 12, while distance
// and energy stay doubles.
TEST(AppleHealthSampleFetcher,
    basic_series_take_whole_counts_skip_non_numbers_and_keep_the_latest_per_time)
{
    const DateTime t = workoutStart().add(Duration::seconds(10));
    // Called directly on the points, without a store or a workout, so no window or source test
    // takes part. The text value "n/a" is skipped without spoiling the heart rate before it, the
    // two distances at the same time collapse to the one listed later (4.5), and the point of type
    // other lands in no series.
    auto s = AppleHealthWorkoutSampleFetcher::parseHealthData({
        point(HealthDataType::heartRate, t, 142.9),
        point(HealthDataType::heartRate, t.add(Duration::seconds(1)), QStringLiteral("n/a")),
        point(HealthDataType::steps, t, 12.7),
        point(HealthDataType::distanceWalkingRunning, t, 3.25),
        point(HealthDataType::distanceWalkingRunning, t, 4.5),
        point(HealthDataType::activeEnergyBurned, t, 1.5),
        point(HealthDataType::other, t, 99),
    });
    EXPECT_EQ(s.heartRateSamples, (TimeSeries<int64_t> {{t, 142}}));
    EXPECT_EQ(s.stepSamples, (TimeSeries<int64_t> {{t, 12}}));
    EXPECT_EQ(s.distanceSamples, (TimeSeries<double> {{t, 4.5}}));
    EXPECT_EQ(s.activeEnergySamples, (TimeSeries<double> {{t, 1.5}}));
    EXPECT_TRUE(s.positionSamples.empty());
    EXPECT_FALSE(s.vo2Max.has_value());
}

TEST(AppleHealthSampleFetcher, the_route_gives_every_position_but_only_altitudes_of_zero_or_more)
{
    RecordedHealthStore store;
    const DateTime t = workoutStart().add(Duration::seconds(5));
    // Three altitudes, three cases: below zero, exactly zero and absent. The positions are valid
    // in all three.
    store.routes[QStringLiteral("w-uuid")]
        = {{t, 60.1, 24.9, -3.5}, {t.add(Duration::seconds(1)), 60.2, 24.8, 0.0},
            {t.add(Duration::seconds(2)), 60.3, 24.7, std::nullopt}};
    AppleHealthWorkoutSampleFetcher fetcher(store, store);
    auto s = fetcher.fetchSamplesForWorkouts({workout(QStringLiteral("w"))})[QStringLiteral("w")];
    EXPECT_EQ(s.positionSamples.size(), 3u);
    EXPECT_EQ(s.positionSamples[t], (GeoPosition {60.1, 24.9}));
    // Zero is kept, which fixes the limit as "zero or more". The entries with -3.5 and with no
    // altitude still gave their positions above.
    EXPECT_EQ(s.altitudeSamples, (TimeSeries<double> {{t.add(Duration::seconds(1)), 0.0}}));
}

TEST(AppleHealthSampleFetcher,
    the_workouts_own_heart_rate_replaces_the_stores_and_advanced_series_come_per_workout)
{
    RecordedHealthStore store;
    const DateTime t = workoutStart().add(Duration::seconds(30));
    // Heart rates at 30 and 90 seconds from the general query, to be displaced by the workout's
    // own series. The steps have no such rival and must survive.
    store.points = {point(HealthDataType::heartRate, t, 100),
        point(HealthDataType::heartRate, t.add(Duration::seconds(60)), 110),
        point(HealthDataType::steps, t, 20)};
    const QString uuid = QStringLiteral("w-uuid");
    store.series[{uuid, HealthKitSeries::workoutHeartRate}] = {{t.add(Duration::seconds(5)), 131}};
    // Two values at the same time, to show that the later entry in the list wins.
    store.series[{uuid, HealthKitSeries::runningPower}] = {{t, 250}, {t, 260}};
    store.series[{uuid, HealthKitSeries::runningSpeed}] = {{t, 3.1}};
    store.series[{uuid, HealthKitSeries::runningVerticalOscillation}] = {{t, 82}};
    store.series[{uuid, HealthKitSeries::vo2Max}]
        = {{t, 47.0}, {t.add(Duration::seconds(1)), 48.5}};
    AppleHealthWorkoutSampleFetcher fetcher(store, store);

    auto s = fetcher.fetchSamplesForWorkouts({workout(QStringLiteral("w"))})[QStringLiteral("w")];

    // The workout's own series replaces the whole general one rather than being merged with it:
    // the values 100 and 110 are gone although their times differ from that of 131.
    EXPECT_EQ(s.heartRateSamples, (TimeSeries<int64_t> {{t.add(Duration::seconds(5)), 131}}));
    EXPECT_EQ(s.stepSamples.size(), 1u);
    EXPECT_EQ(s.runningPowerSamples, (TimeSeries<double> {{t, 260}}));
    EXPECT_EQ(s.runningSpeedSamples, (TimeSeries<double> {{t, 3.1}}));
    EXPECT_EQ(s.runningVerticalOscillationSamples, (TimeSeries<double> {{t, 82}}));
    // No cycling power was recorded for this workout, and an empty fetch leaves the series empty.
    EXPECT_TRUE(s.cyclingPowerSamples.empty());
    // A single figure and not a series: of 47.0 and 48.5 the later sample is taken, not the first
    // or an average.
    EXPECT_EQ(s.vo2Max, 48.5);
}

// The first workout runs from 10:00 to 10:30 and the second from 12:00 to 12:10. One query covers
// both and the gap between them, so the points have to be shared out by window afterwards.
TEST(AppleHealthSampleFetcher, two_workouts_share_one_query_and_each_gets_its_own_window)
{
    RecordedHealthStore store;
    const DateTime secondStart = workoutStart().add(Duration::seconds(7200));
    const DateTime secondEnd = secondStart.add(Duration::seconds(600));
    // At 10:01, 12:01 and 12:20. The last lies ten minutes after the second workout's end and must
    // reach neither workout.
    store.points
        = {point(HealthDataType::heartRate, workoutStart().add(Duration::seconds(60)), 120),
            point(HealthDataType::heartRate, secondStart.add(Duration::seconds(60)), 150),
            point(HealthDataType::heartRate, secondEnd.add(Duration::seconds(600)), 90)};
    AppleHealthWorkoutSampleFetcher fetcher(store, store);

    auto result = fetcher.fetchSamplesForWorkouts(
        {workout(QStringLiteral("a")), workout(QStringLiteral("b"), secondStart, secondEnd)});

    ASSERT_EQ(result.size(), 2u);
    EXPECT_EQ(result[QStringLiteral("a")].heartRateSamples.begin()->second, 120);
    EXPECT_EQ(result[QStringLiteral("a")].heartRateSamples.size(), 1u);
    EXPECT_EQ(result[QStringLiteral("b")].heartRateSamples.begin()->second, 150);
    EXPECT_EQ(result[QStringLiteral("b")].heartRateSamples.size(), 1u);
    ASSERT_EQ(store.calls.filter(QStringLiteral("query")).size(), 1);
    // The query runs from the earliest start to the latest end, 10:00 to 12:10, and those bounds
    // are passed on unwidened.
    EXPECT_EQ(store.calls[0],
        QStringLiteral("query %1 %2")
            .arg(workoutStart().toIso8601String(), secondEnd.toIso8601String()));
    // Routes of all workouts first, then each workout's series.
    EXPECT_EQ(store.calls[1], QStringLiteral("route a-uuid"));
    EXPECT_EQ(store.calls[2], QStringLiteral("route b-uuid"));
    // Series calls read "series", a number and the uuid. Matching just the end leaves the order of
    // the series within a workout open, and the leading space makes the whole uuid match.
    EXPECT_TRUE(store.calls[3].endsWith(QStringLiteral(" a-uuid")));
    EXPECT_TRUE(store.calls.last().endsWith(QStringLiteral(" b-uuid")));
}

TEST(AppleHealthSampleFetcher, an_empty_batch_makes_no_query)
{
    RecordedHealthStore store;
    AppleHealthWorkoutSampleFetcher fetcher(store, store);
    // With no workouts there is no earliest start or latest end to build a query from, so the
    // store must not be touched at all.
    EXPECT_TRUE(fetcher.fetchSamplesForWorkouts({}).empty());
    EXPECT_TRUE(store.calls.isEmpty());
}

// Three workouts with the same recorded data meet different failures: a's route fetch throws, b's
// route fetch returns a failure and its series fetch throws, and c has no trouble. The basic
// series come from the shared query and so survive for all three.
TEST(AppleHealthSampleFetcher,
    a_workout_whose_fetches_fail_keeps_its_basic_series_and_the_others_keep_everything)
{
    RecordedHealthStore store;
    const DateTime t = workoutStart().add(Duration::seconds(30));
    // No device or name is given, so the points match the source of all three workouts, which
    // share the same window as well.
    store.points = {point(HealthDataType::heartRate, t, 120), point(HealthDataType::steps, t, 30)};
    for (const char *id : {"a", "b", "c"}) {
        const QString uuid = QString::fromLatin1(id) + QStringLiteral("-uuid");
        store.routes[uuid] = {{t, 60.0, 25.0, 12.0}};
        store.series[{uuid, HealthKitSeries::cyclingPower}] = {{t, 200}};
    }
    store.throwingRoutes = {QStringLiteral("a-uuid")};
    store.failingRoutes = {QStringLiteral("b-uuid")};
    store.throwingAdvanced = {QStringLiteral("b-uuid")};
    RecordingLogger log;
    AppleHealthWorkoutSampleFetcher fetcher(store, store, &log);

    auto result = fetcher.fetchSamplesForWorkouts(
        {workout(QStringLiteral("a")), workout(QStringLiteral("b")), workout(QStringLiteral("c"))});

    ASSERT_EQ(result.size(), 3u);
    for (const char *id : {"a", "b", "c"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(result[QString::fromLatin1(id)].heartRateSamples.size(), 1u);
        EXPECT_EQ(result[QString::fromLatin1(id)].stepSamples.size(), 1u);
    }
    EXPECT_TRUE(result[QStringLiteral("a")].positionSamples.empty());
    // The route and the series of a workout fail independently: a lost its route but still has its
    // power.
    EXPECT_EQ(result[QStringLiteral("a")].cyclingPowerSamples.size(), 1u);
    EXPECT_TRUE(result[QStringLiteral("b")].positionSamples.empty());
    EXPECT_TRUE(result[QStringLiteral("b")].cyclingPowerSamples.empty());
    // Workout c is fetched after a and b, so this shows that a thrown exception does not end the
    // loop over the batch.
    EXPECT_EQ(result[QStringLiteral("c")].positionSamples.size(), 1u);
    EXPECT_EQ(result[QStringLiteral("c")].altitudeSamples.size(), 1u);
    EXPECT_EQ(result[QStringLiteral("c")].cyclingPowerSamples.size(), 1u);
    // The whole list is compared, so order and number count. Routes are fetched before series,
    // which puts a's message first. The route failure returned for b gives no message at error
    // level, while a thrown one does.
    EXPECT_EQ(log.messages(Logger::Level::Error),
        (QStringList {
            QStringLiteral(
                "AppleHealthWorkoutSampleFetcher: Failed to fetch route for workout a-uuid"),
            QStringLiteral("AppleHealthWorkoutSampleFetcher: Failed to fetch advanced metrics for "
                           "workout b-uuid")}));
}

// The general query and the per-workout fetches are separate steps, so losing the first must not
// cost the second.
TEST(AppleHealthSampleFetcher, a_failed_store_query_still_fetches_routes_and_series)
{
    RecordedHealthStore store;
    store.queryFails = true;
    const DateTime t = workoutStart().add(Duration::seconds(30));
    store.routes[QStringLiteral("w-uuid")] = {{t, 60.0, 25.0, 12.0}};
    // With the general query failing, this series is the only source of heart rate, so the single
    // sample checked below must come from it.
    store.series[{QStringLiteral("w-uuid"), HealthKitSeries::workoutHeartRate}] = {{t, 140}};
    RecordingLogger log;
    AppleHealthWorkoutSampleFetcher fetcher(store, store, &log);

    auto s = fetcher.fetchSamplesForWorkouts({workout(QStringLiteral("w"))})[QStringLiteral("w")];

    EXPECT_EQ(s.positionSamples.size(), 1u);
    EXPECT_EQ(s.heartRateSamples.size(), 1u);
    // One message for the whole batch, with no workout named, because the query is shared.
    EXPECT_EQ(log.messages(Logger::Level::Error),
        QStringList {QStringLiteral(
            "AppleHealthWorkoutSampleFetcher: Failed to fetch samples for workouts")});
}

} // namespace
} // namespace velmora
