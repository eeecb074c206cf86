#include "common/storage/in_memory_stores.h"
#include "data/backup/database_backup_utils.h"
#include "data/backup/file_verification_utils.h"
#include "data/database/velmora_database.h"
#include "data/duckdb/duckdb_service.h"
#include "data/duckdb/training/training_samples_repository.h"
#include "data/icloud_backup/cloud_documents_folder.h"
#include "data/icloud_backup/icloud_backup_service.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <thread>

namespace velmora {
namespace {

class FolderCloud final : public CloudDocumentsFolder
{
public:
    explicit FolderCloud(QString path) : m_path(std::move(path)) {}
    Result<bool> isICloudAvailable() const override
    {
        ++asked;
        return available;
    }
    Result<std::optional<QString>> getICloudDocumentsPath() const override
    {
        return std::optional<QString>(m_path);
    }
    bool available = true;
    mutable int asked = 0;

private:
    QString m_path;
};

class BackupTest : public test::TempDirTest
{
protected:
    void SetUp() override
    {
        QDir().mkpath(path("app"));
        QDir().mkpath(path("icloud"));
        openStores();
        ASSERT_TRUE(db()->execute("CREATE TABLE IF NOT EXISTS test_rows (id INTEGER PRIMARY KEY, v TEXT)").isSuccess());
        env.appDataDirectory = path("app");
        env.tempDirectory = path("tmp");
        env.deviceId = "mac-1";
        env.deviceName = "Test Mac";
        backups = std::make_unique<ICloudBackupService>(registry, cloud, prefs, env, clock);
    }
    void openStores()
    {
        registry.replace<VelmoraDatabase>(std::make_shared<VelmoraDatabase>(path("app")));
        auto samples = std::make_shared<DuckDBService>(path("app"));
        ASSERT_TRUE(samples->initialize().isSuccess());
        registry.replace<DuckDBService>(samples);
    }
    std::shared_ptr<VelmoraDatabase> db() { return registry.find<VelmoraDatabase>(); }
    std::shared_ptr<DuckDBService> samples() { return registry.find<DuckDBService>(); }
    void putRow(int id, const QString &v)
    {
        ASSERT_TRUE(db()->execute("INSERT OR REPLACE INTO test_rows VALUES (?, ?)", {Value(id), Value(v)}).isSuccess());
    }
    QStringList rowValues()
    {
        QStringList out;
        auto r = db()->select("SELECT v FROM test_rows ORDER BY id");
        if (r.isSuccess())
            for (const ValueMap &m : r.value())
                out << m.value(u"v").toString();
        return out;
    }
    void putSamples(const QString &session, int hr, int count = 10)
    {
        LapSampleMaps lap;
        for (int i = 0; i < count; ++i)
            lap.hrSamples[DateTime::utc(2024, 5, 1, 6).add(Duration::seconds(i))] = hr;
        ASSERT_TRUE(saveTrainingSessionSamplesToDuckDB(
                        *samples(), TrainingSessionSamples{session, {TrainingSubSessionSamples{{lap}}}})
                        .isSuccess());
    }
    std::vector<int64_t> sampleHrs(const QString &session)
    {
        std::vector<int64_t> out;
        auto r = getSessionSamplesFromDuckDB(*samples(), {session}, {SampleColumn::hr});
        if (r.isSuccess())
            for (const auto &[t, hr] : r.value().at(session).hrSamples)
                out.push_back(hr);
        return out;
    }
    QStringList backupFiles() const
    {
        return QDir(path("icloud/Backups")).entryList(QDir::Files, QDir::Name);
    }
    QString liveSqlite() { return QDir(path("app")).filePath(VelmoraDatabase::getDatabaseFileName()); }

