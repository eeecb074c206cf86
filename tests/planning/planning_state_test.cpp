// The planning state over the real template and planned-session files, session links in
// SQLite and a loopback backend: saves run the exports the settings switch on, one at a time;
// updates, moves and deletes keep the Garmin calendar in step; links refresh the status.
#include "core/foundation/http/http_client.h"
#include "core/foundation/types/json.h"
#include "features/planning/fit_workout_exporter.h"
#include "features/planning/planned_training_session_repository.h"
#include "features/planning/planning_settings.h"
#include "features/planning/planning_state.h"
#include "features/planning/training_session_template_repository.h"
#include "stores/database/velmora_database.h"
#include "support/fake_backend.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <atomic>

namespace velmora {
namespace {

using namespace std::chrono_literals;
using test::FakeBackend;
using test::FakeResponse;
using test::waitUntil;

// The log is compared as exact strings, so the slashes count: the workout path has none at its end
// and tests append "/77", while the schedule path ends in one and is posted to as it stands.
const QString kStateWorkouts = QStringLiteral("/api/garmin/workout-api/workout");
const QString kStateSchedules = QStringLiteral("/api/garmin/workout-api/schedule/");

struct StateNotice
{
    QString title;
    QString message;
    SnackbarType kind;
};

// Holds real repositories on a temporary directory, a real database and a loopback backend, and
// builds the state over them. A test first seeds the stores, then calls start, then drives the
// state through run, and last compares the stores, the request log, the FIT folder and the
// notices. The helpers read the repositories directly, so they see what was written and not what
// the state has cached.
class PlanningStateTest : public test::TempDirTest
{
protected:
    void SetUp() override
    {
        // Templates, planned sessions and settings share this one directory, which is made before
        // the repositories are built on it.
        const QString settingsDir = path(QStringLiteral("settings"));
        QDir().mkpath(settingsDir);
        templates = std::make_shared<FileTrainingSessionTemplateRepository>(settingsDir);
        sessions = std::make_shared<FilePlannedTrainingSessionRepository>(settingsDir);
        settingsStore = std::make_shared<PlanningSettingsRepository>(settingsDir);
        database = std::make_shared<VelmoraDatabase>(path(QStringLiteral("data")));
        links = std::make_shared<DatabaseSessionLinkRepository>(database);
        // The counter is atomic and shared with the subscriber, which holds its own reference by
        // value. Publications may thus arrive on another thread than the one that reads the count.
        publications = std::make_shared<std::atomic<int>>(0);
        subscription = sessions->subscribe(
            [count = publications](const std::vector<PlannedTrainingSession> &) { ++*count; });
        // The default replies form a chain: a new workout gets id 77, which the PUT path uses, and
        // a new schedule gets 555, which the DELETE path uses. A test replaces a reply by
        // registering the same method and path again.
        backend.on("POST", kStateWorkouts, FakeResponse::json(200, R"({"workoutId": 77})"));
        backend.on("PUT", kStateWorkouts + "/77", FakeResponse::json(200, "{}"));
        backend.on("POST", kStateSchedules, FakeResponse::json(200, "555"));
        backend.on("DELETE", "/api/garmin/workout-api/schedule/555", FakeResponse::json(204, ""));
    }

    void TearDown() override
    {
        // The state must go first. Its notice handler writes to the notices member, which is
        // declared after it and would otherwise be destroyed before it.
        state.reset();
        sessions->unsubscribe(subscription);
    }

