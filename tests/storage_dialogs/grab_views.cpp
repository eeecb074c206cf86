// Writes PNGs of the storage switch and restore dialogs, light and dark, at a desktop and two
// compact widths, into the folder given as the only argument. Not a test: for looking at them.
#include "core/foundation/common/background_work.h"
#include "kit/ui_kit/dialog/modal_overlay.h"
#include "kit/ui_kit/snackbar/toast_timer.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "kit/ui_kit/theme/ui_fonts.h"
#include "storage_dialogs/backup_fixture.h"
#include "views/storage_dialogs/restore_backup_dialog.h"
#include "views/storage_dialogs/storage_transition_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <future>

using namespace velmora;

namespace {

// Set once in main before the first save; save() puts its pictures there.
QString out;

// Handling one event may post others, so it takes five rounds with a pause of 20 ms in each.
// Deferred deletes are sent by hand because processEvents() does not handle them, and a closed
// dialog could otherwise still be in the picture.
void settle()
{
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qWait(20);
    }
}

std::unique_ptr<QWidget> makeWindow(int width, bool dark, int height = 860)
{
    // The theme is applied before the window is made, so the first paint already has the right
    // colours.
    applyApplicationTheme(dark);
    auto window = std::make_unique<QWidget>();
    window->setObjectName(QStringLiteral("VelmoraPage"));
    // Lets the style sheet paint the background of a plain widget.
    window->setAttribute(Qt::WA_StyledBackground);
    window->resize(width, height);
    window->show();
    settle();
    return window;
}

void save(QWidget &window, const QString &name, int width, bool dark)
{
    settle();
    // The name, width and theme make the file name, as in restore_desktop_1200_dark.png, so the
    // runs of the loops do not overwrite one another.
    window.grab().save(QDir(out).filePath(
        QStringLiteral("%1_%2_%3.png").arg(name).arg(width).arg(dark ? "dark" : "light")));
}

/// Holds the next restore before its swap, once its checks are done, until released.
struct RestoreHold
{
    // Can be set once, so a new hold is needed for each restore.
    std::promise<void> release;
    // Set on the worker and polled on the interface thread, hence atomic.
    std::atomic<bool> reached = false;
};

std::shared_ptr<RestoreHold> holdRestore(ICloudBackupService &service)
{
    auto hold = std::make_shared<RestoreHold>();
    std::shared_future<void> released = hold->release.get_future().share();
    // The callback keeps a bare pointer to the hold. The caller must keep the returned pointer
    // until the restore has ended and the callback has been cleared. The future is shared so that
    // the lambda can be copied.
    service.setRestoreFaultForTesting([hold = hold.get(), released](const QString &step) {
        if (step == QLatin1String("swap-sqlite")) {
            // Set before the wait, so the interface thread learns that the checks are done while
            // the worker stands still.
            hold->reached = true;
            // Goes on after 20 seconds even without a release, so a missed one does not hang the
            // program.
            released.wait_for(std::chrono::seconds(20));
        }
        // False lets the step go ahead; the restore is delayed, not broken.
        return false;
    });
    return hold;
}

/// Saves the window while a restore is held, then lets it finish.
void saveRunningRestore(QWidget &window, ICloudBackupService &service, RestoreHold &hold,
    const QString &name, int width, bool dark)
{
    (void)QTest::qWaitFor(
        [&] {
            settle();
            return hold.reached.load();
        },
        20000);
    // Taken before the release, while the bar is still on screen. If the hold was not reached
    // within 20 seconds, the picture is taken all the same.
    save(window, name, width, dark);
    // Must come before the drain, which would otherwise wait for a worker that is itself waiting
    // for this release.
    hold.release.set_value();
    BackgroundWork::instance().drain();
    settle();
    // Takes the callback away before its hold goes out of scope in the caller.
    service.setRestoreFaultForTesting({});
}

StorageTransitionAnalysis analysis()
{
    StorageTransitionAnalysis a;
    StorageTransitionDatabaseInfo local;
    local.deviceId = QStringLiteral("3F2A-11");
    local.timestamp = DateTime::local(2025, 3, 1, 14, 30, 5, 123);
    local.dbSizeBytes = 1048576;
    local.duckDbSizeBytes = 524288;
    // Starts as a copy of the local entry, so the sample store's size is the same in both and the
    // fields set below are what differs.
    StorageTransitionDatabaseInfo backup = local;
    backup.deviceId = QStringLiteral("8C1D-42");
    backup.deviceName = QStringLiteral("Studio Mac");
    backup.timestamp = DateTime::local(2025, 3, 2, 8, 12, 44, 10);
    backup.dbSizeBytes = 2 * 1048576;
    a.localDatabase = local;
    a.latestICloudBackup = backup;
    // Set by hand, not worked out from the timestamps, so it has to agree with them: 2 March
    // against 1 March.
    a.isICloudBackupNewer = true;
    a.recommendation = StorageTransitionRecommendation::restoreFromICloud;
    a.configConflicts = {{StorageTransitionConfigType::savedViews, 2},
        {StorageTransitionConfigType::athleteSettings, 1}};
    return a;
}

// Presses the first visible button with exactly this text and stops, because the press may change
// the widgets being walked. Without a match it does nothing, and the picture shows the unchanged
// state.
void clickText(QWidget &window, const QString &text)
{
    for (auto *b : window.findChildren<QPushButton *>())
        if (b->isVisible() && b->text() == text) {
            b->click();
            return;
        }
}

} // namespace