    ServiceRegistry registry;
    FolderCloud cloud{path("icloud")};
    InMemoryPreferencesStore prefs;
    BackupEnvironment env;
    FixedClock clock{DateTime::local(2024, 5, 1, 10, 0)};
    std::unique_ptr<ICloudBackupService> backups;
};

TEST_F(BackupTest, backup_writes_both_stores_with_checksums_and_metadata)
{
    putRow(1, "one");
    putSamples("s1", 120);
    ASSERT_TRUE(backups->backupDatabaseToiCloud());
    auto sets = backups->listBackups();
    ASSERT_EQ(sets.size(), 1u);
    const ICloudBackupMetadata &m = sets[0];
    EXPECT_TRUE(m.hasDuckDB);
    EXPECT_EQ(m.deviceId, "mac-1");
    EXPECT_EQ(m.schemaVersion, 36);
    EXPECT_EQ(m.generation, 1);
    const QString folder = path("icloud/Backups/");
    EXPECT_EQ(sha256OfFile(folder + m.stem() + ".sqlite"), m.dbChecksum);
    EXPECT_EQ(QFileInfo(folder + m.stem() + ".sqlite").size(), m.dbSizeBytes);
    EXPECT_EQ(sha256OfFile(folder + m.stem() + ".duckdb"), *m.duckDbChecksum);
    EXPECT_EQ(backupFiles().size(), 3);
    EXPECT_TRUE(QDir(path("tmp")).entryList(QDir::Files).isEmpty()) << "temporary copies are removed";

    // The metadata survives its JSON form.
    auto back = ICloudBackupMetadata::fromJson(m.toJson());
    ASSERT_TRUE(back.isSuccess());
    EXPECT_EQ(back.value(), m);
}

TEST_F(BackupTest, retention_keeps_two_sets_and_names_stay_unique_within_a_second)
{
    putRow(1, "one");
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(backups->backupDatabaseToiCloud()); // the same clock second every time
    auto sets = backups->listBackups();
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_NE(sets[0].stem(), sets[1].stem());
    EXPECT_EQ(backupFiles().size(), 6);
    EXPECT_GT(sets[0].generation, sets[1].generation);
}

TEST_F(BackupTest, empty_database_never_prunes_older_sets)
{
    putRow(1, "one");
    ASSERT_TRUE(backups->backupDatabaseToiCloud());
    ASSERT_TRUE(backups->backupDatabaseToiCloud());
    ASSERT_TRUE(db()->execute("DELETE FROM test_rows").isSuccess());
    ASSERT_TRUE(backups->backupDatabaseToiCloud());
    EXPECT_EQ(backups->listBackups().size(), 3u);
}

TEST_F(BackupTest, unavailable_icloud_writes_nothing_and_is_asked_once)
{
    cloud.available = false;
    EXPECT_FALSE(backups->backupDatabaseToiCloud());
    EXPECT_TRUE(backups->listBackups().empty());
    EXPECT_EQ(cloud.asked, 1);
    EXPECT_FALSE(QDir(path("icloud/Backups")).exists());
}

TEST_F(BackupTest, sample_store_closed_gives_set_without_duckdb)
{
    putRow(1, "one");
    samples()->close();
    ASSERT_TRUE(backups->backupDatabaseToiCloud());
    auto m = backups->listBackups().at(0);
    EXPECT_FALSE(m.hasDuckDB);
    EXPECT_FALSE(m.toJson().contains(u"duckDbChecksum"));
    EXPECT_EQ(backupFiles().size(), 2);
}

TEST_F(BackupTest, unreadable_metadata_drops_only_that_set)
{
    putRow(1, "one");
    ASSERT_TRUE(backups->backupDatabaseToiCloud());
    QFile f(path("icloud/Backups/velmora_backup_broken.meta.json"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"deviceId":"x","timestamp":"2024-01-01T00:00:00.000","dbSizeBytes":1,"schemaVersion":36})");
    f.close();
    EXPECT_EQ(backups->listBackups().size(), 1u);
}

TEST_F(BackupTest, old_folder_sets_move_once)
{
    QDir().mkpath(path("icloud/Velmora/Backups"));
    for (const char *n : {"a.sqlite", "a.meta.json", "a.duckdb"}) {
        QFile f(path("icloud/Velmora/Backups/") + n);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    backups->listBackups();
    EXPECT_EQ(backupFiles(), (QStringList{"a.duckdb", "a.meta.json", "a.sqlite"}));
    EXPECT_FALSE(QDir(path("icloud/Velmora/Backups")).exists());
    EXPECT_EQ(prefs.getBool("icloud_backup_dir_migrated_v1"), true);
}

TEST_F(BackupTest, restore_puts_back_both_stores_and_reopens_them)
{
    putRow(1, "before");
    putSamples("s1", 100);
    ASSERT_TRUE(backups->backupDatabaseToiCloud());
    const auto set = backups->listBackups().at(0);
    putRow(1, "after");
    putSamples("s1", 150);
    auto oldDb = db();

    ASSERT_TRUE(backups->restoreBackup(set));
    EXPECT_NE(db(), oldDb) << "holders look the new object up";
    EXPECT_EQ(rowValues(), QStringList{"before"});
    EXPECT_EQ(sampleHrs("s1"), std::vector<int64_t>(10, 100));
    EXPECT_FALSE(QFile::exists(liveSqlite() + ".backup"));
    EXPECT_TRUE(QDir(path("tmp")).entryList({"velmora-restore-*"}, QDir::Dirs).isEmpty());
}

TEST_F(BackupTest, failure_at_each_step_after_the_swap_restores_both_original_files)
{
    putRow(1, "before");
    putSamples("s1", 100);
    ASSERT_TRUE(backups->backupDatabaseToiCloud());
    const auto set = backups->listBackups().at(0);
    putRow(1, "local");
    putSamples("s1", 160);

    for (const QString step : {"swap-sqlite", "swap-duckdb", "verify", "reopen-sqlite", "reopen-duckdb"}) {
        SCOPED_TRACE(step.toStdString());
        backups->setRestoreFaultForTesting([step](const QString &s) { return s == step; });
        EXPECT_FALSE(backups->restoreBackup(set));
        ASSERT_TRUE(registry.isRegistered<VelmoraDatabase>());
        ASSERT_TRUE(registry.isRegistered<DuckDBService>());
        EXPECT_EQ(rowValues(), QStringList{"local"});
        EXPECT_EQ(sampleHrs("s1"), std::vector<int64_t>(10, 160));
    }
}

TEST_F(BackupTest, corrupt_set_fails_before_any_store_is_closed)
{
    putRow(1, "local");
    ASSERT_TRUE(backups->backupDatabaseToiCloud());
    auto set = backups->listBackups().at(0);
    set.dbChecksum = QString(64, '0');
    auto before = db();
    EXPECT_FALSE(backups->restoreBackup(set));
    EXPECT_EQ(db(), before);
    EXPECT_TRUE(QDir(path("tmp")).entryList({"velmora-restore-*"}, QDir::Dirs).isEmpty());
}

TEST_F(BackupTest, startup_restore_compares_generations_not_clocks)
{
    putRow(1, "backed up");
    ASSERT_TRUE(backups->backupDatabaseToiCloud()); // generation 1 in the set and locally
    putRow(2, "newer local");
    db()->close();
    registry.remove<VelmoraDatabase>();
    samples()->close();
    registry.remove<DuckDBService>();

    // Same generation: the local data written since stays, whatever the file times say.
    EXPECT_FALSE(backups->restoreFromiCloudIfNewer());

    // A set from another Mac with a higher generation is restored, with the -wal of the local
    // file folded in first rather than deleted.
    auto set = backups->listBackups().at(0);
    QFile meta(path("icloud/Backups/") + set.stem() + ".meta.json");
    set.generation = 5;
    ASSERT_TRUE(meta.open(QIODevice::WriteOnly | QIODevice::Truncate));
    meta.write(set.toJsonString().toUtf8());
    meta.close();
    EXPECT_TRUE(backups->restoreFromiCloudIfNewer());
    openStores();
    EXPECT_EQ(rowValues(), QStringList{"backed up"});

    // No local database at all: restored without comparing.
    db()->close();
    registry.remove<VelmoraDatabase>();
    samples()->close();
    registry.remove<DuckDBService>();
    QFile::remove(liveSqlite());
    EXPECT_TRUE(backups->restoreFromiCloudIfNewer());
    EXPECT_TRUE(QFile::exists(liveSqlite()));
}

TEST_F(BackupTest, backup_while_writes_continue_is_consistent)
{
    putRow(0, "seed");
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (int i = 1; !stop; ++i) {
            db()->transaction([&](DatabaseExecutor &x) -> VoidResult {
                auto r = x.execute("INSERT OR REPLACE INTO test_rows VALUES (1, ?)", {Value(QString::number(i))});
                if (r.isFailure())
                    return r.error();
                return {};
            }).isSuccess();
            putSamples("s1", 50 + i % 100, 200);
        }
    });
    ASSERT_TRUE(backups->backupDatabaseToiCloud());
    stop = true;
    writer.join();
    const auto set = backups->listBackups().at(0);
    ASSERT_TRUE(set.hasDuckDB);
    // The copied DuckDB file opens and holds one whole save of the session.
    DuckDBService copy(path("check"));
    QDir().mkpath(path("check"));
    ASSERT_TRUE(QFile::copy(path("icloud/Backups/") + set.stem() + ".duckdb", copy.getDatabasePath().value()));
    ASSERT_TRUE(copy.initialize().isSuccess());
    auto r = getSessionSamplesFromDuckDB(copy, {"s1"}, {SampleColumn::hr});
    ASSERT_TRUE(r.isSuccess());
    const auto &hrs = r.value().at("s1").hrSamples;
    if (!hrs.empty()) {
        EXPECT_EQ(hrs.size(), 200u);
        const int64_t first = hrs.begin()->second;
        for (const auto &[t, hr] : hrs)
            EXPECT_EQ(hr, first);
    }
    EXPECT_EQ(sha256OfFile(path("icloud/Backups/") + set.stem() + ".sqlite"), set.dbChecksum);
}

} // namespace
} // namespace velmora
