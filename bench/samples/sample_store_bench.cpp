// Sample-store paths at a real user's size: a 6-hour ride at 1 Hz, a year of minute heart
// rate, the training-load query over ten years of sessions.
#include "core/registry/service_registry.h"
#include "data/duckdb/duckdb_service.h"
#include "data/duckdb/hr/hr_samples_repository.h"
#include "data/duckdb/training/training_load_repository.h"
#include "data/duckdb/training/training_samples_repository.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace velmora;

namespace {

LapSampleMaps ride(int seconds, const DateTime &start)
{
    LapSampleMaps lap;
    for (int s = 0; s < seconds; ++s) {
        const DateTime t = start.add(Duration::seconds(s));
        lap.hrSamples.emplace_hint(lap.hrSamples.end(), t, 120 + s % 40);
        lap.altitudeSamples.emplace_hint(lap.altitudeSamples.end(), t, 100.0 + s % 300 * 0.1);
        lap.positionSamples.emplace_hint(lap.positionSamples.end(), t, GeoPosition{60 + s * 1e-5, 24 + s * 1e-5});
        lap.distanceSamples.emplace_hint(lap.distanceSamples.end(), t, s * 8.0);
        lap.speedSamples.emplace_hint(lap.speedSamples.end(), t, 8.0);
        lap.cadenceSamples.emplace_hint(lap.cadenceSamples.end(), t, 90.0);
        lap.powerSamples.emplace_hint(lap.powerSamples.end(), t, 200.0 + s % 50);
        lap.effortScoreSamples.emplace_hint(lap.effortScoreSamples.end(), t, 40.0 + s % 30);
    }
    return lap;
}

void BM_WriteSixHourSession(benchmark::State &state)
{
    QTemporaryDir dir;
    DuckDBService service(dir.path());
    service.initialize().isSuccess();
    // Argument 1: with the checkpoint that follows every committed write (the default).
    service.setCheckpointAfterWrites(state.range(0) == 1);
    const TrainingSessionSamples session{"ride", {TrainingSubSessionSamples{{ride(21600, DateTime::utc(2024, 5, 1, 6))}}}};
    for (auto _ : state)
        benchmark::DoNotOptimize(saveTrainingSessionSamplesToDuckDB(service, session).isSuccess());
    state.SetItemsProcessed(state.iterations() * 21600);
}
BENCHMARK(BM_WriteSixHourSession)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_ReadSixHourSession(benchmark::State &state)
{
    QTemporaryDir dir;
    DuckDBService service(dir.path());
    service.initialize().isSuccess();
    saveTrainingSessionSamplesToDuckDB(
        service, TrainingSessionSamples{"ride", {TrainingSubSessionSamples{{ride(21600, DateTime::utc(2024, 5, 1, 6))}}}})
        .isSuccess();
    const std::set<SampleColumn> columns = {SampleColumn::hr, SampleColumn::altitude, SampleColumn::position,
                                            SampleColumn::distance, SampleColumn::speed, SampleColumn::cadence,
                                            SampleColumn::power};
    for (auto _ : state)
        benchmark::DoNotOptimize(getSessionSamplesFromDuckDB(service, {"ride"}, columns).isSuccess());
    state.SetItemsProcessed(state.iterations() * 21600);
}
BENCHMARK(BM_ReadSixHourSession)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_UpsertYearOfMinuteHeartRate(benchmark::State &state)
{
    QTemporaryDir dir;
    auto service = std::make_shared<DuckDBService>(dir.path());
    service->initialize().isSuccess();
    ServiceRegistry registry;
    registry.put<DuckDBService>(service);
    HrSamplesRepository repo(registry);
    ContinuousHrData year{{}, DateTime::utc(2024, 1, 1), "polar"};
    for (int m = 0; m < 525600; ++m)
        year.data.emplace_hint(year.data.end(), DateTime::utc(2024, 1, 1).add(Duration::minutes(m)), 50 + m % 100);
    for (auto _ : state)
        benchmark::DoNotOptimize(repo.saveHrSamples({year}).isSuccess());
    state.SetItemsProcessed(state.iterations() * 525600);
}
BENCHMARK(BM_UpsertYearOfMinuteHeartRate)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TrainingLoadTenYears(benchmark::State &state)
{
    QTemporaryDir dir;
    DuckDBService service(dir.path());
    service.initialize().isSuccess();
    service.setCheckpointAfterWrites(false);
    // 4,500 sessions of 20 minutes at 1 Hz with effort scores: 5.4 M samples.
    const DateTime first = DateTime::utc(2015, 1, 1, 7);
    for (int i = 0; i < 4500; ++i) {
        const DateTime start = first.add(Duration::hours(19 * i + 5));
        LapSampleMaps lap;
        for (int s = 0; s < 1200; ++s)
            lap.effortScoreSamples.emplace_hint(lap.effortScoreSamples.end(), start.add(Duration::seconds(s)),
                                                double((i * 7 + s) % 150));
        saveTrainingSessionSamplesToDuckDB(
            service, TrainingSessionSamples{QString::number(i), {TrainingSubSessionSamples{{lap}}}})
            .isSuccess();
    }
    service.checkpoint().isSuccess();
    TrainingLoadRepository repo(service);
    const DateTime end = first.add(Duration::hours(19 * 4500 + 24));
    for (auto _ : state)
        benchmark::DoNotOptimize(repo.getTrainingLoadData(first, end).isSuccess());
}
BENCHMARK(BM_TrainingLoadTenYears)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
