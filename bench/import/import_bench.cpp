// Manual import of a history: 1,000 FIT rides of 1 to 6 hours at 1 Hz, parsed on the import's
// worker pool and stored end to end in both stores, with the analytics that every save runs.
// Reports files per second (overall and per worker) and the peak resident memory of the run. The
// goal is 35 files per second per core.
//
// VELMORA_BENCH_IMPORT_FILES overrides the number of files for a quick run.

#include "../support/training_table_shape.h"
#include "core/foundation/registry/service_registry.h"
#include "features/analytics/load/analytics_save_hooks.h"
#include "features/import/usecases/manual_import_training_session.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_connection.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/sample_store_services.h"
#include "stores/training/data/training_session_repository.h"
#include "support/fit_ride.h"
#include "support/peak_memory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtConcurrent/QtConcurrentMap>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdlib>
#include <fstream>
#include <numeric>
#include <string>

namespace velmora {
namespace {

using bench::peakMemoryMb;
using bench::resetPeakMemory;

constexpr int64_t kFirstStartMs = 1420099200000; // 2015-01-01 08:00 UTC
constexpr int kLapSec = 600;

int fileCount()
{
    const char *env = std::getenv("VELMORA_BENCH_IMPORT_FILES");
    return env && std::atoi(env) > 0 ? std::atoi(env) : 1000;
}

// One ride a day; file i lasts 1 + i % 6 hours, with a lap every ten minutes.
QByteArray buildRide(int index)
{
    return buildFitRide({.startMs = kFirstStartMs + int64_t(index) * 86'400'000,
        .seconds = (1 + index % 6) * 3600,
        .phase = index,
        .temperatureAndBalance = false,
        .lapSeconds = kLapSec,
        .sessionTotals = true});
}

// The files are written once, in parallel, and shared by every run.
const QStringList &rideFiles()
{
    static QTemporaryDir dir;
    static const QStringList paths = [] {
        std::vector<int> indexes(static_cast<size_t>(fileCount()));
        std::iota(indexes.begin(), indexes.end(), 0);
        QStringList out;
        for (int i : indexes)
            out << dir.filePath(QStringLiteral("ride-%1.fit").arg(i, 4, 10, QLatin1Char('0')));
        QtConcurrent::blockingMap(indexes, [&out](int i) {
            QFile f(out[i]);
            if (!f.open(QIODevice::WriteOnly) || f.write(buildRide(i)) < 0)
                std::abort();
        });
        return out;
    }();
    return paths;
}

// Arguments: workers; the training sample table as before version 6 (5) or as now (6). The
// store keeps its defaults; each worker commits its sessions' samples in batches of whole row
// groups, which the store writes straight into its file.
void BM_ImportFitHistory(benchmark::State &state)
{
    const QStringList &paths = rideFiles();
    const int workers = int(state.range(0));
    const int shape = int(state.range(1));
    int64_t imported = 0;
    double peakMb = 0;
    double freeShare = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir storeDir;
        ServiceRegistry registry;
        auto db = std::make_unique<VelmoraDatabase>(storeDir.filePath(QStringLiteral("db")));
        auto samples
            = initializeSampleStore(registry, storeDir.filePath(QStringLiteral("samples")));
        if (samples.isFailure()) {
            state.SkipWithError(qPrintable(samples.error().message));
            return;
        }
        if (bench::useTrainingTableShape(*samples.value(), shape).isFailure()) {
            state.SkipWithError("table shape not set");
            return;
        }
        // The application's save: load, efficiency, best efforts and capacity with every session.
        auto hooks
            = std::make_shared<AnalyticsSaveHooks>([] { return std::optional<AthleteSettings>(); });
        auto repo = std::make_shared<TrainingSessionRepository>(*db, samples.value(), hooks);
        ManualImportTrainingSession importer(repo, workers);
        resetPeakMemory();
        state.ResumeTiming();

        ManualImportReport report = importer.importFiles(paths);

        state.PauseTiming();
        peakMb = std::max(peakMb, peakMemoryMb());
        imported += report.count(ManualImportOutcome::imported);
        if (!report.failures().empty()) {
            state.SkipWithError(qPrintable(report.failures().front().message));
            return;
        }
        // Blocks the import's checkpoints left free: rewritten row groups that the file keeps.
        auto size = samples.value()->executeWithConnection([](DuckDBConnection &c) {
            return c.query(
                QStringLiteral("SELECT free_blocks, total_blocks FROM pragma_database_size()"));
        });
        if (size.isSuccess() && !size.value().rows.empty()
            && size.value().rows.front()[1].toInt() > 0)
            freeShare = double(size.value().rows.front()[0].toInt())
                / double(size.value().rows.front()[1].toInt());
        samples.value()->close();
        state.ResumeTiming();
    }
    state.counters["files_per_s"]
        = benchmark::Counter(double(imported), benchmark::Counter::kIsRate);
    state.counters["files_per_s_per_worker"]
        = benchmark::Counter(double(imported) / workers, benchmark::Counter::kIsRate);
    state.counters["peak_rss_MB"] = peakMb;
    state.counters["files"] = double(paths.size());
    state.counters["free_block_share"] = freeShare;
    // Files last 1 to 6 hours in turn; samples per second compare with other mixes of lengths.
    double samples = 0;
    for (int i = 0; i < int(paths.size()); ++i)
        samples += (1 + i % 6) * 3600.0;
    state.counters["samples_per_s"] = benchmark::Counter(
        samples * double(imported) / double(paths.size()), benchmark::Counter::kIsRate);
}

void importArgs(benchmark::internal::Benchmark *b)
{
    const int cores = std::max(1, QThread::idealThreadCount());
    b->ArgNames({"workers", "table"});
    for (int workers : {1, std::min(4, cores)})
        for (int shape : {5, 6})
            b->Args({workers, shape});
}

BENCHMARK(BM_ImportFitHistory)
    ->Apply(importArgs)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace
} // namespace velmora
