/*
 * Checks the entry point that starts provider syncs and the state that shows their progress.
 * statefulBaseSync returns a function object that picks the provider for an integration's kind,
 * skips a kind already running, turns some API errors into snackbars and may start a backup after
 * a success. SyncLoadingState keeps the running kinds, status texts and progress, and stores each
 * finish time in the preferences, from where a new instance can load it. Providers here are
 * lambdas and the shell records what it is asked to do.
 */
#include "core/foundation/common/storage/in_memory_stores.h"
#include "core/foundation/config.h"
#include "core/foundation/l10n/app_localizations.h"
#include "core/foundation/types/clock.h"
#include "features/integrations/base_sync.h"
#include "features/integrations/sync_loading_state.h"
#include "integrations_test_support.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace velmora {
namespace {

using test::LinesLogger;
using test::RecordingShell;

const DateTimeRange kRange {DateTime::local(2025, 1, 1), DateTime::local(2025, 1, 29)};

/// A provider run that blocks until released, to hold an integration in its syncing state.
struct Gate
{
    // Set once the provider is inside its run. A promise takes one value, so a Gate serves a
    // single run; a second would throw.
    std::promise<void> entered;
    std::promise<void> release;
    // Initialised from release, so it must be declared after it.
    std::shared_future<void> released {release.get_future().share()};
    ProviderSync sync()
    {
        // Captures this, so the Gate must outlive the run.
        return [this](const DateTimeRange &) -> SyncOutcome {
            entered.set_value();
            released.wait();
            return std::nullopt;
        };
    }
};

class SyncFunctionTest : public ::testing::Test
{
protected:
    std::shared_ptr<SyncFunction> make(SyncProviders providers)
    {
        // Each call gives a function with its own record of running kinds, built on whichever
        // shell the fixture holds at that moment.
        return statefulBaseSync(std::move(providers), shell, clock, logger);
    }
    std::shared_ptr<RecordingShell> shell = std::make_shared<RecordingShell>();
    FixedClock clock {DateTime::local(2025, 1, 29, 12, 0)};
    LinesLogger logger;
};

TEST_F(
    SyncFunctionTest, a_second_call_for_a_syncing_kind_is_skipped_while_another_kind_runs_beside_it)
{
    Gate oura;
    int polarRuns = 0;
    auto sync = make({.oura = oura.sync(), .polar = [&](const DateTimeRange &) -> SyncOutcome {
                          ++polarRuns;
                          return std::nullopt;
                      }});
    // Runs on another thread because the provider blocks. The checks below use EXPECT, since
    // leaving the test early would destroy this future, and its destructor would wait for a run
    // that nobody releases.
    auto first = std::async(std::launch::async, [&] { return (*sync)(OuraIntegration(), kRange); });
    // Without this wait the checks could run before the first call has marked its kind as syncing.
    oura.entered.get_future().wait();

    EXPECT_TRUE(sync->isSyncing(OuraIntegration()));
    EXPECT_FALSE((*sync)(*makeIntegration("oura"), kRange)); // another object of the same kind
    // A skipped call returns no error, just as a successful one does, so the log line tells them
    // apart.
    EXPECT_TRUE(logger.contains(Logger::Level::Debug, "Already syncing, skipping...."));
    EXPECT_FALSE((*sync)(PolarIntegration(), kRange));
    EXPECT_EQ(polarRuns, 1);

    // Must come before get(), which would otherwise block for good.
    oura.release.set_value();
    EXPECT_FALSE(first.get());
    EXPECT_FALSE(sync->isSyncing(OuraIntegration()));
    EXPECT_TRUE(logger.contains(
        Logger::Level::Debug, "Starting sync for oura, start time: 2025-01-29 12:00:00"));
}

TEST_F(
    SyncFunctionTest, provider_errors_reach_the_caller_with_a_snackbar_only_when_the_user_must_act)
{
    struct Case
    {
        SyncError error;
        // Empty where the user gets no message: a rate limit, an unauthorized answer, or an error
        // without an API part, such as the full disk.
        std::vector<std::pair<QString, QString>> snackbars;
    } cases[] = {
        {SyncError::fromApi({"integrationNotActive", "not linked", {}, 400}),
            {{"oura Sync Error", "Please connect your oura account first"}}},
        {SyncError::fromApi({"integrationForbidden", "scope", {}, 403}),
            {{"oura Sync Error", "You need to grant additional permissions for oura"}}},
        {SyncError::fromApi({"rateLimitExceeded", "slow", {}, 429}), {}},
        {SyncError::fromApi({"integrationUnauthorized", "401", {}, 401}), {}},
        {SyncError {"disk full", std::nullopt}, {}},
    };
    for (const Case &c : cases) {
        // The cases share one shell, so snackbars of the case before would spoil the comparison.
        shell->snackbars.clear();
        int runs = 0;
        auto sync = make({.oura = [&](const DateTimeRange &) -> SyncOutcome {
            ++runs;
            return c.error;
        }});
        const SyncOutcome outcome = (*sync)(OuraIntegration(), kRange);
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->message, c.error.message);
        // Compared before the second call, which fails in the same way and could add its snackbar
        // again.
        EXPECT_EQ(shell->snackbars, c.snackbars) << c.error.message.toStdString();
        (void)(*sync)(OuraIntegration(), kRange); // the guard was released: the next call runs
        EXPECT_EQ(runs, 2);
    }
}

