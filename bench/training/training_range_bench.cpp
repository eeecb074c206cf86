// The training range query at a real user's size: one year of about 500 sessions, each an hour
// of 1 Hz samples, read with and without the zone variables that load the samples.
#include "features/training_queries/queries/get_training_sessions_for_range_map.h"
#include "stores/database/sql_value.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/training/training_samples_repository.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace velmora;

namespace {

constexpr int kSessions = 500;
// Also the session's length in seconds, as samples are one second apart. The INSERT below writes
// the duration as a literal 3600, so the two have to change together.
constexpr int kSamplesPerSession = 3600;

struct StoredYear
{
    QTemporaryDir dir;
    std::unique_ptr<VelmoraDatabase> db;
    std::shared_ptr<DuckDBService> samples;
    DateTime start = DateTime::local(2025, 1, 1);
    DateTime end = DateTime::local(2025, 12, 31);
};

// Builds both stores on the first call and returns the same ones later. Setup errors are printed
// to stderr and the build goes on, so the "sessions" counter of a run tells how many sessions the
// query really returned.
StoredYear &year()
{
    static StoredYear *stored = [] {
        auto *y = new StoredYear;
        y->db = std::make_unique<VelmoraDatabase>(y->dir.filePath("db"));
        y->samples = std::make_shared<DuckDBService>(y->dir.filePath("samples"));
        if (y->samples->initialize().isFailure())
            std::fprintf(stderr, "sample store did not open\n");
        // No checkpoint after each of the 500 sample writes; a single one follows when they are
        // all done.
        y->samples->setCheckpointAfterWrites(false);
        const auto written = y->db->transaction([&](DatabaseExecutor &tx) -> VoidResult {
            // Session i starts i * 63,072 seconds plus six hours after the start of the year, and
            // 500 * 63,072 seconds is exactly 365 days. Session 0 starts at 06:00 and session 1 at
            // 23:31:12 the same day, so some sessions run past midnight.
            for (int i = 0; i < kSessions; ++i) {
                // About 1.4 sessions a day, spread over the year.
                const DateTime start
                    = y->start.add(Duration::seconds(int64_t(i) * 63072 + 6 * 3600));
                // The averages come from simple formulas, not from the samples: heart rate is 130
                // to 159 here but 110 to 179 in the samples. Column and sample metrics are not
                // meant to agree.
                auto r = tx.execute(
                    QStringLiteral("INSERT INTO training_sessions (id, type, integration, "
                                   "start_time, end_time, duration_seconds, total_distance, "
                                   "hr_average, calories_total, speed_avg) VALUES (?, 'running', "
                                   "'garmin', ?, ?, 3600, ?, ?, ?, ?)"),
                    {Value(QStringLiteral("s%1").arg(i)), Value(storedSeconds(start)),
                        Value(storedSeconds(start) + kSamplesPerSession), Value(10000.0 + i),
                        Value(int64_t(130 + i % 30)), Value(int64_t(600 + i % 100)), Value(10.0)});
                // The first failed insert ends the loop, and its error is the one printed after
                // the transaction.
                if (r.isFailure())
                    return r.error();
            }
            return {};
        });
        if (written.isFailure())
            std::fprintf(stderr, "rows not written: %s\n", qPrintable(written.error().message));
        for (int i = 0; i < kSessions; ++i) {
            // Repeats the start formula of the rows, as the same instant in UTC. This formula and
            // the ids s0 to s499 tie the samples to their sessions, so change both loops together.
            const DateTime start
                = y->start.add(Duration::seconds(int64_t(i) * 63072 + 6 * 3600)).toUtc();
            LapSampleMaps lap;
            // Times only rise, so the end hint fits each insert and no key repeats. The last
            // sample, s = 3599, has a distance of 10,077.2.
            for (int s = 0; s < kSamplesPerSession; ++s) {
                const DateTime t = start.add(Duration::seconds(s));
                lap.hrSamples.emplace_hint(lap.hrSamples.end(), t, 110 + s % 70);
                lap.speedSamples.emplace_hint(lap.speedSamples.end(), t, 8.0 + s % 80 * 0.1);
                lap.distanceSamples.emplace_hint(lap.distanceSamples.end(), t, s * 2.8);
            }
            if (saveTrainingSessionSamplesToDuckDB(*y->samples, QStringLiteral("s%1").arg(i),
                    std::vector<const LapSampleMaps *> {&lap})
                    .isFailure())
                std::fprintf(stderr, "samples of s%d not written\n", i);
        }
        if (y->samples->checkpoint().isFailure())
            std::fprintf(stderr, "checkpoint failed\n");
        return y;
    }();
    return *stored;
}

// Shared body of the three benchmarks, which differ only in the variables they ask for. The
// stores, the query object and the options are made before the loop, so only the query call is
// timed.
void runRange(benchmark::State &state, const QStringList &variables)
{
    StoredYear &y = year();
    auto op = getTrainingSessionsForRangeMap(*y.db, {y.samples, nullptr});
    const TrainingRangeQueryOptions options {AthleteSettings::defaultSettings(), {}, variables};
    size_t rows = 0;
    for (auto _ : state) {
        auto result = op(y.start, y.end, options);
        if (result.isFailure()) {
            state.SkipWithError(qPrintable(result.error().message));
            return;
        }
        rows = result.value().size();
        benchmark::DoNotOptimize(result);
    }
    state.counters["sessions"] = double(rows);
}

// These five variables have matching columns in the INSERT above, which makes this the baseline
// for the two runs below.
void BM_RangeYearColumnsOnly(benchmark::State &state)
{
    runRange(state,
        {"training.distance", "training.duration", "training.hr_average", "training.calories",
            "training.speed_average"});
}
BENCHMARK(BM_RangeYearColumnsOnly)->Unit(benchmark::kMillisecond)->MinTime(1);

void BM_RangeYearWithZones(benchmark::State &state)
{
    runRange(state,
        {"training.distance", "training.hr_average", "training.hr_zone_1", "training.hr_zone_2",
            "training.pace_zone_1", "training.pace_max"});
}
// A fixed count of five iterations, instead of letting the library repeat the query until a
// minimum time is reached.
BENCHMARK(BM_RangeYearWithZones)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RangeYearWithSplits(benchmark::State &state)
{
    runRange(state, {"training.distance", "training.split_type"});
}
BENCHMARK(BM_RangeYearWithSplits)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
