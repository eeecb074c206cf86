// Merging the small row groups that sessions saved one per transaction leave: a smaller file
// with every sample once, saves that go on during the copy, and a kill at the swap.
#include "sample_store_fixture.h"
#include "stores/samples/duckdb/training/training_samples_repository.h"
#include "support/fault_point_child.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <sys/stat.h>

#include <atomic>
#include <map>
#include <thread>

namespace velmora {
namespace {

using test::SampleStoreTest;

constexpr int kSessions = 16;

int secondsOf(int i)
{
    return 3600 + (i % 4) * 900;
}

VoidResult saveRide(DuckDBService &service, const QString &id, int seconds, int phase)
{
    LapSampleMaps lap;
    const DateTime start = DateTime::utc(2024, 1, 1, 6).add(Duration::days(phase));
    for (int s = 0; s < seconds; ++s) {
        const DateTime t = start.add(Duration::seconds(s));
        lap.hrSamples.emplace_hint(lap.hrSamples.end(), t, 110 + (s + phase) % 50);
        lap.powerSamples.emplace_hint(lap.powerSamples.end(), t, 150.0 + (s * 7 + phase) % 90);
        lap.distanceSamples.emplace_hint(lap.distanceSamples.end(), t, s * 7.5);
        lap.positionSamples.emplace_hint(
            lap.positionSamples.end(), t, GeoPosition {60 + s * 1e-5, 24 + phase * 1e-3});
    }
    return saveTrainingSessionSamplesToDuckDB(
        service, TrainingSessionSamples {id, {TrainingSubSessionSamples {{lap}}}});
}

ino_t inodeOf(const QString &file)
{
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_ino : 0;
}

class RowGroupMergeTest : public SampleStoreTest
{
protected:
    // One session per opening of the store, as one ride a run of the program leaves it.
    void saveOneAtATime()
    {
        for (int i = 0; i < kSessions; ++i) {
            ASSERT_TRUE(
                saveRide(*service, QStringLiteral("ride%1").arg(i), secondsOf(i), i).isSuccess());
            service->close();
            ASSERT_TRUE(service->initialize().isSuccess());
        }
        ASSERT_TRUE(service->checkpoint().isSuccess());
    }
    qint64 fileSize() const { return QFileInfo(service->getDatabasePath().value()).size(); }
    // Per session: samples, distinct times and a sum over every stored value.
    std::map<QString, QString> contents()
    {
        std::map<QString, QString> out;
        for (const ValueList &row :
            rows(QStringLiteral(
                     "SELECT m.sqlite_session_id, count(*), count(DISTINCT t.timestamp), "
                     "sum(t.hr) + sum(t.power) + sum(t.distance) + sum(t.latitude_e9 % 1000003) "
                     "FROM training_samples t JOIN session_mapping m USING (duckdb_session_id) "
                     "GROUP BY 1"))
                .rows)
            out[row[0].toString()] = QStringLiteral("%1 %2 %3")
                                         .arg(row[1].toInt())
                                         .arg(row[2].toInt())
                                         .arg(row[3].toDouble(), 0, 'f', 1);
        return out;
    }
    void expectEverySession(const std::map<QString, QString> &stored)
    {
        ASSERT_EQ(int(stored.size()), kSessions);
        for (int i = 0; i < kSessions; ++i) {
            const QString id = QStringLiteral("ride%1").arg(i);
            ASSERT_TRUE(stored.count(id)) << id.toStdString();
            EXPECT_TRUE(stored.at(id).startsWith(QStringLiteral("%1 %1 ").arg(secondsOf(i))))
                << id.toStdString() << " " << stored.at(id).toStdString();
        }
    }
};

TEST_F(RowGroupMergeTest, sessions_saved_one_at_a_time_merge_into_a_smaller_file_with_every_sample)
{
    saveOneAtATime();
    const auto before = contents();
    expectEverySession(before);
    const qint64 sizeBefore = fileSize();
    ASSERT_TRUE(service->mergeDue());

    Result<bool> merged = service->mergeRowGroups();
    ASSERT_TRUE(merged.isSuccess()) << merged.error().message.toStdString();
    EXPECT_TRUE(merged.value());

    EXPECT_LT(fileSize() * 10, sizeBefore * 8);
    EXPECT_EQ(contents(), before);
    EXPECT_FALSE(QFile::exists(service->getDatabasePath().value() + QStringLiteral(".merging")));
    EXPECT_FALSE(service->mergeDue());

    // The store goes on as before, on other threads too, and a later open knows it is merged.
    std::thread other([&] { EXPECT_TRUE(saveRide(*service, "late", 600, 99).isSuccess()); });
    other.join();
    auto after = contents();
    EXPECT_TRUE(after[QStringLiteral("late")].startsWith(QStringLiteral("600 600 ")));
    after.erase(QStringLiteral("late"));
    EXPECT_EQ(after, before);
    service->close();
    DuckDBService reopened(path());
    ASSERT_TRUE(reopened.initialize().isSuccess());
    EXPECT_FALSE(reopened.mergeDue());
}

TEST_F(RowGroupMergeTest, a_compact_store_keeps_its_file_and_notes_its_size)
{
    // Enough rides that the block a reopened store adds for its notes is well under a tenth.
    for (int i = 0; i < 4 * kSessions; ++i)
        ASSERT_TRUE(
            saveRide(*service, QStringLiteral("ride%1").arg(i), secondsOf(i), i).isSuccess());
    // Merged once, the store is compact: a second merge finds nothing to give back.
    ASSERT_TRUE(service->mergeRowGroups().isSuccess());
    const auto before = contents();
    const qint64 size = fileSize();
    Result<bool> again = service->mergeRowGroups();
    ASSERT_TRUE(again.isSuccess());
    EXPECT_FALSE(again.value());
    EXPECT_LE(fileSize(), size + (256 << 10));
    EXPECT_EQ(contents(), before);
    EXPECT_FALSE(service->mergeDue());
}

TEST_F(RowGroupMergeTest, saves_during_the_copy_make_the_merge_give_way_and_keep_their_rows)
{
    saveOneAtATime();
    const ino_t fileBefore = inodeOf(service->getDatabasePath().value());
    std::atomic<bool> stop = false;
    std::atomic<int> saves = 0;
    std::thread writer([&] {
        for (int n = 0; !stop; ++n)
            if (saveRide(*service, QStringLiteral("during%1").arg(n % 8), 300 + n % 8, n)
                    .isSuccess())
                ++saves;
    });
    while (saves == 0)
        QThread::msleep(1);
    Result<bool> merged = service->mergeRowGroups();
    stop = true;
    writer.join();
    ASSERT_TRUE(merged.isSuccess()) << merged.error().message.toStdString();
    EXPECT_FALSE(merged.value());
    EXPECT_FALSE(QFile::exists(service->getDatabasePath().value() + QStringLiteral(".merging")));
    // The store is the file the saves went to, not the copy renamed over it. (Its size alone
    // does not tell: a checkpoint reuses blocks freed inside the file and may drop the last.)
    EXPECT_EQ(inodeOf(service->getDatabasePath().value()), fileBefore);
    auto stored = contents();
    for (int n = 0; n < 8; ++n)
        if (auto it = stored.find(QStringLiteral("during%1").arg(n)); it != stored.end()) {
            EXPECT_TRUE(it->second.startsWith(QStringLiteral("%1 %1 ").arg(300 + n)));
            stored.erase(it);
        }
    expectEverySession(stored);
}

TEST_F(RowGroupMergeTest, background_merges_start_once_the_store_is_quiet)
{
    saveOneAtATime();
    const auto before = contents();
    const qint64 sizeBefore = fileSize();
    service->startBackgroundMerges(std::chrono::milliseconds(200));
    QElapsedTimer waited;
    waited.start();
    // The file is renamed over while the store is closed, then opened again.
    while ((fileSize() >= sizeBefore || !service->isInitialized() || service->mergeDue())
        && waited.elapsed() < 30000)
        QThread::msleep(20);
    EXPECT_FALSE(service->mergeDue());
    EXPECT_LT(fileSize(), sizeBefore);
    EXPECT_EQ(contents(), before);
}

// Killed with the copy written and not yet in place, or just after the rename: the store
// opens with every sample, from the old file or the merged one.
TEST_F(RowGroupMergeTest, a_kill_at_the_swap_leaves_the_old_or_the_new_file_with_every_sample)
{
    saveOneAtATime();
    const auto before = contents();
    const qint64 sizeBefore = fileSize();
    const QString file = service->getDatabasePath().value();
    service->close();
    const struct
    {
        const char *point;
        bool merged;
    } cases[]
        = {{"sample-store-merge-before-rename", false}, {"sample-store-merge-after-rename", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.point);
        QProcess child;
        QByteArray err;
        ASSERT_TRUE(test::startChildToFaultPoint(child, QStringLiteral(VELMORA_SAMPLE_WRITER_CHILD),
            {path(), QStringLiteral("merge")}, QString::fromLatin1(c.point), err))
            << err.toStdString();
        test::killChild(child);
        ASSERT_TRUE(service->initialize().isSuccess());
        EXPECT_EQ(contents(), before);
        EXPECT_FALSE(QFile::exists(file + QStringLiteral(".merging")));
        if (c.merged)
            EXPECT_LT(fileSize(), sizeBefore);
        else
            EXPECT_EQ(fileSize(), sizeBefore);
        service->close();
    }
}

} // namespace
} // namespace velmora
