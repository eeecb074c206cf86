// A year of Oura data (13 chunks of every domain, 5-minute heart rate) synced from a loopback
// stand-in of the backend into fresh stores. The run goes on a worker as in the program; the
// interface thread keeps ticking, and its longest wait between ticks is reported.
#include "common/background_work.h"
#include "common/run_in_background.h"
#include "core/registry/service_registry.h"
#include "data/database/velmora_database.h"
#include "data/duckdb/duckdb_service.h"
#include "data/duckdb/sample_store_services.h"
#include "data/duckdb/sleep/sleep_samples_repository.h"
#include "features/sleep/data/repositories/sleep_save.h"
#include "http/http_client.h"
#include "integrations/oura/oura_sync.h"
#include "integrations/oura_fake_service.h"
#include "integrations/integrations_test_support.h"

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
        auto db = registry.put<VelmoraDatabase>(std::make_shared<VelmoraDatabase>(dir.filePath("db")));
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
        runInBackground(work, &context, [&] {
            return ouraBaseSync({client, registry, *db, *sink, reporter, &shell, logger}, year);
        }, [&](SyncOutcome) { done = true; });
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
        nights = db->select("SELECT COUNT(*) AS n FROM oura_sleeps").value().front().value(u"n").toInt();
        state.ResumeTiming();
    }
    state.counters["nights"] = double(nights);
    state.counters["ui_longest_tick_ms"] = longestStallMs;
}
BENCHMARK(BM_OuraYearSync)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace
