// A year of Oura data (13 chunks of every domain, 5-minute heart rate) synced from a loopback
// stand-in of the backend into fresh stores, five years of intervals.icu wellness days into
// the four intervals.icu tables, and a year of intervals.icu activities with their streams. Each
// run goes on a worker as in the program; the interface thread keeps ticking, and its longest wait
// between ticks is reported.
#include "core/foundation/common/background_work.h"
#include "core/foundation/common/run_in_background.h"
#include "core/foundation/http/http_client.h"
#include "core/foundation/registry/service_registry.h"
#include "features/integrations/intervals/intervals_api_client.h"
#include "features/integrations/intervals/usecases/intervals_base_sync.h"
#include "features/integrations/intervals/usecases/intervals_wellness_sync_service.h"
#include "features/integrations/oura/oura_sync.h"
#include "features/sleep/data/repositories/sleep_save.h"
#include "integrations/integrations_test_support.h"
#include "integrations/oura_fake_service.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/sample_store_services.h"
#include "stores/samples/duckdb/sleep/sleep_samples_repository.h"
#include "stores/training/data/training_session_repository.h"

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
    // 288 readings a day are one every 5 minutes: 24 * 60 / 5.
    test::OuraFakeService oura(backend, 288);
    HttpClient client(HttpClient::Options {QUrl(backend.baseUrl()), {}, {}});
    // The range ends at the midnight after the last day that the backend serves, December 31.
    const DateTimeRange year {DateTime::local(2025, 1, 1), DateTime::local(2026, 1, 1)};
    oura.firstDay = QDate(2025, 1, 1);
    oura.lastDay = QDate(2025, 12, 31);
    double longestStallMs = 0;
    int64_t nights = 0;
    for (auto _ : state) {
        // Stores, reporters and the work queue are built anew off the clock, so each sync starts
        // from empty stores and the figure leaves out their creation.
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
        // The first lambda runs on a worker, the second on the thread of context, which is this
        // one, so done can be a plain bool. Both use locals by reference; these stay alive because
        // the loop below ends only after the second lambda has run.
        runInBackground(
            work, &context,
            [&] {
                return ouraBaseSync({client, registry, *db, *sink, reporter, &shell, logger}, year);
            },
            [&](SyncOutcome) { done = true; });
        // Started before the timer, so a stall at the very start of the job counts towards the
        // first tick.
        QElapsedTimer sinceTick;
        sinceTick.start();
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, &context, [&] {
            // The gap contains the timer's own period of 10 ms. An idle thread therefore reads
            // about 10 ms, and a reading of 35 ms means that the tick came about 25 ms late.
            longestStallMs = std::max(longestStallMs, double(sinceTick.nsecsElapsed()) / 1e6);
            sinceTick.restart();
        });
        tick.start(10);
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);

        state.PauseTiming();
        work.drain();
        // The sync's outcome is dropped by the callback above, so this count is what shows how
        // much was stored. COUNT(*) gives one row even for an empty table, so front() is valid
        // once the select has succeeded.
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
    // Builds one JSON array with an object per day, beginning at first. Remainders of the day
    // number vary the values, so the same arguments give the same bytes; with days at 0 the result
    // is "[]".
    QByteArray json = "[";
    for (int d = 0; d < days; ++d) {
        if (d)
            json += ',';
        // Each arg() fills the lowest placeholder left, so the calls have to stay in the order of
        // %1 to %16. Numbers are written with a dot in every locale, as JSON needs. Day 31 from
        // 2021-01-01 gets the id 2021-02-01, sleepSecs 25031, sleepScore 61.5, sleepQuality 4 and
        // steps 4000 + 217 = 4217.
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

// The reply is built once and shared by every run; the database and the client are new for each.
// The clock covers the request, the parsing and the saving of all days.
void BM_IntervalsFiveYearsOfWellness(benchmark::State &state)
{
    test::FakeBackend backend;
    const QDate first(2021, 1, 1);
    // daysTo gives the 1,825 steps between the two dates, and the 1 counts both ends: four years
    // of 365 days and one of 366.
    const int days = int(first.daysTo(QDate(2025, 12, 31))) + 1; // 1,826
    // The athlete id in this path has to be the one given to withCredentials below, or the request
    // would not meet this reply. The reply holds all days at once, whatever range is asked for.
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
                // The service is a temporary that lives until syncWellness has returned, which is
                // long enough as the call does all its work on this worker. The range ends at the
                // start of the last day, and that day still counts: the check after the loop
                // expects all 1,826.
                return IntervalsWellnessSyncService(*client, logger)
                    .syncWellness(*db,
                        {DateTime::fromLocalDate(first),
                            DateTime::fromLocalDate(first.addDays(days - 1))});
            },
            [&](WellnessSyncResult r) {
                // Stored before done is set, and on the waiting thread, so the result is complete
                // when the loop ends. With several iterations the last one would be kept.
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
    // A run that lost days would look faster than it is, so one sleep row and one activity row per
    // day are required, 1,826 of each, and no errors.
    if (result.errors != 0 || result.sleep != days || result.activityMetrics != days)
        state.SkipWithError("not every day was saved");
    state.counters["days"] = double(result.processed);
    // Rows written to the four tables together, so one day can count up to four times.
    state.counters["rows"]
        = double(result.stress + result.sensing + result.sleep + result.activityMetrics);
    state.counters["ui_longest_tick_ms"] = longestStallMs;
}
// Aim: under 5 s for the 1,826 days.
BENCHMARK(BM_IntervalsFiveYearsOfWellness)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace

namespace {

/// One hour of seven 1 Hz streams.
QByteArray hourOfStreams()
{
    // Each list is the bare text of its numbers, with a comma before every value but the first;
    // the brackets are added at the end. The values are sawtooth curves: altitude climbs from 40.0
    // to 59.9 over 200 seconds and starts again.
    QByteArray hr, power, cadence, altitude, speed, distance, lat, lng;
    for (int i = 0; i < 3600; ++i) {
        const char *sep = i ? "," : "";
        hr += sep + QByteArray::number(120 + i % 40);
        power += sep + QByteArray::number(180 + i % 90);
        cadence += sep + QByteArray::number(85 + i % 10);
        altitude += sep + QByteArray::number(40.0 + (i % 200) / 10.0);
        speed += sep + QByteArray::number(7.5 + (i % 30) / 10.0);
        distance += sep + QByteArray::number(i * 8.1);
        // Six fixed decimals keep the step of 0.00001 per second. The default format has six
        // significant digits and would write 60.10001 as 60.1, so many points in a row would fall
        // on the same place.
        lat += sep + QByteArray::number(60.1 + i * 1e-5, 'f', 6);
        lng += sep + QByteArray::number(24.9 + i * 1e-5, 'f', 6);
    }
    // Power goes out twice, as "watts" and as "power", so the reply has eight entries for seven
    // streams. The position is one entry with latitudes in data and longitudes in data2.
    return "[{\"type\":\"heartrate\",\"data\":[" + hr + "]},{\"type\":\"watts\",\"data\":[" + power
        + "]},{\"type\":\"power\",\"data\":[" + power + "]},{\"type\":\"cadence\",\"data\":["
        + cadence + "]},{\"type\":\"altitude\",\"data\":[" + altitude
        + "]},{\"type\":\"velocity_smooth\",\"data\":[" + speed
        + "]},{\"type\":\"distance\",\"data\":[" + distance + "]},{\"type\":\"latlng\",\"data\":["
        + lat + "],\"data2\":[" + lng + "]}]";
}

// Registers one reply for the list of activities and one per activity for its streams, all before
// the loop. The timed part is the whole sync: activities, their streams, the wellness days and the
// writes to both stores.
void BM_IntervalsYearSync(benchmark::State &state)
{
    test::FakeBackend backend;
    const QDate first(2025, 1, 1);
    const int days = 365;
    QByteArray list = "[";
    // Sent as it is: compressing 90 MB on the stand-in's side is no cost of the run.
    test::FakeResponse streams = test::FakeResponse::json(200, hourOfStreams());
    streams.contentType = "application/octet-stream";
    for (int d = 0; d < days; ++d) {
        const QString date = first.addDays(d).toString(Qt::ISODate);
        // One arg() call replaces every %2, so the date lands in both start times. Activity 0 gets
        // the id a0 and starts at 2025-01-01T06:00:00Z, 08:00 local time. The array is closed only
        // where the list is registered.
        list += (d ? "," : "")
            + QStringLiteral(
                R"({"id":"a%1","type":"Ride","start_date":"%2T06:00:00Z",)"
                R"("start_date_local":"%2T08:00:00","elapsed_time":3600,"distance":30000,)"
                R"("average_speed":8.3,"average_heartrate":140,"device_name":"Garmin Edge"})")
                  .arg(d)
                  .arg(date)
                  .toUtf8();
        // The number has to match the id in the list above, as the streams are asked for by
        // activity id. All 365 paths answer with the same body, built once.
        backend.on("GET", QStringLiteral("/activity/a%1/streams").arg(d), streams);
    }
    backend.on("GET", "/athlete/i123/activities", test::FakeResponse::json(200, list + "]"));
    backend.on("GET", "/athlete/i123/sport-settings", test::FakeResponse::json(200, "[]"));
    // The sync also fetches wellness, so the same builder serves 365 days from 2025-01-01 here.
    backend.on("GET", "/athlete/i123/wellness",
        test::FakeResponse::json(200, fiveYearsOfWellness(first, days)));
    test::LinesLogger logger;
    double longestStallMs = 0;
    int64_t sessions = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        ServiceRegistry registry;
        auto db
            = registry.put<VelmoraDatabase>(std::make_shared<VelmoraDatabase>(dir.filePath("db")));
        (void)db->select(QStringLiteral("SELECT 1"));
        auto samples = initializeSampleStore(registry, dir.filePath("samples"));
        if (samples.isFailure()) {
            state.SkipWithError("sample store");
            return;
        }
        auto repository = std::make_shared<TrainingSessionRepository>(*db, samples.value());
        test::RecordingReporter reporter;
        IntervalsSyncContext c;
        c.reporter = &reporter;
        c.logger = &logger;
        // The id must be the i123 of the registered paths.
        c.credentials = []() -> Result<std::optional<IntervalsCredentials>> {
            return std::optional<IntervalsCredentials>(
                IntervalsCredentials {QStringLiteral("key"), QStringLiteral("i123")});
        };
        c.clientOptions.baseUrl = QUrl(backend.baseUrl());
        c.clientOptions.logger = &logger;
        // This callback and syncWellness hold shared pointers, which keep the repository and the
        // database alive as long as the sync. The logger and the reporter are passed by address or
        // reference and have to outlive it.
        c.saveSession = [repository](TrainingSession &&s) -> Result<bool> {
            auto saved = repository->saveWithOutcome(
                std::move(s), {.requireDuckDbSamples = false, .shouldOverride = true});
            if (saved.isFailure())
                return saved.error();
            // Gives three answers: an error if the save failed, true if the session was stored,
            // and false for any other outcome without an error.
            return saved.value() == TrainingSessionSaveOutcome::stored;
        };
        c.syncWellness = [db, &logger](IntervalsApiClient &client, const DateTimeRange &range) {
            return IntervalsWellnessSyncService(client, logger).syncWellness(*db, range);
        };
        c.pause = [](Duration) { return true; }; // no pause: the figure is the run's own work
        // The context is moved away here, so every field has to be set before this line.
        ProviderSync sync = intervalsBaseSync(std::move(c));
        BackgroundWork work;
        QObject context;
        state.ResumeTiming();

        bool done = false;
        runInBackground(
            work, &context,
            [&] {
                // As in the wellness run, the range ends at the start of its last day, December
                // 31, which is included.
                return sync({DateTime::fromLocalDate(first),
                    DateTime::fromLocalDate(first.addDays(days - 1))});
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
        // Read off the clock, after the queue is drained, from the table itself.
        sessions = db->select("SELECT COUNT(*) AS n FROM training_sessions")
                       .value()
                       .front()
                       .value(u"n")
                       .toInt();
        state.ResumeTiming();
    }
    // The callback ignores the sync's outcome, so the rows are the test of success: 365 sessions,
    // one for each activity listed.
    if (sessions != days)
        state.SkipWithError("not every activity was saved");
    state.counters["sessions"] = double(sessions);
    state.counters["ui_longest_tick_ms"] = longestStallMs;
}
// Aim: under 20 s for the year, most of it store writes; the interface thread never waits.
BENCHMARK(BM_IntervalsYearSync)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace
