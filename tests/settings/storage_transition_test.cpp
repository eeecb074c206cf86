/*
 * Checks the move of the settings into iCloud Drive, from the rule that compares two database
 * records up to the whole switch run by the settings holder. The fixture wires a real holder,
 * repository and directory lookup to in-memory stores, a fixed clock, a scripted view and a fake
 * backup, with temporary folders for Documents and iCloud. A test sets the scripted answers,
 * starts an action, calls settle() to let the worker finish, and then compares settings, stored
 * record, files and snackbars. Time moves only when a test advances the clock, so recorded times
 * can be compared exactly.
 */
#include "core/foundation/common/storage/in_memory_stores.h"
#include "core/foundation/icloud/icloud_channel_handler.h"
#include "core/foundation/icloud/icloud_service.h"
#include "settings_test_support.h"
#include "stores/settings/file_settings_repository.h"
#include "stores/settings/settings_notifier.h"
#include "stores/settings/storage_transition_coordinator.h"
#include "stores/settings/velmora_directories.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QThread>

namespace velmora {
namespace {

// The second text and the size are the same in each record, so two records differ only in device,
// time and checksum.
StorageTransitionDatabaseInfo info(const char *device, int64_t ms, const char *checksum)
{
    return {QString::fromLatin1(device), QStringLiteral("Mac"),
        DateTime::fromMillisecondsSinceEpoch(ms, true), QString::fromLatin1(checksum), 1024};
}

TEST(StorageTransitionRule, an_icloud_backup_is_newer_only_when_later_different_and_foreign)
{
    struct Case
    {
        const char *name;
        std::optional<StorageTransitionDatabaseInfo> latest;
        std::optional<StorageTransitionDatabaseInfo> local;
        bool newer;
    };
    // The last row meets the three conditions: another device, 2000 after 1000, and checksum b
    // against a. The four rows before it each break one of them, for example 1000 against 1000 for
    // equal timestamps. Without a local database there is nothing to compare, and the backup
    // counts as newer.
    const Case cases[] = {
        {"no backup", std::nullopt, info("this", 1000, "a"), false},
        {"no local database", info("other", 1000, "b"), std::nullopt, true},
        {"made by this machine", info("this", 2000, "b"), info("this", 1000, "a"), false},
        {"same content", info("other", 2000, "a"), info("this", 1000, "a"), false},
        {"equal timestamps", info("other", 1000, "b"), info("this", 1000, "a"), false},
        {"older", info("other", 500, "b"), info("this", 1000, "a"), false},
        {"later, other machine, other content", info("other", 2000, "b"), info("this", 1000, "a"),
            true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isLatestICloudBackupNewerThanLocal(c.latest, c.local), c.newer) << c.name;
}

// Shared setup for the switch and backup tests. The logger, the clock and the iCloud service are
// declared before the holder, so they are destroyed after it.
class StorageTransitionTest : public test::TempDirTest
{
protected:
    void SetUp() override
    {
        documents = path(QStringLiteral("home/Documents"));
        container = path(QStringLiteral("icloud"));
        QDir().mkpath(documents);
        QDir().mkpath(container);
        // These two paths are computed once. A test that later assigns another container does not
        // move iCloudConfig with it.
        localConfig = documents + "/beta-velmora";
        iCloudConfig = container + "/Documents/beta-velmora";
        // The handler reads container at the moment of the call, so a test can make the iCloud
        // folder vanish by assigning a new path.
        registerICloudChannelHandler(channels, [this] { return container; });
        directories = std::make_shared<VelmoraDirectories>(
            prefs, iCloud, [this] { return documents; }, logger);
        repository = std::make_shared<FileSettingsRepository>(prefs, secrets, logger);
        SettingsNotifierServices services;
        services.backup = backup;
        // The store is still empty here, so the holder starts with the default storage location.
        holder = std::make_unique<SettingsNotifier>(
            repository->loadSettings(), repository, directories, services, clock, logger);
        // Entry A also occurs in the file that putICloudMetrics() writes, with a later time there.
        // B exists only locally and has no time at all.
        test::writeText(localConfig + "/custom_metrics.json",
            R"([{"id":"A","v":"local","updatedAt":"2025-01-01T10:00:00.000"},{"id":"B"}])");
    }
    // The switch and the backup run on a worker; waits until both have ended.
    void settle()
    {
        // The wait keeps handling events, which lets results from the worker reach this thread.
        // When the 5 seconds run out, the assertion fails the test but only leaves settle(), so
        // the lines after the call still run.
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return !holder->isSwitchingStorage() && !holder->isBackingUp(); }, 5000));
    }
    QString storedSettings() const
    {
        // With no record stored this gives an empty text, so a contains() check on it simply turns
        // out false.
        return prefs->getString(QStringLiteral("beta-app_settings")).value().value_or(QString());
    }
    // Call this before the switch starts. The iCloud copy of A is one hour newer than the local
    // one, and C is found only here, so the two files share exactly one entry.
    void putICloudMetrics()
    {
        test::writeText(iCloudConfig + "/custom_metrics.json",
            R"([{"id":"A","v":"cloud","updatedAt":"2025-01-01T11:00:00.000"},{"id":"C"}])");
    }

    std::shared_ptr<InMemoryPreferencesStore> prefs = std::make_shared<InMemoryPreferencesStore>();
    std::shared_ptr<InMemorySecureStorage> secrets = std::make_shared<InMemorySecureStorage>();
    std::shared_ptr<test::FakeBackupAccess> backup = std::make_shared<test::FakeBackupAccess>();
    MethodChannelRegistry channels;
    test::RecordingLogger logger;
    ICloudService iCloud {channels, logger};
    FixedClock clock {DateTime::local(2025, 5, 4, 12, 30)};
    std::shared_ptr<VelmoraDirectories> directories;
    std::shared_ptr<FileSettingsRepository> repository;
    std::unique_ptr<SettingsNotifier> holder;
    test::FakeSettingsContext view;
    QString documents, container, localConfig, iCloudConfig;
};

TEST_F(StorageTransitionTest, analysis_counts_conflicts_recommends_and_writes_nothing)
{
    putICloudMetrics();
    backup->latest = info("other", 2000, "b");
    backup->local = info("this", 1000, "a");
    // The view's action stays at decideLater, so the switch ends after the analysis. The bytes
    // taken here show later that the analysis wrote nothing.
    const QByteArray iCloudBefore = test::readAll(iCloudConfig + "/custom_metrics.json");
    holder->useICloudDrive(&view);
    settle();
    ASSERT_EQ(view.analyses.size(), 1u);
    const auto &analysis = view.analyses[0];
    EXPECT_TRUE(analysis.isICloudBackupNewer);
    EXPECT_EQ(analysis.recommendation, StorageTransitionRecommendation::restoreFromICloud);
    // Only A is in both files with different content. B and C each exist on one side and do not
    // count as conflicts.
    EXPECT_EQ(analysis.totalConflictCount(), 1);
    EXPECT_TRUE(
        logger.contains("Storage transition analysis complete: localDb=true, iCloudBackup=true, "
                        "backupNewer=true, configConflicts=1, "
                        "recommendation=StorageTransitionRecommendation.restoreFromICloud"));
    // Decide Later: only the log lines remain.
    EXPECT_TRUE(logger.contains("Storage transition cancelled by user"));
    EXPECT_EQ(test::readAll(iCloudConfig + "/custom_metrics.json"), iCloudBefore);
    EXPECT_FALSE(QFileInfo::exists(iCloudConfig + "/saved_views.json"));
    EXPECT_EQ(holder->settings().storageLocation, StorageLocation::defaultLocation);
    EXPECT_FALSE(holder->needsRestart());
}

TEST_F(StorageTransitionTest, upload_transition_merges_into_icloud_uploads_then_switches)
{
    putICloudMetrics();
    view.action = StorageTransitionAction::useLocalAndUpload;
    holder->useICloudDrive(&view);
    settle();
    // A comes from iCloud because 11:00 is later than 10:00. The local B keeps its place after it,
    // and C, known only to iCloud, is added at the end.
    EXPECT_EQ(test::readAll(iCloudConfig + "/custom_metrics.json"),
        R"([{"id":"A","v":"cloud","updatedAt":"2025-01-01T11:00:00.000"},{"id":"B"},{"id":"C"}])");
    EXPECT_EQ(backup->backups, 1);
    EXPECT_EQ(holder->settings().storageLocation, StorageLocation::iCloudDrive);
    EXPECT_EQ(holder->settings().backupLocation, BackupLocation::iCloud);
    // The clock stands still during the switch, so the recorded time is exactly 12:30, as the
    // stored text below also shows.
    EXPECT_EQ(holder->settings().lastICloudBackup, clock.now());
    EXPECT_TRUE(holder->needsRestart());
    EXPECT_TRUE(storedSettings().contains(R"("storageLocation":"StorageLocation.iCloudDrive")"));
    EXPECT_TRUE(storedSettings().contains(R"("lastICloudBackup":"2025-05-04T12:30:00.000")"));
    EXPECT_EQ(view.titles(), (QStringList {"Preparing iCloud Drive", "iCloud Drive Enabled"}));
    // The configuration directory now follows the stored record.
    EXPECT_EQ(directories->settingsDirectory(), iCloudConfig);
    EXPECT_EQ(directories->appDirectory(), localConfig); // the databases stay on this machine
}

TEST_F(StorageTransitionTest, a_failed_upload_keeps_the_settings_and_the_merged_configuration)
{
    // The call itself succeeds but answers false. That has to stop the switch just as a Failure
    // would.
    backup->backupResult = false;
    view.action = StorageTransitionAction::useLocalAndUpload;
    view.finnish = true;
    holder->useICloudDrive(&view);
    settle();
    EXPECT_EQ(holder->settings().storageLocation, StorageLocation::defaultLocation);
    EXPECT_TRUE(storedSettings().contains("StorageLocation.defaultLocation"));
    // No iCloud file was written beforehand in this test, so its presence shows that the merge ran
    // before the upload and is not rolled back.
    EXPECT_TRUE(QFileInfo::exists(iCloudConfig + "/custom_metrics.json"));
    ASSERT_EQ(view.snackbars.size(), 2u);
    EXPECT_EQ(view.snackbars[1].title, QString::fromUtf8("iCloud-siirtymä epäonnistui"));
    EXPECT_EQ(view.snackbars[1].type, SnackbarType::error);
}

TEST_F(StorageTransitionTest, restore_transition_switches_only_after_the_restore_succeeded)
{
    view.action = StorageTransitionAction::restoreFromICloud;
    QString storedDuringRestore;
    // Takes a copy of the stored record while the restore dialog is open, which shows whether the
    // new location was written too early.
    view.onRestore = [&] { storedDuringRestore = storedSettings(); };

    view.restoreSucceeds = false;
    holder->useICloudDrive(&view);
    settle();
    EXPECT_TRUE(storedDuringRestore.contains("StorageLocation.defaultLocation"));
    EXPECT_EQ(holder->settings().storageLocation, StorageLocation::defaultLocation);
    EXPECT_FALSE(holder->needsRestart());
    EXPECT_TRUE(QFileInfo::exists(iCloudConfig + "/custom_metrics.json")); // the merge stays

    // The same holder tries again, so a failed restore must also leave it able to start another
    // switch.
    view.restoreSucceeds = true;
    holder->useICloudDrive(&view);
    settle();
    // The second run has overwritten the copy, so this is the record just before the successful
    // restore was reported.
    EXPECT_TRUE(storedDuringRestore.contains("StorageLocation.defaultLocation"));
    EXPECT_EQ(holder->settings().storageLocation, StorageLocation::iCloudDrive);
    EXPECT_EQ(holder->settings().lastICloudRestore, clock.now());
    EXPECT_TRUE(storedSettings().contains("StorageLocation.iCloudDrive"));
    EXPECT_TRUE(holder->needsRestart());
    // Restoring takes the database from iCloud, so neither run may upload the local one.
    EXPECT_EQ(backup->backups, 0);
}

TEST_F(StorageTransitionTest, icloud_not_available_changes_nothing)
{
    // Only the backup service says no here; the iCloud folder itself still exists. The switch has
    // to stop before it analyses anything.
    backup->available = false;
    holder->useICloudDrive(&view);
    settle();
    EXPECT_EQ(view.titles(), QStringList {"iCloud Not Available"});
    EXPECT_TRUE(view.analyses.empty());
}

TEST_F(StorageTransitionTest, an_unreachable_icloud_folder_never_rewrites_the_local_files)
{
    // The new path is never created, while the backup service still reports iCloud as available.
    // The switch therefore passes that check and fails later, at the folder lookup. If it fell
    // back to the local folder there, the merge would write over the local files.
    container = path(QStringLiteral("gone")); // reachable a moment ago, not any more
    view.action = StorageTransitionAction::useLocalAndUpload;
    const QByteArray before = test::readAll(localConfig + "/custom_metrics.json");
    // The time is compared as well as the bytes, because rewriting the file with the same content
    // would leave the bytes equal.
    const qint64 mtimeBefore
        = QFileInfo(localConfig + "/custom_metrics.json").lastModified().toMSecsSinceEpoch();
    holder->useICloudDrive(&view);
    settle();
    EXPECT_TRUE(view.analyses.empty());
    ASSERT_EQ(view.snackbars.size(), 1u);
    EXPECT_EQ(view.snackbars[0].title, "Error");
    EXPECT_TRUE(view.snackbars[0].message.startsWith("Failed to enable iCloud Drive: "));
    EXPECT_TRUE(logger.contains("Error setting iCloud Drive: "));
    EXPECT_EQ(test::readAll(localConfig + "/custom_metrics.json"), before);
    EXPECT_EQ(QFileInfo(localConfig + "/custom_metrics.json").lastModified().toMSecsSinceEpoch(),
        mtimeBefore);
    EXPECT_FALSE(QFileInfo::exists(localConfig + "/saved_views.json"));
    EXPECT_EQ(holder->settings().storageLocation, StorageLocation::defaultLocation);
}

TEST_F(StorageTransitionTest, a_broken_configuration_file_stops_the_switch_before_any_change)
{
    // The broken file is not the one with the metrics, so a single unreadable configuration file
    // is enough to stop the switch before the view is asked.
    test::writeText(iCloudConfig + "/saved_filters.json", "{broken");
    view.action = StorageTransitionAction::useLocalAndUpload;
    holder->useICloudDrive(&view);
    settle();
    EXPECT_TRUE(view.analyses.empty());
    EXPECT_EQ(view.titles(), QStringList {"Error"});
    EXPECT_EQ(backup->backups, 0);
    EXPECT_EQ(holder->settings().storageLocation, StorageLocation::defaultLocation);
}

TEST_F(StorageTransitionTest, saving_reports_a_store_failure_instead_of_success)
{
    SettingsModel changed = holder->settings();
    changed.hasSeenWelcomeDialog = true;
    prefs->setFailWrites(true);
    EXPECT_TRUE(holder->saveSettings(changed, &view).isFailure());
    ASSERT_EQ(view.snackbars.size(), 1u);
    EXPECT_EQ(view.snackbars[0].title, "Error");
    EXPECT_TRUE(view.snackbars[0].message.startsWith("Failed to save settings: "));
    // The holder takes over the new settings only once they are stored. After a failed write it
    // still shows the old value.
    EXPECT_FALSE(holder->settings().hasSeenWelcomeDialog);

    prefs->setFailWrites(false);
    EXPECT_TRUE(holder->saveSettings(changed, &view).isSuccess());
    // The error from the first attempt is still at the front of the list, so the newest snackbar
    // is read.
    EXPECT_EQ(view.snackbars.back().message, "Settings saved successfully");
    EXPECT_TRUE(holder->settings().hasSeenWelcomeDialog);
    EXPECT_EQ(holder->databasePath(), localConfig + "/beta-velmora.sqlite");
}

TEST_F(StorageTransitionTest, update_settings_ignores_a_change_of_the_derived_backup_location)
{
    int notified = 0;
    QObject::connect(holder.get(), &SettingsNotifier::changed, holder.get(), [&] { ++notified; });
    SettingsModel same = holder->settings();
    // Only the backup location differs from the current settings here, and that alone must not
    // count as a change.
    same.backupLocation = BackupLocation::iCloud;
    holder->updateSettings(same);
    EXPECT_EQ(notified, 0);
    same.hasSeenWelcomeDialog = true;
    // The record still carries the altered backup location, so the single notification comes from
    // the dialog flag.
    holder->updateSettings(same);
    EXPECT_EQ(notified, 1);
    EXPECT_FALSE(storedSettings().contains(R"("hasSeenWelcomeDialog":true)")); // in memory only
}

