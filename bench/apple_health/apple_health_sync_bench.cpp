// A year of Apple Health data through the whole sync at a real user's size: heart rate every
// 5 minutes, a night of sleep stages each day, hourly steps and energy, and 300 workouts, read
// from a scripted health store, cleaned and saved into both stores. The run is the one a worker
// performs for the sync function; the interface thread only receives its progress.
#include "core/foundation/common/storage/in_memory_stores.h"
#include "core/foundation/registry/service_registry.h"
#include "features/integrations/apple_health/apple_health_base_sync.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_connection.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/sample_store_services.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace velmora;

namespace {

// Both the generated samples and the sync window start from this local midnight, so the two must
// move together.
DateTime yearStart()
{
    return DateTime::local(2023, 1, 1);
}

HealthDataPoint point(HealthDataType type, QString uuid, DateTime from, DateTime to, Value value)
{
    HealthDataPoint p;
    p.type = type;
    p.uuid = std::move(uuid);
    p.dateFrom = from;
    p.dateTo = to;
    p.value = std::move(value);
    p.sourceId = QStringLiteral("com.apple.health.watch");
    p.sourceName = QStringLiteral("Apple Watch");
    p.sourceDeviceId = QStringLiteral("watch-1");
    p.recordingMethod = QStringLiteral("automatic");
    return p;
}

// Builds about 125,500 points: 105,120 heart rates, 2,555 sleep stages, 17,520 hourly steps and
// energy values, and 300 workouts by default. The uuids combine a prefix for the kind with the
// indexes, so no two points share one.
std::vector<HealthDataPoint> aYear()
{
    std::vector<HealthDataPoint> points;
    const DateTime t0 = yearStart();
    // 288 samples of 300 s fill 24 hours. The values climb from 55 to 94 and start again every 40
    // samples.
    for (int64_t i = 0; i < 365 * 288; ++i) {
        const DateTime t = t0.add(Duration::seconds(300 * i));
        points.push_back(point(
            HealthDataType::heartRate, QStringLiteral("hr%1").arg(i), t, t, 55.0 + double(i % 40)));
    }
    const HealthDataType stages[] {HealthDataType::sleepLight, HealthDataType::sleepDeep,
        HealthDataType::sleepLight, HealthDataType::sleepRem, HealthDataType::sleepAwake,
        HealthDataType::sleepLight, HealthDataType::sleepRem};
    for (int d = 0; d < 365; ++d) {
        const DateTime day = t0.addDays(d);
        // The night runs from 23:00 in seven one-hour stages, each starting where the one before
        // ended, so it finishes at 06:00 on the next calendar day.
        DateTime at = day.add(Duration::seconds(23 * 3600));
        for (int s = 0; s < 7; ++s) {
            const DateTime next = at.add(Duration::seconds(3600));
            points.push_back(
                point(stages[s], QStringLiteral("sl%1-%2").arg(d).arg(s), at, next, 0));
            at = next;
        }
        for (int h = 0; h < 24; ++h) {
            const DateTime from = day.add(Duration::seconds(3600LL * h));
            const DateTime to = from.add(Duration::seconds(3600));
            points.push_back(point(
                HealthDataType::steps, QStringLiteral("st%1-%2").arg(d).arg(h), from, to, 300));
            points.push_back(point(HealthDataType::activeEnergyBurned,
                QStringLiteral("en%1-%2").arg(d).arg(h), from, to, 20.5));
        }
    }
    // The variable replaces the default count. A value that is set but not a number reads as 0 and
    // gives a year without workouts.
    const int workouts = qEnvironmentVariableIsSet("VELMORA_BENCH_WORKOUTS")
        ? qEnvironmentVariableIntValue("VELMORA_BENCH_WORKOUTS")
        : 300;
    for (int w = 0; w < workouts; ++w) {
        // Whole-number division spreads the 300 workouts over the year: w = 4 falls on day 4, w =
        // 5 on day 6, and w = 299 on day 363. Each starts at 17:00 and lasts an hour.
        const DateTime from = t0.addDays(w * 365 / 300).add(Duration::seconds(17 * 3600));
        auto p = point(HealthDataType::workout, QStringLiteral("w%1").arg(w), from,
            from.add(Duration::seconds(3600)), QStringLiteral("workout"));
        p.workoutActivityType = QStringLiteral("RUNNING");
        p.workoutSummary = HealthWorkoutSummary {600.0, 10000.0};
        points.push_back(p);
    }
    // The store answers by start time.
    std::sort(points.begin(), points.end(),
        [](const auto &a, const auto &b) { return a.dateFrom < b.dateFrom; });
    return points;
}

// Answers range queries from the generated year. It keeps a reference, not a copy, so the vector
// must outlive every reader, and it must be sorted by dateFrom for the binary search to work.
class YearStore final : public HealthDataReader
{
public:
    explicit YearStore(const std::vector<HealthDataPoint> &points) : m_points(points) { }
    Result<std::vector<HealthDataPoint>> getHealthDataFromTypes(
        const std::vector<HealthDataType> &types, const DateTime &start,
        const DateTime &end) override
    {
        // The window is half open and looks at the start time alone: a sample that starts exactly
        // at `start` is returned, one that starts at `end` is not. The scan can stop at the first
        // later start because of the sort order.
        auto first = std::lower_bound(m_points.begin(), m_points.end(), start,
            [](const HealthDataPoint &p, const DateTime &t) { return p.dateFrom < t; });
        std::vector<HealthDataPoint> out;
        for (auto it = first; it != m_points.end() && it->dateFrom < end; ++it)
            if (std::find(types.begin(), types.end(), it->type) != types.end())
                out.push_back(*it);
        return out;
    }

private:
    const std::vector<HealthDataPoint> &m_points;
};

// Answers each request for workout detail with success and nothing in it, so the sync sees a
// workout without series, route or device instead of a failed read.
class NoDetail final : public HealthKitWorkoutClient
{
public:
    Result<std::vector<HealthKitTimedValue>> fetchSeries(HealthKitSeries, const QString &) override
    {
        return std::vector<HealthKitTimedValue>();
    }
    Result<std::vector<HealthKitLocation>> fetchRouteForWorkout(const QString &) override
    {
        return std::vector<HealthKitLocation>();
    }
    Result<std::optional<HealthKitWorkoutDeviceInfo>> fetchWorkoutDeviceInfo(
        const QString &) override
    {
        return std::optional<HealthKitWorkoutDeviceInfo>();
    }
};

// Drops all progress reports, so showing them adds nothing to the measured time.
class QuietReporter final : public SyncReporter
{
public:
    void startSync(const AvailableIntegration &) override { }
    void setSyncStatus(const QString &, const QString &) override { }
    void updateSyncProgress(
        const QString &, DomainType, int, SyncDataTypeStatus, std::optional<int>) override
    {
    }
    void finishSync(const AvailableIntegration &) override { }
};

void BM_AppleHealthYearSync(benchmark::State &state)
{
    // Generated once, ahead of the timed loop; the readers made below all refer to this vector.
    const std::vector<HealthDataPoint> points = aYear();
    state.counters["points"] = double(points.size());
    for (auto _ : state) {
        state.PauseTiming();
        // Declared before the stores so that it is destroyed after them: its destructor deletes
        // the directory that holds their files.
        QTemporaryDir dir;
        ServiceRegistry registry;
        VelmoraDatabase db(dir.filePath(QStringLiteral("db")));
        auto samples = initializeSampleStore(registry, dir.filePath(QStringLiteral("samples")));
        // Without a sample store there is nothing to measure, so the benchmark is marked as failed
        // and left at once.
        if (samples.isFailure()) {
            state.SkipWithError("the sample store did not open");
            return;
        }
        // For comparing the store's thread setting only; the application keeps DuckDB's default.
        if (const QByteArray threads = qgetenv("VELMORA_BENCH_DUCKDB_THREADS");
            !threads.isEmpty()) {
            auto c = samples.value()->getConnection();
            if (c.isSuccess())
                (void)c.value()->execute(
                    QStringLiteral("SET threads=") + QString::number(threads.toInt()));
        }
        QuietReporter reporter;
        InMemoryPreferencesStore preferences;
        NoDetail channel;
        // The sync receives a factory, not a reader. Each call makes a new YearStore over the same
        // points, which costs no copy of the year.
        ProviderSync sync = appleHealthBaseSyncNew({db, registry, reporter, preferences,
            [&] { return std::unique_ptr<HealthDataReader>(new YearStore(points)); }, channel});
        state.ResumeTiming();
        // 366 days rather than 365, because the last night runs on into 1 January 2024: its stages
        // from midnight onwards start after the year has ended.
        const SyncOutcome outcome = sync({yearStart(), yearStart().addDays(366)});
        // An outcome that holds a value is an error and carries its message; an empty one means
        // the sync succeeded.
        if (outcome)
            state.SkipWithError(outcome->message.toStdString().c_str());
        // Clearing the registry and closing the store are kept out of the measurement. The timer
        // has to run again before the loop takes its next step.
        state.PauseTiming();
        registry.clear();
        samples.value()->close();
        state.ResumeTiming();
    }
}
// One iteration is one full sync into empty stores; the count is fixed so that the library does
// not repeat it to fill a minimum time.
BENCHMARK(BM_AppleHealthYearSync)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
