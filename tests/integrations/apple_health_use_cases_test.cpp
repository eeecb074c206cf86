// The Apple Health family savers: slices with a row-by-row retry, reruns, the sleep nights with
// their vitals and samples, and workouts as training sessions.

#include "apple_health_fixture.h"
#include "features/import/apple_health/apple_health_workout_sample_fetcher.h"
#include "features/integrations/apple_health/usecases/sync_apple_health_activity_usecase.h"
#include "features/integrations/apple_health/usecases/sync_apple_health_sleep_usecase.h"
#include "features/integrations/apple_health/usecases/sync_apple_health_vitals_usecase.h"
#include "features/integrations/apple_health/usecases/sync_apple_health_workout_usecase.h"
#include "stores/samples/duckdb/sleep/get_sleep_samples.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace velmora {
namespace {

using test::AppleHealthStoresTest;
using test::healthPoint;

// Local midnight of 1 January 2024, the base for all offsets here. Day offset 29 is therefore 30
// January, which is where the refused activity id gets its date.
DateTime day0()
{
    return DateTime::local(2024, 1, 1, 0);
}

// One source's night: light 23:00-01:00, deep 01:00-03:00, rem 03:00-05:00 after `nightsAfter`
// days; `extraMinutes` of awake at the end.
std::vector<HealthDataPoint> night(int nightsAfter, int extraMinutes = 0)
{
    // The night belongs to the evening it starts on and runs past midnight, so its stages end on
    // the following calendar day.
    const DateTime bed = day0().addDays(nightsAfter).add(Duration::seconds(23 * 3600));
    const auto h = [&](int hours) { return bed.add(Duration::seconds(3600LL * hours)); };
    // Ids depend only on the night's number, so building the same night twice yields the same
    // points, as the rerun tests need.
    const QString tag = QStringLiteral("n%1-").arg(nightsAfter);
    std::vector<HealthDataPoint> points {
        healthPoint(HealthDataType::sleepLight, tag + "l", h(0), h(2), 0),
        healthPoint(HealthDataType::sleepDeep, tag + "d", h(2), h(4), 0),
        healthPoint(HealthDataType::sleepRem, tag + "r", h(4), h(6), 0)};
    // Awake time follows the last stage directly and moves the end of the night: 20 minutes turn
    // 05:00 into 05:20. With the default of zero no point is added.
    if (extraMinutes > 0)
        points.push_back(healthPoint(HealthDataType::sleepAwake, tag + "a", h(6),
            h(6).add(Duration::seconds(60LL * extraMinutes)), 0));
    return points;
}

TEST_F(AppleHealthStoresTest,
    a_slice_with_one_bad_row_is_retried_row_by_row_and_only_that_row_is_skipped)
{
    // One row of the test table: the saver to run, its table, how many rows it would write without
    // the refusal, and the id to refuse. A null badId means the id is computed at run time and
    // taken from badNight.
    struct Family
    {
        const char *name;
        const char *table;
        int rows;
        const char *badId;
        std::function<Result<int>()> run;
    };
    std::vector<HealthDataPoint> steps, heart, sleep;
    // One step count per day gives one activity row per day, so 60 points become 60 rows.
    for (int d = 0; d < 60; ++d)
        steps.push_back(healthPoint(HealthDataType::steps, QStringLiteral("s%1").arg(d),
            day0().addDays(d).add(Duration::seconds(3600)),
            day0().addDays(d).add(Duration::seconds(7200)), 1000 + d));
    // Readings five minutes apart, each its own row, so the points map one to one to 120 vitals
    // rows.
    for (int i = 0; i < 120; ++i)
        heart.push_back(healthPoint(HealthDataType::heartRate, QStringLiteral("h%1").arg(i),
            day0().add(Duration::seconds(300LL * i)), day0().add(Duration::seconds(300LL * i)),
            60 + i % 20));
    // Three stage points make one night, so 135 points end up as 45 sleep rows.
    for (int n = 0; n < 45; ++n)
        for (auto &p : night(n))
            sleep.push_back(p);
    SyncAppleHealthActivityUseCase activity(*db, log);
    SyncAppleHealthVitalsUseCase vitals(*db, log);
    SyncAppleHealthSleepUseCase nights(*db, *sleepRepository, log);
    // The 30th of each family: inside the second slice of 25 and 20, the first of 50.
    const DateTime badBed = day0().addDays(29).add(Duration::seconds(23 * 3600));
    // A night's id is built from the source, its start and its end in milliseconds. The 6 hours
    // must match the length that night() produces without extra minutes, or the refusal would hit
    // no row.
    const QString badNight
        = QStringLiteral("apple_health_watch-1_%1_%2")
              .arg(badBed.millisecondsSinceEpoch())
              .arg(badBed.add(Duration::seconds(6 * 3600)).millisecondsSinceEpoch());
    const std::vector<Family> families {
        {"activity", "apple_health_activities", 60, "com_apple_health_watch_2024-01-30",
            [&] {
                return activity.call({steps, *devices});
            }},
        {"vitals", "apple_health_vitals", 120, "com_apple_health_watch_h29",
            [&] {
                return vitals.call({heart, *devices});
            }},
        {"sleep", "apple_health_sleeps", 45, nullptr,
            [&] {
                return nights.call({sleep, *devices});
            }},
    };
    for (const Family &f : families) {
        SCOPED_TRACE(f.name);
        const QString bad = f.badId ? QString::fromLatin1(f.badId) : badNight;
        // Makes the table reject this one id before the saver runs. Each family has its own table,
        // so a refusal set up earlier does not affect the later ones.
        refuseRow(QString::fromLatin1(f.table), bad);
        // The error count below is per family, so entries of the previous family have to go first.
        log.clear();
        auto saved = f.run();
        ASSERT_TRUE(saved.isSuccess()) << saved.error().message.toStdString();
        // Both the returned number and the table must be short by exactly one. If the rest of the
        // failed slice were dropped with the bad row, or counted without being stored, one of the
        // two checks would fail.
        EXPECT_EQ(saved.value(), f.rows - 1);
        EXPECT_EQ(count(QString::fromLatin1(f.table)), f.rows - 1);
        EXPECT_FALSE(ids(QString::fromLatin1(f.table)).contains(bad));
        EXPECT_EQ(log.count(Logger::Level::Error), 2); // the slice, then the one row
        EXPECT_TRUE(log.contains(bad));
    }
}

TEST_F(AppleHealthStoresTest, a_night_gets_the_aggregates_and_series_of_its_stored_vitals)
{
    const DateTime bed = day0().add(Duration::seconds(23 * 3600));
    // The first two readings mark the edge of the window before bedtime: one starting 300 seconds
    // early is left out, one starting 299 seconds early counts. All of them end at bedtime, so it
    // is the start that decides.
    std::vector<HealthDataPoint> heart {healthPoint(HealthDataType::heartRate, "hr-out",
                                            bed.subtract(Duration::seconds(300)), bed, 90),
        healthPoint(
            HealthDataType::heartRate, "hr-in", bed.subtract(Duration::seconds(299)), bed, 50.5),
        healthPoint(
            HealthDataType::heartRate, "hr-2", bed.add(Duration::seconds(3600)), bed, 51.0)};
    std::vector<HealthDataPoint> breathing {healthPoint(HealthDataType::respiratoryRate, "br-1",
                                                bed.add(Duration::seconds(60)), bed, 14.0),
        healthPoint(
            HealthDataType::respiratoryRate, "br-2", bed.add(Duration::seconds(120)), bed, 15.0)};
    std::vector<HealthDataPoint> oxygen {
        healthPoint(HealthDataType::bloodOxygen, "o-1", bed.add(Duration::seconds(60)), bed, 97)};
    SyncAppleHealthVitalsUseCase vitals(*db, log);
    // Vitals have to be stored before the night is saved, because the sleep saver is given only
    // the stage points and takes its figures from the stored vitals.
    for (const auto *points : {&heart, &breathing, &oxygen})
        ASSERT_TRUE(vitals.call({*points, *devices}).isSuccess());

    SyncAppleHealthSleepUseCase nights(*db, *sleepRepository, log);
    auto saved = nights.call({night(0), *devices});
    ASSERT_TRUE(saved.isSuccess());
    ASSERT_EQ(saved.value(), 1);
    auto row = db->select(QStringLiteral("SELECT * FROM apple_health_sleeps"));
    ASSERT_TRUE(row.isSuccess());
    const ValueMap &r = row.value().front();
    // Mean of 50.5 and 51.0 is 50.75, stored as 51. Had the reading of 90 been included, the mean
    // would be about 64 and the maximum 90.
    EXPECT_EQ(r.value(u"heart_rate_avg").toInt(), 51);
    EXPECT_EQ(r.value(u"heart_rate_min").toInt(), 51); // 50.5 rounds up
    EXPECT_EQ(r.value(u"heart_rate_max").toInt(), 51);
    EXPECT_DOUBLE_EQ(r.value(u"breathing_rate_avg").toDouble(), 14.5);
    EXPECT_DOUBLE_EQ(r.value(u"breathing_rate_min").toDouble(), 14.0);
    // No reading of this kind was stored, so the column stays null and does not become zero.
    EXPECT_TRUE(r.value(u"hrv_avg").isNull());
    EXPECT_FALSE(r.value(u"device_id").isNull());

    // The stages go through the one phase table and read back as the same stages.
    auto stored = getMultipleSleepSamplesFromDuckDB(*registry.find<DuckDBService>(),
        {{QStringLiteral("apple_health"), r.value(u"id").toString()}});
    ASSERT_TRUE(stored.isSuccess());
    const SleepSamplesData &samples = stored.value().begin()->second;
    // Two readings, not three: the series uses the same window as the aggregates and leaves out
    // the early one too.
    EXPECT_EQ(samples.hrSamples.size(), 2u);
    EXPECT_EQ(samples.breathingSamples.size(), 2u);
    ASSERT_FALSE(samples.sleepPhaseSamples.empty());
    EXPECT_EQ(samples.sleepPhaseSamples.begin()->second, SleepPhase::light);
    EXPECT_EQ(samples.sleepPhaseSamples.rbegin()->second, SleepPhase::rem);
    // Three hours after bedtime is the middle of the deep stage, which runs from hour two to hour
    // four. Finding an entry at that exact moment shows that a stage is stored as repeated samples
    // and not only at its start.
    const DateTime deepAt = bed.add(Duration::seconds(3 * 3600));
    const auto deep
        = std::find_if(samples.sleepPhaseSamples.begin(), samples.sleepPhaseSamples.end(),
            [&](const auto &entry) { return entry.first.isAtSameMomentAs(deepAt); });
    ASSERT_NE(deep, samples.sleepPhaseSamples.end());
    EXPECT_EQ(deep->second, SleepPhase::deep);
}

TEST(AppleHealthSleepHelpers, hypnogram_entries_map_through_the_phase_table)
{
    // Three entries, one survivor: the upper-case stage name is accepted, the key that is no time
    // is dropped, and so is the unknown stage. Bad entries are skipped one by one without losing
    // the good one.
    const auto parsed = SyncAppleHealthSleepUseCase::parseAppleHealthHypnogram(QStringLiteral(
        R"({"2024-01-01T23:00:00.000":"REM","not a time":"deep","2024-01-01T23:05:00.000":"dreaming"})"));
    ASSERT_EQ(parsed.size(), 1u);
    EXPECT_EQ(parsed[0].first, int64_t(SleepPhase::rem));
    // A time without a zone is read as local time. In each pair the stage comes first and the
    // moment second.
    EXPECT_TRUE(parsed[0].second.isAtSameMomentAs(DateTime::local(2024, 1, 1, 23)));
    // No text at all and JSON that is an array instead of an object both give an empty list, not
    // an error.
    EXPECT_TRUE(SyncAppleHealthSleepUseCase::parseAppleHealthHypnogram(std::nullopt).empty());
    EXPECT_TRUE(
        SyncAppleHealthSleepUseCase::parseAppleHealthHypnogram(QStringLiteral("[1,2]")).empty());
}

TEST_F(AppleHealthStoresTest, a_night_processed_again_with_a_later_sample_replaces_the_shorter_one)
{
    SyncAppleHealthSleepUseCase nights(*db, *sleepRepository, log);
    ASSERT_TRUE(nights.call({night(0), *devices}).isSuccess());
    const QStringList first = ids(QStringLiteral("apple_health_sleeps"));
    ASSERT_EQ(first.size(), 1);
    // The end moves to 05:20, and since the end is part of the id this is a new id, not an update
    // of the old row. The saver has to remove the shorter night itself, or two rows would remain.
    ASSERT_TRUE(nights.call({night(0, 20), *devices}).isSuccess());
    const QStringList second = ids(QStringLiteral("apple_health_sleeps"));
    ASSERT_EQ(second.size(), 1);
    EXPECT_NE(second.front(), first.front());

    auto old = getMultipleSleepSamplesFromDuckDB(
        *registry.find<DuckDBService>(), {{QStringLiteral("apple_health"), first.front()}});
    ASSERT_TRUE(old.isSuccess());
    // The samples of the replaced night must go with its row. Either no entry for the id or an
    // entry without samples is accepted.
    EXPECT_TRUE(old.value().empty() || old.value().begin()->second.isEmpty());

    // Another source's night of the same hours stays.
    auto other = night(0);
    for (auto &p : other) {
        // The source is part of a night's identity, so this night overlaps the watch's but must
        // not replace it. The ids change as well, so that they do not collide with the watch's
        // points.
        p.sourceDeviceId = QStringLiteral("ring-7");
        p.uuid += QStringLiteral("-ring");
    }
    ASSERT_TRUE(nights.call({other, *devices}).isSuccess());
    EXPECT_EQ(count(QStringLiteral("apple_health_sleeps")), 2);
}

TEST_F(AppleHealthStoresTest, running_the_same_points_twice_leaves_the_same_rows_and_samples)
{
    std::vector<HealthDataPoint> sleep, steps, heart;
    for (int n = 0; n < 3; ++n)
        for (auto &p : night(n))
            sleep.push_back(p);
    for (int d = 0; d < 3; ++d)
        steps.push_back(healthPoint(HealthDataType::steps, QStringLiteral("s%1").arg(d),
            day0().addDays(d).add(Duration::seconds(40000)),
            day0().addDays(d).add(Duration::seconds(40060)), 500));
    // Fifty readings ten minutes apart reach from 23:00 to 07:10, so they cover the whole first
    // night and go on past its end.
    for (int i = 0; i < 50; ++i)
        heart.push_back(healthPoint(HealthDataType::heartRate, QStringLiteral("h%1").arg(i),
            day0().add(Duration::seconds(23 * 3600 + 600LL * i)),
            day0().add(Duration::seconds(23 * 3600 + 600LL * i)), 55));
    SyncAppleHealthVitalsUseCase vitals(*db, log);
    SyncAppleHealthSleepUseCase nights(*db, *sleepRepository, log);
    SyncAppleHealthActivityUseCase activity(*db, log);
    // Vitals run before nights, so both passes see the same heart rates. A failed assertion inside
    // a lambda leaves only the lambda, and the test itself goes on.
    auto runAll = [&] {
        ASSERT_TRUE(vitals.call({heart, *devices}).isSuccess());
        ASSERT_TRUE(nights.call({sleep, *devices}).isSuccess());
        ASSERT_TRUE(activity.call({steps, *devices}).isSuccess());
    };
    const QStringList tables {
        "apple_health_sleeps", "apple_health_vitals", "apple_health_activities", "devices"};
    runAll();
    const auto once = digest(tables, {QStringLiteral("sleep_samples")});
    const QStringList sleepIds = ids(QStringLiteral("apple_health_sleeps"));
    runAll();
    EXPECT_EQ(digest(tables, {QStringLiteral("sleep_samples")}), once);
    // Equal row counts alone would not show that the same nights are there, so the ids are
    // compared too.
    EXPECT_EQ(ids(QStringLiteral("apple_health_sleeps")), sleepIds);
    EXPECT_EQ(once.at(QStringLiteral("apple_health_sleeps")), 3);
    // All points come from one source, so the three savers must share one device row, also after
    // the second pass.
    EXPECT_EQ(once.at(QStringLiteral("devices")), 1);
    EXPECT_GT(once.at(QStringLiteral("samples.sleep_samples")), 0);
}

TEST_F(AppleHealthStoresTest, workouts_become_sessions_and_need_the_sample_store)
{
    const DateTime start = day0().add(Duration::seconds(10 * 3600));
    std::vector<HealthDataPoint> workouts;
    for (int i = 0; i < 3; ++i) {
        auto p
            = healthPoint(HealthDataType::workout, QStringLiteral("W%1").arg(i), start.addDays(i),
                start.addDays(i).add(Duration::seconds(1800)), QStringLiteral("workout"));
        // The activity type and the summary are set apart from the point's value, which is only a
        // placeholder text for workouts.
        p.workoutActivityType = QStringLiteral("RUNNING");
        p.workoutSummary = HealthWorkoutSummary {300.0, 5000.0};
        workouts.push_back(p);
    }
    AppleHealthWorkoutSampleFetcher fetcher(store, channel);
    SyncAppleHealthWorkoutUseCase workout(*db, registry, channel);
    // An empty list is a success with zero saved, not a failure.
    EXPECT_EQ(workout.call({{}, fetcher, *devices}).value(), 0);
    auto saved = workout.call({workouts, fetcher, *devices});
    ASSERT_TRUE(saved.isSuccess()) << saved.error().message.toStdString();
    EXPECT_EQ(saved.value(), 3);
    auto sessions
        = db->select(QStringLiteral("SELECT id, integration FROM training_sessions ORDER BY id"));
    ASSERT_TRUE(sessions.isSuccess());
    ASSERT_EQ(sessions.value().size(), 3);
    EXPECT_EQ(
        sessions.value().front().value(u"integration").toString(), QStringLiteral("apple_health"));

    // An empty registry offers no sample store. The call fails as a whole, even though the same
    // workouts were saved a moment ago, and reports it as a save failure with the family's own
    // prefix.
    ServiceRegistry withoutSamples;
    SyncAppleHealthWorkoutUseCase blind(*db, withoutSamples, channel);
    auto refused = blind.call({workouts, fetcher, *devices});
    ASSERT_TRUE(refused.isFailure());
    EXPECT_TRUE(
        refused.error().message.startsWith(QStringLiteral("Failed to process workout data: ")));
    EXPECT_EQ(refused.error().kind, FailureKind::databaseSaveFailure);
}

} // namespace
} // namespace velmora
