// A second program on the same data while the first runs: the store is reported in use, and
// nothing beside it that may be the first one's work under way is touched.
#include "core/foundation/common/user_errors.h"
#include "core/foundation/config.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "support/other_running_program.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>

#include <map>
#include <string>

namespace velmora {
namespace {

using test::OtherRunningProgram;

std::string bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "<missing>";
}

class StoreInUseTest : public test::TempDirTest
{
protected:
    QString store() const
    {
        return QDir(path()).filePath(
            namespacedStorageName(QStringLiteral("velmora-duckdb.duckdb")));
    }
    int64_t heldSamples()
    {
        DuckDBService service(path());
        if (service.initialize().isFailure())
            return -1;
        auto n = service.executeWithConnection([](DuckDBConnection &c) -> Result<int64_t> {
            auto r = c.query(QStringLiteral(
                "SELECT COUNT(*) FROM training_samples t JOIN session_mapping m ON "
                "m.duckdb_session_id = t.duckdb_session_id WHERE m.sqlite_session_id = 'held'"));
            if (r.isFailure())
                return r.error();
            return r.value().rows.at(0).at(0).toInt();
        });
        return n.isSuccess() ? n.value() : -1;
    }
};

TEST_F(StoreInUseTest, a_store_held_elsewhere_fails_as_in_use_and_its_neighbours_stay)
{
    OtherRunningProgram other(
        QStringLiteral(VELMORA_SAMPLE_WRITER_CHILD), path(), QStringLiteral("hold-logged"));
    ASSERT_TRUE(other.holdsTheStore());
    ASSERT_GT(QFileInfo(store() + QStringLiteral(".wal")).size(), 0)
        << "the held session is not in the log";
    EXPECT_TRUE(DuckDBService::isHeldByAnotherProcess(path()));

    // The other program's work under way, each of which a start of its own would tidy away.
    const std::map<QString, std::string> underWay {
        {QStringLiteral(".merging"), "its merge's copy"},
        {QStringLiteral(".merging.wal"), "its merge's copy's log"},
        {QStringLiteral(".compacting"), "its compaction's copy"},
        {QStringLiteral(".catalog-step"), "1\n"}, // its upgrade step, whose log is the store's
    };
    for (const auto &[suffix, content] : underWay) {
        QFile file(store() + suffix);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content.data(), qint64(content.size()));
    }
    std::map<QString, std::string> before;
    for (const QString &suffix : {QString(), QStringLiteral(".wal")})
        before[suffix] = bytesOf(store() + suffix);

    DuckDBService second(path());
    const VoidResult opened = second.initialize();
    ASSERT_TRUE(opened.isFailure());
    EXPECT_TRUE(isStoreInUse(opened.error())) << opened.error().message.toStdString();
    EXPECT_FALSE(opened.error().is(FailureKind::unopenable)) << "a restore would be offered";
    EXPECT_FALSE(second.isInitialized());
    for (const auto &[suffix, content] : underWay)
        EXPECT_EQ(bytesOf(store() + suffix), content) << suffix.toStdString();
    for (const auto &[suffix, content] : before)
        EXPECT_EQ(bytesOf(store() + suffix), content) << "store" << suffix.toStdString();

    // Closed, the other program leaves its session in the store, and the store is free.
    ASSERT_TRUE(other.close());
    EXPECT_FALSE(DuckDBService::isHeldByAnotherProcess(path()));
    for (const auto &[suffix, content] : underWay)
        QFile::remove(store() + suffix);
    EXPECT_EQ(heldSamples(), 600);
}

TEST_F(StoreInUseTest, a_store_of_this_process_or_of_no_one_is_not_held_elsewhere)
{
    EXPECT_FALSE(DuckDBService::isHeldByAnotherProcess(path())) << "no store yet";
    EXPECT_FALSE(DuckDBService::isHeldByAnotherProcess(QString()));
    {
        DuckDBService own(path());
        ASSERT_TRUE(own.initialize().isSuccess());
        EXPECT_FALSE(DuckDBService::isHeldByAnotherProcess(path()));
        // The question drops no lock of this process: another program still cannot open it.
        OtherRunningProgram other(QStringLiteral(VELMORA_SAMPLE_WRITER_CHILD), path());
        EXPECT_FALSE(other.holdsTheStore());
        EXPECT_FALSE(other.close());
    }
    EXPECT_FALSE(DuckDBService::isHeldByAnotherProcess(path())) << "closed";
}

} // namespace
} // namespace velmora
