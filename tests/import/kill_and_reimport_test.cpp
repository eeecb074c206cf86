// An import killed between the relational commit and the sample write, then run again: every
// session ends whole in both stores, once, and only a file that wrote nothing is "already stored".

#include "core/foundation/registry/service_registry.h"
#include "features/import/usecases/manual_import_training_session.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/sample_store_services.h"
#include "stores/training/data/training_session_repository.h"
#include "support/fault_point_child.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <map>

namespace velmora {
namespace {

// A TCX ride of `points` trackpoints at 1 Hz starting `day` days after 2024-06-01 07:00 UTC;
// its session id is that start in milliseconds.
QByteArray tcxRide(int day, int points)
{
    const DateTime start
        = DateTime::utc(2024, 6, 1, 7).add(Duration::seconds(int64_t(day) * 86400));
    QByteArray track;
    for (int s = 0; s < points; ++s)
        track += "<Trackpoint><Time>" + start.add(Duration::seconds(s)).toIso8601String().toUtf8()
            + "</Time><HeartRateBpm><Value>" + QByteArray::number(100 + s % 50)
            + "</Value></HeartRateBpm></Trackpoint>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<TrainingCenterDatabase "
           "xmlns=\"http://www.garmin.com/xmlschemas/TrainingCenterDatabase/v2\">"
           "<Activities><Activity Sport=\"Biking\"><Id>x</Id><Lap StartTime=\""
        + start.toIso8601String().toUtf8() + "\"><TotalTimeSeconds>" + QByteArray::number(points)
        + "</TotalTimeSeconds><DistanceMeters>10</DistanceMeters><Track>" + track
        + "</Track></Lap><Creator><Name>Edge</Name></Creator></Activity></Activities>"
          "</TrainingCenterDatabase>";
}

class KillAndReimportTest : public test::TempDirTest
{
protected:
    // Per stored session: relational rows and heart-rate samples.
    std::map<QString, size_t> storedSessions(const QString &dir)
    {
        ServiceRegistry registry;
        VelmoraDatabase db(QDir(dir).filePath(QStringLiteral("db")));
        auto samples
            = initializeSampleStore(registry, QDir(dir).filePath(QStringLiteral("samples")));
        EXPECT_TRUE(samples.isSuccess());
        TrainingSessionRepository repo(db, samples.isSuccess() ? samples.value() : nullptr);
        std::map<QString, size_t> out;
        auto ids = db.select(QStringLiteral("SELECT id FROM training_sessions"));
        EXPECT_TRUE(ids.isSuccess());
        for (const ValueMap &row : ids.value()) {
            const QString id = row.value(QStringLiteral("id")).toString();
            auto loaded = repo.getById(id);
            EXPECT_TRUE(loaded.isSuccess() && loaded.value());
            size_t n = 0;
            for (const auto &segment : loaded.value()->sessions)
                for (const Lap &lap : segment.laps)
                    n += lap.hrSamples.size();
            out[id] = n;
        }
        return out;
    }

    static constexpr int kFiles = 10;
    static constexpr int kPoints = 900;

    // Writes the rides and kills an import of them into "data" where one batch's samples are
    // committed and its relational rows not; the other workers get as far as they can.
    QStringList killedImport()
    {
        QStringList files;
        for (int i = 0; i < kFiles; ++i) {
            QFile f(path(QStringLiteral("ride%1.tcx").arg(i)));
            if (!f.open(QIODevice::WriteOnly))
                return {};
            f.write(tcxRide(i, kPoints));
            files << f.fileName();
        }
        const QString dir = path(QStringLiteral("data"));
        QDir().mkpath(dir);
        QProcess child;
        QByteArray err;
        const bool stopped
            = test::startChildToFaultPoint(child, QStringLiteral(VELMORA_IMPORT_CHILD),
                QStringList {dir} + files, QStringLiteral("training-save-between-stores"), err);
        EXPECT_TRUE(stopped) << err.toStdString();
        QThread::msleep(50);
        test::killChild(child);
        return stopped ? files : QStringList();
    }

