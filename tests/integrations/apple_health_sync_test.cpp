// The Apple Health run: windows newest first, the families of each window saved in the order
// vitals, sleep, activity, workouts, progress and the per-domain summary.

#include "apple_health_fixture.h"
#include "features/integrations/apple_health/apple_health_base_sync.h"
#include "features/integrations/apple_health/usecases/sync_apple_health_activity_usecase.h"
#include "features/integrations/apple_health/usecases/sync_apple_health_orchestrator_usecase.h"
#include "features/integrations/apple_health/usecases/sync_apple_health_sleep_usecase.h"
#include "features/integrations/apple_health/usecases/sync_apple_health_vitals_usecase.h"
#include "features/integrations/apple_health/usecases/sync_apple_health_workout_usecase.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::healthPoint;

// Local midnight that opens the fake data. The tests count days from here, so day 0 is 1 January
// and day 364 is 31 December.
DateTime yearStart()
{
    return DateTime::local(2023, 1, 1);
}

// A year of every chosen family: a night each week with heart rate inside it, a step count,
// energy and distance each day, and a run each fortnight.
std::vector<HealthDataPoint> fakeYear()
{
    std::vector<HealthDataPoint> points;
    // The totals asserted later come from this loop: 365 activity days, nights on days 0, 7, ...
    // 364 (53 of them), four heart rates a night (212), and runs on days 3, 17, ... 353 (26). A
    // change to a modulus or to the loop bound changes those expected counts as well.
    for (int d = 0; d < 365; ++d) {
        const DateTime day = yearStart().addDays(d);
        // Turns seconds after midnight into a moment of this day, so 36000 is 10:00 and 23 * 3600
        // is the bedtime.
        const auto at = [&](int64_t s) { return day.add(Duration::seconds(s)); };
        // The day number goes into each id, which keeps ids distinct across the year and identical
        // each time the year is built. The rerun check relies on that.
        const QString tag = QStringLiteral("d%1-").arg(d);
        points.push_back(
            healthPoint(HealthDataType::steps, tag + "steps", at(36000), at(36600), 4000 + d));
        points.push_back(healthPoint(
            HealthDataType::activeEnergyBurned, tag + "energy", at(36000), at(36600), 300.5));
        points.push_back(healthPoint(
            HealthDataType::distanceWalkingRunning, tag + "dist", at(36000), at(36600), 2500.0));
        if (d % 7 == 0) {
            const DateTime bed = at(23 * 3600);
            points.push_back(healthPoint(HealthDataType::sleepLight, tag + "light", bed,
                bed.add(Duration::seconds(3 * 3600)), 0));
            points.push_back(healthPoint(HealthDataType::sleepDeep, tag + "deep",
                bed.add(Duration::seconds(3 * 3600)), bed.add(Duration::seconds(7 * 3600)), 0));
            // The readings fall one to four hours after bedtime, well inside the seven-hour night,
            // with values 50, 51, 52 and 53. Their mean is 51.5, the source of the 52 that the
            // year test looks for.
            for (int i = 0; i < 4; ++i)
                points.push_back(
                    healthPoint(HealthDataType::heartRate, tag + QStringLiteral("hr%1").arg(i),
                        bed.add(Duration::seconds(3600LL * (i + 1))),
                        bed.add(Duration::seconds(3600LL * (i + 1))), 50 + i));
        }
        // A remainder of 3 by 14 is also a remainder of 3 by 7, so a run never starts on a day
        // that has a night.
        if (d % 14 == 3) {
            auto run = healthPoint(HealthDataType::workout, tag + "run", at(64800),
                at(64800 + 2400), QStringLiteral("workout"));
            run.workoutActivityType = QStringLiteral("RUNNING");
            run.workoutSummary = HealthWorkoutSummary {450.0, 8000.0};
            points.push_back(run);
        }
    }
    return points;
}

// Adds the whole provider run to the store fixture. Tests script the reader and preload the
// points, call the object from sync() with a range, then inspect the tables and the recorded
// progress.
class AppleHealthSyncTest : public test::AppleHealthStoresTest
{
protected:
    // Builds a new run on each call over the same database, registry and reporter, so calling it
    // twice imitates a second sync onto data already saved. The lambda hands over a fresh
    // forwarding reader that the run can own.
    ProviderSync sync()
    {
        return appleHealthBaseSyncNew({*db, registry, reporter, preferences,
            [this] { return std::unique_ptr<HealthDataReader>(new Forward(store)); }, channel});
    }
    // The end is one day past the 365 days of data because the last night starts at 23:00 on 31
    // December and ends at 06:00 on 1 January.
    DateTimeRange year() const { return {yearStart(), yearStart().addDays(366)}; }

