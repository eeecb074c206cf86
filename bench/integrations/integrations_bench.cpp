// A year of Oura data (13 chunks of every domain, 5-minute heart rate) synced from a loopback
// stand-in of the backend into fresh stores, and five years of intervals.icu wellness days into
// the four intervals.icu tables. Each run goes on a worker as in the program; the interface
// thread keeps ticking, and its longest wait between ticks is reported.
#include "common/background_work.h"
#include "common/run_in_background.h"
#include "core/registry/service_registry.h"
#include "data/database/velmora_database.h"
#include "data/duckdb/duckdb_service.h"
#include "data/duckdb/sample_store_services.h"
#include "data/duckdb/sleep/sleep_samples_repository.h"
#include "features/sleep/data/repositories/sleep_save.h"
#include "http/http_client.h"
#include "integrations/integrations_test_support.h"
#include "integrations/intervals/intervals_api_client.h"
#include "integrations/intervals/usecases/intervals_wellness_sync_service.h"
#include "integrations/oura/oura_sync.h"
#include "integrations/oura_fake_service.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

using namespace velmora;

namespace {

void BM_OuraYearSync(benchmark::State &state)
{
    test::FakeBackend backend;
    test::OuraFakeService oura(backend, 288);
    HttpClient client(HttpClient::Options {QUrl(backend.baseUrl()), {}, {}});
    const DateTimeRange year {DateTime::local(2025, 1, 1), DateTime::local(2026, 1, 1)};
    oura.firstDay = QDate(2025, 1, 1);
    oura.lastDay = QDate(2025, 12, 31);
    double longestStallMs = 0;
    int64_t nights = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        ServiceRegistry registry;
        auto db
            = registry.put<VelmoraDatabase>(std::make_shared<VelmoraDatabase>(dir.filePath("db")));
        auto samples = initializeSampleStore(registry, dir.filePath("samples"));
        if (samples.isFailure()) {
            state.SkipWithError("sample store");
            return;
        }
        auto sink = makeSleepSampleSink(std::make_shared<SleepSamplesRepository>(registry));
        test::RecordingReporter reporter;
        test::RecordingShell shell;
        test::LinesLogger logger;
        BackgroundWork work;
        QObject context;
        state.ResumeTiming();

        bool done = false;
        runInBackground(
            work, &context,
            [&] {
                return ouraBaseSync({client, registry, *db, *sink, reporter, &shell, logger}, year);
            },
            [&](SyncOutcome) { done = true; });
        QElapsedTimer sinceTick;
        sinceTick.start();
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, &context, [&] {
            longestStallMs = std::max(longestStallMs, double(sinceTick.nsecsElapsed()) / 1e6);
            sinceTick.restart();
        });
        tick.start(10);
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);

        state.PauseTiming();
        work.drain();
        nights = db->select("SELECT COUNT(*) AS n FROM oura_sleeps")
                     .value()
                     .front()
                     .value(u"n")
                     .toInt();
        state.ResumeTiming();
    }
    state.counters["nights"] = double(nights);
    state.counters["ui_longest_tick_ms"] = longestStallMs;
}
BENCHMARK(BM_OuraYearSync)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace

namespace {

/// Five years of days with every value the four tables keep.
QByteArray fiveYearsOfWellness(QDate first, int days)
{
    QByteArray json = "[";
    for (int d = 0; d < days; ++d) {
        if (d)
            json += ',';
        json += QStringLiteral(
            R"({"id":"%1","sleepSecs":%2,"sleepScore":%3,"sleepQuality":%4,"avgSleepingHR":%5,)"
            R"("readiness":%6,"fatigue":%7,"stress":%8,"soreness":%9,"mood":%10,"hrv":%11,)"
            R"("restingHR":%12,"vo2max":%13,"hrvSDNN":%14,"spO2":%15,"steps":%16})")
                    .arg(first.addDays(d).toString(Qt::ISODate))
                    .arg(25000 + d % 3600)
                    .arg(60.5 + d % 30)
                    .arg(1 + d % 4)
                    .arg(45.25 + d % 10)
                    .arg(50.0 + d % 40)
                    .arg(d % 5)
                    .arg(d % 4)
                    .arg(d % 3)
                    .arg(1 + d % 5)
                    .arg(40.5 + d % 30)
                    .arg(45 + d % 12)
                    .arg(50.1 + d % 5)
                    .arg(60.2 + d % 20)
                    .arg(95.5 + d % 4)
                    .arg(4000 + d * 7 % 9000)
                    .toUtf8();
    }
    return json + "]";
}

void BM_IntervalsFiveYearsOfWellness(benchmark::State &state)
{
    test::FakeBackend backend;
    const QDate first(2021, 1, 1);
    const int days = int(first.daysTo(QDate(2025, 12, 31))) + 1; // 1,826
    backend.on("GET", "/athlete/i123/wellness",
        test::FakeResponse::json(200, fiveYearsOfWellness(first, days)));
    IntervalsClientOptions options;
    options.baseUrl = QUrl(backend.baseUrl());
    test::LinesLogger logger;
    options.logger = &logger;
    double longestStallMs = 0;
    WellnessSyncResult result;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        auto db = std::make_shared<VelmoraDatabase>(dir.filePath("db"));
        (void)db->select(QStringLiteral("SELECT 1")); // opened and created before the clock runs
        auto client = IntervalsApiClient::withCredentials(
            QStringLiteral("key"), QStringLiteral("i123"), options);
        BackgroundWork work;
        QObject context;
        state.ResumeTiming();

        bool done = false;
        runInBackground(
            work, &context,
            [&] {
                return IntervalsWellnessSyncService(*client, logger)
                    .syncWellness(*db,
                        {DateTime::fromLocalDate(first),
                            DateTime::fromLocalDate(first.addDays(days - 1))});
            },
            [&](WellnessSyncResult r) {
                result = r;
                done = true;
            });
        QElapsedTimer sinceTick;
        sinceTick.start();
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, &context, [&] {
            longestStallMs = std::max(longestStallMs, double(sinceTick.nsecsElapsed()) / 1e6);
            sinceTick.restart();
        });
        tick.start(10);
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);

        state.PauseTiming();
        work.drain();
        state.ResumeTiming();
    }
    if (result.errors != 0 || result.sleep != days || result.activityMetrics != days)
        state.SkipWithError("not every day was saved");
    state.counters["days"] = double(result.processed);
    state.counters["rows"]
        = double(result.stress + result.sensing + result.sleep + result.activityMetrics);
    state.counters["ui_longest_tick_ms"] = longestStallMs;
}
// Aim: under 5 s for the 1,826 days.
BENCHMARK(BM_IntervalsFiveYearsOfWellness)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace
