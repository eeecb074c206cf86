/*
 * Checks backup and restore from the size text up to the end of the process. One fixture drives
 * the helper with two device ids over a shared folder, and another drives the desktop and compact
 * dialogs on a window. The dialogs restore on a background worker while the test handles events,
 * so the tests wait on conditions, and teardown drains the worker before the stores go. The usual
 * pattern is to mark the database, back it up, mark it again, restore, and read the mark to see
 * which copy won. Quitting is counted and exit timers are moved by hand.
 */
#include "core/foundation/common/background_work.h"
#include "kit/ui_kit/loading_indicator/velmora_progress_indicator.h"
#include "kit/ui_kit/snackbar/toast_timer.h"
#include "kit/ui_kit/snackbar/velmora_snackbar.h"
#include "kit/ui_kit/snackbar/velmora_toaster.h"
#include "storage_dialogs/backup_fixture.h"
#include "support/in_each_language.h"
#include "support/other_running_program.h"
#include "support/temp_dir.h"
#include "ui_kit_modals/kit_window_fixture.h"
#include "views/storage_dialogs/backup_restore_helper.h"
#include "views/storage_dialogs/restore_backup_dialog.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <optional>

namespace velmora {
namespace {

using test::BackupWorld;

TEST(UnifiedBackupMetadata, sizes_and_fields_from_a_backup_record)
{
    // The unit is chosen before rounding: 1048575 bytes is one short of a megabyte, so it stays in
    // KB, and 1023.999 rounds up to 1024.0. Megabytes are the largest unit expected, so three
    // gigabytes read 3072.0 MB.
    const std::pair<int64_t, const char *> sizes[]
        = {{0, "0 B"}, {1023, "1023 B"}, {1024, "1.0 KB"}, {1536, "1.5 KB"}, {1048575, "1024.0 KB"},
            {1048576, "1.0 MB"}, {3221225472, "3072.0 MB"}};
    // The decimal follows the language: a comma in Finnish.
    test::inEachLanguage([&](bool finnish) {
        for (const auto &[bytes, text] : sizes)
            EXPECT_EQ(formatBackupSize(bytes),
                finnish ? QString::fromLatin1(text).replace(u'.', u',') : QString::fromLatin1(text))
                << bytes;
    });

    ICloudBackupMetadata record;
    record.deviceId = "mac-a";
    record.timestamp = DateTime::local(2025, 3, 1, 14, 30, 5, 123);
    record.dbSizeBytes = 1000;
    // The size shown is the sum of both stores: 1000 + 24 = 1024 bytes, which is exactly 1.0 KB.
    record.duckDbSizeBytes = 24;
    const UnifiedBackupMetadata m = UnifiedBackupMetadata::fromICloud(record);
    // The id keeps the milliseconds because it is used to find the backup again, while the text
    // for the user stops at the minute.
    EXPECT_EQ(m.id, "2025-03-01T14:30:05.123");
    EXPECT_EQ(m.sizeBytes, 1024);
    EXPECT_EQ(m.formattedSize(), "1.0 KB");
    EXPECT_EQ(m.formattedTimestamp(), "2025-03-01 14:30");
    EXPECT_EQ(m.location, BackupLocation::iCloud);
    // The sample store's size is optional. Without it the sum is the database size alone, not a
    // failure.
    record.duckDbSizeBytes.reset();
    EXPECT_EQ(UnifiedBackupMetadata::fromICloud(record).sizeBytes, 1000) << "no sample store";
}

/// Real backups of two computers in a temporary iCloud folder.
class BackupRestoreTest : public test::TempDirTest
{
protected:
    void SetUp() override
    {
        world = std::make_unique<BackupWorld>(path("world"));
        // The two computers differ in device id and name and share the stores, folder, preferences
        // and clock. Mac B has no name, which covers backups that carry an id alone.
        macA = world->service("mac-a", QStringLiteral("Mac A"), clock);
        macB = world->service("mac-b", std::nullopt, clock);
    }
    void TearDown() override
    {
        // Work still queued may use the stores, so it has to end before the world that holds them
        // is destroyed.
        BackgroundWork::instance().drain();
        world.reset();
    }

