/*
 * Builds synthetic training sessions and checks the load, efficiency, best efforts and capacity
 * estimates that the analytics hooks derive from their lap samples. Sessions start at one fixed
 * UTC time, and each test hands its hooks a callback, or a registry, that supplies the athlete's
 * settings or none. The first tests call the hooks directly on a session in memory. The store
 * tests go through the repository into a database in a temporary directory and count rows after
 * repeated saves. The last test reaches the hooks through service registration.
 */
#include "core/foundation/registry/service_registry.h"
#include "features/analytics/load/analytics_save_hooks.h"
#include "stores/database/velmora_database.h"
#include "stores/training/data/training_session_repository.h"
#include "stores/training/model/training_session.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace velmora;

namespace {

const DateTime kAnalyticsSaveHooksStart = DateTime::utc(2025, 3, 1, 10);

/// One segment with one lap of 1 Hz samples; the sample functions take the second index.
TrainingSession sessionOf(
    const QString &type, int seconds, const std::function<void(Lap &, DateTime, int)> &fill)
{
    const DateTime end = kAnalyticsSaveHooksStart.add(Duration::seconds(seconds));
    TrainingSession session(QStringLiteral("session-1"), type, QStringLiteral("fit"),
        kAnalyticsSaveHooksStart, kAnalyticsSaveHooksStart, end, Duration::seconds(seconds));
    TrainingSubSession segment(
        QStringLiteral("segment-1"), kAnalyticsSaveHooksStart, end, Duration::seconds(seconds));
    segment.type = type;
    Lap lap(QStringLiteral("lap-1"), kAnalyticsSaveHooksStart, end, Duration::seconds(seconds));
    // Both ends are included, so a lap of 3600 seconds gets 3601 samples and the last one falls
    // exactly on the lap's end time.
    for (int k = 0; k <= seconds; ++k)
        fill(lap, kAnalyticsSaveHooksStart.add(Duration::seconds(k)), k);
    // The segment takes a copy of the lap, so the samples have to be filled in before this point;
    // the same holds for the segment and the session below.
    segment.laps.push_back(lap);
    session.sessions.push_back(segment);
    return session;
}

// An hour at constant power makes the expected load easy to work out: (power / FTP)^2 * 100, which
// is 100 when the power equals the FTP.
TrainingSession hourAtPower(double powerW)
{
    return sessionOf(QStringLiteral("Cycling"), 3600, [powerW](Lap &lap, DateTime t, int) {
        lap.powerSamples.emplace(t, powerW);
        lap.hrSamples.emplace(t, 140);
    });
}

/// 40 minutes at 5:00/km (12 km/h); the heart rate climbs from 150 to 160 at half time.
TrainingSession driftingRun()
{
    return sessionOf(QStringLiteral("Running"), 2400, [](Lap &lap, DateTime t, int k) {
        lap.paceSamples.emplace(t, 5.0);
        lap.speedSamples.emplace(t, 12.0);
        // Seconds 0 to 1199 read 150 and 1200 to 2400 read 160, so the change falls on half of the
        // 2401 samples, rounded down.
        lap.hrSamples.emplace(t, k < 1200 ? 150 : 160);
    });
}

AthleteSettings settingsWithFtp(int64_t ftp)
{
    AthleteSettings settings;
    settings.ftp = ftp;
    return settings;
}

// Reads the lap's load from the effort sample with the latest time. The result is -1, which no
// expected load equals, when there are no samples or the last one holds no value. The session must
// have a segment with a lap.
double lapLoad(const TrainingSession &session)
{
    const auto &effort = session.sessions.front().laps.front().effortScoreSamples;
    // The empty check has to come first, because an empty map has no element before end().
    if (effort.empty() || !std::prev(effort.end())->second)
        return -1;
    return *std::prev(effort.end())->second;
}

// A failed ASSERT leaves this helper but not the calling test, which goes on with its next
// statement.
void expectSuccess(const VoidResult &result)
{
    ASSERT_TRUE(result) << result.error().message.toStdString();
}

// The session as a save stores it: a copy with the hooks' load applied.
TrainingSession withLoad(TrainingSessionSaveHooks &hooks, TrainingSession session)
{
    hooks.applyLoad(session);
    return session;
}

// The table text is appended to the query as it stands, so callers can add a WHERE clause after
// the name. A failed query records a test failure and gives -1.
int64_t rowCount(VelmoraDatabase &db, const QString &table)
{
    auto rows = db.select(QStringLiteral("SELECT COUNT(*) AS n FROM ") + table);
    EXPECT_TRUE(rows) << rows.error().message.toStdString();
    return rows ? rows.value().front().value(u"n").toInt() : -1;
}

} // namespace

TEST(AnalyticsSaveHooks, load_uses_the_athletes_ftp_and_falls_back_only_without_settings)
{
    AnalyticsSaveHooks own([] { return std::optional(settingsWithFtp(250)); });
    // One hour at exactly the FTP of 250 W scores 100.
    EXPECT_NEAR(lapLoad(withLoad(own, hourAtPower(250))), 100.0, 1e-6);

    // No settings stored: the 200 W fallback makes the same ride score (250/200)^2 * 100.
    AnalyticsSaveHooks fallback([] { return std::optional<AthleteSettings>(); });
    EXPECT_NEAR(lapLoad(withLoad(fallback, hourAtPower(250))), 156.25, 1e-6);
}

TEST(AnalyticsSaveHooks, a_lap_without_load_keeps_its_imported_effort_samples)
{
    auto session = sessionOf(QStringLiteral("Yoga"), 60,
        [](Lap &lap, DateTime t, int) { lap.effortScoreSamples.emplace(t, 1.5); });
    AnalyticsSaveHooks hooks([] { return std::optional<AthleteSettings>(); });
    // The helper works on its own copy, so the original session still holds the imported samples
    // to compare with.
    const auto loaded = withLoad(hooks, session);
    EXPECT_EQ(loaded.sessions.front().laps.front().effortScoreSamples,
        session.sessions.front().laps.front().effortScoreSamples);
}