    ManualImportReport import(const QString &dir, const QStringList &files)
    {
        ServiceRegistry registry;
        VelmoraDatabase db(QDir(dir).filePath(QStringLiteral("db")));
        auto samples
            = initializeSampleStore(registry, QDir(dir).filePath(QStringLiteral("samples")));
        EXPECT_TRUE(samples.isSuccess());
        auto repo = std::make_shared<TrainingSessionRepository>(db, samples.value());
        ManualImportTrainingSession importer(repo, 4);
        return importer.importFiles(files);
    }
};

TEST_F(KillAndReimportTest, an_import_killed_between_the_two_stores_is_completed_by_the_next_import)
{
    const QStringList files = killedImport();
    ASSERT_EQ(files.size(), kFiles);
    const QString dir = path(QStringLiteral("data"));

    // The killed import left no session without its samples: a batch's rows commit after them.
    const auto afterKill = storedSessions(dir);
    for (const auto &[id, samples] : afterKill)
        EXPECT_EQ(samples, size_t(kPoints)) << id.toStdString();

    const ManualImportReport again = import(dir, files);
    EXPECT_TRUE(again.failures().empty());
    const auto afterReimport = storedSessions(dir);
    ASSERT_EQ(afterReimport.size(), size_t(kFiles));
    for (const auto &[id, samples] : afterReimport)
        EXPECT_EQ(samples, size_t(kPoints)) << id.toStdString();
    // What the kill left whole is "already stored"; what it left half is imported again.
    for (const ManualImportFileResult &f : again.files) {
        auto before = afterKill.find(f.sessionId);
        const bool wasWhole = before != afterKill.end() && before->second == size_t(kPoints);
        EXPECT_EQ(
            f.outcome, wasWhole ? ManualImportOutcome::skipped : ManualImportOutcome::imported)
            << f.path.toStdString() << ": " << f.message.toStdString();
    }

    // Nothing left to repair: every file is already stored and nothing changes.
    const ManualImportReport third = import(dir, files);
    EXPECT_EQ(third.count(ManualImportOutcome::skipped), kFiles);
    for (const ManualImportFileResult &f : third.files)
        EXPECT_TRUE(f.message.contains(QStringLiteral("already stored")))
            << f.message.toStdString();
    EXPECT_EQ(storedSessions(dir), afterReimport);
}

TEST_F(KillAndReimportTest, the_next_open_removes_the_samples_of_sessions_whose_rows_never_landed)
{
    const QStringList files = killedImport();
    ASSERT_EQ(files.size(), kFiles);
    const QString dir = path(QStringLiteral("data"));

    int removed = 0;
    {
        ServiceRegistry registry;
        VelmoraDatabase db(QDir(dir).filePath(QStringLiteral("db")));
        auto samples
            = initializeSampleStore(registry, QDir(dir).filePath(QStringLiteral("samples")));
        ASSERT_TRUE(samples.isSuccess());
        auto checked = removeSessionsWithoutTheirSamples(db, *samples.value());
        ASSERT_TRUE(checked.isSuccess()) << checked.error().message.toStdString();
        removed = checked.value();
        // A second open finds nothing left to remove.
        auto again = removeSessionsWithoutTheirSamples(db, *samples.value());
        ASSERT_TRUE(again.isSuccess());
        EXPECT_EQ(again.value(), 0);
    }
    // The killed batch's samples, committed without their rows.
    EXPECT_GE(removed, 1);
    // No session is listed without its samples.
    const auto afterOpen = storedSessions(dir);
    for (const auto &[id, samples] : afterOpen)
        EXPECT_EQ(samples, size_t(kPoints)) << id.toStdString();

    // Their files import again as new; what was whole is already stored.
    const ManualImportReport again = import(dir, files);
    EXPECT_TRUE(again.failures().empty());
    for (const ManualImportFileResult &f : again.files)
        EXPECT_EQ(f.outcome,
            afterOpen.count(f.sessionId) ? ManualImportOutcome::skipped
                                         : ManualImportOutcome::imported)
            << f.path.toStdString();
    const auto afterReimport = storedSessions(dir);
    ASSERT_EQ(afterReimport.size(), size_t(kFiles));
    for (const auto &[id, samples] : afterReimport)
        EXPECT_EQ(samples, size_t(kPoints)) << id.toStdString();
}

} // namespace
} // namespace velmora