    // Call this after seeding: the state is built here and loads what the stores hold by then.
    void start(PlanningSettings settings, bool garminConnected = true)
    {
        // The settings reach the state through the store, so they have to be written before it is
        // built.
        ASSERT_TRUE(settingsStore->savePlanningSettings(settings).isSuccess());
        PlanningStateServices s;
        s.templates = templates;
        s.plannedSessions = sessions;
        s.links = links;
        s.linking = std::make_shared<SessionLinkingService>(links, sessions, database);
        // The use cases wrap the same repository objects the fixture keeps, so stored and
        // storedWorkoutId see each write the state makes through them.
        s.saveTemplate = std::make_shared<SaveTrainingSessionTemplateUseCase>(templates);
        s.updateTemplate = std::make_shared<UpdateTrainingSessionTemplateUseCase>(templates);
        s.deleteTemplate = std::make_shared<DeleteTrainingSessionTemplateUseCase>(templates);
        s.savePlannedSession = std::make_shared<SavePlannedTrainingSessionUseCase>(sessions);
        s.updatePlannedSession = std::make_shared<UpdatePlannedTrainingSessionUseCase>(sessions);
        s.deletePlannedSession = std::make_shared<DeletePlannedTrainingSessionUseCase>(sessions);
        s.settings = settingsStore;
        s.backend = std::make_shared<HttpClient>(
            HttpClient::Options {QUrl(backend.baseUrl()), {2s, 2s, 2s}, {}});
        // This is the root under which fitFiles looks for the exports. The lambda copies the
        // string because the local ends with this method while the state keeps the callback.
        const QString appDir = path(QStringLiteral("app"));
        s.appDirectory = [appDir] { return std::optional<QString>(appDir); };
        // Answers before it returns, with a list of integration names. Connected means that
        // "garmin" is in the list; without it the answer is still a valid list holding "polar",
        // not an empty optional.
        s.loadGarminConnection = [garminConnected](QObject *,
                                     std::function<void(std::optional<QStringList>)> done) {
            done(garminConnected ? QStringList {QStringLiteral("polar"), QStringLiteral("garmin")}
                                 : QStringList {QStringLiteral("polar")});
        };
        state = std::make_unique<PlanningState>(std::move(s));
        // Notices are kept in the order they are raised, so notices[0] is the first since the last
        // clear. One raised inside the constructor would come before this connection and not be
        // recorded.
        QObject::connect(state.get(), &PlanningState::notice,
            [this](const QString &title, const QString &message, SnackbarType kind) {
                notices.push_back({title, message, kind});
            });
        // Tests read the loaded lists right after start, for example the three sessions in the
        // delete test, so the first load has to be over here.
        ASSERT_TRUE(waitUntil([this] { return !state->isLoading(); }));
    }

    // The two setting names differ by little more than "Api": the first flag switches on the calls
    // to the backend, the second the FIT files on disk. Other settings keep their defaults.
    static PlanningSettings exports(bool garmin, bool fit)
    {
        PlanningSettings s;
        s.garminApiExportEnabled = garmin;
        s.garminExportEnabled = fit;
        return s;
    }

    // Writes straight to the repository, so no export runs. Without an id the first Garmin export
    // has to create the workout; with "77" it goes directly to the schedule request.
    TrainingSessionTemplate storeTemplate(std::optional<QString> garminId = std::nullopt)
    {
        TrainingSessionTemplate t;
        t.id = QStringLiteral("t-1");
        t.title = QStringLiteral("Tempo");
        t.workoutType = WorkoutType::run;
        WorkoutStep step;
        step.name = QStringLiteral("Steady");
        step.length = {LengthUnit::second, 1200};
        t.structure = {step};
        t.createdDate = DateTime::local(2026, 1, 1);
        t.garminWorkoutId = std::move(garminId);
        EXPECT_TRUE(templates->saveTemplate(t).isSuccess());
        return t;
    }

    // The default template id matches the one storeTemplate writes. The Garmin schedule id stays
    // unset, as for a session that was never exported.
    static PlannedTrainingSession plan(
        const QString &id, const DateTime &when, const QString &templateId = QStringLiteral("t-1"))
    {
        PlannedTrainingSession p;
        p.id = id;
        p.templateId = templateId;
        p.scheduledDate = when;
        p.createdDate = DateTime::local(2026, 1, 1);
        return p;
    }

    // Runs one operation to its done callback.
    bool run(const std::function<void(std::function<void(bool)>)> &operation)
    {
        // The optional keeps "not answered yet" apart from "answered false". A callback that comes
        // at once and one that comes later both work; a timeout fails the test and counts as
        // false.
        std::optional<bool> answer;
        operation([&answer](bool ok) { answer = ok; });
        EXPECT_TRUE(waitUntil([&] { return answer.has_value(); }));
        return answer.value_or(false);
    }

    // Returns a copy, which tests change and hand back to updatePlannedSession. An unknown id
    // gives an empty optional.
    std::optional<PlannedTrainingSession> stored(const QString &id)
    {
        for (const PlannedTrainingSession &s : sessions->getPlannedSessions())
            if (s.id == id)
                return s;
        return std::nullopt;
    }

    // Empty both when the template is missing and when it has no workout id.
    std::optional<QString> storedWorkoutId()
    {
        for (const TrainingSessionTemplate &t : templates->getTemplates())
            if (t.id == QLatin1String("t-1"))
                return t.garminWorkoutId;
        return std::nullopt;
    }

