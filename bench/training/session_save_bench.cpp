// Saving a training session into both stores at a real user's size: a 6-hour ride at 1 Hz
// (21,600 records) in 12 laps, rows in the relational store and samples in the sample store.
#include "../support/training_table_shape.h"
#include "features/analytics/load/analytics_save_hooks.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/training/data/training_session_repository.h"

#include <QDir>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <benchmark/benchmark.h>

using namespace velmora;

namespace {

// Page faults of the whole process (every thread), minor and major.
long processFaults()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

TrainingSession sixHourRide()
{
    constexpr int kSeconds = 6 * 3600, kLaps = 12, kLapSec = kSeconds / kLaps;
    const DateTime start = DateTime::utc(2024, 5, 1, 6);
    TrainingSession s("ride", "cycling", "fit", DateTime::local(2024, 5, 1), start,
        start.add(Duration::seconds(kSeconds - 1)), Duration::seconds(kSeconds));
    TrainingSubSession segment("ride", s.startTime, s.endTime, s.duration);
    segment.sessionId = s.id;
    for (int l = 0; l < kLaps; ++l) {
        const DateTime lapStart = start.add(Duration::seconds(l * kLapSec));
        Lap lap(QStringLiteral("lap%1").arg(l), lapStart,
            lapStart.add(Duration::seconds(kLapSec - 1)), Duration::seconds(kLapSec));
        lap.sessionId = s.id;
        lap.subSessionId = segment.id;
        for (int i = 0; i < kLapSec; ++i) {
            const int sec = l * kLapSec + i;
            const DateTime t = lapStart.add(Duration::seconds(i));
            lap.hrSamples.emplace_hint(lap.hrSamples.end(), t, 120 + sec % 40);
            lap.altitudeSamples.emplace_hint(lap.altitudeSamples.end(), t, 100.0 + sec % 300 * 0.1);
            lap.positionSamples.emplace_hint(
                lap.positionSamples.end(), t, GeoPosition {60 + sec * 1e-5, 24 + sec * 1e-5});
            lap.distanceSamples.emplace_hint(lap.distanceSamples.end(), t, sec * 8.0);
            lap.speedSamples.emplace_hint(lap.speedSamples.end(), t, 28.8);
            lap.cadenceSamples.emplace_hint(lap.cadenceSamples.end(), t, 90.0);
            lap.powerSamples.emplace_hint(lap.powerSamples.end(), t, 200.0 + sec % 50);
        }
        segment.laps.push_back(std::move(lap));
    }
    s.sessions = {std::move(segment)};
    return s;
}

// Arguments: 0 first save of a new session, 1 re-save of a stored one in place; the training
// sample table as before version 6 (5, keyed) or as the store creates it now (6: no key, the
// series this ride leaves empty in a side table it writes nothing to); the session lent (0, the
// repository copies it) or handed over (1, as the file import does), its copy made outside the
// clock; with no save hooks (0) or the application's analytics (1: load, efficiency, best efforts,
// capacity).
void BM_SaveSixHourRideBothStores(benchmark::State &state)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("db"));
    QDir().mkpath(dir.filePath("samples"));
    VelmoraDatabase database(dir.filePath("db"));
    auto samples = std::make_shared<DuckDBService>(dir.filePath("samples"));
    if (samples->initialize().isFailure()) {
        state.SkipWithError("sample store did not open");
        return;
    }
    if (bench::useTrainingTableShape(*samples, int(state.range(1))).isFailure()) {
        state.SkipWithError("table shape not set");
        return;
    }
    std::shared_ptr<TrainingSessionSaveHooks> hooks;
    if (state.range(3) == 1)
        hooks
            = std::make_shared<AnalyticsSaveHooks>([] { return std::optional<AthleteSettings>(); });
    TrainingSessionRepository repository(database, samples, hooks);
    TrainingSession ride = sixHourRide();
    const bool resave = state.range(0) == 1;
    int n = 0;
    if (resave && repository.save(ride).isFailure()) {
        state.SkipWithError("first save failed");
        return;
    }
    const bool handOver = state.range(2) == 1;
    const TrainingSessionRepository::SaveOptions options {
        .requireDuckDbSamples = true, .shouldOverride = true};
    const long faultsBefore = processFaults();
    for (auto _ : state) {
        if (!resave)
            ride.id = QStringLiteral("ride%1").arg(n++);
        VoidResult saved;
        if (handOver) {
            state.PauseTiming();
            TrainingSession copy = ride;
            state.ResumeTiming();
            saved = repository.save(std::move(copy), options);
        } else {
            saved = repository.save(ride, options);
        }
        if (saved.isFailure()) {
            state.SkipWithError("save failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * 21600);
    // A save's page faults, every thread's; with handover:1 the paused copy's too.
    state.counters["faults"] = benchmark::Counter(
        double(processFaults() - faultsBefore), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SaveSixHourRideBothStores)
    ->ArgsProduct({{0, 1}, {5, 6}, {0, 1}, {0, 1}})
    ->ArgNames({"resave", "table", "handover", "analytics"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);

} // namespace
