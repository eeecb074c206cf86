// Makes one backup of the stores in <root>/app into the iCloud folder <root>/icloud, or with
// "restore" restores the newest set there (with a step name, that step fails and the restore
// rolls back). Started with VELMORA_FAULT_POINT set, it stops part-way so that its test can
// kill it there.
#include "storage_dialogs/backup_fixture.h"

#include <QCoreApplication>

#include <cstdio>

using namespace velmora;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: backup_child <root> [restore [failing-step]]\n");
        return 2;
    }
    test::BackupWorld world(QString::fromLocal8Bit(argv[1]));
    auto service = world.service(QStringLiteral("child-mac"), std::nullopt, Clock::system());
    bool ok = false;
    if (argc >= 3 && QByteArray(argv[2]) == "restore") {
        if (argc >= 4) {
            const QString failing = QString::fromLocal8Bit(argv[3]);
            service->setRestoreFaultForTesting(
                [failing](const QString &step) { return step == failing; });
        }
        const auto sets = service->listBackups();
        ok = !sets.empty() && service->restoreBackup(sets.front());
    } else {
        ok = service->backupDatabaseToiCloud();
    }
    world.registry.clear();
    return ok ? 0 : 1;
}