TEST_F(SyncFunctionTest, backup_after_a_sync_follows_the_settings_and_never_fails_the_sync)
{
    struct Case
    {
        BackupLocation location;
        ICloudBackupFrequency frequency;
        bool backupSucceeds;
        bool providerFails;
        // Counts attempts, while recorded tells whether a backup time was kept. The second row has
        // one attempt that fails, so nothing is recorded.
        int backups;
        bool recorded;
    } cases[] = {
        {BackupLocation::iCloud, ICloudBackupFrequency::afterSync, true, false, 1, true},
        {BackupLocation::iCloud, ICloudBackupFrequency::afterSync, false, false, 1, false},
        {BackupLocation::iCloud, ICloudBackupFrequency::daily, true, false, 0, false},
        {BackupLocation::none, ICloudBackupFrequency::afterSync, true, false, 0, false},
        {BackupLocation::iCloud, ICloudBackupFrequency::afterSync, true, true, 0,
            false}, // a failed sync
    };
    for (const Case &c : cases) {
        // A fresh shell starts with no backups counted. It must be in place before make(), which
        // passes it to the function.
        shell = std::make_shared<RecordingShell>();
        SettingsModel settings;
        settings.backupLocation = c.location;
        settings.backupFrequency = c.frequency;
        shell->settings = settings;
        shell->backupSucceeds = c.backupSucceeds;
        auto sync = make({.garmin = [&](const DateTimeRange &) -> SyncOutcome {
            return c.providerFails ? SyncOutcome(SyncError {"boom", {}}) : std::nullopt;
        }});
        const SyncOutcome outcome = (*sync)(GarminIntegration(), kRange);
        // The outcome follows the provider alone: in the second case the backup fails and the sync
        // still reports success.
        EXPECT_EQ(bool(outcome), c.providerFails);
        EXPECT_EQ(shell->backups, c.backups);
        EXPECT_EQ(shell->recordedBackup.has_value(), c.recorded);
        if (c.recorded) {
            EXPECT_EQ(*shell->recordedBackup, clock.now());
        }
    }
    EXPECT_TRUE(logger.contains(Logger::Level::Warning, "iCloud backup failed after sync"));
}

TEST_F(SyncFunctionTest,
    the_own_kind_runs_no_provider_but_still_backs_up_and_without_a_window_nothing_happens)
{
    SettingsModel settings;
    settings.backupLocation = BackupLocation::iCloud;
    settings.backupFrequency = ICloudBackupFrequency::afterSync;
    shell->settings = settings;
    // No provider is given; the empty outcome and the backup show that the app's own kind needs
    // none.
    auto sync = make({});
    EXPECT_FALSE((*sync)(VelmoraIntegration(), kRange));
    EXPECT_EQ(shell->backups, 1);

    shell->settings.reset(); // no window: no settings to read
    EXPECT_FALSE((*sync)(VelmoraIntegration(), kRange));
    // Still 1 from the first call: without settings no second backup starts.
    EXPECT_EQ(shell->backups, 1);

    // A null shell is accepted: with no provider either, the call logs a warning and returns no
    // error.
    auto noShell = statefulBaseSync({}, nullptr, clock, logger);
    EXPECT_FALSE((*noShell)(AppleHealthIntegration(), kRange));
    EXPECT_TRUE(
        logger.contains(Logger::Level::Warning, "AppleHealthIntegrationInfoController not found"));
}

// A known total gives "3/10", an unknown one the bare count. A completed status puts the count
// first, a running one puts it in brackets at the end, and a failed one leaves it out.
TEST(SyncProgressTexts, display_texts_by_domain_status_and_total)
{
    struct Case
    {
        SyncDataTypeProgress progress;
        const char *text;
    } cases[] = {
        {{DomainType::training, 3, 10, SyncDataTypeStatus::inProgress},
            "Syncing training sessions (3/10)"},
        {{DomainType::sleep, 12, std::nullopt, SyncDataTypeStatus::completed},
            "12 sleep records synced"},
        {{DomainType::stress, 0, std::nullopt, SyncDataTypeStatus::failed},
            "stress records sync failed"},
        {{DomainType::activity, 2, 3, SyncDataTypeStatus::completed},
            "2/3 activity summaries synced"},
        {{DomainType::sensing, 1, std::nullopt, SyncDataTypeStatus::inProgress},
            "Syncing sensing records (1)"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.progress.getDisplayText(), c.text);
    // The type-qualified name of the value, not a text for display.
    EXPECT_EQ(syncDataTypeStatusText(SyncDataTypeStatus::failed), "SyncDataTypeStatus.failed");
}

class SyncLoadingStateTest : public ::testing::Test
{
protected:
    // This and clock must stay above state: members are built in order of declaration, and state
    // is built from both.
    InMemoryPreferencesStore preferences;
    FixedClock clock {DateTime::local(2025, 3, 10, 8, 30)};
    SyncLoadingState state {LastSyncTimes(preferences), clock};
};

TEST_F(SyncLoadingStateTest, start_report_and_finish)
{
    int changes = 0;
    state.setOnChanged([&] { ++changes; });
    state.startSync(OuraIntegration());
    state.updateSyncProgress("oura", DomainType::sleep, 4);
    state.startSync(OuraIntegration()); // again: one entry, progress and status reset
    EXPECT_EQ(state.syncingIntegrations(), QStringList {"oura"});
    EXPECT_EQ(state.syncStatus("oura"), "Starting sync...");
    EXPECT_TRUE(state.getAllSyncProgress().empty()); // an empty map is left out

    // Started but given no progress, so it has no entry in the map below, which holds oura and
    // garmin.
    state.startSync(PolarIntegration());
    state.updateSyncProgress("oura", DomainType::sleep, 5);
    state.updateSyncProgress("oura", DomainType::training, 1, SyncDataTypeStatus::inProgress, 3);
    // A later update for the same domain replaces the earlier one: sleep goes from 5 to 7 and
    // stays a single entry, while training keeps its own count and total.
    state.updateSyncProgress("oura", DomainType::sleep, 7, SyncDataTypeStatus::completed);
    state.updateSyncProgress("garmin", DomainType::training, 0); // no map yet: one is made
    state.setSyncStatus("oura", "Syncing chunk 1/1 (1/3 - 29/3)");
    auto all = state.getAllSyncProgress();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all["oura"],
        (std::vector<SyncDataTypeProgress> {
            {DomainType::sleep, 7, std::nullopt, SyncDataTypeStatus::completed},
            {DomainType::training, 1, 3, SyncDataTypeStatus::inProgress}}));
    EXPECT_EQ(state.syncStatus("oura"), "Syncing chunk 1/1 (1/3 - 29/3)");

    state.finishSync(OuraIntegration());
    EXPECT_TRUE(state.isSyncing()); // Polar still runs
    // Finishing removes the kind's status text instead of leaving the last chunk line standing.
    EXPECT_FALSE(state.syncStatus("oura"));
    state.finishSync(PolarIntegration());
    // The garmin progress made above does not count as a running sync, since garmin was not
    // started.
    EXPECT_FALSE(state.isSyncing());
    // Eleven calls above change the state. The bound asks for at least nine notifications, so it
    // does not demand one for each call.
    EXPECT_GT(changes, 8);
}

