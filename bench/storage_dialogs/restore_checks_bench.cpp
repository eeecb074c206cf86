// The checks a restore runs on a staged set of about 1 GB before it may replace the live stores
// (the aim: under 10 s, with progress reported all the way): both checksums, the relational
// integrity check with its schema and tables, and the full read of the sample store. Counters:
// the set's size, the checks' wall time, how many progress reports came and the longest wait
// between two of them.

#include "core/foundation/types/value.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/backup/database_backup_utils.h"
#include "stores/samples/backup/file_verification_utils.h"
#include "stores/samples/backup/restore_candidate_checks.h"
#include "stores/samples/duckdb/duckdb_service.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace velmora {
namespace {

constexpr int64_t kSampleStoreBytes = 680ll << 20;
constexpr int kRelationalRows = 2'000'000; // about 320 MB with their index
constexpr int kSessions = 2000;
constexpr int kRowsPerBatch = 4'000'000;

template<typename R> void check(const R &r, const char *what)
{
    if (r.isFailure())
        throw std::runtime_error(std::string(what) + ": " + r.error().message.toStdString());
}

struct GigabyteSet
{
    QTemporaryDir dir;
    QString sqlite;
    QString duck;
    QString sqliteSum;
    QString duckSum;

    GigabyteSet()
    {
        // The relational copy: this version's schema and one wide table with an index, made
        // by the backup's own VACUUM INTO.
        {
            VelmoraDatabase db(dir.filePath("relational"));
            check(db.execute(
                      QStringLiteral("CREATE TABLE bench_rows (id INTEGER PRIMARY KEY, day TEXT, "
                                     "v REAL, note TEXT)")),
                "create");
            check(db.execute(QStringLiteral(
                      "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
                      "WHERE x < %1) INSERT INTO bench_rows (day, v, note) SELECT "
                      "date('2015-01-01', '+' || (x % 4000) || ' days'), random() / 1e9, "
                      "hex(randomblob(60)) FROM c")
                                 .arg(kRelationalRows)),
                "rows");
            check(db.execute(QStringLiteral("CREATE INDEX bench_rows_day ON bench_rows (day)")),
                "index");
            auto copy = DatabaseBackupUtils::createOptimizedBackup(db, dir.filePath("set"));
            if (copy.isFailure())
                throw std::runtime_error(copy.error().message.toStdString());
            sqlite = copy.value();
            db.close();
        }
        // The sample store: training samples of random values, which compress little.
        {
            DuckDBService samples(dir.filePath("samples"));
            check(samples.initialize(), "initialize");
            check(samples.executeInTransaction([](DuckDBConnection &c) {
                return c.execute(
                    QStringLiteral("INSERT INTO session_mapping SELECT i, 'session-' || i "
                                   "FROM range(1, %1) t(i)")
                        .arg(kSessions + 1));
            }),
                "mapping");
            duck = samples.getDatabasePath().value();
            for (int64_t offset = 0; QFileInfo(duck).size() < kSampleStoreBytes;
                 offset += kRowsPerBatch) {
                check(samples.executeInTransaction([&](DuckDBConnection &c) {
                    return c.execute(QStringLiteral(
                        "INSERT INTO training_sample_rows (duckdb_session_id, "
                        "timestamp, hr, altitude, distance_e2, "
                        "speed_e2, cadence, power, effort_score_e2) SELECT 1 + (i // 7200) % "
                        "%1, TIMESTAMP '2015-01-01' + to_seconds(CAST(i AS "
                        "BIGINT)), 90 + (random() * 100)::INT, "
                        "random() * 1000, (i % 100000) * 370, (random() * 1200)::INT, (random() * "
                        "120)::INT, (random() * 400)::INT, "
                        "(random() * 1000)::INT FROM range(%2, %3) t(i)")
                                         .arg(kSessions)
                                         .arg(offset)
                                         .arg(offset + kRowsPerBatch));
                }),
                    "samples");
                check(samples.checkpoint(), "checkpoint");
            }
            samples.close();
        }
        sqliteSum = sha256OfFile(sqlite);
        duckSum = sha256OfFile(duck);
    }
};

GigabyteSet &gigabyteSet()
{
    static GigabyteSet *set = new GigabyteSet; // built once; the run's folder removes its files
    return *set;
}

void BM_RestoreChecksOfAGigabyteSet(benchmark::State &state)
{
    GigabyteSet &set = gigabyteSet();
    const int64_t bytes = QFileInfo(set.sqlite).size() + QFileInfo(set.duck).size();
    double checksMs = 0, longestGapMs = 0, last = 0;
    int reports = 0;
    for (auto _ : state) {
        QElapsedTimer wall, sinceReport;
        reports = 0;
        longestGapMs = 0;
        last = 0;
        wall.start();
        sinceReport.start();
        const VoidResult checked = verifyRestoreCandidates(
            {set.sqlite, set.sqliteSum, set.duck, set.duckSum}, [&](double share) {
                longestGapMs = std::max(longestGapMs, double(sinceReport.nsecsElapsed()) / 1e6);
                sinceReport.restart();
                last = share;
                ++reports;
            });
        checksMs = double(wall.nsecsElapsed()) / 1e6;
        if (checked.isFailure()) {
            state.SkipWithError("the set failed its checks");
            return;
        }
    }
    state.counters["set_mb"] = double(bytes) / 1048576.0;
    state.counters["checks_ms"] = checksMs;
    state.counters["progress_reports"] = reports;
    state.counters["longest_progress_gap_ms"] = longestGapMs;
    state.counters["final_progress"] = last;
}
BENCHMARK(BM_RestoreChecksOfAGigabyteSet)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
} // namespace velmora
