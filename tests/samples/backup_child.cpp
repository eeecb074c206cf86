// Makes one backup of the stores in <root>/app into the iCloud folder <root>/icloud. Started
// with VELMORA_FAULT_POINT set, it stops part-way so that its test can kill it there.
#include "common/storage/in_memory_stores.h"
#include "core/registry/service_registry.h"
#include "data/database/velmora_database.h"
#include "data/duckdb/duckdb_service.h"
#include "data/icloud_backup/cloud_documents_folder.h"
#include "data/icloud_backup/icloud_backup_service.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

using namespace velmora;

namespace {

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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: backup_child <root>\n");
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    ServiceRegistry registry;
    registry.replace<VelmoraDatabase>(std::make_shared<VelmoraDatabase>(root.filePath("app")));
    auto samples = std::make_shared<DuckDBService>(root.filePath("app"));
    if (samples->initialize().isFailure())
        return 3;
    registry.replace<DuckDBService>(samples);
    FolderCloud cloud(root.filePath("icloud"));
    InMemoryPreferencesStore preferences;
    BackupEnvironment env;
    env.appDataDirectory = root.filePath("app");
    env.tempDirectory = root.filePath("tmp");
    env.deviceId = QStringLiteral("child-mac");
    ICloudBackupService backups(registry, cloud, preferences, env);
    const bool ok = backups.backupDatabaseToiCloud();
    registry.clear();
    return ok ? 0 : 1;
}
