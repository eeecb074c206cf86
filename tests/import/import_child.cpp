// Imports the given workout files into the stores of a data directory on four workers and
// prints one line per finished file. The kill-and-reimport test starts it with a fault point
// and kills it there. Usage: import_child <data directory> <file>...
#include "core/registry/service_registry.h"
#include "data/database/velmora_database.h"
#include "data/duckdb/duckdb_service.h"
#include "data/duckdb/sample_store_services.h"
#include "features/training/data/training_session_repository.h"
#include "features/training/usecases/manual_import_training_session.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

using namespace velmora;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    QStringList files;
    for (int i = 2; i < argc; ++i)
        files << QString::fromLocal8Bit(argv[i]);
    ServiceRegistry registry;
    VelmoraDatabase db(dir.filePath(QStringLiteral("db")));
    auto samples = initializeSampleStore(registry, dir.filePath(QStringLiteral("samples")));
    if (samples.isFailure())
        return 3;
    auto repository = std::make_shared<TrainingSessionRepository>(db, samples.value());
    ManualImportTrainingSession importer(repository, 4);
    importer.importFiles(files, [](const ManualImportProgress &p) {
        std::printf("%d %s\n", int(p.file->outcome), p.file->sessionId.toUtf8().constData());
        std::fflush(stdout);
    });
    return 0;
}
