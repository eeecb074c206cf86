// Saving a planned session through the planning state with both exports on (a Garmin schedule
// on a loopback backend, then the FIT file), against the backend's own round trip; and the
// interface thread's longest pause while the backend takes 2 s to answer.
// Aims: the save adds < 100 ms to the round trip; the longest pause of the loop < 50 ms.

#include "core/foundation/http/http_client.h"
#include "features/planning/garmin_workout_service.h"
#include "features/planning/planned_training_session_repository.h"
#include "features/planning/planning_state.h"
#include "features/planning/training_session_template_repository.h"
#include "support/fake_backend.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>

namespace velmora {
namespace {

using namespace std::chrono_literals;

// Sets up a planning state over temporary file repositories and a fake backend, then times saves
// from the call to their done callback. The fixture stores a template and the export settings
// first, builds the state on them and turns the event loop until they have loaded. A save runs its
// own event loop and also measures how long that loop was held up. One benchmark calls the backend
// directly as the baseline; the other two go through the state, with an immediate reply and with a
// late one.
const QString kSchedulePath = QStringLiteral("/api/garmin/workout-api/schedule/");

// Member order matters: members are destroyed in reverse, so the state goes first, then the
// repositories and client it was given, then the backend, and last the directory holding the
// files.
struct Planning
{
    QTemporaryDir dir;
    test::FakeBackend backend;
    std::shared_ptr<HttpClient> client;
    std::shared_ptr<FileTrainingSessionTemplateRepository> templates;
    std::shared_ptr<FilePlannedTrainingSessionRepository> sessions;
    std::unique_ptr<PlanningState> state;

    explicit Planning(std::chrono::milliseconds replyDelay)
    {
        // The delay applies to the schedule reply alone, so the caller decides how long a save's
        // request stays open.
        backend.on(QStringLiteral("POST"), kSchedulePath,
            test::FakeResponse::json(200, "555").withDelay(replyDelay));
        client = std::make_shared<HttpClient>(
            HttpClient::Options {QUrl(backend.baseUrl()), {5s, 5s, 10s}, {}});
        const QString settingsDir = dir.filePath(QStringLiteral("settings"));
        QDir().mkpath(settingsDir);
        templates = std::make_shared<FileTrainingSessionTemplateRepository>(settingsDir);
        sessions = std::make_shared<FilePlannedTrainingSessionRepository>(settingsDir);
        TrainingSessionTemplate t;
        t.id = QStringLiteral("t-1");
        t.title = QStringLiteral("Intervals");
        t.workoutType = WorkoutType::run;
        for (int i = 0; i < 10; ++i) {
            WorkoutStep s;
            s.name = QStringLiteral("Step %1").arg(i);
            s.length = {LengthUnit::second, 120};
            s.intensityTarget = IntensityTarget {IntensityUnit::heartRate, 150, 140, 160};
            t.structure.push_back(s);
        }
        // The same workout number that the round-trip benchmark passes to createWorkoutSchedule.
        t.garminWorkoutId = QStringLiteral("77");
        (void)templates->saveTemplate(t);
        auto settings = std::make_shared<PlanningSettingsRepository>(settingsDir);
        PlanningSettings on;
        // Both switches are stored before the state exists, as it takes its settings from this
        // repository. With either one off, a save would no longer cover both exports.
        on.garminApiExportEnabled = true;
        on.garminExportEnabled = true;
        (void)settings->savePlanningSettings(on);

        PlanningStateServices s;
        s.templates = templates;
        s.plannedSessions = sessions;
        s.saveTemplate = std::make_shared<SaveTrainingSessionTemplateUseCase>(templates);
        s.updateTemplate = std::make_shared<UpdateTrainingSessionTemplateUseCase>(templates);
        s.deleteTemplate = std::make_shared<DeleteTrainingSessionTemplateUseCase>(templates);
        s.savePlannedSession = std::make_shared<SavePlannedTrainingSessionUseCase>(sessions);
        s.updatePlannedSession = std::make_shared<UpdatePlannedTrainingSessionUseCase>(sessions);
        s.deletePlannedSession = std::make_shared<DeletePlannedTrainingSessionUseCase>(sessions);
        s.settings = settings;
        s.backend = client;
        const QString appDir = dir.filePath(QStringLiteral("app"));
        // Captures the path by value, because the state keeps this function after the
        // constructor's local string is gone.
        s.appDirectory = [appDir] { return std::optional<QString>(appDir); };
        state = std::make_unique<PlanningState>(std::move(s));
        // Waits for the stored switch to show in the state as well as for loading to end, so no
        // save is timed with the exports still off. Events have to be processed here for the
        // loading to finish.
        while (state->isLoading() || !state->settings().garminExportEnabled)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    // One save to its done callback with the event loop running; the longest gap in ms between
    // two ticks of a 5 ms timer, past its interval.
    qint64 save(int i)
    {
        PlannedTrainingSession p;
        p.id = QStringLiteral("p-%1").arg(i);
        p.templateId = QStringLiteral("t-1");
        p.scheduledDate = DateTime::local(2026, 4, 1 + i % 28, 7, 0);
        p.createdDate = p.scheduledDate;
        QEventLoop loop;
        QTimer tick;
        QElapsedTimer sinceTick;
        qint64 longest = 0;
        // restart() returns the time since the last tick and begins the next gap. A tick that
        // comes 47 ms after the previous one counts as a pause of 47 - 5 = 42 ms.
        QObject::connect(
            &tick, &QTimer::timeout, [&] { longest = std::max(longest, sinceTick.restart() - 5); });
        // Started before the save is called, so time spent inside savePlannedSession itself delays
        // the first tick and is counted. restart() also needs a timer that is already running.
        sinceTick.start();
        tick.start(5);
        // The callback has to arrive from a later turn of the loop: a quit() made before exec()
        // has no effect, and exec() would then not return.
        state->savePlannedSession(p, [&loop](bool) { loop.quit(); });
        loop.exec();
        return std::max<qint64>(longest, 0);
    }
};

// The baseline: one schedule request made straight through the client, without the state or the
// FIT file. Subtract it from the save's time to see what the state adds.
void BM_BackendScheduleRoundTrip(benchmark::State &st)
{
    Planning p(0ms);
    for (auto _ : st)
        benchmark::DoNotOptimize(
            GarminApiService::createWorkoutSchedule(*p.client, 77, DateTime::nowLocal()));
}
BENCHMARK(BM_BackendScheduleRoundTrip)->Unit(benchmark::kMillisecond);

void BM_SavePlannedSessionWithBothExports(benchmark::State &st)
{
    Planning p(0ms);
    // Counts up so that each pass saves a session with a new id instead of one already stored.
    int i = 0;
    for (auto _ : st)
        p.save(i++);
    // Shows how many schedule requests reached the backend. Compare it with the iterations: a
    // lower number means some saves were timed without their Garmin export.
    st.counters["schedules"] = double(p.backend.requestCount(kSchedulePath));
}
BENCHMARK(BM_SavePlannedSessionWithBothExports)->Unit(benchmark::kMillisecond);

void BM_InterfaceTurnsWhileTheBackendWaits2s(benchmark::State &st)
{
    Planning p(2000ms);
    qint64 longest = 0;
    for (auto _ : st)
        longest = std::max(longest, p.save(0));
    // The counter is the result here. The benchmark's own time is mostly the 2 s wait for the
    // reply.
    st.counters["longest_turn_ms"] = double(longest);
}
BENCHMARK(BM_InterfaceTurnsWhileTheBackendWaits2s)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace velmora
