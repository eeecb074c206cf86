// The metric availability probes over ten years of data: 4,500 sessions with laps and 20 M
// samples, with the columns the probes look for absent, so every probe reads to the end.
#include "core/foundation/registry/service_registry.h"
#include "query/engine/queryable_metrics_provider.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_service.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace velmora;

namespace {

// Fills a session database and a DuckDB sample store in a temporary directory, then times a new
// metrics provider working out which metrics are available. The fixture opens both stores,
// registers them and fills them; the provider gets nothing but the registry and finds the stores
// through it. An error while opening or filling is printed to stderr and the run goes on, so a
// timing counts only if nothing was printed.
struct LargeStores
{
    QTemporaryDir dir;
    ServiceRegistry registry;
    std::shared_ptr<VelmoraDatabase> database;
    std::shared_ptr<DuckDBService> samples;

    explicit LargeStores(int64_t sampleRows)
    {
        database = std::make_shared<VelmoraDatabase>(dir.filePath(QStringLiteral("data")));
        samples = std::make_shared<DuckDBService>(dir.filePath(QStringLiteral("samples")));
        if (samples->initialize().isFailure())
            std::fprintf(stderr, "sample store did not open\n");
        registry.put<VelmoraDatabase>(database);
        registry.put<DuckDBService>(samples);
        // All rows go in under one transaction, which spares a commit for each of the 49,500
        // inserts. The first error ends the filling and comes back in filled.
        const auto filled = database->transaction([](DatabaseExecutor &db) -> VoidResult {
            // Garmin and Polar only: the intervals.icu and Apple probes find nothing.
            for (int i = 0; i < 4500; ++i) {
                const QString id = QStringLiteral("s%1").arg(i);
                auto r = db.execute(
                    QStringLiteral(
                        "INSERT INTO training_sessions (id, type, integration) VALUES (?, ?, ?)"),
                    {id, QStringLiteral("running"),
                        i % 2 ? QStringLiteral("garmin") : QStringLiteral("polar")});
                if (r.isFailure())
                    return r.error();
                // Ten laps for each of the 4,500 sessions make 45,000 rows. The lap id joins
                // session and lap number, as in s7-3, which keeps it unique.
                for (int lap = 0; lap < 10; ++lap) {
                    auto l
                        = db.execute(QStringLiteral("INSERT INTO training_session_laps (id, "
                                                    "session_id, sub_session_id) VALUES (?, ?, ?)"),
                            {QStringLiteral("%1-%2").arg(id).arg(lap), id, id});
                    if (l.isFailure())
                        return l.error();
                }
            }
            return {};
        });
        if (filled.isFailure())
            std::fprintf(stderr, "filling failed: %s\n", qPrintable(filled.error().message));
        // DuckDB generates the rows itself from range(), so none pass through C++. Integer
        // division by 4445 groups them into sessions: with 20,000,000 rows the last index,
        // 19,999,999, gives 4499, so the ids run from 0 to 4499, as many as the stored sessions.
        // Samples are one second apart.
        const auto written = samples->executeWithConnection([sampleRows](DuckDBConnection &c) {
            return c.execute(
                QStringLiteral("INSERT INTO training_sample_rows (duckdb_session_id, "
                               "timestamp, hr, speed_e2, distance_e2, altitude, cadence) "
                               "SELECT i // 4445, TIMESTAMP '2015-01-01' + "
                               "to_seconds(i), 140, 320, i % 10000 * 100, 50, 170 "
                               "FROM range(%1) t(i)")
                    .arg(sampleRows));
        });
        if (written.isFailure())
            std::fprintf(stderr, "samples failed: %s\n", qPrintable(written.error().message));
    }
};

void BM_AvailabilityOfEveryCatalogueVariable(benchmark::State &state)
{
    // Built before the loop, so filling the stores is not timed. The row count comes from the
    // benchmark's argument.
    LargeStores stores(state.range(0));
    for (auto _ : state) {
        // Made anew in each pass, so no provider starts with what an earlier one has already
        // found.
        QueryableMetricsProvider provider(stores.registry);
        provider.initialize();
        benchmark::DoNotOptimize(provider.availableMetrics().size());
    }
    state.SetLabel(std::to_string(state.range(0)) + " samples");
}
BENCHMARK(BM_AvailabilityOfEveryCatalogueVariable)->Arg(20'000'000)->Unit(benchmark::kMillisecond);

} // namespace
