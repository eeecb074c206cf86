// Restores the newest backup of <root>/icloud into <root>/app through the desktop restore
// dialog, pressing "Restore" and confirming, and then waits for the dialog's own exit.
#include "core/foundation/common/background_work.h"
#include "storage_dialogs/backup_fixture.h"
#include "views/storage_dialogs/restore_backup_dialog.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdio>

using namespace velmora;

namespace {

QWidget *findVisible(QWidget *window, const QString &name)
{
    for (QWidget *w : window->findChildren<QWidget *>(name))
        if (w->isVisible() && w->isEnabled())
            return w;
    return nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: restore_child <root>\n");
        return 2;
    }
    int code = 0;
    {
        test::BackupWorld world(QString::fromLocal8Bit(argv[1]));
        QWidget window;
        window.resize(1000, 800);
        window.show();

        RestoreDialogServices services;
        services.backups
            = world.service(QStringLiteral("child-mac"), std::nullopt, Clock::system());
        bool answered = false;
        RestoreBackupDialog::show(
            &window, BackupLocation::iCloud, services, [&answered](std::optional<bool> restored) {
                answered = true;
                std::fprintf(stderr, "restore answered %d\n", restored.value_or(false) ? 1 : 0);
            });

        // Presses "Restore" once, then the confirmation's "Restore"; the exit is the dialog's.
        int step = 0;
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, &window, [&] {
            if (step == 0) {
                if (QWidget *restore = findVisible(&window, QStringLiteral("restore_confirm"))) {
                    QTest::mouseClick(restore, Qt::LeftButton, {}, restore->rect().center());
                    step = 1;
                }
            } else if (step == 1) {
                for (auto *b :
                    window.findChildren<QPushButton *>(QStringLiteral("dialog_action_1")))
                    if (b->isVisible() && b->text() == QLatin1String("Restore")) {
                        b->click();
                        step = 2;
                    }
            }
        });
        driver.start(20);
        // A child that never gets as far as the exit must not hang its test.
        QTimer::singleShot(60000, &app, [] { QCoreApplication::exit(3); });
        code = app.exec();
        if (!answered && code == 0)
            code = 4;
        // The program's shutdown: the work ends first, then the stores close.
        BackgroundWork::instance().shutdown();
        world.registry.clear();
    }
    return code;
}