    // The run owns its reader; the test keeps the script.
    struct Forward final : HealthDataReader
    {
        // Holds a reference only, so the fixture's store must outlive the run. Read counts and
        // scripted failures therefore land on the object the test can see.
        explicit Forward(HealthDataReader &to) : target(to) { }
        Result<std::vector<HealthDataPoint>> getHealthDataFromTypes(
            const std::vector<HealthDataType> &types, const DateTime &start,
            const DateTime &end) override
        {
            return target.getHealthDataFromTypes(types, start, end);
        }
        HealthDataReader &target;
    };
    // Searches from the newest report backwards, so the answer is the domain's latest count. The
    // -1 means the domain was never reported, which keeps it apart from a reported count of zero.
    int progressOf(DomainType domain) const
    {
        for (auto it = reporter.progress.rbegin(); it != reporter.progress.rend(); ++it)
            if (it->domain == domain)
                return it->count;
        return -1;
    }
};

TEST_F(AppleHealthSyncTest, a_year_is_saved_into_both_stores_with_each_familys_count)
{
    store.points = fakeYear();
    // An empty outcome is success; a value carries the error. The message is streamed only when
    // the assertion fails, so it is not read from an empty outcome.
    const SyncOutcome outcome = sync()(year());
    ASSERT_FALSE(outcome.has_value()) << outcome->message.toStdString();

    EXPECT_EQ(count(QStringLiteral("apple_health_activities")), 365);
    EXPECT_EQ(count(QStringLiteral("apple_health_sleeps")), 53);
    EXPECT_EQ(count(QStringLiteral("apple_health_vitals")), 53 * 4);
    EXPECT_EQ(count(QStringLiteral("training_sessions")), 26);
    EXPECT_GT(sampleCount(QStringLiteral("sleep_samples")), 53 * 50);
    // Vitals were in the store before the nights: every night has its heart-rate figures.
    auto withHr = db->select(
        QStringLiteral("SELECT COUNT(*) AS n FROM apple_health_sleeps WHERE heart_rate_avg = 52"));
    ASSERT_TRUE(withHr.isSuccess());
    // The mean of 51.5 is stored as the whole number 52. Finding it on all 53 nights shows that
    // the order of families held in every window, not just in the first.
    EXPECT_EQ(withHr.value().front().value(u"n").toInt(), 53);

    // The last report of each domain carries the total for the whole range, so counts add up
    // across windows instead of restarting with each one.
    EXPECT_EQ(progressOf(DomainType::sleep), 53);
    EXPECT_EQ(progressOf(DomainType::activity), 365);
    EXPECT_EQ(progressOf(DomainType::training), 26);
    EXPECT_EQ(progressOf(DomainType::sensing), 212);
    const QStringList lines = reporter.lines();
    EXPECT_EQ(lines.front(), QStringLiteral("start apple_health"));
    EXPECT_EQ(lines.back(), QStringLiteral("finish apple_health"));
    EXPECT_TRUE(reporter.statuses.contains(QStringLiteral("Initializing Apple Health sync...")));
    // The label is day/month, so this window runs from 5 December to 2 January, which is 28 days.
    // Cutting 366 days that way gives 13 full windows and a remainder of 2 days at the start of
    // the year, hence 14.
    EXPECT_TRUE(reporter.statuses.contains(QStringLiteral("Syncing chunk 1/14 (5/12 - 2/1)")));
    EXPECT_EQ(reporter.statuses.filter(QStringLiteral("Syncing chunk")).size(), 14);
    EXPECT_TRUE(reporter.statuses.last().startsWith(QStringLiteral("Syncing chunk 14/14 (1/1 ")));

    // The same range again leaves the same rows and samples.
    const QStringList tables {"apple_health_activities", "apple_health_sleeps",
        "apple_health_vitals", "training_sessions", "devices"};
    // Taken between the two runs, so the comparison shows that the second pass added no duplicates
    // and lost nothing.
    const auto once = digest(tables, {QStringLiteral("sleep_samples")});
    ASSERT_FALSE(sync()(year()).has_value());
    EXPECT_EQ(digest(tables, {QStringLiteral("sleep_samples")}), once);
}

