// Imports the given workout files into the stores of a data directory on four workers and
// prints one line per finished file. The kill-and-reimport tests start it and kill it.
// Usage:
//   import_child <data directory> <file>...
//   import_child rides <folder> <count>: writes that many FIT rides into the folder
//   import_child shape <heartRate|ride|everyField|everySeries|none|wideDefinitions|
//     developerChurn> <count> <file> [compressed] [no-session] [definition-per-record]
//     [sensors=<Hz>] [lap=<records>] [empty-laps=<n>] [sessions=<n>]: writes one FIT file of
//     that shape (fit_shapes.h)
//   import_child cycle <data directory> <cloud folder> <temporary folder> <file>...: imports,
//     imports again, backs up and restores the newest set, round after round until killed,
//     both stores in the data directory; prints the number of each finished round
//   import_child restore-killed <data directory> <cloud folder> <temporary folder> <step> <n>
//     <file>...: backs up the first n files' import, imports all and restores, killed at a step
//   import_child merges <data directory> <file>...: imports the files one per opening of the
//     stores, merging the sample store after every fourth, then merges eight times more;
//     prints "imported <i>" and "merged <0|1>" as each ends, and "done"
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
#include "support/fit_shapes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>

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

int writeShape(const QStringList &args)
{
    FitShape shape;
    const QString fields = args[0];
    shape.fields = fields == u"heartRate" ? FitShape::Records::heartRate
        : fields == u"everyField"         ? FitShape::Records::everyField
        : fields == u"everySeries"        ? FitShape::Records::everySeries
        : fields == u"none"               ? FitShape::Records::none
                                          : FitShape::Records::ride;
    shape.records = args[1].toLongLong();
    for (const QString &option : args.mid(3)) {
        if (option == u"compressed")
            shape.compressedTimestamps = true;
        else if (option == u"no-session")
            shape.sessionAtEnd = false;
        else if (option == u"definition-per-record")
            shape.definitionPerRecord = true;
        else if (option.startsWith(u"sensors="))
            shape.sensorHz = option.mid(8).toInt();
        else if (option.startsWith(u"lap="))
            shape.recordsPerLap = option.mid(4).toLongLong();
        else if (option.startsWith(u"empty-laps="))
            shape.emptyLaps = option.mid(11).toLongLong();
        else if (option.startsWith(u"sessions="))
            shape.sessions = option.mid(9).toLongLong();
    }
    QFile f(args[2]);
    const QByteArray bytes = fields == u"wideDefinitions"
        ? writeFitWideDefinitions(int(shape.records))
        : fields == u"developerChurn" ? writeFitDeveloperChurn(int(shape.records))
                                      : writeFitShape(shape);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() ? 0 : 4;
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

// Both stores of a data directory, opened as start-up opens them, and a backup service over a
// cloud folder.
struct CycleStores
{
    CycleStores(const QString &dir, const QString &cloudDir, const QString &tempDir)
        : cloud(cloudDir)
    {
        registry.replace<VelmoraDatabase>(std::make_shared<VelmoraDatabase>(dir));
        auto samples = openSampleStore(dir);
        if (samples.isFailure())
            return;
        registerSampleStore(registry, samples.value());
        environment.appDataDirectory = dir;
        environment.tempDirectory = tempDir;
        environment.deviceId = QStringLiteral("kill-test");
        backups.emplace(registry, cloud, preferences, environment);
    }

    ServiceRegistry registry;
    FolderCloud cloud;
    InMemoryPreferencesStore preferences;
    BackupEnvironment environment;
    std::optional<ICloudBackupService> backups;
};

int cycle(
    const QString &dir, const QString &cloudDir, const QString &tempDir, const QStringList &files)
{
    CycleStores stores(dir, cloudDir, tempDir);
    if (!stores.backups)
        return 3;
    // The parent spreads its kills over the steps by where each child begins.
    const int first = qEnvironmentVariableIntValue("VELMORA_CYCLE_FIRST_ROUND");
    for (int round = first;; ++round) {
        switch (round % 4) {
        case 0:
        case 1:
            importAll(stores.registry, files);
            break;
        case 2:
            (void)stores.backups->backupDatabaseToiCloud();
            break;
        default:
            if (auto latest = stores.backups->getLatestBackupMetadata())
                (void)stores.backups->restoreBackup(*latest);
        }
        std::printf("%d\n", round);
        std::fflush(stdout);
    }
}

// Imports the first `backedUp` files, backs them up, imports the rest and restores the backup,
// dying at once when the restore reaches `step`; 0 when it never did.
int restoreKilledAt(const QString &dir, const QString &cloudDir, const QString &tempDir,
    const QString &step, int backedUp, const QStringList &files)
{
    CycleStores stores(dir, cloudDir, tempDir);
    if (!stores.backups)
        return 3;
    importAll(stores.registry, files.mid(0, backedUp));
    if (!stores.backups->backupDatabaseToiCloud())
        return 5;
    importAll(stores.registry, files);
    auto latest = stores.backups->getLatestBackupMetadata();
    if (!latest)
        return 6;
    stores.backups->setRestoreFaultForTesting([step](const QString &at) {
        if (at == step)
            ::raise(SIGKILL);
        return false;
    });
    return stores.backups->restoreBackup(*latest) ? 0 : 7;
}

int merges(const QString &dir, const QStringList &files)
{
    constexpr int kMergesAfter = 8;
    for (int i = 0; i < files.size() + kMergesAfter; ++i) {
        VelmoraDatabase db(dir);
        auto samples = openSampleStore(dir);
        if (samples.isFailure())
            return 3;
        if (i < files.size()) {
            auto repository = std::make_shared<TrainingSessionRepository>(db, samples.value());
            ManualImportTrainingSession importer(repository, 1);
            importer.importFiles({files[i]});
            std::printf("imported %d\n", i);
            std::fflush(stdout);
        }
        if (i % 4 == 3 || i >= files.size()) {
            Result<bool> merged = samples.value()->mergeRowGroups();
            std::printf("merged %d\n", merged.valueOr(false) ? 1 : 0);
            std::fflush(stdout);
        }
    }
    std::printf("done\n");
    return 0;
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
    if (mode == "shape" && rest.size() >= 3)
        return writeShape(rest);
    if (mode == "cycle" && rest.size() > 3)
        return cycle(rest[0], rest[1], rest[2], rest.mid(3));
    if (mode == "restore-killed" && rest.size() > 5)
        return restoreKilledAt(rest[0], rest[1], rest[2], rest[3], rest[4].toInt(), rest.mid(5));
    if (mode == "merges" && rest.size() > 1)
        return merges(rest[0], rest.mid(1));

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
