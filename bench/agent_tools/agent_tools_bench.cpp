/*
 * Times two assistant tools, velmora_query and sqlite_query, over ten years of daily runs. A
 * shared fixture fills a temporary database, puts it in a service registry and registers the tools
 * from that registry on an MCP object. It is built on first use and kept, so both benchmarks read
 * the same rows and neither times the inserts. Each benchmark prepares its call before the loop,
 * executes it through the MCP object and checks the number of entries returned, so a failed or
 * short answer is reported as an error.
 */
#include "core/foundation/registry/service_registry.h"
#include "features/agent_transport/mcp/mcp.h"
#include "features/training_queries/queries/training_metric_reader.h"
#include "stores/database/velmora_database.h"
#include "views/agent_tools/agent_data_tools.h"

#include <QDate>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace velmora {
namespace {

// Ten years of one session a day (a run with distance and heart rate), the tools over them.
struct Stores
{
    QTemporaryDir dir;
    ServiceRegistry registry;
    std::shared_ptr<VelmoraDatabase> database;
    MCP mcp;

    Stores()
    {
        database = std::make_shared<VelmoraDatabase>(dir.filePath(QStringLiteral("data")));
        // The database enters the registry before the query services and the tools are registered
        // from it, so it is there for them to look up.
        registry.put<VelmoraDatabase>(database);
        registerTrainingQueryServices(registry);
        (void)database->transaction([](DatabaseExecutor &db) -> VoidResult {
            // The 3,653 days end on 2024-12-31, the same range that the two-metric query asks for.
            const QDate first(2015, 1, 1);
            for (int i = 0; i < 3653; ++i) {
                // Start times are 7:00 local time in epoch seconds. Distances run from 5000 to
                // 5699 and heart rates from 130 to 159, so both metrics have a value on every day.
                const int64_t start
                    = DateTime::fromLocalDate(first.addDays(i), QTime(7, 0)).secondsSinceEpoch();
                auto stored = db.execute(
                    QStringLiteral("INSERT INTO training_sessions (id, type, integration, "
                                   "start_time, end_time, duration_seconds, total_distance, "
                                   "hr_average) VALUES (?, 'running', 'garmin', ?, ?, 3600, ?, ?)"),
                    {QStringLiteral("s%1").arg(i), start, start + 3600, 5000.0 + i % 700,
                        int64_t(130 + i % 30)});
                if (stored.isFailure())
                    return stored.error();
            }
            return {};
        });
        registerAssistantDataTools(mcp, registry);
    }
};

Stores &stores()
{
    // A function-local static is initialized once, by whichever benchmark calls first.
    static auto *s = new Stores;
    return *s;
}

void BM_VelmoraQueryTwoMetricsTenYears(benchmark::State &state)
{
    Stores &s = stores();
    const ToolCall call {QStringLiteral("velmora_query"),
        {{QStringLiteral("metrics"), ValueList {"training.distance", "training.hr_average"}},
            {QStringLiteral("dateRange"),
                ValueMap {{QStringLiteral("start"), QStringLiteral("2015-01-01")},
                    {QStringLiteral("end"), QStringLiteral("2024-12-31")}}},
            {QStringLiteral("rollupType"), QStringLiteral("avg")},
            {QStringLiteral("rollupTimeframe"), QStringLiteral("day")}}};
    for (auto _ : state) {
        const ToolExecutionResult result = s.mcp.execute(call);
        // The range holds 3,653 days, and at least 3,000 entries are asked for, not an exact
        // count. The data is read only once the call is known to have succeeded.
        if (!result.isSuccess() || result.data.toList().size() < 3000)
            state.SkipWithError("the query failed");
        benchmark::DoNotOptimize(result.data);
    }
}
BENCHMARK(BM_VelmoraQueryTwoMetricsTenYears)->Unit(benchmark::kMillisecond);

void BM_SqliteQueryThousandRows(benchmark::State &state)
{
    Stores &s = stores();
    // Takes the newest 1,000 of the 3,653 sessions, so the statement has to order the rows as well
    // as read them.
    const ToolCall call {QStringLiteral("sqlite_query"),
        {{QStringLiteral("sql"),
            QStringLiteral("SELECT id, type, start_time, total_distance, hr_average FROM "
                           "training_sessions ORDER BY start_time DESC LIMIT 1000")}}};
    for (auto _ : state) {
        const ToolExecutionResult result = s.mcp.execute(call);
        // The table holds more rows than the limit, so exactly 1,000 must come back.
        if (!result.isSuccess() || result.data.toList().size() != 1000)
            state.SkipWithError("the query failed");
        benchmark::DoNotOptimize(result.data);
    }
}
BENCHMARK(BM_SqliteQueryThousandRows)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace velmora