TEST_F(StorageTransitionTest, manual_backup_records_its_time_only_when_it_succeeded)
{
    // With the default storage location there is no place to back up to. The call ends with a
    // snackbar and starts no backup.
    holder->performManualBackup(&view);
    settle();
    EXPECT_EQ(view.titles(), QStringList {"No Backup Location"});
    EXPECT_FALSE(holder->isBackingUp());

    // The switch gives the holder a backup location, and its upload already records a backup time
    // of 12:30.
    view.action = StorageTransitionAction::useLocalAndUpload;
    holder->useICloudDrive(&view);
    settle();
    view.snackbars.clear();
    // Moves the clock to 13:30. Without this step the time left by the switch would equal now(),
    // and the checks below could not tell a recorded backup from a failed one.
    clock.advance(Duration::hours(1));
    backup->backupResult = Failure(QStringLiteral("disk full"));
    holder->performManualBackup(&view);
    settle();
    EXPECT_EQ(holder->backupStatus(), "Backup error: disk full");
    EXPECT_NE(holder->settings().lastICloudBackup, clock.now());
    backup->backupResult = true;
    holder->performManualBackup(&view);
    settle();
    EXPECT_EQ(holder->backupStatus(), "Backup complete");
    EXPECT_EQ(holder->settings().lastICloudBackup, clock.now());
}

TEST_F(
    StorageTransitionTest, a_slow_backup_leaves_the_interface_free_and_a_closed_view_gets_nothing)
{
    view.action = StorageTransitionAction::useLocalAndUpload;
    holder->useICloudDrive(&view);
    settle();
    std::atomic<bool> release = false;
    // Set only after the switch has settled, so its upload is not held up. The worker now stays in
    // the backup until release turns true, which must happen before settle() or the wait runs into
    // its limit.
    backup->duringBackup = [&] {
        while (!release)
            QThread::msleep(2);
    };
    auto closing = std::make_unique<test::FakeSettingsContext>();
    holder->performManualBackup(closing.get());
    EXPECT_TRUE(holder->isBackingUp()) << "the backup ran on the interface thread";
    EXPECT_EQ(holder->backupStatus(), "Creating iCloud backup...");
    holder->performManualBackup(closing.get()); // ignored while one runs
    EXPECT_EQ(closing->titles(), QStringList {"Backing up..."});
    // The holder was given a plain pointer, so when the backup ends it must not call into the view
    // any more.
    closing.reset(); // the view closes while the backup runs
    // The clock moves between the start and the end of the backup, so the check at the end shows
    // that the time of completion is recorded: 13:30, not 12:30.
    clock.advance(Duration::hours(1));
    release = true;
    settle();
    EXPECT_EQ(backup->backups.load(), 2) << "the upload of the switch and one manual backup";
    EXPECT_EQ(holder->backupStatus(), "Backup complete");
    EXPECT_EQ(holder->settings().lastICloudBackup, clock.now());
}

TEST_F(StorageTransitionTest, the_transition_waits_for_the_dialog_without_blocking_and_runs_once)
{
    view.action = StorageTransitionAction::useLocalAndUpload;
    view.holdAnswers = true;
    holder->useICloudDrive(&view);
    // pendingChoice is filled once the analysis is done and the dialog has been asked for. Until
    // the test calls it, the switch stays open.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(view.pendingChoice); }, 5000));
    EXPECT_TRUE(holder->isSwitchingStorage());
    holder->useICloudDrive(&view); // a second click while the dialog is open
    // Gives a second switch, had one started, the chance to show itself before the analyses are
    // counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(view.analyses.size(), 1u);
    EXPECT_EQ(backup->backups.load(), 0);
    view.pendingChoice(StorageTransitionAction::useLocalAndUpload);
    settle();
    EXPECT_EQ(backup->backups.load(), 1);
    EXPECT_EQ(holder->settings().storageLocation, StorageLocation::iCloudDrive);
    EXPECT_FALSE(holder->isSwitchingStorage());
}

TEST_F(StorageTransitionTest, a_view_closed_during_the_analysis_cancels_the_switch)
{
    auto closing = std::make_unique<test::FakeSettingsContext>();
    // The scripted answer would lead to an upload, so a cancelled switch can only come from the
    // view being gone.
    closing->action = StorageTransitionAction::useLocalAndUpload;
    holder->useICloudDrive(closing.get());
    // The view goes before settle() handles events, so the holder finds it closed when the
    // analysis result arrives. It then logs the same line as for Decide Later.
    closing.reset();
    settle();
    EXPECT_TRUE(logger.contains("Storage transition cancelled by user"));
    EXPECT_EQ(backup->backups.load(), 0);
    EXPECT_EQ(holder->settings().storageLocation, StorageLocation::defaultLocation);
}

} // namespace
} // namespace velmora
