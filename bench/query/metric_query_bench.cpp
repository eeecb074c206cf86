// The metric query over stored training sessions, read through the real training reader:
// five variables with a weekly rollup over one and ten years (about 1.25 sessions a day).
#include "features/training_queries/queries/training_metric_reader.h"
#include "query/engine/metric_query.h"
#include "stores/database/sql_value.h"
#include "stores/database/velmora_database.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>

using namespace velmora;

namespace {

// Stores ten years of generated training sessions and times the metric query that rolls five
// variables up by week. The rows are written once, on first use, and kept for the whole process,
// so the one-year and ten-year runs query the same database and differ only in the range they ask
// for. The reader made over that database is what connects the query to the rows.
const DateTime kFirstDay = DateTime::local(2015, 1, 1);
constexpr int64_t kSecondsBetweenSessions = 69120; // 0.8 days

// The directory comes first and the readers last, so in destruction order the reader would go
// before the database it refers to, and the files last.
struct StoredYears
{
    QTemporaryDir dir;
    std::unique_ptr<VelmoraDatabase> db;
    MetricQueryReaders readers;
};

StoredYears &stored()
{
    static StoredYears *years = [] {
        auto *y = new StoredYears;
        y->db = std::make_unique<VelmoraDatabase>(y->dir.filePath("db"));
        // Ten years from 2015 are 3,653 days; at 0.8 days apart that is 4566.25, cut to 4,566
        // sessions. The last one starts on 31 December 2024, still inside the range.
        const int sessions = int(
            kFirstDay.addYears(10).difference(kFirstDay).inSeconds() / kSecondsBetweenSessions);
        const auto written = y->db->transaction([&](DatabaseExecutor &tx) -> VoidResult {
            for (int i = 0; i < sessions; ++i) {
                // The start drifts through the day: session 0 is at 06:00 on 1 January and session
                // 1 is 19.2 hours later, at 01:12 on 2 January.
                const DateTime start
                    = kFirstDay.add(Duration::seconds(i * kSecondsBetweenSessions + 6 * 3600));
                // The length, 3,000 to 4,199 s, goes in twice, as the end time and as the
                // duration; change both together to keep them in agreement.
                auto r = tx.execute(
                    QStringLiteral(
                        "INSERT INTO training_sessions (id, type, integration, "
                        "start_time, end_time, duration_seconds, total_distance, "
                        "hr_average, calories_total, ascent_total) VALUES (?, ?, ?, ?, ?, ?, "
                        "?, ?, ?, ?)"),
                    {Value(QStringLiteral("s%1").arg(i)), Value(i % 3 ? "running" : "cycling"),
                        Value(i % 2 ? "garmin" : "polar"), Value(storedSeconds(start)),
                        Value(storedSeconds(start) + 3000 + i % 1200),
                        Value(int64_t(3000 + i % 1200)), Value(8000.0 + i % 5000),
                        Value(int64_t(125 + i % 35)), Value(int64_t(500 + i % 400)),
                        Value(50.0 + i % 300)});
                if (r.isFailure())
                    return r.error();
            }
            return {};
        });
        if (written.isFailure())
            std::fprintf(stderr, "rows not written: %s\n", qPrintable(written.error().message));
        y->readers.training = makeTrainingMetricReader(*y->db);
        return y;
    }();
    return *years;
}

void BM_MetricQueryWeeklyRollup(benchmark::State &state)
{
    StoredYears &y = stored();
    const DateTime start = kFirstDay;
    // Steps back to the last day of the span: 31 December 2015 for one year, 31 December 2024 for
    // ten.
    const DateTime end = kFirstDay.addYears(int(state.range(0))).addDays(-1);
    const QStringList variables {"training.distance", "training.duration", "training.hr_average",
        "training.calories", "training.ascent_total"};
    MetricQueryOptions options;
    options.rollupType = RollupType::sum;
    options.rollupTimeframe = RollupTimeframe::week;
    size_t weeks = 0;
    for (auto _ : state) {
        auto rows = velmoraMetricQuery(y.readers, variables, start, end, options);
        // A failed query has no rows to count, so the run is marked as an error and left at once.
        if (rows.isFailure()) {
            state.SkipWithError(qPrintable(rows.error().message));
            return;
        }
        weeks = rows.value().size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["weeks"] = double(weeks);
}
BENCHMARK(BM_MetricQueryWeeklyRollup)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->MinTime(1);

} // namespace
