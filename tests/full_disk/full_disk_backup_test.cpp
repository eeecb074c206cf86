// A backup while the disk of its temporary copies fills for a moment (another program's file
// takes the room, then goes): whichever write is refused, a set is published whole (both
// stores, their checksums as written) or not at all, and a backup that made none says why.
#include "core/foundation/types/clock.h"
#include "full_disk.h"
#include "storage_dialogs/backup_fixture.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/backup/file_verification_utils.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/training/training_samples_repository.h"
#include "stores/samples/icloud_backup/icloud_backup_service.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <climits>

namespace velmora::test {
namespace {

class FullDiskBackupSet : public TempDirTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.db()
                        ->execute(QStringLiteral("CREATE TABLE probe (id INTEGER PRIMARY KEY)"))
                        .isSuccess());
        LapSampleMaps lap;
        for (int i = 0; i < 3600; ++i)
            lap.hrSamples[DateTime::utc(2024, 5, 1, 6).add(Duration::seconds(i))] = 120 + i % 40;
        ASSERT_TRUE(saveTrainingSessionSamplesToDuckDB(*world.registry.find<DuckDBService>(),
            TrainingSessionSamples {"s1", {TrainingSubSessionSamples {{lap}}}})
                        .isSuccess());
        QDir().mkpath(path(QStringLiteral("tmp")));
        backups = world.service(QStringLiteral("mac-1"), QStringLiteral("Test Mac"), clock);
    }
    void TearDown() override
    {
        backups.reset();
        world.registry.find<DuckDBService>()->close();
    }

    // Every published set, checked against its files; the number of them.
    int wholeSets()
    {
        int whole = 0;
        for (const ICloudBackupMetadata &set : backups->listBackups()) {
            SCOPED_TRACE(set.stem().toStdString());
            const QString stem = path(QStringLiteral("icloud/Backups/")) + set.stem();
            EXPECT_TRUE(set.hasDuckDB) << "a set without its sample store";
            EXPECT_EQ(sha256OfFile(stem + QStringLiteral(".sqlite")), set.dbChecksum);
            if (set.hasDuckDB) {
                EXPECT_EQ(sha256OfFile(stem + QStringLiteral(".duckdb")),
                    set.duckDbChecksum.value_or(QString()));
            }
            ++whole;
        }
        return whole;
    }

    BackupWorld world {path()};
    FixedClock clock {DateTime::local(2024, 5, 1, 10, 0)};
    std::shared_ptr<ICloudBackupService> backups;
};

TEST_F(FullDiskBackupSet, a_set_is_published_whole_or_not_at_all_and_a_refused_one_says_why)
{
    int writes = 0;
    {
        FullDisk room(path(QStringLiteral("tmp")), INT_MAX);
        auto made = backups->backupDatabaseToiCloudSayingWhy();
        ASSERT_TRUE(made.isSuccess() && made.value());
        writes = FullDisk::passedWrites();
    }
    ASSERT_GT(writes, 1);
    ASSERT_EQ(wholeSets(), 1);
    for (int n = 0; n < writes; ++n) {
        SCOPED_TRACE(
            testing::Message() << "the disk full after " << n << " of " << writes << " writes");
        std::optional<FullDisk> full;
        full.emplace(path(QStringLiteral("tmp")), n, 4);
        auto made = backups->backupDatabaseToiCloudSayingWhy();
        full.reset();
        // A refused write may be made again (Qt's copy does so) and go through.
        if (!made.isSuccess() || !made.value()) {
            EXPECT_TRUE(made.isFailure() && !made.error().message.isEmpty())
                << "refused without saying why";
        }
        EXPECT_GE(wholeSets(), 1);
        EXPECT_TRUE(QDir(path(QStringLiteral("tmp"))).entryList(QDir::Files).isEmpty())
            << QDir(path(QStringLiteral("tmp"))).entryList(QDir::Files).join(u' ').toStdString();
        if (HasFailure())
            break;
    }
}

} // namespace
} // namespace velmora::test
