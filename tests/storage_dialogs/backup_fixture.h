/*
 * Builds a small, working backup setup in one folder: a live database and sample store, a plain
 * folder in place of iCloud Drive, and a service that copies between them. The stores sit in a
 * registry that is handed to the service, so a restore and a test reach the databases by the same
 * route. A test sets a mark, backs up, changes the mark, restores, and reads the mark to learn
 * which database is live. Services made from one world share its folder and preferences.
 */
#pragma once

#include "core/foundation/common/storage/in_memory_stores.h"
#include "core/foundation/registry/service_registry.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/icloud_backup/cloud_documents_folder.h"
#include "stores/samples/icloud_backup/icloud_backup_service.h"

#include <QDir>
#include <QStringList>

#include <memory>

namespace velmora::test {

/// An iCloud Drive container that is a plain folder.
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

/// Both live stores under <root>/app and the iCloud folder <root>/icloud, with one table of
/// texts to tell a restored database from the live one.
struct BackupWorld
{
    explicit BackupWorld(const QString &root)
        : root(root), cloud(QDir(root).filePath(QStringLiteral("icloud")))
    {
        QDir().mkpath(appDir());
        QDir().mkpath(QDir(root).filePath(QStringLiteral("icloud")));
        // The folders come first because the stores open inside the app folder. The marks table
        // comes last because db() looks in the registry that this call fills.
        openStores();
        (void)db()->execute(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS restore_marks (id INTEGER PRIMARY KEY, v TEXT)"));
    }

    QString appDir() const { return QDir(root).filePath(QStringLiteral("app")); }

    void openStores()
    {
        registry.replace<VelmoraDatabase>(std::make_shared<VelmoraDatabase>(appDir()));
        auto samples = std::make_shared<DuckDBService>(appDir());
        (void)samples->initialize();
        registry.replace<DuckDBService>(samples);
    }

    std::shared_ptr<VelmoraDatabase> db() { return registry.find<VelmoraDatabase>(); }

    void setMark(const QString &value)
    {
        (void)db()->execute(
            QStringLiteral("INSERT OR REPLACE INTO restore_marks VALUES (1, ?)"), {Value(value)});
    }
    QString mark()
    {
        auto rows = db()->select(QStringLiteral("SELECT v FROM restore_marks WHERE id = 1"));
        // A failed query and a missing row both give an empty string, so compare with a mark that
        // was set.
        if (rows.isFailure() || rows.value().empty())
            return {};
        return rows.value().front().value(u"v").toString();
    }

    /// The backup service of one computer.
    std::shared_ptr<ICloudBackupService> service(
        const QString &deviceId, std::optional<QString> deviceName, const Clock &clock)
    {
        BackupEnvironment env;
        env.appDataDirectory = appDir();
        env.tempDirectory = QDir(root).filePath(QStringLiteral("tmp"));
        env.deviceId = deviceId;
        env.deviceName = std::move(deviceName);
        return std::make_shared<ICloudBackupService>(registry, cloud, preferences, env, clock);
    }

    QString root;
    ServiceRegistry registry;
    FolderCloud cloud;
    InMemoryPreferencesStore preferences;
};

} // namespace velmora::test
