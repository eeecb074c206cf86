/*
 * Times a search for the stored sessions most like one target session, and separately the reading
 * of thinned route positions that such a search needs. Both benchmarks take their data from
 * store(), which fills a temporary database and a sample store on the first call and returns the
 * same object afterwards. The setup therefore happens once and outside the timed loops. A failed
 * read marks the benchmark as skipped and leaves its loop.
 */
#include "core/foundation/registry/service_registry.h"
#include "features/training_queries/queries/get_similar_sessions_based_on_route.h"
#include "features/training_queries/queries/session_route_positions.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/sample_store_services.h"
#include "stores/training/data/training_session_repository.h"

#include "../support/similar_sessions_shape.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace velmora {
namespace {

struct Store
{
    QTemporaryDir dir;
    ServiceRegistry registry;
    std::unique_ptr<VelmoraDatabase> db;
    std::shared_ptr<DuckDBService> samples;
};

// 2,000 stored sessions (about 6 M samples), built once.
Store &store()
{
    // The object is held through a plain pointer, so its destructor does not run at exit. If the
    // lambda throws, the static stays unset and the next call would build again.
    static Store *s = [] {
        auto *st = new Store;
        st->db = std::make_unique<VelmoraDatabase>(st->dir.filePath("db"));
        st->samples = initializeSampleStore(st->registry, st->dir.filePath("samples")).value();
        st->samples->setCheckpointAfterWrites(false);
        TrainingSessionRepository repo(*st->db, st->samples);
        // One generator with a fixed seed is passed through all 2,000 calls, so the order of the
        // loop is part of what makes the data repeatable.
        std::mt19937 rng(7);
        for (int i = 0; i < 2000; ++i)
            if (auto r = repo.save(makeSimilarSessionsShape(i, rng)); r.isFailure())
                throw std::runtime_error(r.error().message.toStdString());
        return st;
    }();
    return *s;
}

void BM_SimilarSessionsAmong2000Stored(benchmark::State &state)
{
    Store &s = store();
    size_t found = 0;
    for (auto _ : state) {
        auto r = getSimilarSessions(*s.db, s.samples.get(), QStringLiteral("s0"));
        if (r.isFailure()) {
            state.SkipWithError(r.error().message.toStdString().c_str());
            break;
        }
        found = r.value().scores.size();
        benchmark::DoNotOptimize(r.value().sessions.data());
    }
    state.counters["scored"] = double(found);
}
BENCHMARK(BM_SimilarSessionsAmong2000Stored)->Unit(benchmark::kMillisecond);

// The route part alone: the thinned tracks of the 667 sessions on the target's loop.
void BM_ThinnedRoutesOfLoopSessions(benchmark::State &state)
{
    Store &s = store();
    QStringList ids;
    // Steps of three from 0 to 1998 give the 667 ids s0, s3, s6 and so on.
    for (int i = 0; i < 2000; i += 3)
        ids << QStringLiteral("s%1").arg(i);
    for (auto _ : state) {
        auto r = readSampledRoutePositions(*s.samples, ids, 20);
        if (r.isFailure()) {
            state.SkipWithError(r.error().message.toStdString().c_str());
            break;
        }
        benchmark::DoNotOptimize(r.value().size());
    }
}
BENCHMARK(BM_ThinnedRoutesOfLoopSessions)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace velmora
