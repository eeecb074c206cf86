// The intervals.icu plan sync pulling a library of 200 workouts and 500 calendar events from a
// loopback stand-in into empty template and planned-session files (each pull phase stores its
// records in one write of each file).
// Aim: < 10 s for the whole pull.

#include "features/integrations/intervals/intervals_api_client.h"
#include "features/planning/intervals_sync/intervals_planned_session_sync_service.h"
#include "features/planning/planned_training_session_repository.h"
#include "features/planning/training_session_template_repository.h"
#include "support/fake_backend.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace velmora {
namespace {

// Serves a made-up workout library and calendar as JSON from a fake backend, then times the real
// client and sync service storing both through the file repositories. The two builders share one
// numbering: workouts have ids from 1 to n, and the events point back at those ids, so both must
// be built for the same workout count. The replies are registered before the timed loop. The
// stores are made with the timer paused, and the counts in the result are checked after the pull.
QByteArray library(int n)
{
    QByteArrayList workouts;
    for (int i = 1; i <= n; ++i)
        workouts << QStringLiteral(
            R"({"id":%1,"name":"Workout %1","type":"Ride","updated":"2024-05-01T10:00:00Z",)"
            R"("workout_doc":{"steps":[{"type":"warmup","duration":600,"power":{"units":"%ftp","value":55}},)"
            R"({"type":"repeat","value":5,"items":[{"type":"interval","duration":240,"power":{"units":"w","value":300}},)"
            R"({"type":"recover","duration":120,"hr":{"units":"%lthr","value":70}}]},)"
            R"({"type":"cooldown","distance":2000,"pace":{"units":"m/s","value":3.2}}]}})")
                        .arg(i)
                        .toUtf8();
    return "[" + workouts.join(',') + "]";
}

// Spreads the events over the workouts and over 28 days. With 200 workouts, event 199 points at
// workout 200 and event 200 wraps to workout 1. The day runs from 01 to 28 and is padded to two
// digits, so event 28 falls on 2024-05-01. workouts must not be 0, as it is the divisor.
QByteArray calendar(int n, int workouts)
{
    QByteArrayList events;
    for (int i = 1; i <= n; ++i)
        events << QStringLiteral(
            R"({"id":%1,"plan_workout_id":%2,"start_date_local":"2024-05-%3T07:00:00","updated":"2024-05-01T10:00:00Z"})")
                      .arg(1000 + i)
                      .arg(1 + i % workouts)
                      .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                      .toUtf8();
    return "[" + events.join(',') + "]";
}

void BM_PullTwoHundredWorkoutsAndFiveHundredEvents(benchmark::State &state)
{
    test::FakeBackend backend;
    backend.on("GET", "/athlete/i123/workouts", test::FakeResponse::json(200, library(200)));
    backend.on("GET", "/athlete/i123/events", test::FakeResponse::json(200, calendar(500, 200)));
    IntervalsClientOptions options;
    options.baseUrl = QUrl(backend.baseUrl());
    for (auto _ : state) {
        state.PauseTiming();
        // Declared before the repositories that write into it, so the directory is removed after
        // they are gone.
        QTemporaryDir dir;
        FileTrainingSessionTemplateRepository templates(dir.path());
        FilePlannedTrainingSessionRepository sessions(dir.path());
        auto client = IntervalsApiClient::withCredentials(
            QStringLiteral("key"), QStringLiteral("i123"), options);
        state.ResumeTiming();
        const auto result
            = IntervalsPlannedSessionSyncService(
                *client, sessions, templates, {250.0, nullptr, nullptr})
                  .syncPlannedSessions({DateTime::local(2024, 5, 1), DateTime::local(2024, 5, 31)});
        // A pull that fails or stores too little could finish quickly and pass for a good time, so
        // the kind and both counts must match what the backend served.
        if (result.kind != IntervalsPlanSyncResult::Kind::success || result.workoutsSynced != 200
            || result.sessionsSynced != 500)
            state.SkipWithError("the pull did not store every record");
    }
}
BENCHMARK(BM_PullTwoHundredWorkoutsAndFiveHundredEvents)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
} // namespace velmora