int main(int argc, char **argv)
{
    // Must be set before QApplication is made, since that is when Qt picks its platform. Offscreen
    // needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    // Fonts can be loaded only once the application object exists.
    loadUiFonts();
    const AppLocalizations &en = lookupAppLocalizations(QStringLiteral("en"));
    const AppLocalizations &fi = lookupAppLocalizations(QStringLiteral("fi"));

    for (bool dark : {false, true}) {
        for (int width : {1200, 700, 390}) {
            auto window = makeWindow(width, dark);
            StorageTransitionDialog::show(window.get(), analysis(), en, [](auto) {});
            save(*window, QStringLiteral("transition_en"), width, dark);
            // The new window is built first, then the assignment destroys the old one together
            // with its dialog, so each picture starts from an empty page.
            window = makeWindow(width, dark);
            StorageTransitionDialog::show(
                window.get(), StorageTransitionAnalysis {}, fi, [](auto) {});
            save(*window, QStringLiteral("transition_fi_empty"), width, dark);
        }

        // Declared before the world, so it is destroyed after it: the stores close before their
        // folder is deleted. Each theme gets a new folder and a new backup.
        QTemporaryDir dir;
        test::BackupWorld world(dir.filePath(QStringLiteral("world")));
        // A fixed time keeps the timestamps in the pictures the same from run to run.
        FixedClock clock(DateTime::local(2025, 3, 2, 8, 12, 44));
        auto service
            = world.service(QStringLiteral("8C1D-42"), QStringLiteral("Studio Mac"), clock);
        world.setMark(QStringLiteral("grab"));
        (void)service->backupDatabaseToiCloud();
        RestoreDialogServices services;
        services.backups = service;
        // Does nothing, so the program can go on after the closing message has been shown.
        services.quit = [] {};
        // Nothing here moves this timer forward, so the closing message does not run out while it
        // is being saved.
        services.makeTimer = [] { return std::make_unique<ManualToastTimer>(); };
        for (int width : {1200, 390}) {
            auto window = makeWindow(width, dark);
            // The same limit as in the tests: 1200 takes the desktop dialog and 390 the compact
            // one.
            if (width >= 850) {
                RestoreBackupDialog::show(
                    window.get(), BackupLocation::iCloud, services, [](auto) {});
                (void)QTest::qWaitFor(
                    [&] { return window->findChild<QWidget *>("restore_backup_content"); }, 10000);
                save(*window, QStringLiteral("restore_desktop"), width, dark);
                // The longest refusal: a backup from a newer version.
                const ICloudBackupMetadata set = service->listBackups().front();
                const QString metadata = QDir(dir.filePath(QStringLiteral("world/icloud/Backups")))
                                             .filePath(set.stem() + QStringLiteral(".meta.json"));
                auto writeMetadata = [&](const ICloudBackupMetadata &m) {
                    QFile f(metadata);
                    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                        f.write(m.toJsonString().toUtf8());
                };
                ICloudBackupMetadata newer = set;
                // One above the program's own version, so the backup counts as newer however far
                // that version moves on.
                newer.schemaVersion = VelmoraDatabase::kSchemaVersion + 1;
                writeMetadata(newer);
                if (auto *b = window->findChild<QAbstractButton *>("restore_confirm"))
                    b->click();
                settle();
                save(*window, QStringLiteral("restore_desktop_confirm"), width, dark);
                clickText(*window, QStringLiteral("Restore"));
                (void)QTest::qWaitFor(
                    [&] {
                        settle();
                        auto *box = window->findChild<QWidget *>("restore_error_box");
                        return box && box->isVisible();
                    },
                    20000);
                save(*window, QStringLiteral("restore_desktop_error"), width, dark);
                // Puts the good metadata back, or the next restore would be refused before it
                // reached the swap and there would be no running bar to save.
                writeMetadata(set);
                // Installed before the press; otherwise the worker could pass the swap before
                // there was anything to stop it.
                auto hold = holdRestore(*service);
                if (auto *b = window->findChild<QAbstractButton *>("restore_confirm"))
                    b->click();
                settle();
                clickText(*window, QStringLiteral("Restore"));
                saveRunningRestore(*window, *service, *hold,
                    QStringLiteral("restore_desktop_running"), width, dark);
            } else {
                RestoreBackupDialogMobile::show(
                    window.get(), BackupLocation::iCloud, services, [](bool) {});
                (void)QTest::qWaitFor(
                    [&] {
                        // Settling inside the condition lets the worker's list of backups arrive
                        // and the confirmation be built between looks.
                        settle();
                        for (auto *b : window->findChildren<QPushButton *>())
                            if (b->isVisible() && b->text() == QLatin1String("Restore"))
                                return true;
                        return false;
                    },
                    10000);
                save(*window, QStringLiteral("restore_compact_confirm"), width, dark);
                auto hold = holdRestore(*service);
                clickText(*window, QStringLiteral("Restore"));
                saveRunningRestore(*window, *service, *hold,
                    QStringLiteral("restore_compact_running"), width, dark);
            }
            // A new window, so the closing message is drawn without what the restore left on the
            // old one.
            window = makeWindow(width, dark);
            showRestoreSuccessAndExit(window.get(), services);
            save(*window, QStringLiteral("restore_complete"), width, dark);
        }
        // Work still running must end before the service, the stores and the folder are destroyed
        // at the end of this pass.
        BackgroundWork::instance().drain();
    }
    return 0;
}