    // Comparing the whole list checks the order of the requests and also that no extra one was
    // sent.
    QStringList requestLog() const
    {
        QStringList out;
        for (const auto &r : backend.requests())
            out << r.method + QLatin1Char(' ') + r.path;
        return out;
    }

    QStringList fitFiles() const
    {
        // Listing a folder that does not exist gives an empty list, so "no export" holds whether
        // or not the folder was ever made.
        return QDir(PlanningSettings::getGarminExportPath(path(QStringLiteral("app"))))
            .entryList(QDir::Files);
    }

    // Declared first and so destroyed last among these members, after the objects that talk to it.
    FakeBackend backend;
    std::shared_ptr<FileTrainingSessionTemplateRepository> templates;
    std::shared_ptr<FilePlannedTrainingSessionRepository> sessions;
    std::shared_ptr<PlanningSettingsRepository> settingsStore;
    std::shared_ptr<VelmoraDatabase> database;
    std::shared_ptr<DatabaseSessionLinkRepository> links;
    std::shared_ptr<std::atomic<int>> publications;
    int subscription = 0;
    std::unique_ptr<PlanningState> state;
    std::vector<StateNotice> notices;
};

TEST_F(PlanningStateTest, with_both_exports_off_a_save_stores_the_session_and_nothing_else)
{
    storeTemplate();
    start(exports(false, false));
    const DateTime when = DateTime::local(2026, 4, 2, 7, 0);
    EXPECT_TRUE(run([&](auto done) { state->savePlannedSession(plan("p-1", when), done); }));
    ASSERT_TRUE(stored("p-1"));
    // run has returned by now, so the empty log covers the whole operation up to its done
    // callback.
    EXPECT_TRUE(backend.requests().isEmpty());
    EXPECT_TRUE(fitFiles().isEmpty());
    EXPECT_TRUE(notices.empty());
    // The store's publication brings the new list to the state.
    EXPECT_TRUE(waitUntil([&] { return state->plannedSessions().size() == 1; }));
}

TEST_F(PlanningStateTest, a_template_without_workout_id_is_synced_before_the_session_is_scheduled)
{
    storeTemplate();
    start(exports(true, true));
    // Read after start, so publications from seeding and loading do not count in the difference
    // below.
    const int before = *publications;
    EXPECT_TRUE(run([&](auto done) {
        state->savePlannedSession(plan("p-1", DateTime::local(2026, 4, 2, 7, 0)), done);
    }));
    // The order is forced: the schedule entry needs the workout id, and that id comes from the
    // reply to the first request.
    EXPECT_EQ(requestLog(), (QStringList {"POST " + kStateWorkouts, "POST " + kStateSchedules}));
    EXPECT_EQ(storedWorkoutId(), QStringLiteral("77"));
    ASSERT_TRUE(stored("p-1"));
    EXPECT_EQ(stored("p-1")->garminScheduleId, QStringLiteral("555"));
    EXPECT_EQ(*publications - before, 2); // the save, then the schedule id
    ASSERT_EQ(notices.size(), size_t(1));
    EXPECT_EQ(notices[0].title, QStringLiteral("Workout synced to Garmin Connect"));
    EXPECT_EQ(notices[0].message, QStringLiteral("Tempo has been added to your Garmin calendar"));
    EXPECT_EQ(fitFiles().size(), 1);
    // The list in the state follows the template store and may lag behind the done callback, hence
    // the wait.
    EXPECT_TRUE(waitUntil([&] {
        return state->templates().size() == 1
            && state->templates()[0].garminWorkoutId == QStringLiteral("77");
    }));
}

TEST_F(PlanningStateTest, a_session_whose_template_is_gone_is_stored_and_gets_a_plain_fit_file)
{
    storeTemplate();
    start(exports(true, true));
    EXPECT_TRUE(run([&](auto done) {
        // The store holds t-1 but not this template, so there is no workout to schedule and no
        // request goes out although the Garmin export is on. The FIT export does not depend on the
        // template.
        state->savePlannedSession(plan("p-1", DateTime::local(2026, 4, 2, 7, 0), "missing"), done);
    }));
    EXPECT_TRUE(stored("p-1"));
    EXPECT_TRUE(backend.requests().isEmpty());
    EXPECT_EQ(fitFiles().size(), 1);
}

TEST_F(PlanningStateTest, a_failed_on_the_fly_sync_still_gives_the_fit_file_its_steps)
{
    // Kept to build the expected file below, with the same steps the export should have found.
    const TrainingSessionTemplate t = storeTemplate();
    backend.on("POST", kStateWorkouts, FakeResponse::json(400, "{}"));
    start(exports(true, true));
    const PlannedTrainingSession p = plan("p-1", DateTime::local(2026, 4, 2, 7, 0));
    // The answer is true although the sync gets a 400: done reports the local save. Without a
    // workout id the schedule request is not tried.
    EXPECT_TRUE(run([&](auto done) { state->savePlannedSession(p, done); }));
    EXPECT_EQ(backend.requestCount(kStateSchedules), 0);
    EXPECT_FALSE(storedWorkoutId().has_value());
    const QStringList files = fitFiles();
    ASSERT_EQ(files.size(), 1);
    QFile file(PlanningSettings::getGarminExportPath(path(QStringLiteral("app"))) + "/" + files[0]);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file's length is the steps' (the creation time changes values, not the length).
    const auto withSteps = GarminFitWorkoutExporter::workoutFile(p, &t);
    const auto plain = GarminFitWorkoutExporter::workoutFile(p, nullptr);
    ASSERT_TRUE(withSteps.isSuccess() && plain.isSuccess());
    // Guards the next check: if both variants had the same size, comparing sizes could not tell
    // whether the steps were written.
    ASSERT_NE(withSteps.value().size(), plain.value().size());
    EXPECT_EQ(file.size(), withSteps.value().size());
}

TEST_F(PlanningStateTest, a_failed_garmin_export_keeps_the_save_and_tells_why)
{
    struct Case
    {
        FakeResponse reply;
        QString title;
        QString message;
    };
    // 429 and 401 have titles of their own; 500 stands for the general failure.
    const Case cases[] = {
        {FakeResponse::json(429, "{}"), "Too Many Requests",
            "Please wait a few minutes before trying again"},
        {FakeResponse::json(401, "{}"), "Garmin Authentication Error",
            "Please reconnect your Garmin account in Settings"},
        {FakeResponse::json(500, "{}"), "Garmin Sync Failed",
            "Network error while creating schedule"},
    };
    // With the workout id already present, the schedule request is the one that meets the failing
    // reply.
    storeTemplate(QStringLiteral("77"));
    start(exports(true, false));
    int n = 0;
    for (const Case &c : cases) {
        // Cleared in each round so that notices[0] belongs to this case. The ids run p-1, p-2,
        // p-3, so each round saves a new session.
        notices.clear();
        backend.on("POST", kStateSchedules, c.reply);
        const QString id = QStringLiteral("p-%1").arg(++n);
        EXPECT_TRUE(run([&](auto done) {
            state->savePlannedSession(plan(id, DateTime::local(2026, 4, 2, 7, 0)), done);
        }));
        ASSERT_TRUE(stored(id));
        EXPECT_FALSE(stored(id)->garminScheduleId.has_value());
        ASSERT_EQ(notices.size(), size_t(1));
        EXPECT_EQ(notices[0].title, c.title);
        EXPECT_EQ(notices[0].message, c.message);
        EXPECT_EQ(notices[0].kind, SnackbarType::error);
    }
}

TEST_F(PlanningStateTest, two_saves_started_together_export_one_after_the_other)
{
    storeTemplate();
    start(exports(true, false));
    std::optional<bool> first;
    std::optional<bool> second;
    // The second save starts without waiting for the first. If the exports overlapped, both could
    // find the template without a workout id and create a workout each.
    state->savePlannedSession(
        plan("p-1", DateTime::local(2026, 4, 2, 7, 0)), [&](bool ok) { first = ok; });
    state->savePlannedSession(
        plan("p-2", DateTime::local(2026, 4, 3, 7, 0)), [&](bool ok) { second = ok; });
    ASSERT_TRUE(waitUntil([&] { return first && second; }));
    EXPECT_TRUE(*first && *second);
    // The second export finds the workout the first one made: one workout, two entries.
    EXPECT_EQ(requestLog(),
        (QStringList {
            "POST " + kStateWorkouts, "POST " + kStateSchedules, "POST " + kStateSchedules}));
    // Index 1 is the schedule request for p-2. It carries the stored workout id as a number and
    // the day alone, without the 07:00 start.
    const Value secondBody
        = parseJson(QByteArrayView(backend.requestsTo(kStateSchedules)[1].body)).valueOr(Value());
    EXPECT_EQ(secondBody["workoutId"].toInt(), 77);
    EXPECT_EQ(secondBody["date"].toString(), QStringLiteral("2026-04-03"));
}

TEST_F(PlanningStateTest, updates_keep_move_or_replace_the_garmin_entry)
{
    storeTemplate(QStringLiteral("77"));
    start(exports(true, false));
    const DateTime when = DateTime::local(2026, 4, 2, 7, 0);
    EXPECT_TRUE(run([&](auto done) { state->savePlannedSession(plan("p-1", when), done); }));
    ASSERT_EQ(stored("p-1")->garminScheduleId, QStringLiteral("555"));
    // The first save has already sent its schedule request; the log below should hold the updates
    // alone.
    backend.clearRequests();

    // Notes only: the entry on Garmin is still right.
    PlannedTrainingSession notes = *stored("p-1");
    notes.notes = QStringLiteral("Legs felt heavy");
    EXPECT_TRUE(run([&](auto done) { state->updatePlannedSession(notes, done); }));
    EXPECT_TRUE(backend.requests().isEmpty());
    EXPECT_EQ(stored("p-1")->notes, QStringLiteral("Legs felt heavy"));
    EXPECT_EQ(stored("p-1")->garminScheduleId, QStringLiteral("555"));

    // A move deletes the old entry, then makes the new one.
    backend.on("POST", kStateSchedules, FakeResponse::json(200, R"({"scheduleId": 556})"));
    // Read back from the store so that the update carries schedule id 555 and the new notes. The
    // new reply is an object with a scheduleId where the default is a bare number; both forms are
    // understood.
    PlannedTrainingSession moved = *stored("p-1");
    moved.scheduledDate = DateTime::local(2026, 4, 5, 7, 0);
    EXPECT_TRUE(run([&](auto done) { state->updatePlannedSession(moved, done); }));
    EXPECT_EQ(requestLog(),
        (QStringList {"DELETE /api/garmin/workout-api/schedule/555", "POST " + kStateSchedules}));
    EXPECT_EQ(stored("p-1")->garminScheduleId, QStringLiteral("556"));
    EXPECT_EQ(stored("p-1")->notes, QStringLiteral("Legs felt heavy"));
    EXPECT_TRUE(notices.size() >= 1 && notices.back().kind == SnackbarType::success);

    // An old entry that cannot be deleted is told; the new one is still made.
    backend.clearRequests();
    notices.clear();
    // 556 is the id the move above has just stored, so this reply meets the delete of the next
    // move.
    backend.on("DELETE", "/api/garmin/workout-api/schedule/556", FakeResponse::json(403, "{}"));
    backend.on("POST", kStateSchedules, FakeResponse::json(200, "557"));
    PlannedTrainingSession again = *stored("p-1");
    again.scheduledDate = DateTime::local(2026, 4, 6, 7, 0);
    EXPECT_TRUE(run([&](auto done) { state->updatePlannedSession(again, done); }));
    EXPECT_EQ(backend.requestCount(kStateSchedules), 1);
    EXPECT_EQ(stored("p-1")->garminScheduleId, QStringLiteral("557"));
    // The failed delete is told first because it runs before the new entry is made.
    ASSERT_EQ(notices.size(), size_t(2));
    EXPECT_EQ(notices[0].title, QStringLiteral("Garmin schedule not deleted"));
    EXPECT_EQ(notices[0].kind, SnackbarType::error);
}

TEST_F(PlanningStateTest, deleting_a_session_removes_its_garmin_entry_and_its_links)
{
    storeTemplate(QStringLiteral("77"));
    const DateTime when = DateTime::local(2026, 4, 2, 7, 0);
    PlannedTrainingSession numeric = plan("p-1", when);
    // The three ids take three paths: 555 is deleted on Garmin, "abc" is not a number and sends no
    // request, and 900 gets a 401.
    numeric.garminScheduleId = QStringLiteral("555");
    PlannedTrainingSession text = plan("p-2", when);
    text.garminScheduleId = QStringLiteral("abc");
    PlannedTrainingSession failing = plan("p-3", when);
    failing.garminScheduleId = QStringLiteral("900");
    for (const auto &p : {numeric, text, failing})
        ASSERT_TRUE(sessions->savePlannedSession(p).isSuccess());
    SessionLink link;
    link.plannedSessionId = QStringLiteral("p-1");
    link.trainingSessionId = QStringLiteral("run-1");
    ASSERT_TRUE(links->createSessionLink(link));
    // Both exports are off, yet the Garmin entry is still deleted: the stored schedule id decides
    // this, not the settings.
    start(exports(false, false));
    ASSERT_EQ(state->plannedSessions().size(), size_t(3));

    EXPECT_TRUE(run([&](auto done) { state->deletePlannedSession("p-1", done); }));
    EXPECT_EQ(requestLog(), QStringList {"DELETE /api/garmin/workout-api/schedule/555"});
    EXPECT_FALSE(stored("p-1"));
    // Checked from both sides: the planned session has no links left, and run-1 counts as unlinked
    // again.
    EXPECT_TRUE(links->getLinksForPlannedSession(QStringLiteral("p-1")).empty());
    EXPECT_FALSE(links->isTrainingSessionLinked(QStringLiteral("run-1")));

    backend.clearRequests();
    EXPECT_TRUE(run([&](auto done) { state->deletePlannedSession("p-2", done); }));
    EXPECT_TRUE(backend.requests().isEmpty());
    EXPECT_FALSE(stored("p-2"));
    EXPECT_TRUE(notices.empty());

    backend.on("DELETE", "/api/garmin/workout-api/schedule/900", FakeResponse::json(401, "{}"));
    // The answer is true and the session is gone locally even though Garmin refused; the notice is
    // the one sign of the entry left behind.
    EXPECT_TRUE(run([&](auto done) { state->deletePlannedSession("p-3", done); }));
    EXPECT_FALSE(stored("p-3"));
    ASSERT_EQ(notices.size(), size_t(1));
    EXPECT_EQ(notices[0].title, QStringLiteral("Garmin schedule not deleted"));
    EXPECT_TRUE(notices[0].message.contains(QStringLiteral("Garmin authentication expired")));
    EXPECT_TRUE(state->plannedSessions().empty());
}

TEST_F(PlanningStateTest, templates_are_synced_on_save_and_update)
{
    start(exports(true, true));
    TrainingSessionTemplate t;
    t.title = QStringLiteral("Hills");
    t.workoutType = WorkoutType::run;
    EXPECT_TRUE(run([&](auto done) { state->saveTemplate(t, done); }));
    ASSERT_EQ(templates->getTemplates().size(), size_t(1));
    // The stored copy has the workout id that the sync added, which the local t lacks. The update
    // needs it to change workout 77 instead of creating a second one.
    TrainingSessionTemplate saved = templates->getTemplates()[0];
    EXPECT_EQ(saved.garminWorkoutId, QStringLiteral("77"));
    // Saving a template writes a FIT file by itself, with no planned session involved.
    EXPECT_EQ(fitFiles().size(), 1);

    saved.title = QStringLiteral("Long hills");
    EXPECT_TRUE(run([&](auto done) { state->updateTemplate(saved, done); }));
    EXPECT_EQ(
        requestLog(), (QStringList {"POST " + kStateWorkouts, "PUT " + kStateWorkouts + "/77"}));
    EXPECT_EQ(templates->getTemplates()[0].title, QStringLiteral("Long hills"));

    EXPECT_TRUE(run([&](auto done) { state->deleteTemplate(saved.id, done); }));
    EXPECT_TRUE(templates->getTemplates().empty());
}

TEST_F(PlanningStateTest, garmin_workouts_load_refresh_and_delete)
{
    backend.on("GET", kStateWorkouts,
        FakeResponse::json(200,
            R"([{"workoutId": 1, "workoutName": "A", "sport": "RUNNING", "workoutProvider": "Velmora"},
                {"workoutId": 2, "workoutName": "B", "sport": "CYCLING"}])"));
    start(exports(false, false));
    // start waits for the loading flag alone, so the connection gets its own wait before a list is
    // asked for.
    ASSERT_TRUE(waitUntil([&] { return state->hasGarminIntegration(); }));
    bool loaded = false;
    state->loadGarminWorkouts([&] { loaded = true; });
    // The flag is up as soon as the call returns, before the reply is handled.
    EXPECT_TRUE(state->isLoadingGarminWorkouts());
    ASSERT_TRUE(waitUntil([&] { return loaded; }));
    ASSERT_EQ(state->garminWorkouts().size(), size_t(2));
    EXPECT_FALSE(state->isLoadingGarminWorkouts());

    backend.on("DELETE", kStateWorkouts + "/1", FakeResponse::json(204, ""));
    // The GET reply still names both workouts, so a count of one shows that the entry was taken
    // out of the list and not fetched again.
    EXPECT_TRUE(run([&](auto done) { state->deleteGarminWorkout(1, done); }));
    ASSERT_EQ(state->garminWorkouts().size(), size_t(1));
    EXPECT_EQ(notices.back().title, QStringLiteral("Workout deleted"));
    backend.on("DELETE", kStateWorkouts + "/2", FakeResponse::json(403, "{}"));
    // Here the answer is the backend's: a refused delete gives false and keeps the entry, unlike
    // deleting a planned session.
    EXPECT_FALSE(run([&](auto done) { state->deleteGarminWorkout(2, done); }));
    EXPECT_EQ(notices.back().title, QStringLiteral("Failed to delete workout"));
    EXPECT_EQ(state->garminWorkouts().size(), size_t(1));

    // A failed refresh leaves the list empty and says so.
    backend.on("GET", kStateWorkouts, FakeResponse::json(401, "{}"));
    loaded = false;
    // The callback runs after a failure too. The one workout still listed is dropped rather than
    // shown as current.
    state->refreshGarminWorkouts([&] { loaded = true; });
    ASSERT_TRUE(waitUntil([&] { return loaded; }));
    EXPECT_TRUE(state->garminWorkouts().empty());
    EXPECT_EQ(notices.back().title, QStringLiteral("Failed to load Garmin workouts"));
    EXPECT_EQ(notices.back().message,
        QStringLiteral("Please check your Garmin connection and try again"));
}

TEST_F(PlanningStateTest, without_a_garmin_connection_nothing_is_listed)
{
    start(exports(false, false), false);
    bool loaded = false;
    state->loadGarminWorkouts([&] { loaded = true; });
    // Checked without a wait: with no connection the callback runs before loadGarminWorkouts
    // returns.
    EXPECT_TRUE(loaded);
    EXPECT_FALSE(state->hasGarminIntegration());
    EXPECT_FALSE(state->isLoadingGarminWorkouts());
    EXPECT_TRUE(state->garminWorkouts().empty());
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(PlanningStateTest, links_through_the_state_refresh_the_link_status)
{
    const DateTime when = DateTime::local(2026, 4, 2, 7, 0);
    ASSERT_TRUE(sessions->savePlannedSession(plan("p-1", when)).isSuccess());
    // The completed run goes into the same database the link repository uses. It starts at the
    // planned time and lasts 1800 seconds, so its end is 07:30.
    ASSERT_TRUE(
        database
            ->execute(QStringLiteral("INSERT INTO training_sessions (id, type, integration, "
                                     "day, start_time, end_time, duration_seconds) VALUES "
                                     "(?, 'running', 'polar', ?, ?, ?, ?)"),
                {QStringLiteral("run-1"), QStringLiteral("2026-04-02"), when,
                    when.add(Duration::seconds(1800)), 1800})
            .isSuccess());
    start(exports(false, false));
    // The entry has to exist before the next line, because at throws on a missing key. It then
    // says unlinked, although the run matches the planned day and time.
    ASSERT_TRUE(waitUntil([&] { return state->sessionLinkStatus().count(QStringLiteral("p-1")); }));
    EXPECT_FALSE(state->sessionLinkStatus().at(QStringLiteral("p-1")).isLinked);

    EXPECT_TRUE(
        run([&](auto done) { state->createManualLink("p-1", "run-1", std::nullopt, done); }));
    // Read without a wait: the status is already refreshed when done is called.
    EXPECT_TRUE(state->sessionLinkStatus().at(QStringLiteral("p-1")).isLinked);
    EXPECT_FALSE(
        run([&](auto done) { state->createManualLink("p-1", "run-1", std::nullopt, done); }));

    const auto made = links->getLinksForPlannedSession(QStringLiteral("p-1"));
    // One link shows that the refused second attempt left no duplicate behind.
    ASSERT_EQ(made.size(), size_t(1));
    // Removal takes the id of the link itself, which is why the link is read back first.
    EXPECT_TRUE(run([&](auto done) { state->removeSessionLink(made[0].id, done); }));
    EXPECT_FALSE(state->sessionLinkStatus().at(QStringLiteral("p-1")).isLinked);
}

} // namespace
} // namespace velmora