TEST_F(AppleHealthSyncTest, one_window_reports_its_steps_and_a_failed_family_counts_zero)
{
    const DateTime t = yearStart().add(Duration::seconds(3600));
    store.points = {healthPoint(HealthDataType::heartRate, "hr", t, t, 60),
        healthPoint(HealthDataType::sleepRem, "rem", t, t.add(Duration::seconds(3600)), 0),
        healthPoint(HealthDataType::steps, "st", t, t, 100),
        healthPoint(HealthDataType::workout, "w", t, t.add(Duration::seconds(600)),
            QStringLiteral("workout")),
        healthPoint(HealthDataType::bodyTemperature, "temp", t, t, 36.6)};
    SleepSamplesRepository sleepSamples(registry);
    SyncAppleHealthSleepUseCase sleep(*db, sleepSamples);
    SyncAppleHealthActivityUseCase activity(*db);
    ServiceRegistry noSampleStore; // the workout family fails for want of it
    SyncAppleHealthWorkoutUseCase workout(*db, noSampleStore, channel);
    SyncAppleHealthVitalsUseCase vitals(*db);
    SyncAppleHealthOrchestratorUseCase orchestrator(
        store, channel, *devices, sleep, activity, workout, vitals);
    QStringList steps;
    // The request order differs on purpose from the processing order. The expected steps below
    // follow the fixed order of families, with heart rate ahead of sleep.
    const std::vector<HealthDataType> types {HealthDataType::workout, HealthDataType::steps,
        HealthDataType::sleepRem, HealthDataType::heartRate, HealthDataType::bodyTemperature};
    auto result = orchestrator.call({yearStart(), yearStart().addDays(1), types,
        [&](const QString &key, int step, int total, const QString &message) {
            steps << QStringLiteral("%1 %2/%3 %4").arg(key).arg(step).arg(total).arg(message);
        }});
    ASSERT_TRUE(result.isSuccess());
    EXPECT_EQ(steps,
        (QStringList {"apple_health 0/6 Fetching health data...",
            "apple_health 1/6 Validating data...", "apple_health 2/6 Processing HEART_RATE...",
            "apple_health 3/6 Processing sleep data...",
            "apple_health 4/6 Processing activity data...",
            "apple_health 5/6 Processing WORKOUT...",
            "apple_health 6/6 Processing BODY_TEMPERATURE..."}));
    // Sleep and activity are counted under one family key each, the others under their own type.
    // The failed workout family stays in the map with zero and the call still succeeds, so the
    // total is 1 + 1 + 1 = 3.
    const QMap<QString, int> expected {{"HEART_RATE", 1}, {"SLEEP_ALL", 1}, {"ACTIVITY_ALL", 1},
        {"WORKOUT", 0}, {"BODY_TEMPERATURE", 0}};
    EXPECT_EQ(result.value().recordsByType, expected);
    EXPECT_EQ(result.value().getTotalCount(), 3);

    // Makes the very next read fail, however many the first call needed. Unlike a family that
    // fails to save, a failed fetch fails the whole call. This call also passes an empty progress
    // callback.
    store.failOnRead = store.reads + 1;
    auto failed = orchestrator.call({yearStart(), yearStart().addDays(1), types, {}});
    ASSERT_TRUE(failed.isFailure());
    EXPECT_TRUE(failed.error().message.startsWith(QStringLiteral("Sync failed: ")));
    EXPECT_EQ(failed.error().kind, FailureKind::dataFetchFailure);
}

TEST_F(AppleHealthSyncTest, a_failing_window_ends_the_run_and_keeps_what_was_saved)
{
    store.points = fakeYear();
    store.failBefore = yearStart().addDays(331); // the second window's reads
    // Sixty days split from the newest end: days 332 to 359, then 304 to 331, then the remaining
    // four. The first window lies after the failure limit and is saved; the third is never
    // announced, so two chunk statuses remain.
    const SyncOutcome outcome = sync()({yearStart().addDays(300), yearStart().addDays(360)});
    ASSERT_TRUE(outcome.has_value());
    EXPECT_TRUE(outcome->message.contains(QStringLiteral("store locked")));
    EXPECT_EQ(count(QStringLiteral("apple_health_activities")), 28); // the newest window's days
    ASSERT_FALSE(reporter.progress.empty());
    EXPECT_EQ(reporter.statuses.filter(QStringLiteral("Syncing chunk")).size(), 2);
    const SyncDataTypeProgress &last = reporter.progress.back();
    EXPECT_EQ(last.domain, DomainType::sleep);
    // The last progress entry names the domain that was being handled when the read failed, and
    // the finish line is still reported after an error.
    EXPECT_EQ(last.status, SyncDataTypeStatus::failed);
    EXPECT_EQ(reporter.lines().back(), QStringLiteral("finish apple_health"));
}

TEST_F(AppleHealthSyncTest, without_a_health_store_the_run_saves_nothing_and_shows_no_error)
{
    store.points = fakeYear();
    store.unavailable = true;
    const SyncOutcome outcome = sync()(year());
    EXPECT_FALSE(outcome.has_value());
    EXPECT_EQ(store.reads, 1); // the walk stops at the first window
    EXPECT_EQ(count(QStringLiteral("apple_health_activities")), 0);
    // Zero, not -1: the domains are still reported when nothing could be read, and the loop below
    // checks that none of them is marked as failed.
    for (DomainType d :
        {DomainType::sleep, DomainType::activity, DomainType::training, DomainType::sensing})
        EXPECT_EQ(progressOf(d), 0);
    for (const auto &p : reporter.progress)
        EXPECT_NE(p.status, SyncDataTypeStatus::failed);
}

TEST_F(AppleHealthSyncTest, an_empty_range_reads_nothing_and_reports_four_completed_domains)
{
    // Start equals end, so there is no window to walk. The domains still get their closing report,
    // so a listener is not left waiting for them.
    const SyncOutcome outcome = sync()({yearStart(), yearStart()});
    EXPECT_FALSE(outcome.has_value());
    EXPECT_EQ(store.reads, 0);
    EXPECT_EQ(reporter.progress.size(), 4u);
    for (const auto &p : reporter.progress)
        EXPECT_EQ(p.status, SyncDataTypeStatus::completed);
}

} // namespace
} // namespace velmora