TEST(AnalyticsSaveHooks, efficiency_of_a_drifting_run_reads_positive_decoupling)
{
    AnalyticsSaveHooks hooks([] { return std::optional<AthleteSettings>(); });
    const auto metrics = hooks.computeEfficiency(driftingRun());
    ASSERT_TRUE(metrics);
    // 200 m/min at 150 then 160 bpm.
    ASSERT_TRUE(metrics->hrPaceFactor);
    // The two halves differ by one sample, so the mean of 1.333 and 1.25 is matched with a
    // tolerance instead of exactly.
    EXPECT_NEAR(*metrics->hrPaceFactor, (200.0 / 150 + 200.0 / 160) / 2, 0.01);
    ASSERT_TRUE(metrics->decoupling);
    // Metres per beat fall from 1.333 to 1.25, and 1 - 1.25 / 1.333 is 6.25 %.
    EXPECT_NEAR(*metrics->decoupling, 6.25, 0.1);
    EXPECT_FALSE(metrics->hrPowerFactor);
}

TEST(AnalyticsSaveHooks, a_session_without_samples_has_no_efficiency)
{
    AnalyticsSaveHooks hooks([] { return std::optional<AthleteSettings>(); });
    // The lap exists but its sample maps stay empty, since the fill function does nothing.
    EXPECT_FALSE(hooks.computeEfficiency(
        sessionOf(QStringLiteral("Running"), 60, [](Lap &, DateTime, int) {})));
}

class AnalyticsSaveHooksStore : public velmora::test::TempDirTest
{
};

TEST_F(AnalyticsSaveHooksStore, saving_a_session_twice_leaves_one_set_of_best_efforts_and_estimates)
{
    VelmoraDatabase db(path(QStringLiteral("app")));
    auto hooks
        = std::make_shared<AnalyticsSaveHooks>([] { return std::optional(settingsWithFtp(250)); });
    TrainingSessionRepository repository(db, nullptr, hooks);
    const TrainingSessionSaveOptions overriding {
        .requireDuckDbSamples = false, .shouldOverride = true};

    const auto ride = hourAtPower(250);
    expectSuccess(repository.save(ride, overriding));
    const int64_t bestEfforts = rowCount(db, QStringLiteral("power_best_efforts"));
    // Without this check the comparison after the second save could pass with 0 rows on both
    // sides.
    EXPECT_GT(bestEfforts, 0);
    expectSuccess(repository.save(ride, overriding));
    EXPECT_EQ(rowCount(db, QStringLiteral("power_best_efforts")), bestEfforts);

    // The builder gives the same ids to each session it makes, so the run needs its own on all
    // three levels to be stored beside the ride.
    auto run = driftingRun();
    run.id = QStringLiteral("session-2");
    run.sessions.front().id = QStringLiteral("segment-2");
    run.sessions.front().laps.front().id = QStringLiteral("lap-2");
    expectSuccess(repository.save(run, overriding));
    // Threshold pace, threshold heart rate and VO2max from the threshold pace.
    EXPECT_EQ(rowCount(db, QStringLiteral("capacity_estimates WHERE session_id = 'session-2'")), 3);
    expectSuccess(repository.save(run, overriding));
    EXPECT_EQ(rowCount(db, QStringLiteral("capacity_estimates WHERE session_id = 'session-2'")), 3);
    // The run has no power samples, so the count for the whole table must still be that of the
    // ride.
    EXPECT_EQ(rowCount(db, QStringLiteral("power_best_efforts")), bestEfforts);
}

TEST_F(AnalyticsSaveHooksStore, a_resaved_session_without_power_leaves_no_best_efforts)
{
    VelmoraDatabase db(path(QStringLiteral("app")));
    auto hooks
        = std::make_shared<AnalyticsSaveHooks>([] { return std::optional<AthleteSettings>(); });
    TrainingSessionRepository repository(db, nullptr, hooks);
    const TrainingSessionSaveOptions overriding {
        .requireDuckDbSamples = false, .shouldOverride = true};
    expectSuccess(repository.save(hourAtPower(250), overriding));
    ASSERT_GT(rowCount(db, QStringLiteral("power_best_efforts")), 0);
    // Same ids as the first save, with the heart rate kept and just the power removed.
    auto withoutPower = hourAtPower(250);
    withoutPower.sessions.front().laps.front().powerSamples.clear();
    expectSuccess(repository.save(withoutPower, overriding));
    // Rows written by the first save have to be deleted even though the second save has none to
    // put in their place.
    EXPECT_EQ(rowCount(db, QStringLiteral("power_best_efforts")), 0);
}

TEST(AnalyticsServices, registration_replaces_the_default_hooks_and_reads_registered_settings)
{
    ServiceRegistry registry;
    registerTrainingServices(registry);
    registerTrainingAnalyticsServices(registry);
    // The settings arrive after both registrations and before the hooks are looked up. A load of
    // 100 below, and not the fallback's 156.25, shows that they were read.
    registry.put<AthleteSettings>(std::make_shared<AthleteSettings>(settingsWithFtp(250)));

    auto hooks = registry.find<TrainingSessionSaveHooks>();
    // The cast gives null for a missing service as well as for hooks of another type, so both
    // cases stop the test before the dereference.
    ASSERT_TRUE(dynamic_cast<AnalyticsSaveHooks *>(hooks.get()));
    EXPECT_NEAR(lapLoad(withLoad(*hooks, hourAtPower(250))), 100.0, 1e-6);
}