TEST_F(SyncLoadingStateTest, every_finished_run_stamps_its_time_and_the_times_come_back)
{
    EXPECT_EQ(LastSyncTimes::key(OuraIntegration()), namespacedStorageName("oura_last_sync"));
    state.startSync(GarminIntegration());
    state.finishSync(GarminIntegration()); // the run may have failed: it is stamped all the same
    EXPECT_EQ(state.getLastSyncTimestamp(GarminIntegration()), clock.now());
    state.startSync(IntervalsIntegration());
    state.finishSync(IntervalsIntegration());
    // Reading a key that was not written is a success, not a failure: Oura has not finished a run
    // here.
    ASSERT_TRUE(preferences.getString(LastSyncTimes::key(OuraIntegration())).isSuccess());
    ASSERT_TRUE(
        preferences.setString(LastSyncTimes::key(OuraIntegration()), "not a time").isSuccess());

    // A second state over the same store acts as an app restart: its times can come from the
    // stored text alone.
    SyncLoadingState restarted {LastSyncTimes(preferences), clock};
    restarted.loadLastSyncTimestamps();
    EXPECT_EQ(restarted.getLastSyncTimestamp(GarminIntegration()), clock.now());
    EXPECT_FALSE(restarted.getLastSyncTimestamp(OuraIntegration())); // unreadable text
    EXPECT_FALSE(
        restarted.getLastSyncTimestamp(IntervalsIntegration())); // its kind is never read back

    const AppLocalizationsEn en;
    const AppLocalizationsFi fi;
    EXPECT_EQ(lastSyncDisplayText(std::nullopt, en, clock), "Never synced");
    EXPECT_EQ(lastSyncDisplayText(std::nullopt, fi, clock), "Ei koskaan synkronoitu");
    // The age is measured against the clock passed in, so five minutes back gives exactly this
    // text.
    EXPECT_EQ(lastSyncDisplayText(clock.now().subtract(Duration::minutes(5)), en, clock),
        "5 minutes ago");
}

/// A preferences store whose writes fail.
class ReadOnlyPreferences final : public PreferencesStore
{
public:
    Result<std::optional<QString>> getString(const QString &) const override
    {
        // Reads succeed without a value, as for a missing key, so the failed write is the one
        // error the test meets.
        return std::optional<QString>();
    }
    VoidResult setString(const QString &, const QString &) override
    {
        return Failure("read-only", FailureKind::io);
    }
    VoidResult remove(const QString &) override { return {}; }
    bool contains(const QString &) const override { return false; }
};

// The time in memory follows the store: if the write fails, no time is shown that would be gone
// after a restart. Ending the run does not depend on the write.
TEST(SyncLoadingStateWrites, a_failed_stamp_leaves_the_shown_time_as_it_was)
{
    ReadOnlyPreferences preferences;
    FixedClock clock {DateTime::local(2025, 3, 10, 8, 30)};
    SyncLoadingState state {LastSyncTimes(preferences), clock};
    state.startSync(OuraIntegration());
    state.finishSync(OuraIntegration());
    EXPECT_FALSE(state.isSyncing()); // the run still ends
    EXPECT_FALSE(state.getLastSyncTimestamp(OuraIntegration()));
}

} // namespace
} // namespace velmora