    /// One backup by the computer with the mark it holds at that moment.
    void backUp(ICloudBackupService &service, const QString &mark)
    {
        world->setMark(mark);
        // A failed ASSERT here leaves this helper, not the test that called it; the failure is
        // still recorded.
        ASSERT_TRUE(service.backupDatabaseToiCloud());
    }

    // The time stands still until a test advances it, so two backups without an advance between
    // them carry the same timestamp.
    FixedClock clock {DateTime::local(2025, 3, 1, 9, 0, 0)};
    std::unique_ptr<BackupWorld> world;
    std::shared_ptr<ICloudBackupService> macA, macB;
};

TEST_F(BackupRestoreTest, lists_newest_first_and_nothing_for_no_location)
{
    backUp(*macA, "first");
    // The backups get 09:00 and 09:05, so newest first puts mac-b at index 0 although mac-a was
    // written first.
    clock.advance(Duration::minutes(5));
    backUp(*macB, "second");
    BackupRestoreHelper helper(macA);
    const auto backups = helper.getBackups(BackupLocation::iCloud);
    ASSERT_EQ(backups.size(), 2u);
    EXPECT_EQ(backups[0].deviceId, "mac-b");
    EXPECT_EQ(backups[1].deviceId, "mac-a");
    EXPECT_EQ(backups[1].deviceName, QStringLiteral("Mac A"));
    EXPECT_FALSE(backups[0].deviceName.has_value());
    EXPECT_GT(backups[0].sizeBytes, 0);
    // The latest backup must be the front of the same list, or a dialog could offer one backup and
    // the list another.
    EXPECT_EQ(helper.getLatestBackup(BackupLocation::iCloud), backups[0]);
    EXPECT_TRUE(helper.getBackups(BackupLocation::none).empty());
    EXPECT_FALSE(helper.getLatestBackup(BackupLocation::none).has_value());
}

TEST_F(BackupRestoreTest, two_computers_in_one_second_restore_exactly_the_one_shown)
{
    backUp(*macA, "from a");
    backUp(*macB, "from b"); // the same clock second
    world->setMark("live");
    BackupRestoreHelper helper(macA);
    const auto backups = helper.getBackups(BackupLocation::iCloud);
    ASSERT_EQ(backups.size(), 2u);
    // The id is made from the timestamp, so the two are equal here. The device id is what tells
    // the backups apart.
    ASSERT_EQ(backups[0].id, backups[1].id);

    // Mac A's helper restores both, so a computer can take back another one's backup. The second
    // pass starts from the state the first one restored, so a restore that did nothing would leave
    // "from a" and fail.
    for (const char *device : {"mac-a", "mac-b"}) {
        const auto shown = std::find_if(backups.begin(), backups.end(),
            [&](const auto &b) { return b.deviceId == QLatin1String(device); });
        ASSERT_NE(shown, backups.end());
        const auto restored = helper.restoreBackup(*shown);
        ASSERT_TRUE(restored.isSuccess()) << restored.error().message.toStdString();
        EXPECT_TRUE(restored.value());
        // Index 4 is the letter after "mac-", so "mac-b" expects the mark "from b".
        EXPECT_EQ(world->mark(), QString("from ") + QChar(device[4])) << device;
    }

    // A backup of the same time from a computer that made none is not found, never replaced by
    // another computer's.
    UnifiedBackupMetadata stranger = backups[0];
    // Only the device id changes. The timestamp still matches two real backups, so a lookup by
    // time alone would wrongly find one.
    stranger.deviceId = "mac-c";
    world->setMark("kept");
    // The dialog shows the reason after its own text, in the language.
    test::inEachLanguage([&](bool finnish) {
        const auto refused = helper.restoreBackup(stranger);
        ASSERT_TRUE(refused.isFailure());
        EXPECT_EQ(refused.error().message,
            finnish
                ? QString::fromUtf8("Varmuuskopiota ei löytynyt: aikaleimaa %1 ei ole "
                                    "saatavilla olevissa varmuuskopioissa")
                      .arg(stranger.id)
                : "Backup not found: timestamp " + stranger.id + " not found in available backups");
    });
    // Both refusals, one for each language, must leave the live database as it was.
    EXPECT_EQ(world->mark(), "kept");
}

TEST_F(BackupRestoreTest, restore_without_backups_fails_with_its_message)
{
    BackupRestoreHelper helper(macA);
    UnifiedBackupMetadata ghost;
    // A well-formed id, so the refusal comes from the empty folder. That case has its own message,
    // different from the one for a timestamp that is not in the list.
    ghost.id = "2025-03-01T09:00:00.000";
    ghost.deviceId = "mac-a";
    test::inEachLanguage([&](bool finnish) {
        const auto result = helper.restoreBackup(ghost);
        ASSERT_TRUE(result.isFailure());
        EXPECT_EQ(result.error().message,
            finnish ? QString::fromUtf8("iCloud-varmuuskopioita ei ole saatavilla")
                    : QStringLiteral("No iCloud backups available"));
    });
}

/// A manual timer that counts the live ones.
class CountedTimer final : public ToastTimer
{
public:
    // The count goes up here and down in the destructor, so it shows how many timers a dialog has
    // left alive. The counter is held by reference and must outlive the timer.
    explicit CountedTimer(int &live) : m_live(live) { ++m_live; }
    ~CountedTimer() override { --m_live; }
    void start(int milliseconds, std::function<void()> onTimeout) override
    {
        manual.start(milliseconds, std::move(onTimeout));
    }
    void stop() override { manual.stop(); }
    // Public so that the fixture can keep a pointer to it and move the time by hand.
    ManualToastTimer manual;

private:
    int &m_live;
};

/// The restore dialogs on a window of each width class, over real backups.
class RestoreDialogTest : public test::KitWindowTest
{
protected:
    void SetUp() override
    {
        // The window has to exist before the toaster can be installed on it. Its width decides
        // which dialog a test opens.
        open(GetParam().widthPx, GetParam().dark, 800);
        toaster = std::make_shared<VelmoraToaster>(std::make_unique<ManualToastTimer>());
        installToaster(window.get(), toaster);
        world = std::make_unique<BackupWorld>(dir.filePath("world"));
        service = world->service("mac-a", QStringLiteral("Mac A"), clock);
        services.backups = service;
        // Counts instead of quitting, so the test process lives on and a second call would show.
        services.quit = [this] { ++quits; };
        // The dialog owns the timer it gets; the fixture keeps a bare pointer to the manual timer
        // inside it.
        services.makeTimer = [this] {
            auto timer = std::make_unique<CountedTimer>(liveTimers);
            timers.push_back(&timer->manual);
            return timer;
        };
    }
    void TearDown() override
    {
        // The worker ends first, while the window and stores it may report to or use still exist.
        // The stores go last, after the base class has torn down its part.
        BackgroundWork::instance().drain();
        test::KitWindowTest::TearDown();
        world.reset();
    }

