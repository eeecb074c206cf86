// Imports the given workout files into the stores of a data directory on four workers and
// prints one line per finished file. The kill-and-reimport tests start it and kill it.
// Usage:
//   import_child <data directory> <file>...
//   import_child rides <folder> <count>: writes that many FIT rides into the folder
//   import_child cycle <data directory> <cloud folder> <temporary folder> <file>...: imports,
//     imports again, backs up and restores the newest set, round after round until killed,
//     both stores in the data directory; prints the number of each finished round
#include "core/foundation/common/storage/in_memory_stores.h"
#include "core/foundation/registry/service_registry.h"
#include "features/import/usecases/manual_import_training_session.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/sample_store_services.h"
#include "stores/samples/icloud_backup/cloud_documents_folder.h"
#include "stores/samples/icloud_backup/icloud_backup_service.h"
#include "stores/training/data/training_session_repository.h"
#include "support/fit_ride.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>

using namespace velmora;

namespace {

constexpr int64_t kFirstRideMs = 1420099200000; // 2015-01-01 08:00 UTC

int writeRides(const QDir &folder, int count)
{
    for (int i = 0; i < count; ++i) {
        QFile f(folder.filePath(QStringLiteral("ride-%1.fit").arg(i, 4, 10, QLatin1Char('0'))));
        // Rides of 30 to 70 minutes, every third with more series, a lap every ten minutes.
        if (!f.open(QIODevice::WriteOnly)
            || f.write(buildFitRide({.startMs = kFirstRideMs + int64_t(i) * 86'400'000,
                   .seconds = 1800 + (i % 5) * 600,
                   .phase = i,
                   .temperatureAndBalance = i % 3 == 0,
                   .lapSeconds = 600,
                   .sessionTotals = true}))
                < 0)
            return 4;
    }
    return 0;
}

class FolderCloud final : public CloudDocumentsFolder
{
public:
    explicit FolderCloud(QString path) : m_path(std::move(path)) { }
    Result<bool> isICloudAvailable() const override { return true; }
    Result<std::optional<QString>> getICloudDocumentsPath() const override
    {
        return std::optional<QString>(m_path);
    }

private:
    QString m_path;
};

void importAll(ServiceRegistry &registry, const QStringList &files)
{
    // A restore registers new stores: they are looked up for every round.
    auto repository = std::make_shared<TrainingSessionRepository>(
        *registry.find<VelmoraDatabase>(), registry.tryFind<DuckDBService>());
    ManualImportTrainingSession importer(repository, 4);
    importer.importFiles(files);
}

int cycle(
    const QString &dir, const QString &cloudDir, const QString &tempDir, const QStringList &files)
{
    ServiceRegistry registry;
    registry.replace<VelmoraDatabase>(std::make_shared<VelmoraDatabase>(dir));
    auto samples = openSampleStore(dir);
    if (samples.isFailure())
        return 3;
    registerSampleStore(registry, samples.value());
    FolderCloud cloud(cloudDir);
    InMemoryPreferencesStore preferences;
    BackupEnvironment environment;
    environment.appDataDirectory = dir;
    environment.tempDirectory = tempDir;
    environment.deviceId = QStringLiteral("kill-test");
    ICloudBackupService backups(registry, cloud, preferences, environment);
    // The parent spreads its kills over the steps by where each child begins.
    const int first = qEnvironmentVariableIntValue("VELMORA_CYCLE_FIRST_ROUND");
    for (int round = first;; ++round) {
        switch (round % 4) {
        case 0:
        case 1:
            importAll(registry, files);
            break;
        case 2:
            (void)backups.backupDatabaseToiCloud();
            break;
        default:
            if (auto latest = backups.getLatestBackupMetadata())
                (void)backups.restoreBackup(*latest);
        }
        std::printf("%d\n", round);
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QByteArray mode = argv[1];
    if (mode == "rides" && argc == 4)
        return writeRides(QDir(QString::fromLocal8Bit(argv[2])), std::atoi(argv[3]));
    QStringList rest;
    for (int i = 2; i < argc; ++i)
        rest << QString::fromLocal8Bit(argv[i]);
    if (mode == "cycle" && rest.size() > 3)
        return cycle(rest[0], rest[1], rest[2], rest.mid(3));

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
