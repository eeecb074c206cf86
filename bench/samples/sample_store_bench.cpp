// Sample-store paths at a real user's size: a 6-hour ride at 1 Hz, a year of minute heart
// rate, the training-load query over ten years of sessions, and a store of 25 M training
// samples (size on disk, one session's read, a backup). Training-table arguments: 5 the table
// as before version 6 (primary key and time index), 6 or more as the store creates it now
// (the big stores below also take 6 for positions as DOUBLE, as version 6 stored them).
#include "../support/training_table_shape.h"
#include "core/foundation/config.h"
#include "core/foundation/registry/service_registry.h"
#include "stores/samples/backup/file_verification_utils.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/hr/hr_samples_repository.h"
#include "stores/samples/duckdb/training/training_load_repository.h"
#include "stores/samples/duckdb/training/training_samples_repository.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <thread>

using namespace velmora;

namespace {

LapSampleMaps ride(int seconds, const DateTime &start)
{
    LapSampleMaps lap;
    for (int s = 0; s < seconds; ++s) {
        const DateTime t = start.add(Duration::seconds(s));
        lap.hrSamples.emplace_hint(lap.hrSamples.end(), t, 120 + s % 40);
        lap.altitudeSamples.emplace_hint(lap.altitudeSamples.end(), t, 100.0 + s % 300 * 0.1);
        lap.positionSamples.emplace_hint(
            lap.positionSamples.end(), t, GeoPosition {60 + s * 1e-5, 24 + s * 1e-5});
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
    bench::useTrainingTableShape(service, int(state.range(1))).isSuccess();
    // First argument 1: with the checkpoint that follows every committed write (the default).
    service.setCheckpointAfterWrites(state.range(0) == 1);
    const TrainingSessionSamples session {
        "ride", {TrainingSubSessionSamples {{ride(21600, DateTime::utc(2024, 5, 1, 6))}}}};
    for (auto _ : state)
        benchmark::DoNotOptimize(saveTrainingSessionSamplesToDuckDB(service, session).isSuccess());
    state.SetItemsProcessed(state.iterations() * 21600);
}
BENCHMARK(BM_WriteSixHourSession)
    ->ArgsProduct({{0, 1}, {5, 6}})
    ->ArgNames({"checkpoint", "table"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);

// Sixty 6-hour rides (1.3 M samples) saved one per transaction, as a sync or an import of
// one file saves them, then the store merged. Argument 0: one opening with a checkpoint after
// every save (as a backup or a long log folds them in); 1: the store closed and opened
// between saves (one ride per run of the program). Reports the file's bytes per sample before
// and after the merge; the time is the merge's.
void BM_MergeOneAtATimeSaves(benchmark::State &state)
{
    constexpr int kRides = 60;
    const bool reopen = state.range(0) == 1;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        DuckDBService service(dir.path());
        service.initialize().isSuccess();
        service.setCheckpointAfterWrites(!reopen);
        for (int i = 0; i < kRides; ++i) {
            const TrainingSessionSamples session {QStringLiteral("ride%1").arg(i),
                {TrainingSubSessionSamples {
                    {ride(21600, DateTime::utc(2024, 1, 1, 6).add(Duration::days(i)))}}}};
            saveTrainingSessionSamplesToDuckDB(service, session).isSuccess();
            if (reopen) {
                service.close();
                service.initialize().isSuccess();
            }
        }
        service.checkpoint().isSuccess();
        const double samples = double(kRides) * 21600;
        const QString file = service.getDatabasePath().value();
        state.counters["bytes_per_sample_before"] = double(QFileInfo(file).size()) / samples;
        state.ResumeTiming();
        Result<bool> merged = service.mergeRowGroups();
        state.PauseTiming();
        if (merged.isFailure() || !merged.value())
            state.SkipWithError("not merged");
        state.counters["bytes_per_sample_after"] = double(QFileInfo(file).size()) / samples;
        // Operations wait only for the swap.
        state.counters["copy_ms"] = double(service.lastMerge().copyMs);
        state.counters["swap_ms"] = double(service.lastMerge().swapMs);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MergeOneAtATimeSaves)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("reopen")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A 6-hour ride saved while a merge of sixty rides saved one per opening writes its copy:
// the save interrupts the copy rather than wait for it. The time is the save's.
void BM_SaveDuringMerge(benchmark::State &state)
{
    QTemporaryDir dir;
    DuckDBService service(dir.path());
    service.initialize().isSuccess();
    for (int i = 0; i < 60; ++i) {
        saveTrainingSessionSamplesToDuckDB(service,
            TrainingSessionSamples {QStringLiteral("ride%1").arg(i),
                {TrainingSubSessionSamples {
                    {ride(21600, DateTime::utc(2024, 1, 1, 6).add(Duration::days(i)))}}}})
            .isSuccess();
        service.close();
        service.initialize().isSuccess();
    }
    const TrainingSessionSamples late {
        "late", {TrainingSubSessionSamples {{ride(21600, DateTime::utc(2024, 6, 1, 6))}}}};
    int gaveWay = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::thread merge([&] {
            Result<bool> merged = service.mergeRowGroups();
            gaveWay += merged.isSuccess() && !merged.value();
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(int(state.range(0))));
        state.ResumeTiming();
        saveTrainingSessionSamplesToDuckDB(service, late).isSuccess();
        state.PauseTiming();
        merge.join();
        state.ResumeTiming();
    }
    state.counters["merges_given_way"] = double(gaveWay) / double(state.iterations());
}
BENCHMARK(BM_SaveDuringMerge)
    ->Arg(100)
    ->ArgName("into_merge_ms")
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ReadSixHourSession(benchmark::State &state)
{
    QTemporaryDir dir;
    DuckDBService service(dir.path());
    service.initialize().isSuccess();
    bench::useTrainingTableShape(service, int(state.range(0))).isSuccess();
    saveTrainingSessionSamplesToDuckDB(service,
        TrainingSessionSamples {
            "ride", {TrainingSubSessionSamples {{ride(21600, DateTime::utc(2024, 5, 1, 6))}}}})
        .isSuccess();
    const std::set<SampleColumn> columns
        = {SampleColumn::hr, SampleColumn::altitude, SampleColumn::position, SampleColumn::distance,
            SampleColumn::speed, SampleColumn::cadence, SampleColumn::power};
    for (auto _ : state)
        benchmark::DoNotOptimize(
            getSessionSamplesFromDuckDB(service, {"ride"}, columns).isSuccess());
    state.SetItemsProcessed(state.iterations() * 21600);
}
BENCHMARK(BM_ReadSixHourSession)
    ->Arg(5)
    ->Arg(6)
    ->ArgName("table")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);

void BM_UpsertYearOfMinuteHeartRate(benchmark::State &state)
{
    QTemporaryDir dir;
    auto service = std::make_shared<DuckDBService>(dir.path());
    service->initialize().isSuccess();
    ServiceRegistry registry;
    registry.put<DuckDBService>(service);
    HrSamplesRepository repo(registry);
    ContinuousHrData year {{}, DateTime::utc(2024, 1, 1), "polar"};
    for (int m = 0; m < 525600; ++m)
        year.data.emplace_hint(
            year.data.end(), DateTime::utc(2024, 1, 1).add(Duration::minutes(m)), 50 + m % 100);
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
            lap.effortScoreSamples.emplace_hint(lap.effortScoreSamples.end(),
                start.add(Duration::seconds(s)), double((i * 7 + s) % 150));
        saveTrainingSessionSamplesToDuckDB(service,
            TrainingSessionSamples {QString::number(i), {TrainingSubSessionSamples {{lap}}}})
            .isSuccess();
    }
    service.checkpoint().isSuccess();
    TrainingLoadRepository repo(service);
    const DateTime end = first.add(Duration::hours(19 * 4500 + 24));
    for (auto _ : state)
        benchmark::DoNotOptimize(repo.getTrainingLoadData(first, end).isSuccess());
}
BENCHMARK(BM_TrainingLoadTenYears)->Unit(benchmark::kMillisecond)->Iterations(5);

// A store of `sessions` sessions of 3.5 hours at 1 Hz (12,600 samples each, eight columns
// with sensor-like noise), appended one session a transaction in time order as the writer
// does, checkpointed. Shapes: 5 keyed (as before version 6), 6 positions as DOUBLE (version
// 6), 7 as the store creates it now (positions as nanodegrees).
struct BigStore
{
    QTemporaryDir dir;
    std::unique_ptr<DuckDBService> service;
    int64_t samples = 0;
    double fillSeconds = 0;
    double bytesPerSample = 0;
};

constexpr int kSessionSamples = 12600;

BigStore &bigStore(int shape, int sessions)
{
    static std::map<std::pair<int, int>, std::unique_ptr<BigStore>> stores;
    auto &slot = stores[{shape, sessions}];
    if (slot)
        return *slot;
    // One big store at a time keeps the disk use of a run bounded.
    stores.clear();
    auto &fresh = stores[{shape, sessions}];
    fresh = std::make_unique<BigStore>();
    BigStore &b = *fresh;
    b.service = std::make_unique<DuckDBService>(b.dir.path());
    const bool doubles = shape == 6;
    if (b.service->initialize().isFailure()
        || (doubles ? bench::useDoublePositionTrainingTable(*b.service)
                    : bench::useTrainingTableShape(*b.service, shape))
               .isFailure())
        std::fprintf(stderr, "sample store did not open\n");
    b.service->setCheckpointAfterWrites(false);
    const QString lat = QStringLiteral("60 + k * 1e-5 + (hash(s, k, 2) % 100) * 1e-7");
    const QString lon = QStringLiteral("24 + k * 1e-5 + (hash(s, k, 3) % 100) * 1e-7");
    const QString positions = doubles ? QStringLiteral("latitude, longitude")
                                      : QStringLiteral("latitude_e9, longitude_e9");
    const QString positionValues = doubles
        ? lat + QStringLiteral(", ") + lon
        : QStringLiteral("round((%1) * 1e9)::BIGINT, round((%2) * 1e9)::BIGINT").arg(lat, lon);
    // Distance and speed in the units of the table's shape: metres, or hundredths of them.
    const QString motion
        = doubles ? QStringLiteral("distance, speed") : QStringLiteral("distance_e2, speed_e2");
    const QString motionValues = doubles
        ? QStringLiteral("k * 8.0 + hash(s, k, 4) % 3, 8 + (hash(s, k, 5) % 100) * 0.01")
        : QStringLiteral("k * 800 + hash(s, k, 4) % 3 * 100, 800 + hash(s, k, 5) % 100");
    QElapsedTimer timer;
    timer.start();
    for (int s = 1; s <= sessions; ++s) {
        auto r = b.service->executeInTransaction([&](DuckDBConnection &c) -> VoidResult {
            if (auto m = c.execute(
                    QStringLiteral("INSERT INTO session_mapping VALUES (%1, 's%1')").arg(s));
                m.isFailure())
                return m;
            return c.execute(QStringLiteral(
                "INSERT INTO %7 (duckdb_session_id, timestamp, hr, altitude, %1, "
                "%5, cadence, power) "
                "SELECT s, TIMESTAMP '2015-01-01 06:00:00' + to_seconds(s * 43200 + k), "
                "(110 + k % 60 + hash(s, k) % 5)::UTINYINT, 100 + (k % 3000) * 0.1 + (hash(s, k, "
                "1) % 10) * 0.1, "
                "%2, "
                "%6, (80 + hash(s, k, "
                "6) % 15)::USMALLINT, "
                "(150 + hash(s, k, 7) % 120)::USMALLINT "
                "FROM (SELECT %3 AS s) a, range(0, %4) b(k) ORDER BY k")
                                 .arg(positions, positionValues)
                                 .arg(s)
                                 .arg(kSessionSamples)
                                 .arg(motion, motionValues)
                                 .arg(doubles ? QStringLiteral("training_samples")
                                              : QString::fromLatin1(kTrainingSampleRowsTable)));
        });
        if (r.isFailure()) {
            std::fprintf(stderr, "fill failed: %s\n", qPrintable(r.error().message));
            break;
        }
    }
    b.service->checkpoint().isSuccess();
    b.fillSeconds = double(timer.elapsed()) / 1000.0;
    b.samples = int64_t(sessions) * kSessionSamples;
    b.bytesPerSample
        = double(QFileInfo(b.service->getDatabasePath().value()).size()) / double(b.samples);
    return b;
}

// Size on disk and the time to fill, per table shape and number of sessions; then one
// session's samples (seven columns) read out of it, and a backup's work on it: checkpoint,
// copy the file, checksum the copy.
void BM_ReadOneSessionOfStore(benchmark::State &state)
{
    BigStore &b = bigStore(int(state.range(0)), int(state.range(1)));
    const std::set<SampleColumn> columns
        = {SampleColumn::hr, SampleColumn::altitude, SampleColumn::position, SampleColumn::distance,
            SampleColumn::speed, SampleColumn::cadence, SampleColumn::power};
    int n = 0;
    size_t read = 0;
    for (auto _ : state) {
        const QString id = QStringLiteral("s%1").arg(1 + (n++ * 37) % int(state.range(1)));
        auto r = getSessionSamplesFromDuckDB(*b.service, {id}, columns);
        read = r.isSuccess() ? r.value().at(id).hrSamples.size() : 0;
    }
    state.counters["samples_read"] = double(read);
}

void BM_BackupOfStore(benchmark::State &state)
{
    BigStore &b = bigStore(int(state.range(0)), int(state.range(1)));
    const QString file = b.service->getDatabasePath().value();
    const QString copy = b.dir.filePath(QStringLiteral("backup.duckdb"));
    for (auto _ : state) {
        QFile::remove(copy);
        auto r = b.service->withWritesPaused([&]() -> VoidResult {
            return QFile::copy(file, copy) ? VoidResult()
                                           : VoidResult(Failure(QStringLiteral("copy failed")));
        });
        benchmark::DoNotOptimize(sha256OfFile(copy));
        if (r.isFailure())
            state.SkipWithError("copy failed");
    }
    QFile::remove(copy);
    state.counters["file_MB"] = double(QFileInfo(file).size()) / 1e6;
}

// The first open after an update: a version-6 store of 25.2 M training samples (positions as
// DOUBLE) upgraded to nanodegree positions, then compacted into a copy put in its place.
void BM_UpgradeToNanodegreePositions(benchmark::State &state)
{
    const int sessions = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const QString file = DuckDBService(dir.path()).getDatabasePath().value();
        const VoidResult made = bench::makeStoreAtVersion(file, 6,
            QStringLiteral(
                "INSERT INTO training_samples (duckdb_session_id, timestamp, hr, altitude, "
                "latitude, longitude, distance, speed, cadence, power) "
                "SELECT s, TIMESTAMP '2015-01-01 06:00:00' + to_seconds(s * 43200 + k), "
                "(110 + k % 60 + hash(s, k) % 5)::UTINYINT, 100 + (k % 3000) * 0.1, "
                "60 + k * 1e-5 + (hash(s, k, 2) % 100) * 1e-7, "
                "24 + k * 1e-5 + (hash(s, k, 3) % 100) * 1e-7, k * 8.0, "
                "8 + (hash(s, k, 5) % 100) * 0.01, (80 + hash(s, k, 6) % 15)::USMALLINT, "
                "(150 + hash(s, k, 7) % 120)::USMALLINT "
                "FROM range(1, %1) a(s), range(0, %2) b(k) ORDER BY s, k")
                .arg(sessions + 1)
                .arg(kSessionSamples));
        if (made.isFailure()) {
            state.SkipWithError(qPrintable(made.error().message));
            return;
        }
        const qint64 before = QFileInfo(file).size();
        DuckDBService service(dir.path());
        state.ResumeTiming();
        if (service.initialize().isFailure())
            state.SkipWithError("upgrade failed");
        state.PauseTiming();
        state.counters["file_MB_before"] = double(before) / 1e6;
        state.counters["file_MB_after"]
            = double(QFileInfo(service.getDatabasePath().value()).size()) / 1e6;
        service.close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UpgradeToNanodegreePositions)
    ->Arg(2000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// The sample store of the ten-year data set (10,000 sessions written by the import's save
// batches, the days' minute heart rate beside them) merged once: its bytes per training
// sample before and after. Runs only on a copy named by VELMORA_BENCH_TENYEAR_DIR, as the
// merge rewrites the file.
void BM_MergeTenYearStore(benchmark::State &state)
{
    const QString folder = qEnvironmentVariable("VELMORA_BENCH_TENYEAR_DIR");
    if (folder.isEmpty()) {
        state.SkipWithError("VELMORA_BENCH_TENYEAR_DIR names no copy of the ten-year data set");
        return;
    }
    DuckDBService service(QDir(folder).filePath(velmoraStorageDirectoryName()));
    if (service.initialize().isFailure()) {
        state.SkipWithError("the ten-year sample store did not open");
        return;
    }
    auto rows = service.executeWithConnection([](DuckDBConnection &c) {
        return c.query(QStringLiteral("SELECT (SELECT count(*) FROM training_samples), "
                                      "(SELECT count(*) FROM hr_samples)"));
    });
    if (rows.isFailure()) {
        state.SkipWithError("the ten-year sample store could not be counted");
        return;
    }
    const double samples = double(rows.value().rows.front()[0].toInt());
    const double minutes = double(rows.value().rows.front()[1].toInt());
    const QString file = service.getDatabasePath().value();
    for (auto _ : state) {
        state.PauseTiming();
        service.checkpoint().isSuccess();
        state.counters["bytes_per_sample_before"] = double(QFileInfo(file).size()) / samples;
        state.ResumeTiming();
        Result<bool> merged = service.mergeRowGroups();
        state.PauseTiming();
        if (merged.isFailure())
            state.SkipWithError(qPrintable(merged.error().message));
        state.counters["merged"] = merged.isSuccess() && merged.value() ? 1 : 0;
        state.counters["bytes_per_sample_after"] = double(QFileInfo(file).size()) / samples;
        state.counters["training_samples"] = samples;
        state.counters["minute_hr_samples"] = minutes;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MergeTenYearStore)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Registered store by store, so each store is filled once for its three measurements.
const int kStoreArgs[][2] = {{5, 200}, {6, 200}, {7, 200}, {6, 2000}, {7, 2000}};
const bool kStoreBenchmarks = [] {
    for (const auto &args : kStoreArgs) {
        benchmark::RegisterBenchmark("BM_StoreSize",
            [](benchmark::State &s) {
                BigStore &b = bigStore(int(s.range(0)), int(s.range(1)));
                for (auto _ : s)
                    s.SetIterationTime(b.fillSeconds);
                s.counters["bytes_per_sample"] = b.bytesPerSample;
                s.counters["samples"] = double(b.samples);
            })
            ->Args({args[0], args[1]})
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kSecond);
        benchmark::RegisterBenchmark("BM_ReadOneSessionOfStore", BM_ReadOneSessionOfStore)
            ->Args({args[0], args[1]})
            ->Unit(benchmark::kMillisecond)
            ->MinTime(1);
        benchmark::RegisterBenchmark("BM_BackupOfStore", BM_BackupOfStore)
            ->Args({args[0], args[1]})
            ->Unit(benchmark::kSecond)
            ->Iterations(1);
    }
    return true;
}();

} // namespace
