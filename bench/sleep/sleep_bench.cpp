// Sleep reads and processing at the sizes a long-time user reaches: five years of nights of
// every source through the metric query engine, the stored samples of 500 nights in one
// read, and a year of Apple Health sleep samples turned into nights.
#include "core/foundation/registry/service_registry.h"
#include "core/foundation/types/json.h"
#include "features/sleep/data/queries/get_sleep_for_range_map.h"
#include "features/sleep/data/repositories/sleep_save.h"
#include "features/sleep/integrations/apple_health/apple_health_sleep_processor.h"
#include "query/engine/metric_query.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/sleep/get_sleep_samples.h"
#include "stores/samples/duckdb/sleep/sleep_samples_repository.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace velmora;

namespace {

// Three benchmarks build their input before the timed loop and then repeat one read or one
// transformation over it. The two store fixtures are function-local statics, filled on the first
// entry to their benchmark and kept for later entries, while the Apple Health samples are rebuilt
// on each entry. All three data sets count from this 23:00 start, so night n begins n days later
// and the query range follows from the same constant. A failure while filling is only printed,
// whereas a failed timed read is reported through the benchmark state. Each benchmark publishes a
// result count, so a timing can be judged against the data it covered.
const DateTime kFirstNight = DateTime::local(2020, 1, 1, 23, 0);
// Leap days are not counted: 1825 nights from 1 January 2020 put the last start on 29 December
// 2024.
constexpr int kNights = 5 * 365;

// Prints and carries on instead of aborting, so an unexpectedly low counter is a reason to look at
// stderr.
void check(const VoidResult &r, const char *what)
{
    if (r.isFailure())
        std::fprintf(stderr, "%s failed: %s\n", what, qPrintable(r.error().message));
}

struct FiveYears
{
    // Members are destroyed in reverse order, so the readers go first, then the database, and the
    // directory with its files last. Keep dir declared first.
    QTemporaryDir dir;
    std::unique_ptr<VelmoraDatabase> db;
    MetricQueryReaders readers;

