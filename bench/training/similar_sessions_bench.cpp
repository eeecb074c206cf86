#include "data/database/velmora_database.h"
#include "data/duckdb/duckdb_service.h"
#include "data/duckdb/sample_store_services.h"
#include "core/registry/service_registry.h"
#include "features/training/data/queries/get_similar_sessions_based_on_route.h"
#include "features/training/data/queries/session_route_positions.h"
#include "features/training/data/training_session_repository.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace velmora {
namespace {

DateTime utcAt(int64_t s) { return DateTime::fromSecondsSinceEpoch(s, true); }

// One session at 1 Hz with a GPS track; about a third repeat the target's loop with small
// differences, the rest are other sports, lengths and places.
TrainingSession makeSession(int i, std::mt19937 &rng)
{
    std::uniform_real_distribution<double> jitter(-1.0, 1.0);
    const bool loop = i % 3 == 0;
    const QString type = loop || i % 3 == 1 ? QStringLiteral("running") : QStringLiteral("cycling");
    const int64_t durationSec = loop ? int64_t(3600 + 500 * jitter(rng)) : int64_t(1800 + (i % 7) * 900);
    const double distanceM = loop ? 10000 + 900 * jitter(rng) : 5000 + (i % 11) * 3000;
    const int64_t start = 1577865600 + int64_t(i) * 86400 / 2;
    TrainingSession s(QStringLiteral("s%1").arg(i), type, QStringLiteral("garmin"),
        DateTime::fromLocalDate(QDate(2020, 1, 1)), utcAt(start), utcAt(start + durationSec),
        Duration::seconds(durationSec));
    s.totalDistance = distanceM;
    s.hrAverage = 140 + i % 20;
    TrainingSubSession segment(QStringLiteral("seg"), s.startTime, s.endTime, s.duration);
    segment.sessionId = s.id;
    segment.type = type;
    const double baseLat = loop ? 60.17 : 60.0 + (i % 50) * 0.05;
    const double baseLon = loop ? 24.94 : 24.0 + (i % 40) * 0.05;
    for (int lapIndex = 0; lapIndex * 1000 < durationSec; ++lapIndex) {
        const int64_t lapStart = start + lapIndex * 1000;
        const int64_t lapEnd = std::min(start + durationSec - 1, lapStart + 999);
        Lap lap(QStringLiteral("lap%1").arg(lapIndex), utcAt(lapStart), utcAt(lapEnd),
            Duration::seconds(lapEnd - lapStart + 1));
        lap.sessionId = s.id;
        lap.subSessionId = segment.id;
        for (int64_t t = lapStart; t <= lapEnd; ++t) {
            const double phase = double(t - start) / double(durationSec) * 6.283185307179586;
            lap.positionSamples[utcAt(t)] =
                GeoPosition{baseLat + 0.02 * std::sin(phase), baseLon + 0.04 * std::cos(phase)};
            lap.hrSamples[utcAt(t)] = s.hrAverage;
        }
        segment.laps.push_back(std::move(lap));
    }
    s.sessions = {segment};
    return s;
}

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
    static Store *s = [] {
        auto *st = new Store;
        st->db = std::make_unique<VelmoraDatabase>(st->dir.filePath("db"));
        st->samples = initializeSampleStore(st->registry, st->dir.filePath("samples")).value();
        st->samples->setCheckpointAfterWrites(false);
        TrainingSessionRepository repo(*st->db, st->samples);
        std::mt19937 rng(7);
        for (int i = 0; i < 2000; ++i)
            if (auto r = repo.save(makeSession(i, rng)); r.isFailure())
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