    // Several widgets may carry one name, some of them hidden, so the first visible one is taken.
    // Null means that none is shown, whether or not a hidden one exists.
    QWidget *visible(const QString &name) const
    {
        for (QWidget *w : window->findChildren<QWidget *>(name))
            if (w->isVisible())
                return w;
        return nullptr;
    }
    // Matches the exact English text, so the tests that use it depend on the interface being in
    // English.
    QPushButton *dialogButton(const QString &text) const
    {
        for (auto *b : window->findChildren<QPushButton *>())
            if (b->isVisible() && b->text() == text)
                return b;
        return nullptr;
    }
    // Flushes before each look at the condition, so results posted by the worker can arrive. Gives
    // false after 20 seconds instead of hanging.
    bool waitFor(const std::function<bool()> &condition)
    {
        return QTest::qWaitFor(
            [&] {
                flush();
                return condition();
            },
            20000);
    }
    void openDesktop()
    {
        RestoreBackupDialog::show(
            anchor, BackupLocation::iCloud, services, [this](std::optional<bool> r) {
                result = r;
                ++answers;
            });
        // Waits for either outcome: the dialog's content, or an answer without a dialog, as
        // happens when there are no backups. The wait would time out in that case if it looked for
        // the content alone.
        ASSERT_TRUE(waitFor([this] { return visible("restore_backup_content") || answers; }));
    }