    FiveYears()
    {
        db = std::make_unique<VelmoraDatabase>(dir.filePath(QStringLiteral("data")));
        // One transaction takes all 7300 rows, four sources times 1825 nights.
        check(db->transaction([](DatabaseExecutor &x) -> VoidResult {
            for (int i = 0; i < kNights; ++i) {
                const DateTime start = kFirstNight.addDays(i);
                const DateTime end = start.add(Duration::hours(8));
                // A night is filed under the day it ends: night 0 runs from 23:00 on 1 January to
                // 07:00 on the 2nd and gets 2020-01-02.
                const QString day = end.date().toString(Qt::ISODate);
                const QString id = QString::number(i);
                // The phase string has 96 characters of five minutes each, 480 minutes, which
                // agrees with the 28800 seconds in bed.
                auto a = x.upsert(sleepRowFromColumns(VelmoraDatabase::ouraSleeps(),
                    {{"id", id}, {"average_breath", 14.0}, {"average_heart_rate", 52.0},
                        {"awake_time", 600}, {"bedtime_end", end}, {"bedtime_start", start},
                        {"day", day}, {"deep_sleep_duration", 3600}, {"efficiency", 90},
                        {"latency", 300}, {"light_sleep_duration", 14400},
                        {"low_battery_alert", false}, {"rem_sleep_duration", 5400},
                        {"restless_periods", 1}, {"sleep_phase5_min", QString(96, u'2')},
                        {"time_in_bed", 28800}, {"total_sleep_duration", 27000},
                        {"type", "long_sleep"}, {"sleep_score", 80}}));
                auto b = x.upsert(sleepRowFromColumns(VelmoraDatabase::polarSleeps(),
                    {{"date", day}, {"start_time", start}, {"end_time", end}, {"device_id", ""},
                        {"continuity", 3.0}, {"continuity_class", 3}, {"light_sleep", 14000},
                        {"deep_sleep", 5000}, {"rem_sleep", 5400}, {"unrecognized_sleep", 0},
                        {"sleep_score", 81}, {"total_interruption_duration", 900},
                        {"short_interruption_duration", 0}, {"long_interruption_duration", 0},
                        {"sleep_charde", 0}, {"sleep_goal", 28800}, {"heart_rate_avg", 50}}));
                auto c = x.upsert(sleepRowFromColumns(VelmoraDatabase::garminSleeps(),
                    {{"summary_id", id}, {"calendar_date", day}, {"duration_in_seconds", 28000},
                        {"total_nap_duration_in_seconds", 0}, {"start_time", start},
                        {"end_time", end}, {"start_time_offset_in_seconds", 7200},
                        {"unmeasurable_sleep_in_seconds", 0},
                        {"deep_sleep_duration_in_seconds", 5000},
                        {"light_sleep_duration_in_seconds", 14000}, {"rem_sleep_in_seconds", 5400},
                        {"awake_duration_in_seconds", 600}, {"validation", "DEVICE"},
                        {"sleep_levels_map", R"({"0": "light", "1800": "deep", "7200": "rem"})"},
                        {"sleep_score", 79}}));
                // These durations are in minutes where the Oura row uses seconds: 480 here and
                // 28800 there are the same eight hours.
                auto d = x.upsert(sleepRowFromColumns(VelmoraDatabase::appleHealthSleeps(),
                    {{"id", id}, {"bedtime_start", start}, {"bedtime_end", end}, {"day", day},
                        {"total_sleep_duration", 450}, {"rem_sleep_duration", 90},
                        {"deep_sleep_duration", 80}, {"time_in_bed", 480},
                        {"source_device_id", "watch"}, {"source_name", "Watch"},
                        {"recording_method", "automatic"}}));
                // Checked once all four upserts have run. The first failure in source order is
                // returned and ends the fill at that night.
                for (const auto *r : {&a, &b, &c, &d})
                    if (r->isFailure())
                        return r->error();
            }
            return {};
        }),
            "filling");
        readers.sleep = makeSleepMetricReader(*db);
    }
};

void BM_SleepMetricRowsFiveYears(benchmark::State &state)
{
    static FiveYears stores;
    const QStringList variables {"sleep.duration", "sleep.hr_average", "sleep.sleep_score",
        "sleep.rem_sleep_duration", "sleep.start_time_from_midnight_minutes"};
    // Holds the size from the last successful round, and stays 0 if none succeeds.
    size_t rows = 0;
    for (auto _ : state) {
        // The range ends one day after the last night's start, so every generated night starts
        // inside it.
        auto r = velmoraMetricQuery(
            stores.readers, variables, kFirstNight, kFirstNight.addDays(kNights));
        if (r.isFailure())
            state.SkipWithError(qPrintable(r.error().message));
        else
            rows = r.value().size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_SleepMetricRowsFiveYears)->Unit(benchmark::kMillisecond)->Iterations(5);

struct FiveHundredNights
{
    // Declared first so that the directory is removed last, after the registry and this struct's
    // own share of the service are gone.
    QTemporaryDir dir;
    ServiceRegistry registry;
    std::shared_ptr<DuckDBService> service;
    std::vector<SleepKey> keys;

    FiveHundredNights()
    {
        service = std::make_shared<DuckDBService>(dir.filePath(QStringLiteral("samples")));
        // Turned off ahead of the 500 saves below, so that they do not each pay for a checkpoint.
        service->setCheckpointAfterWrites(false);
        check(service->initialize(), "sample store");
        // The repository is handed only the registry, so the service must be registered before the
        // saves.
        registry.put<DuckDBService>(service);
        SleepSamplesRepository repo(registry);
        for (int n = 0; n < 500; ++n) {
            const DateTime start = kFirstNight.addDays(n);
            ValueMap hr;
            ValueMap levels;
            for (int m = 0; m < 480; ++m) {
                // Keys are epoch milliseconds as text, one a minute, so a night has 480 of them.
                const QString key
                    = QString::number(start.add(Duration::minutes(m)).millisecondsSinceEpoch());
                hr.insert(key, 50 + m % 20);
                // Sixteen stage changes a night, on the hour light and on the half hour deep: m =
                // 60 gives "light", m = 90 gives "deep".
                if (m % 30 == 0)
                    levels.insert(key, m % 60 ? "deep" : "light");
            }
            const QString id = QStringLiteral("night-%1").arg(n);
            // The same heart rate text is passed as two of the series and the one between is left
            // empty.
            check(repo.saveGarminSleepSamples(id, toJsonText(Value(hr)), {}, toJsonText(Value(hr)),
                      toJsonText(Value(levels))),
                "samples");
            // Added even when the save failed, so the timed read still asks for all 500 nights.
            keys.push_back({QStringLiteral("garmin"), id});
        }
    }
};

void BM_SleepSamplesOf500Nights(benchmark::State &state)
{
    static FiveHundredNights stores;
    size_t samples = 0;
    for (auto _ : state) {
        auto r = getMultipleSleepSamplesFromDuckDB(*stores.service, stores.keys);
        if (r.isFailure())
            state.SkipWithError(qPrintable(r.error().message));
        else
            samples = r.value().size();
        benchmark::DoNotOptimize(samples);
    }
    state.counters["nights"] = double(samples);
}
BENCHMARK(BM_SleepSamplesOf500Nights)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_AppleHealthYearIntoNights(benchmark::State &state)
{
    // A night of stage samples: 24 twenty-minute stages with a few awake moments.
    std::vector<AppleHealthSleepSample> samples;
    using C = AppleHealthSleepCategory;
    // Over 24 stages this cycle gives 10 light, 5 deep, 5 rem and 4 awake; the awake ones fall at
    // i = 4, 9, 14 and 19.
    const C cycle[] {C::light, C::deep, C::light, C::rem, C::awake};
    for (int d = 0; d < 365; ++d) {
        const DateTime night = kFirstNight.addDays(d);
        AppleHealthSleepSample inBed;
        inBed.category = C::inBed;
        inBed.start = night;
        inBed.end = night.add(Duration::hours(8));
        inBed.sourceDeviceId = "watch";
        // The in-bed sample comes before its stages and spans them exactly, 24 times 20 minutes
        // being eight hours. That makes 25 samples a night and 9125 in all.
        samples.push_back(inBed);
        for (int i = 0; i < 24; ++i) {
            // Copied to inherit the source device; category, start and end are then all replaced.
            AppleHealthSleepSample s = inBed;
            s.category = cycle[i % 5];
            s.start = night.add(Duration::minutes(i * 20));
            s.end = s.start.add(Duration::minutes(20));
            samples.push_back(s);
        }
    }
    size_t nights = 0;
    for (auto _ : state) {
        nights = AppleHealthSleepProcessor::processSleepData(samples).size();
        benchmark::DoNotOptimize(nights);
    }
    state.counters["nights"] = double(nights);
}
BENCHMARK(BM_AppleHealthYearIntoNights)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
