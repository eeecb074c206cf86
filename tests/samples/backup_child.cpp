// Makes one backup of the stores in <root>/app into the iCloud folder <root>/icloud. Started
// with VELMORA_FAULT_POINT set, it stops part-way so that its test can kill it there.
#include "storage_dialogs/backup_fixture.h"

#include <QCoreApplication>

#include <cstdio>

using namespace velmora;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: backup_child <root>\n");
        return 2;
    }
    test::BackupWorld world(QString::fromLocal8Bit(argv[1]));
    const bool ok = world.service(QStringLiteral("child-mac"), std::nullopt, Clock::system())
                        ->backupDatabaseToiCloud();
    world.registry.clear();
    return ok ? 0 : 1;
}
