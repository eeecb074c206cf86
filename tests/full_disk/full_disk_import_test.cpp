// A batch import while the disk fills: whichever write is the first refused, every session the
// import reports imported is stored with all its samples, and nothing of a file it reports
// failed is left in either store, neither while the disk is full nor at the next start.
#include "core/foundation/registry/service_registry.h"
#include "features/import/usecases/manual_import_training_session.h"
#include "full_disk.h"
#include "models/fit/fit_file.h"
#include "models/fit/fit_file_builder.h"
#include "models/fit/profile/messages/activity_messages.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_connection.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/sample_store_services.h"
#include "stores/training/data/training_session_repository.h"
#include "support/fit_activity_fixtures.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>

#include <climits>
#include <map>
#include <optional>
#include <set>

namespace velmora::test {
namespace {

constexpr int kRecords = 400;

// Both stores over one data folder, opened as the program's start opens them.
struct Stores
{
    explicit Stores(const QString &folder)
    {
        db = std::make_unique<VelmoraDatabase>(folder);
        auto opened = initializeSampleStore(registry, folder);
        EXPECT_TRUE(opened.isSuccess()) << opened.error().message.toStdString();
        if (opened.isFailure())
            return;
        samples = opened.value();
        auto removed = removeSessionsWithoutTheirSamples(*db, *samples);
        EXPECT_TRUE(removed.isSuccess()) << removed.error().message.toStdString();
        repository = std::make_shared<TrainingSessionRepository>(*db, samples);
    }
    ~Stores()
    {
        repository.reset();
        if (samples)
            samples->close();
    }

    std::set<QString> sessionIds() const
    {
        std::set<QString> ids;
        auto rows = db->select(QStringLiteral("SELECT id FROM training_sessions"));
        EXPECT_TRUE(rows.isSuccess());
        if (rows.isSuccess())
            for (const ValueMap &row : rows.value())
                ids.insert(row.value(u"id").toString());
        return ids;
    }

    // The sample rows of every id the sample store's mapping holds; none when the store cannot
    // be read (while the disk is full, DuckDB retries its checkpoint at each statement).
    std::optional<std::map<QString, int64_t>> samplesById() const
    {
        std::map<QString, int64_t> out;
        auto rows = samples->executeWithConnection([](DuckDBConnection &c) {
            return c.query(QStringLiteral(
                "SELECT m.sqlite_session_id, (SELECT count(*) FROM training_sample_rows t "
                "WHERE t.duckdb_session_id = m.duckdb_session_id) FROM session_mapping m"));
        });
        if (rows.isFailure())
            return std::nullopt;
        for (const ValueList &row : rows.value().rows)
            out[row.at(0).toString()] = row.at(1).toInt();
        return out;
    }