    QTemporaryDir dir;
    FixedClock clock {DateTime::local(2025, 3, 1, 9, 0, 0)};
    std::shared_ptr<VelmoraToaster> toaster;
    std::unique_ptr<BackupWorld> world;
    std::shared_ptr<ICloudBackupService> service;
    RestoreDialogServices services;
    // Borrowed pointers, in order of creation. An entry dangles once its dialog has freed the
    // timer, so use one only while that timer is alive.
    std::vector<ManualToastTimer *> timers;
    int liveTimers = 0;
    int quits = 0;
    // True after a restore, false when there was nothing to restore, and empty after Cancel. It is
    // also empty before the dialog has answered, so read it together with the answer count.
    std::optional<bool> result;
    int answers = 0;
};

TEST_P(RestoreDialogTest, no_backups_gives_the_snackbar_and_false)
{
    // The tests treat a width under 850 as compact. The compact dialog answers with a plain bool,
    // so the optional here is empty just until the callback has run.
    if (GetParam().widthPx < 850) {
        std::optional<bool> compact;
        RestoreBackupDialogMobile::show(
            anchor, BackupLocation::iCloud, services, [&](bool r) { compact = r; });
        ASSERT_TRUE(waitFor([&] { return compact.has_value(); }));
        EXPECT_EQ(compact, false);
    } else {
        openDesktop();
        EXPECT_EQ(result, false);
        // One answer exactly; a second callback would be counted here.
        EXPECT_EQ(answers, 1);
    }
    EXPECT_EQ(toaster->title(), "No Backups Found");
    EXPECT_EQ(toaster->message(), "No backups are available for restore.");
    EXPECT_EQ(overlay(), nullptr) << "no dialog";
}

TEST_P(RestoreDialogTest, desktop_declined_keeps_the_dialog_failure_shows_the_error_box)
{
    if (GetParam().widthPx < 850)
        GTEST_SKIP() << "the compact sequence";
    world->setMark("backed up");
    ASSERT_TRUE(service->backupDatabaseToiCloud());
    // The live mark now differs from the one in the backup, so reading the mark tells whether a
    // restore took place.
    world->setMark("live");
    openDesktop();
    ASSERT_EQ(answers, 0);
    EXPECT_EQ(qobject_cast<QLabel *>(visible("restore_intro"))->text(),
        "Restore the latest backup from iCloud Drive.");
    EXPECT_EQ(qobject_cast<QLabel *>(visible("restore_backup_time"))->text(), "2025-03-01 09:00");
    EXPECT_EQ(qobject_cast<QLabel *>(visible("restore_backup_device"))->text(), "Mac A");
    EXPECT_EQ(visible("restore_error_box"), nullptr);

    // Declined: the dialog stays with "Restore" enabled.
    click(visible("restore_confirm"));
    // The confirmation is a second dialog above the first, and its Cancel must close that one
    // alone.
    QPushButton *cancel = dialogButton("Cancel");
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    flush();
    ASSERT_NE(visible("restore_confirm"), nullptr);
    EXPECT_TRUE(visible("restore_confirm")->isEnabled());
    EXPECT_EQ(answers, 0);

    // A failing swap: the error box, and both stores as they were.
    service->setRestoreFaultForTesting([](const QString &) { return true; });
    // Returning true makes the step fail, and this does so for whichever step asks. The restore
    // therefore starts and then breaks, unlike a refusal over a bad backup.
    click(visible("restore_confirm"));
    ASSERT_NE(dialogButton("Restore"), nullptr);
    dialogButton("Restore")->click();
    ASSERT_TRUE(waitFor([this] { return visible("restore_error_box") != nullptr; }));
    EXPECT_EQ(qobject_cast<QLabel *>(visible("restore_error_text"))->text(),
        "Failed to restore backup. Please try again.");
    EXPECT_NE(visible("restore_confirm"), nullptr) << "the user may try again";
    EXPECT_EQ(visible("restore_progress_bar"), nullptr) << "a failed restore leaves no bar";
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(quits, 0);
    // The swap must be undone or not begun: the database still answers with the mark set after the
    // backup.
    EXPECT_EQ(world->mark(), "live");

    // A few pixels: the error box is tinted unlike the card beside it.
    const QImage image = grab();
    QWidget *box = visible("restore_error_box");
    // Samples the middle of the box two pixels below its top edge, clear of the text. More red
    // than blue must hold in the light and the dark theme.
    const QColor boxPixel = image.pixelColor(box->mapTo(window.get(), QPoint(box->width() / 2, 2)));
    EXPECT_GT(boxPixel.red(), boxPixel.blue());

    // Cancel closes with no result.
    click(visible("restore_cancel"));
    EXPECT_EQ(answers, 1);
    // Empty rather than false, so the caller can tell a cancelled dialog from one that had no
    // backup to offer.
    EXPECT_EQ(result, std::nullopt);
}

TEST_P(RestoreDialogTest, a_successful_restore_closes_true_and_quits_after_three_seconds)
{
    world->setMark("backed up");
    ASSERT_TRUE(service->backupDatabaseToiCloud());
    world->setMark("live");
    if (GetParam().widthPx < 850) {
        std::optional<bool> compact;
        RestoreBackupDialogMobile::show(
            anchor, BackupLocation::iCloud, services, [&](bool r) { compact = r; });
        ASSERT_TRUE(waitFor([&] { return dialogButton("Restore") != nullptr; }));
        auto *message = window->findChild<QLabel *>("dialog_message");
        ASSERT_NE(message, nullptr);
        // The size is read from the listed backup because the files' real size is not fixed; the
        // rest of the text is compared literally.
        EXPECT_EQ(message->text(),
            "Restore the latest backup?\n\n2025-03-01 09:00\nMac A • "
                + UnifiedBackupMetadata::fromICloud(service->listBackups().front()).formattedSize()
                + "\n\nThis will replace the current local database on this device. The app will "
                  "close automatically afterward.");
        dialogButton("Restore")->click();
        ASSERT_TRUE(waitFor([&] { return compact.has_value(); }));
        EXPECT_EQ(compact, true);
    } else {
        openDesktop();
        click(visible("restore_confirm"));
        dialogButton("Restore")->click();
        ASSERT_TRUE(waitFor([this] { return answers == 1; }));
        EXPECT_EQ(result, true);
    }
    flush();
    // Read through the registry after the answer, so this also shows that the database can be used
    // again while the closing message is up.
    EXPECT_EQ(world->mark(), "backed up");
    ASSERT_NE(dialogButton("Close App"), nullptr);
    auto *message = window->findChild<QLabel *>("dialog_message");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(),
        "Database has been restored. The app will now close.\nPlease reopen it to use the restored "
        "data.");
    clickBarrier();
    EXPECT_NE(dialogButton("Close App"), nullptr) << "a press beside it does not close it";

