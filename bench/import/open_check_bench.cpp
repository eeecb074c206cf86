// The open-time check after a kill of an import of 10,000 sessions: every one of them is
// listed as pending, 200 never got their samples and are removed. The goal is under 200 ms.
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_connection.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/training/data/training_session_repository.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace velmora {
namespace {

constexpr int kSessions = 10'000;
// The sessions without samples are ids 0 to 199. The other 9,800 get a mapping row, so the check
// has to remove exactly these 200.
constexpr int kWithoutSamples = 200;

// The SQL below builds the same text as 'session-' || range; if the two formats differ, no mapping
// row matches its session.
QString sessionId(int i)
{
    return QStringLiteral("session-%1").arg(i);
}

// Inserts the half-open range [from, to) in one transaction. The first failing insert hands its
// error to the transaction, and a failed transaction ends the process.
void insertSessions(VelmoraDatabase &db, int from, int to)
{
    auto done = db.transaction([&](DatabaseExecutor &tx) -> VoidResult {
        for (int i = from; i < to; ++i)
            if (auto r
                = tx.execute(QStringLiteral(
                                 "INSERT INTO training_sessions (id, type, integration) VALUES (?, "
                                 "'cycling', 'velmora')"),
                    {Value(sessionId(i))});
                r.isFailure())
                return r.error();
        return {};
    });
    if (done.isFailure())
        std::abort();
}

void BM_OpenCheckAfterAKilledImport(benchmark::State &state)
{
    QTemporaryDir dir;
    VelmoraDatabase db(QDir(dir.path()).filePath(QStringLiteral("db")));
    DuckDBService samples(QDir(dir.path()).filePath(QStringLiteral("samples")));
    if (samples.initialize().isFailure())
        std::abort();
    insertSessions(db, 0, kSessions);
    // The sample-store ids of the sessions whose samples landed.
    if (samples
            .executeInTransaction([](DuckDBConnection &c) {
                // DuckDB's range leaves out its end, so range(200, 10000) gives 200 to 9,999. The
                // number is the first column and, behind 'session-', the second.
                return c.execute(
                    QStringLiteral("INSERT INTO session_mapping SELECT range, 'session-' || range "
                                   "FROM range(%1, %2)")
                        .arg(kWithoutSamples)
                        .arg(kSessions));
            })
            .isFailure())
        std::abort();
    QByteArray pending;
    for (int i = 0; i < kSessions; ++i)
        pending += sessionId(i).toUtf8() + '\n';
    const QString pendingPath
        = samples.getDatabasePath().value() + QStringLiteral(".pending-sessions");

    for (auto _ : state) {
        state.PauseTiming();
        QFile file(pendingPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(pending) < 0)
            std::abort();
        // QFile buffers what is written; closing it puts the whole list on disk before the check
        // is timed.
        file.close();
        // Session 0 stands for all 200: once a check has removed it, ids 0 to 199 are put back. In
        // the first iteration it is still there and nothing is inserted.
        if (db.select(QStringLiteral("SELECT 1 FROM training_sessions WHERE id = ?"),
                  {Value(sessionId(0))})
                .value()
                .isEmpty())
            insertSessions(db, 0, kWithoutSamples);
        state.ResumeTiming();
        auto removed = removeSessionsWithoutTheirSamples(db, samples);
        if (removed.isFailure() || removed.value() != kWithoutSamples)
            std::abort();
    }
    // Counts all 10,000 listed sessions per iteration, not the 200 removed.
    state.SetItemsProcessed(state.iterations() * kSessions);
}
BENCHMARK(BM_OpenCheckAfterAKilledImport)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace velmora