    ServiceRegistry registry;
    std::unique_ptr<VelmoraDatabase> db;
    std::shared_ptr<DuckDBService> samples;
    std::shared_ptr<TrainingSessionRepository> repository;
};

void copyFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    for (const QString &name : QDir(from).entryList(QDir::Files | QDir::Hidden))
        ASSERT_TRUE(QFile::copy(from + u'/' + name, to + u'/' + name)) << name.toStdString();
}

class FullDiskImport : public TempDirTest
{
protected:
    void SetUp() override
    {
        QDir().mkpath(path(QStringLiteral("files")));
        const int64_t start = DateTime::utc(2024, 5, 1, 6, 0).millisecondsSinceEpoch();
        for (int i = 0; i < 12; ++i) {
            const int64_t at = start + int64_t(i) * 86'400'000;
            QFile f(path(QStringLiteral("files/run-%1.fit").arg(i)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(fitActivity(at, kRecords));
            (i < 3 ? m_stored : m_new) << f.fileName();
        }
        // Three sessions stored before, imported again in the batch below.
        Stores base(path(QStringLiteral("base")));
        ASSERT_TRUE(base.repository);
        ManualImportTrainingSession importer(base.repository, 2);
        const ManualImportReport report = importer.importFiles(m_stored);
        ASSERT_EQ(report.count(ManualImportOutcome::imported), 3);
        m_storedIds = base.sessionIds();
    }

    struct Run
    {
        ManualImportReport report;
        int passedWrites = 0;
        int refusedWrites = 0;
    };

    // The batch on a copy of the stores, the disk full after `writesLeft` writes; checked while
    // it is full and again at the next start with room.
    Run importFilling(int writesLeft, const QString &folder)
    {
        Run run;
        copyFolder(path(QStringLiteral("base")), folder);
        {
            Stores stores(folder);
            if (!stores.repository) {
                ADD_FAILURE() << "no stores";
                return run;
            }
            {
                FullDisk full(folder, writesLeft);
                ManualImportTrainingSession importer(stores.repository, 2);
                run.report = importer.importFiles(m_stored + m_new);
                run.passedWrites = FullDisk::passedWrites();
                run.refusedWrites = FullDisk::refusedWrites();
                expectWhole(stores, run.report, "while the disk is full");
            }
        }
        Stores next(folder);
        if (next.repository)
            expectWhole(next, run.report, "at the next start");
        return run;
    }

    void expectWhole(const Stores &stores, const ManualImportReport &report, const char *when)
    {
        SCOPED_TRACE(when);
        std::set<QString> acknowledged;
        for (const ManualImportFileResult &file : report.files) {
            if (file.outcome == ManualImportOutcome::imported)
                acknowledged.insert(file.sessionId);
            else
                EXPECT_FALSE(file.message.isEmpty()) << file.path.toStdString();
        }
        const std::set<QString> stored = stores.sessionIds();
        for (const QString &id : acknowledged)
            EXPECT_TRUE(stored.count(id)) << "imported but not stored: " << id.toStdString();
        for (const QString &id : m_storedIds)
            EXPECT_TRUE(stored.count(id)) << "stored before, lost: " << id.toStdString();
        for (const QString &id : stored)
            EXPECT_TRUE(acknowledged.count(id) || m_storedIds.count(id))
                << "left of a failed file: " << id.toStdString();
        const auto samples = stores.samplesById();
        if (!samples) {
            EXPECT_STRNE(when, "at the next start") << "the sample store does not read";
            return;
        }
        const auto rowsOf
            = [&](const QString &id) { return samples->count(id) ? samples->at(id) : 0; };
        for (const QString &id : acknowledged)
            EXPECT_EQ(rowsOf(id), kRecords) << "imported without its samples: " << id.toStdString();
        for (const QString &id : m_storedIds)
            EXPECT_EQ(rowsOf(id), kRecords)
                << "stored before, its samples lost: " << id.toStdString();
        for (const auto &[id, rows] : *samples)
            EXPECT_TRUE(stored.count(id)) << "samples of no session under \"" << id.toStdString()
                                          << "\" (" << rows << " rows)";
    }

    QStringList m_stored, m_new;
    std::set<QString> m_storedIds;
};

TEST_F(FullDiskImport, a_disk_filling_at_any_write_of_a_batch_import_loses_nothing_acknowledged)
{
    // With room throughout: every file imported, and the number of writes the batch takes.
    const Run whole = importFilling(INT_MAX, path(QStringLiteral("room")));
    ASSERT_EQ(whole.report.count(ManualImportOutcome::imported), 12);
    ASSERT_EQ(whole.refusedWrites, 0);
    const int writes = whole.passedWrites;
    ASSERT_GT(writes, 0);
    // Every write up to a few dozen steps, then spread over the rest.
    const int stride = std::max(1, writes / 48);
    int runs = 0;
    int partly = 0;
    int filled = 0;
    for (int n = 0; n <= writes; n += n < 24 ? 1 : stride, ++runs) {
        SCOPED_TRACE(
            testing::Message() << "the disk full after " << n << " of " << writes << " writes");
        const Run run = importFilling(n, path(QStringLiteral("run-%1").arg(n)));
        const int imported = run.report.count(ManualImportOutcome::imported);
        if (imported > 0 && imported < 12)
            ++partly;
        if (run.refusedWrites > 0)
            ++filled;
        QDir(path(QStringLiteral("run-%1").arg(n))).removeRecursively();
        if (HasFailure())
            break;
    }
    // The threads' writes vary a little from run to run; nearly every run met the full disk.
    EXPECT_GE(filled, runs - 3);
    std::printf("%d runs over %d writes, %d met the full disk, %d with some files imported\n", runs,
        writes, filled, partly);
}

} // namespace
} // namespace velmora::test