    ASSERT_EQ(timers.size(), 1u);
    // The limit is met from both sides: 2999 ms must not quit, and one more makes 3000 and must.
    timers[0]->advance(2999);
    EXPECT_EQ(quits, 0);
    timers[0]->advance(1);
    EXPECT_EQ(quits, 1);
    // The timer has already quit once. The button is still there, and pressing it must not call
    // quit again.
    dialogButton("Close App")->click();
    flush();
    EXPECT_EQ(quits, 1) << "the process ends once";
}

TEST_P(RestoreDialogTest, the_exit_timer_is_freed_whichever_ends_the_process_first)
{
    // The button first, then the timer (whose dialog stays open, so it comes last).
    for (const bool buttonFirst : {true, false}) {
        showRestoreSuccessAndExit(window.get(), services);
        flush();
        // Exactly one in the second round also shows that the first round's timer is gone.
        ASSERT_EQ(liveTimers, 1);
        if (buttonFirst) {
            ASSERT_NE(dialogButton("Close App"), nullptr);
            dialogButton("Close App")->click();
        } else {
            // The back entry belongs to the dialog just opened. In this second round the entry
            // before it has been freed and must not be touched.
            timers.back()->advance(kRestoreExitDelayMs);
        }
        flush();
        EXPECT_EQ(liveTimers, 0) << (buttonFirst ? "button first" : "timer first");
    }
    // Two rounds with one quit each; a timer that still fired after the button would make it
    // three.
    EXPECT_EQ(quits, 2);
}

TEST_P(RestoreDialogTest, progress_rises_while_a_restore_runs_and_is_gone_at_its_end)
{
    world->setMark("backed up");
    ASSERT_TRUE(service->backupDatabaseToiCloud());
    world->setMark("live");
    // The restore's worker waits before the swap until the bar has been looked at, so the
    // running restore is seen whatever the machine's speed.
    std::promise<void> release;
    // A shared future can be copied, so the lambda that captures it can be copied as well. A plain
    // future would make the lambda move-only.
    std::shared_future<void> released = release.get_future().share();
    // Written by the worker and read by the interface thread, so it has to be atomic.
    std::atomic<bool> atSwap = false;
    service->setRestoreFaultForTesting([&atSwap, released](const QString &step) {
        if (step == QLatin1String("swap-sqlite")) {
            atSwap = true;
            // The limit keeps a worker from waiting forever if the release does not come.
            released.wait_for(std::chrono::seconds(30));
        }
        // No step is made to fail; the hook serves as a place to pause.
        return false;
    });
    // A failed ASSERT returns from the test at once. This still releases the worker then, so that
    // teardown's drain does not have to sit out the 30 seconds.
    struct ReleaseOnExit
    {
        std::promise<void> &p;
        ~ReleaseOnExit() { p.set_value(); }
    };
    // Optional so that the test can release early with reset(). After that it is empty, and the
    // promise is not set a second time, which would throw.
    std::optional<ReleaseOnExit> releaseOnExit;
    releaseOnExit.emplace(release);

    // The percentages a person sees, in order, read before any event is handled.
    std::vector<int> seen;
    // Reads the label as a person would: "40%" becomes 40. Repeats are dropped, so 0, 0, 40 is
    // kept as 0, 40, and nothing is added while no bar is shown.
    auto look = [&] {
        auto *indicator = qobject_cast<VelmoraProgressIndicator *>(visible("restore_progress_bar"));
        if (!indicator)
            return;
        QString text = indicator->label()->text();
        EXPECT_TRUE(text.endsWith(u'%')) << text.toStdString();
        text.chop(1);
        if (seen.empty() || seen.back() != text.toInt())
            seen.push_back(text.toInt());
    };
    // Looks on both sides of the flush, since handling events may change the percentage or remove
    // the bar. It goes on until the condition holds, for 20 seconds at most.
    auto lookWhile = [&](const std::function<bool()> &condition) {
        return QTest::qWaitFor(
            [&] {
                look();
                flush();
                look();
                return condition();
            },
            20000);
    };

    std::optional<bool> compact;
    if (GetParam().widthPx < 850) {
        RestoreBackupDialogMobile::show(
            anchor, BackupLocation::iCloud, services, [&](bool r) { compact = r; });
        ASSERT_TRUE(waitFor([&] { return dialogButton("Restore") != nullptr; }));
        dialogButton("Restore")->click();
    } else {
        openDesktop();
        EXPECT_EQ(visible("restore_progress_bar"), nullptr) << "no bar before a restore";
        click(visible("restore_confirm"));
        dialogButton("Restore")->click();
        // No events are handled between the press and this check, so the bar must replace the
        // button within the click itself.
        EXPECT_EQ(visible("restore_confirm"), nullptr) << "the bar stands in for the button";
    }
    look();
    ASSERT_FALSE(seen.empty()) << "the bar shows as soon as the restore starts";
    EXPECT_EQ(seen.front(), 0);

    // The checks are done and the worker waits: the bar is full while the interface thread
    // goes on answering.
    ASSERT_TRUE(lookWhile([&] { return atSwap && !seen.empty() && seen.back() == 100; }));
    // Sorted means that the percentage did not fall at a moment when it was read.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << ::testing::PrintToString(seen);
    EXPECT_GE(seen.size(), 2u) << "from 0% up to 100%";
    QWidget *shown = visible("restore_progress_bar");
    ASSERT_NE(shown, nullptr);
    // The cast needs no check because look() has already found this widget with qobject_cast.
    QProgressBar *bar = static_cast<VelmoraProgressIndicator *>(shown)->bar();
    // The bar counts in thousandths, so 1000 stands for 100%. Qt shows a moving bar when minimum
    // and maximum are both 0.
    EXPECT_EQ(bar->maximum(), 1000) << "a determinate bar, not the moving one";
    EXPECT_EQ(bar->value(), 1000);

    // Lets the worker go on to the swap. Looking continues, so a bar that jumped back before it
    // vanished would be recorded and fail the order check below.
    releaseOnExit.reset();
    if (GetParam().widthPx < 850)
        ASSERT_TRUE(lookWhile([&] { return compact.has_value(); }));
    else
        ASSERT_TRUE(lookWhile([this] { return answers == 1; }));
    flush();
    EXPECT_EQ(world->mark(), "backed up");
    EXPECT_EQ(visible("restore_progress_bar"), nullptr) << "gone once the restore has ended";
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << ::testing::PrintToString(seen);
    EXPECT_NE(dialogButton("Close App"), nullptr);
}

TEST_P(RestoreDialogTest, a_refused_restore_names_its_cause)
{
    world->setMark("backed up");
    ASSERT_TRUE(service->backupDatabaseToiCloud());
    world->setMark("live");
    // The good metadata, kept so that a case can spoil a copy of it and a later case can put it
    // back.
    const ICloudBackupMetadata set = service->listBackups().front();
    const QString folder = QDir(dir.filePath("world")).filePath("icloud/Backups/");
    // Overwrites the metadata file in place and leaves the backup's data files alone.
    auto writeMetadata = [&](const ICloudBackupMetadata &m) {
        QFile f(folder + m.stem() + ".meta.json");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(m.toJsonString().toUtf8());
    };
    const QString failed = "Failed to restore backup. Please try again.\n";
    // Lives outside the loop because the other program must go on holding the store while the
    // dialog tries to restore.
    std::optional<test::OtherRunningProgram> other;
    // The cases run in this order on one backup, and each starts from what the one before left
    // behind.
    const std::tuple<const char *, std::function<void()>, QString> cases[] = {
        {"damaged",
            [&] {
                ICloudBackupMetadata m = set;
                m.dbChecksum = QString(64, '0');
                writeMetadata(m);
            },
            failed + "The backup is damaged."},
        {"newer",
            [&] {
                ICloudBackupMetadata m = set;
                // Has to be above the program's own schema version, or the backup would not count
                // as newer.
                m.schemaVersion = 37;
                writeMetadata(m);
            },
            failed
                + "The backup is from a newer version of Velmora. Update the app to restore it."},
        {"incomplete",
            [&] {
                // The case before left the newer version in the metadata. It is put back first, or
                // the refusal would name that cause instead of the missing file.
                writeMetadata(set);
                ASSERT_TRUE(QFile::remove(folder + set.stem() + ".duckdb"));
            },
            failed + "The backup is incomplete: some of its files are missing."},
        {"in use",
            [&] {
                // Started second: the other running Velmora holds the sample store.
                world->registry.find<DuckDBService>()->close();
                // DuckDB lets one process at a time open a file for writing, so this process gives
                // the store up before the other starts. The sample file removed by the case before
                // is still missing, so the lock must be reported ahead of it.
                world->registry.remove<DuckDBService>();
                other.emplace(QStringLiteral(VELMORA_SAMPLE_WRITER_CHILD), world->appDir());
                ASSERT_TRUE(other->holdsTheStore());
            },
            failed
                + "Another running Velmora is using this data. Close it, then restore again. "
                  "Nothing was changed."},
    };
    for (const auto &[name, spoil, text] : cases) {
        SCOPED_TRACE(name);
        spoil();
        if (GetParam().widthPx < 850) {
            std::optional<bool> compact;
            RestoreBackupDialogMobile::show(
                anchor, BackupLocation::iCloud, services, [&](bool r) { compact = r; });
            ASSERT_TRUE(waitFor([&] { return dialogButton("Restore") != nullptr; }));
            dialogButton("Restore")->click();
            ASSERT_TRUE(waitFor([&] { return compact.has_value(); }));
            EXPECT_EQ(compact, false);
            // The error dialog is awaited separately because the answer may arrive before it is
            // shown.
            ASSERT_TRUE(waitFor([&] { return dialogButton("OK") != nullptr; }));
            QLabel *message = nullptr;
            // The confirmation's label has the same name and may still exist, so the visible one
            // is picked.
            for (auto *l : window->findChildren<QLabel *>("dialog_message"))
                if (l->isVisible())
                    message = l;
            ASSERT_NE(message, nullptr);
            EXPECT_EQ(message->text(), text);
            dialogButton("OK")->click();
            flush();
        } else {
            // openDesktop() also stops waiting on a nonzero count, so an old answer would end its
            // wait before the dialog has any content.
            answers = 0; // the previous case's dialog answered when it was cancelled
            openDesktop();
            click(visible("restore_confirm"));
            dialogButton("Restore")->click();
            ASSERT_TRUE(waitFor([this] { return visible("restore_error_box") != nullptr; }));
            EXPECT_EQ(qobject_cast<QLabel *>(visible("restore_error_text"))->text(), text);
            click(visible("restore_cancel"));
            flush();
        }
        EXPECT_EQ(world->mark(), "live");
        EXPECT_EQ(quits, 0);
    }
    if (other) {
        EXPECT_TRUE(other->close());
    }
}

// The 1000 px cases take the desktop path in both themes; 700 px light and 390 px dark take the
// compact one.
INSTANTIATE_TEST_SUITE_P(Widths, RestoreDialogTest,
    ::testing::Values(test::KitWindowCase {1000, false}, test::KitWindowCase {1000, true},
        test::KitWindowCase {700, false}, test::KitWindowCase {390, true}),
    test::kitCaseName);

TEST(RestoreExit, a_restore_ends_the_process_with_code_zero_and_the_stores_reopen_intact)
{
    QTemporaryDir dir;
    const QString root = dir.filePath("world");
    FixedClock clock {DateTime::local(2025, 3, 1, 9, 0, 0)};
    {
        BackupWorld world(root);
        world.setMark("backed up");
        ASSERT_TRUE(world.service("child-mac", std::nullopt, clock)->backupDatabaseToiCloud());
        world.setMark("live");
        // Lets go of the stores before the child process opens the same files, since it could not
        // open a sample store that is still held here.
        world.registry.clear();
    }
    QProcess child;
    // Passes the child's error output on to the test's own, so the reason for a failure can be
    // read there.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QStringLiteral(VELMORA_RESTORE_CHILD), {root});
    ASSERT_TRUE(child.waitForFinished(90000));
    // Checked along with the code because an exit code means nothing after a crash.
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);

    // Opening the world again keeps the data: the marks table is created only if it does not
    // exist.
    BackupWorld reopened(root);
    EXPECT_EQ(reopened.mark(), "backed up");
    auto check = reopened.db()->select(QStringLiteral("PRAGMA integrity_check"));
    ASSERT_TRUE(check.isSuccess());
    // SQLite answers with the single row "ok" when it finds no damage.
    EXPECT_EQ(check.value().front().value(u"integrity_check").toString(), "ok");
}

} // namespace
} // namespace velmora
