// The intervals.icu plan sync over the real template and planned-session files and a loopback
// stand-in of the service: what each phase pulls and pushes, the run's result, the mapping of
// steps and events both ways, links left unwritten by a failed store, and hostile ids.
#include "core/foundation/types/json.h"
#include "core/foundation/types/json_file.h"
#include "features/integrations/intervals/intervals_api_client.h"
#include "features/planning/intervals_sync/intervals_plan_mapping.h"
#include "features/planning/intervals_sync/intervals_planned_session_sync_service.h"
#include "features/planning/planned_training_session_repository.h"
#include "features/planning/training_session_template_repository.h"
#include "support/fake_backend.h"
#include "support/recording_logger.h"
#include "support/temp_dir.h"

#include <QDir>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>

namespace velmora::test {
namespace {

// Both paths carry the athlete id i123 that sync() gives the client. The list is read from and new
// records are posted to the same path, so a test has to look at the method as well to tell a pull
// from a push.
const QString kWorkouts = QStringLiteral("/athlete/i123/workouts");
const QString kEvents = QStringLiteral("/athlete/i123/events");
// The month of May 2024 in local time, ending at 23:00 on the 31st. A session on 1 June at 09:00
// is the out-of-range case of the push test.
const DateTimeRange kRange {DateTime::local(2024, 5, 1), DateTime::local(2024, 5, 31, 23)};

// Parses a literal or a recorded body. Text that does not parse marks the test as failed but does
// not stop it: the caller gets a null Value and goes on, so the text shown in the message is the
// first thing to look at.
Value json(const QByteArray &text)
{
    auto parsed = parseJson(QByteArrayView(text));
    EXPECT_TRUE(parsed.isSuccess()) << text.constData();
    return parsed.isSuccess() ? parsed.value() : Value();
}

// Without bounds the target is a single value. The mapping tests give bounds in one case only, to
// show that they are lost on the way out.
IntensityTarget target(IntensityUnit unit, double value, std::optional<double> low = {},
    std::optional<double> high = {})
{
    return {unit, value, low, high};
}

// Only the source and the external id are set. Both optional fields stay empty, so a later check
// that one of them is filled proves that the sync wrote it.
IntegrationMetadata link(const QString &id, const QString &source = QStringLiteral("intervals"))
{
    return {source, id, std::nullopt, std::nullopt};
}

// A run with one active step of 600 s at 200 W. The push test depends on these numbers: they
// appear in the posted workout_doc, and the 600 s give the event its end. An empty modified time
// stands for a template that was never changed locally.
TrainingSessionTemplate aTemplate(const QString &id, std::optional<IntegrationMetadata> linked = {},
    std::optional<DateTime> modified = {})
{
    TrainingSessionTemplate t;
    t.id = id;
    t.title = QStringLiteral("Template ") + id;
    t.workoutType = WorkoutType::run;
    t.createdDate = DateTime::local(2024, 1, 1);
    t.modifiedDate = modified;
    t.integration = std::move(linked);
    t.structure = {WorkoutStep {IntensityClass::active, QStringLiteral("Steady"),
        {LengthUnit::second, 600}, StepType::step, target(IntensityUnit::power, 200), std::nullopt,
        std::nullopt, std::nullopt, std::nullopt}};
    return t;
}

// templateId is the local id of a template, not the workout id of the service. The sync has to go
// through the template's link to get from one to the other.
PlannedTrainingSession aSession(const QString &id, const QString &templateId, const DateTime &when,
    std::optional<IntegrationMetadata> linked = {}, std::optional<DateTime> modified = {})
{
    PlannedTrainingSession s;
    s.id = id;
    s.templateId = templateId;
    s.scheduledDate = when;
    s.createdDate = DateTime::local(2024, 1, 1);
    s.modifiedDate = modified;
    s.integration = std::move(linked);
    return s;
}

/// The real template file with writes that can be made to fail and a listing that can throw.
class FaultyTemplates final : public AbstractTrainingSessionTemplateRepository
{
public:
    explicit FaultyTemplates(QString directory) : m_real(std::move(directory)) { }
    std::vector<TrainingSessionTemplate> getTemplates() override
    {
        // The listing returns a plain vector and has no way to report a failure, so an exception
        // is how an unreadable file shows itself to the sync.
        if (throwOnList)
            throw std::runtime_error("template file unreadable");
        return m_real.getTemplates();
    }
    VoidResult saveTemplate(const TrainingSessionTemplate &t) override
    {
        return m_real.saveTemplate(t);
    }
    VoidResult updateTemplate(const TrainingSessionTemplate &t) override
    {
        // Counts down, so failUpdates = 1 fails exactly the next update and lets the one after it
        // through. The real file is not touched by a failed call, which leaves the record as it
        // was before.
        if (failUpdates > 0) {
            --failUpdates;
            return Failure(QStringLiteral("disk full"), FailureKind::io);
        }
        return m_real.updateTemplate(t);
    }
    // Batch saves, like single saves, ignore failUpdates. The test of pulls that cannot be stored
    // makes the file writes themselves fail instead.
    VoidResult saveTemplates(
        const std::vector<RecordWrite<TrainingSessionTemplate>> &writes) override
    {
        return m_real.saveTemplates(writes);
    }
    VoidResult deleteTemplate(const QString &id) override { return m_real.deleteTemplate(id); }
    // Goes straight to the real store, so a lookup by link still works while throwOnList is set.
    std::optional<TrainingSessionTemplate> getTemplateByIntegrationId(
        const QString &externalId, const QString &source) override
    {
        return m_real.getTemplateByIntegrationId(externalId, source);
    }
    int subscribe(RecordListListener<TrainingSessionTemplate> l) override
    {
        return m_real.subscribe(std::move(l));
    }
    void unsubscribe(int id) override { m_real.unsubscribe(id); }

    // Number of coming updateTemplate calls that fail; 0 lets them all through.
    int failUpdates = 0;
    bool throwOnList = false;

private:
    // Owns the real store, so records pass through its file format and a test reads back what was
    // really written.
    FileTrainingSessionTemplateRepository m_real;
};

// The counterpart of FaultyTemplates for planned sessions. Here the exception sits on the date
// range query and not on the full listing, so a test can still list the sessions with
// getPlannedSessions().
class FaultySessions final : public AbstractPlannedTrainingSessionRepository
{
public:
    explicit FaultySessions(QString directory) : m_real(std::move(directory)) { }
    std::vector<PlannedTrainingSession> getPlannedSessions() override
    {
        return m_real.getPlannedSessions();
    }
    VoidResult savePlannedSession(const PlannedTrainingSession &s) override
    {
        return m_real.savePlannedSession(s);
    }
    VoidResult updatePlannedSession(const PlannedTrainingSession &s) override
    {
        if (failUpdates > 0) {
            --failUpdates;
            return Failure(QStringLiteral("disk full"), FailureKind::io);
        }
        return m_real.updatePlannedSession(s);
    }
    VoidResult savePlannedSessions(
        const std::vector<RecordWrite<PlannedTrainingSession>> &writes) override
    {
        return m_real.savePlannedSessions(writes);
    }
    VoidResult deletePlannedSession(const QString &id) override
    {
        return m_real.deletePlannedSession(id);
    }
    std::vector<PlannedTrainingSession> getPlannedSessionsForDateRange(
        const DateTime &start, const DateTime &end) override
    {
        // Set to make the phase that pushes sessions fail as a whole, since it begins by asking
        // for the sessions in the range.
        if (throwOnRange)
            throw std::runtime_error("session file unreadable");
        return m_real.getPlannedSessionsForDateRange(start, end);
    }
    std::optional<PlannedTrainingSession> getSessionByIntegrationId(
        const QString &externalId, const QString &source) override
    {
        return m_real.getSessionByIntegrationId(externalId, source);
    }
    int subscribe(RecordListListener<PlannedTrainingSession> l) override
    {
        return m_real.subscribe(std::move(l));
    }
    void unsubscribe(int id) override { m_real.unsubscribe(id); }

    int failUpdates = 0;
    bool throwOnRange = false;

private:
    FilePlannedTrainingSessionRepository m_real;
};

// Gives each test a fake service with empty lists and empty local stores. A test arranges records
// on either side, calls sync(), then checks the stores, the recorded requests and the log.
class IntervalsPlanSyncTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        freshStores(QStringLiteral("settings"));
        serveWorkouts("[]");
        serveEvents("[]");
        // Each create answers with the next id.
        backend.onRequest("POST", kWorkouts, [this](const RecordedRequest &) {
            // The counter is raised before use, so the first workout created gets 101 and the
            // first event 501. Tests name these ids, so a change to the start values or to the
            // order of posts breaks them.
            return FakeResponse::json(
                200, QByteArray("{\"id\":") + QByteArray::number(++nextWorkout) + "}");
        });
        backend.onRequest("POST", kEvents, [this](const RecordedRequest &) {
            return FakeResponse::json(
                200, QByteArray("{\"id\":") + QByteArray::number(++nextEvent) + "}");
        });
    }
    /// Empty stores in a folder of their own, for one case of a table.
    void freshStores(const QString &folder)
    {
        // The folder has to exist before the stores write to it. Each case of a table passes its
        // own name as the folder, so no record of the case before is seen.
        QDir().mkpath(path(folder));
        // Replacing the objects also resets failUpdates and the throwing switches, because these
        // live in the wrappers. A pointer or reference to an old store is dangling after this
        // call.
        templates = std::make_unique<FaultyTemplates>(path(folder));
        sessions = std::make_unique<FaultySessions>(path(folder));
    }
    // SetUp has already registered an empty list, and tests call this again. They rely on the
    // later answer for the same method and path taking the place of the earlier one.
    void serveWorkouts(const QByteArray &list)
    {
        backend.on("GET", kWorkouts, FakeResponse::json(200, list));
    }
    void serveEvents(const QByteArray &list)
    {
        backend.on("GET", kEvents, FakeResponse::json(200, list));
    }
    // Runs one whole sync over kRange. Client and service are built anew for each call, so nothing
    // is carried in memory from one run to the next: whatever a second run knows about the first
    // comes from the stores or from the fake service. An empty baseUrl means the fake backend.
    IntervalsPlanSyncResult sync(std::optional<double> ftp = 250.0, QString baseUrl = {})
    {
        IntervalsClientOptions options;
        options.baseUrl = QUrl(baseUrl.isEmpty() ? backend.baseUrl() : baseUrl);
        options.logger = &log;
        // Taken from the fixture so that a test can shorten them for one run and put the defaults
        // back afterwards.
        options.timeouts = timeouts;
        auto client = IntervalsApiClient::withCredentials(
            QStringLiteral("key-1"), QStringLiteral("i123"), options);
        IntervalsPlannedSessionSyncService::Options o;
        o.ftpWatts = ftp;
        o.logger = &log;
        // The service works on the fixture's stores by reference, and the client is a local that
        // lives until the result has been returned.
        return IntervalsPlannedSessionSyncService(*client, *sessions, *templates, o)
            .syncPlannedSessions(kRange);
    }
    // Counts POST requests only, since reading the list uses the same path.
    int posts(const QString &to) const
    {
        int n = 0;
        // The comparison adds 1 for a POST and 0 for anything else.
        for (const RecordedRequest &r : backend.requestsTo(to))
            n += r.method == QLatin1String("POST");
        return n;
    }
    // Bodies come in the order in which the requests were recorded, which lets a test tie index 0
    // to the first record pushed and so to the first id handed out.
    std::vector<Value> postedBodies(const QString &to) const
    {
        std::vector<Value> out;
        for (const RecordedRequest &r : backend.requestsTo(to))
            if (r.method == QLatin1String("POST"))
                out.push_back(json(r.body));
        return out;
    }

    FakeBackend backend;
    RecordingLogger log;
    HttpTimeouts timeouts;
    std::unique_ptr<FaultyTemplates> templates;
    std::unique_ptr<FaultySessions> sessions;
    // The last ids handed out. The two ranges lie apart, so a workout id that ends up where an
    // event id belongs shows at once.
    std::atomic<int> nextWorkout {100};
    std::atomic<int> nextEvent {500};
};

// Each case pulls one workout and one event that carry the same "updated" value, so a single
// expectation covers both the template and the session.
TEST_F(IntervalsPlanSyncTest, pulled_records_are_created_updated_or_kept_by_their_times)
{
    // Local modification 10:00 UTC; the service's "updated" decides.
    const DateTime local10 = DateTime::utc(2024, 5, 3, 10);
    struct Case
    {
        const char *name;
        std::optional<DateTime> localModified; // none: the record is not stored yet
        const char *updated; // "" for no key
        // True when the remote version ends up in the store, whether it was created there or took
        // the place of the local one.
        bool replaced;
    };
    const std::vector<Case> cases {
        {"new record is created", std::nullopt, "2024-05-03T10:00:00Z", true},
        {"later remote replaces", local10, "2024-05-03T10:00:01Z", true},
        {"equal times keep local", local10, "2024-05-03T10:00:00Z", false},
        {"older remote keeps local", local10, "2024-05-03T09:00:00Z", false},
        {"no updated never replaces", local10, "", false},
        {"unparsable updated never replaces", local10, "yesterday", false},
        {"never modified locally takes it", DateTime(), "2024-05-03T09:00:00Z", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        freshStores(QString::fromLatin1(c.name));
        // For the first case nothing is stored, so the pull has to create both records.
        if (c.localModified) {
            // A default DateTime in the table stands for a record that is stored but has no
            // modified time. It becomes nullopt here, because the table's own nullopt already
            // means that there is no record at all.
            const auto modified = *c.localModified == DateTime() ? std::nullopt : c.localModified;
            // The link holds the text "42" while the service sends the number 42. The pull has to
            // match the two, or a second template would appear and the size check below would
            // fail.
            ASSERT_TRUE(templates->saveTemplate(aTemplate("t1", link("42"), modified)));
            ASSERT_TRUE(sessions->savePlannedSession(
                aSession("s1", "t1", DateTime::local(2024, 5, 10, 9), link("7"), modified)));
        }
        // An empty text in the table leaves the key out altogether, which differs from sending an
        // empty "updated".
        const QByteArray updated
            = *c.updated ? QByteArray(",\"updated\":\"") + c.updated + "\"" : "";
        // The literal stops before the closing brace so that the fragment can be added inside the
        // object. With a time the text ends in "type":"Ride","updated":"2024-05-03T10:00:00Z"}].
        serveWorkouts(R"([{"id":42,"name":"Remote","type":"Ride")" + updated + "}]");
        serveEvents(R"([{"id":7,"plan_workout_id":42,"start_date_local":"2024-05-12T07:30:00")"
            + updated + "}]");
        const auto result = sync();
        ASSERT_EQ(result.kind, IntervalsPlanSyncResult::Kind::success)
            << result.message.toStdString();
        // The counters cover records that were created or replaced. A record that was found but
        // kept does not count, so an unchanged run reports 0.
        EXPECT_EQ(result.workoutsSynced, c.replaced ? 1 : 0);
        EXPECT_EQ(result.sessionsSynced, c.replaced ? 1 : 0);

        const auto t = templates->getTemplates();
        // One record in every case: a replacement happens in place and does not add a copy beside
        // the local template.
        ASSERT_EQ(t.size(), 1u);
        EXPECT_EQ(
            t[0].title, c.replaced ? QStringLiteral("Remote") : QStringLiteral("Template t1"));
        EXPECT_EQ(t[0].workoutType, c.replaced ? WorkoutType::bike : WorkoutType::run);
        ASSERT_TRUE(t[0].integration);
        EXPECT_EQ(t[0].integration->externalId, QStringLiteral("42"));
        const auto s = sessions->getPlannedSessions();
        ASSERT_EQ(s.size(), 1u);
        // The event names workout 42, and the stored session must name the local template linked
        // to it. A replaced template has to keep serving its sessions in the same way.
        EXPECT_EQ(s[0].templateId, t[0].id);
        // The local session is on the 10th and the event on the 12th, so the day tells which
        // version was stored.
        EXPECT_EQ(s[0].scheduledDate.day(), c.replaced ? 12 : 10);
        ASSERT_TRUE(s[0].integration);
        EXPECT_EQ(s[0].integration->externalId, QStringLiteral("7"));
        // A linked record is never sent back.
        EXPECT_EQ(posts(kWorkouts) + posts(kEvents), 0);
        // Requests pile up in the backend across cases. Without this a post in one case would also
        // be counted in the next.
        backend.clearRequests();
    }
}

// The workout list is empty here, so the template can only come from a fetch of workout 42 by its
// id. The first event causes the fetch and stores the result; the second must find it in the
// store.
TEST_F(
    IntervalsPlanSyncTest, events_of_one_unknown_workout_fetch_it_once_and_bad_events_are_skipped)
{
    backend.on("GET", kWorkouts + QStringLiteral("/42"),
        FakeResponse::json(200, R"({"id":42,"name":"Fetched","type":"Run"})"));
    // Events 1 and 2 are usable. Event 3 names no workout, event 4 has no start and event 5 has a
    // start that cannot be parsed.
    serveEvents(R"([
        {"id":1,"plan_workout_id":42,"start_date_local":"2024-05-02T08:00:00"},
        {"id":2,"plan_workout_id":42,"start_date_local":"2024-05-03T08:00:00","external_id":"mine-2"},
        {"id":3,"start_date_local":"2024-05-04T08:00:00"},
        {"id":4,"plan_workout_id":42},
        {"id":5,"plan_workout_id":42,"start_date_local":"the fifth"}])");
    const auto result = sync();
    // Single events that cannot be used do not fail the phase; they are logged and left out, and
    // the run still counts as a success.
    ASSERT_EQ(result.kind, IntervalsPlanSyncResult::Kind::success);
    EXPECT_EQ(result.sessionsSynced, 2);
    EXPECT_EQ(backend.requestCount(kWorkouts + QStringLiteral("/42")), 1);
    const auto t = templates->getTemplates();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].title, QStringLiteral("Fetched"));
    // The fetched workout has no "updated", so the link records no source time instead of a
    // made-up one.
    EXPECT_FALSE(t[0].integration->lastModifiedBySource);
    const auto s = sessions->getPlannedSessions();
    ASSERT_EQ(s.size(), 2u);
    // Without an external_id the local id is generated from the event id, followed by a time in
    // milliseconds, so only the beginning can be compared. Event 2 brings its own external_id, and
    // that becomes the local id.
    EXPECT_TRUE(s[0].id.startsWith(QStringLiteral("intervals_evt_1_")));
    EXPECT_EQ(s[1].id, QStringLiteral("mine-2"));
    for (const auto &session : s)
        EXPECT_EQ(session.templateId, t[0].id);
    EXPECT_TRUE(log.contains(QStringLiteral("Event 3 has no plan_workout_id, skipping")));
    // Events 4 and 5. Event 3 is missing from this count because it is skipped with a message of
    // its own.
    EXPECT_EQ(log.count(Logger::Level::Error, QStringLiteral("Error processing event")), 2);
}

TEST_F(IntervalsPlanSyncTest, local_records_are_pushed_once_and_only_in_range_and_unlinked)
{
    // Of the four templates only t-new and t-timed have no link. A link to any source, here garmin
    // or intervals, keeps a template from being posted.
    ASSERT_TRUE(templates->saveTemplate(aTemplate("t-new")));
    ASSERT_TRUE(templates->saveTemplate(aTemplate("t-garmin", link("g9", "garmin"))));
    ASSERT_TRUE(templates->saveTemplate(aTemplate("t-linked", link("77"))));
    TrainingSessionTemplate timed = aTemplate("t-timed");
    // The planned time is in hours: 1.5 moves the end of the event from 09:00 to 10:30. The steps
    // are cleared so that the end cannot come from them.
    timed.totalTimePlanned = 1.5;
    timed.structure.clear();
    ASSERT_TRUE(templates->saveTemplate(timed));
    ASSERT_TRUE(
        sessions->savePlannedSession(aSession("s-new", "t-new", DateTime::local(2024, 5, 6, 9))));
    // The session itself is unlinked and in range, but its template is linked to garmin and so has
    // no workout id that the event could name.
    ASSERT_TRUE(sessions->savePlannedSession(
        aSession("s-garmin", "t-garmin", DateTime::local(2024, 5, 7, 9))));
    ASSERT_TRUE(sessions->savePlannedSession(
        aSession("s-timed", "t-timed", DateTime::local(2024, 5, 8, 9))));
    // The day after the range ends, so it stays local although its template is pushed.
    ASSERT_TRUE(
        sessions->savePlannedSession(aSession("s-out", "t-new", DateTime::local(2024, 6, 1, 9))));
    // A session that is already linked to another source is not sent, even though its template
    // gets a workout id in this run.
    ASSERT_TRUE(sessions->savePlannedSession(aSession(
        "s-linked-elsewhere", "t-new", DateTime::local(2024, 5, 9, 9), link("x", "garmin"))));

    const auto result = sync();
    ASSERT_EQ(result.kind, IntervalsPlanSyncResult::Kind::success);
    const auto workouts = postedBodies(kWorkouts);
    ASSERT_EQ(workouts.size(), 2u);
    EXPECT_EQ(workouts[0]["external_id"].toString(), QStringLiteral("t-new"));
    EXPECT_EQ(workouts[0]["type"].toString(), QStringLiteral("Run"));
    // Compared as text, so the order of the keys and the form of the numbers count too: 200 W must
    // go out as 200 and not as 200.0.
    EXPECT_EQ(toJsonText(workouts[0]["workout_doc"]),
        QStringLiteral(
            R"({"steps":[{"type":"interval","duration":600,"power":{"units":"w","value":200}}]})"));
    EXPECT_EQ(workouts[1]["external_id"].toString(), QStringLiteral("t-timed"));
    // With no steps there is no document to send, and the key reads as null.
    EXPECT_TRUE(workouts[1]["workout_doc"].isNull());

    // Both sessions of templates pushed in this run go out in the same run; the one of a
    // template linked elsewhere is skipped and the next one still goes.
    const auto events = postedBodies(kEvents);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["external_id"].toString(), QStringLiteral("s-new"));
    // The id the service gave to t-new a moment earlier in the same run. Templates therefore have
    // to be pushed, and their links stored, before the sessions.
    EXPECT_EQ(events[0]["plan_workout_id"].toInt(), 101);
    EXPECT_EQ(events[0]["start_date_local"].toString(), QStringLiteral("2024-05-06T09:00:00"));
    // Without a planned time the event lasts as long as the workout's one 600 s step.
    EXPECT_EQ(events[0]["end_date_local"].toString(), QStringLiteral("2024-05-06T09:10:00"));
    EXPECT_EQ(events[1]["external_id"].toString(), QStringLiteral("s-timed"));
    EXPECT_EQ(events[1]["end_date_local"].toString(), QStringLiteral("2024-05-08T10:30:00"));
    EXPECT_TRUE(
        log.contains(QStringLiteral("Session s-garmin references unsynced template, skipping")));

    // The id from the service's answer is written back to the local record. This link is what
    // keeps the next run from posting the same template again.
    const auto linkedTemplate = templates->getTemplateByIntegrationId("101", "intervals");
    ASSERT_TRUE(linkedTemplate);
    EXPECT_EQ(linkedTemplate->id, QStringLiteral("t-new"));
    // A push records when it happened; the links built by link() start without this value.
    EXPECT_TRUE(linkedTemplate->integration->lastSynced);
    const auto linkedSession = sessions->getSessionByIntegrationId("501", "intervals");
    ASSERT_TRUE(linkedSession);
    EXPECT_EQ(linkedSession->id, QStringLiteral("s-new"));

    // A second run sends nothing more.
    backend.clearRequests();
    // The fake lists are still empty, so the only thing that stops a second post is the link in
    // the stores.
    ASSERT_EQ(sync().kind, IntervalsPlanSyncResult::Kind::success);
    EXPECT_EQ(posts(kWorkouts) + posts(kEvents), 0);
}

// Four phases are counted: pulling workouts, pulling events, pushing templates and pushing
// sessions. One failed phase does not stop the others, and the result tells success, partial and
// failure apart by how many came through.
TEST_F(IntervalsPlanSyncTest, results_name_the_phases_that_failed)
{
    struct Case
    {
        const char *name;
        // Runs after the stores are renewed and the empty lists are served, since either step
        // would otherwise undo what it sets up.
        std::function<void()> arrange;
        IntervalsPlanSyncResult::Kind kind;
        QString message;
        bool unreachable = false;
    };
    const std::vector<Case> cases {
        {"all phases succeed", [] {}, IntervalsPlanSyncResult::Kind::success, {}, false},
        {"only the event list fails",
            [this] { backend.on("GET", kEvents, FakeResponse::json(500, "{}")); },
            IntervalsPlanSyncResult::Kind::partial,
            QStringLiteral("Partial sync completed: 3/4 phases succeeded"), false},
        {"the service is unreachable", [] {}, IntervalsPlanSyncResult::Kind::partial,
            QStringLiteral("Partial sync completed: 2/4 phases succeeded"), true},
        {"every phase fails",
            [this] {
                // A phase fails when its list cannot be had. The two pulls get a 500 here, and the
                // two pushes fail on the exceptions of the local stores.
                backend.on("GET", kEvents, FakeResponse::json(500, "{}"));
                backend.on("GET", kWorkouts, FakeResponse::json(500, "{}"));
                // The pointer is followed when the lambda runs, not when the table is built, so
                // this reaches the store made for the current case.
                templates->throwOnList = true;
                sessions->throwOnRange = true;
            },
            IntervalsPlanSyncResult::Kind::failure, QStringLiteral("All sync phases failed"),
            false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        freshStores(QString::fromLatin1(c.name));
        // Puts back the empty lists, as the 500 answers of an earlier case would otherwise stay in
        // force.
        serveWorkouts("[]");
        serveEvents("[]");
        // Gives the template push something to send. With the service unreachable this one post
        // fails, yet 2 of 4 phases still succeed: a record that cannot be pushed does not fail its
        // phase.
        ASSERT_TRUE(templates->saveTemplate(aTemplate("t1")));
        c.arrange();
        // Lives until the end of the case, so the port stays reserved while sync() tries to reach
        // it.
        std::optional<UnreachablePort> port;
        if (c.unreachable) {
            port.emplace();
            // Bounds the wait for a connection that will not come about; the defaults are restored
            // right after the run.
            timeouts.connect = std::chrono::milliseconds(300);
        }
        const auto r = sync(250.0, port ? port->baseUrl() : QString());
        timeouts = {};
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.message, c.message);
        // The counters are compared in the partial cases only. There each phase must have ended
        // one way or the other, for example 3 succeeded and 1 failed.
        if (c.kind == IntervalsPlanSyncResult::Kind::partial) {
            EXPECT_EQ(r.succeededPhases + r.failedPhases, 4);
        }
    }
}

// A store that cannot be written fails the whole phase, unlike a single malformed record, which is
// logged while its phase goes on.
TEST_F(IntervalsPlanSyncTest, a_pull_whose_store_write_fails_fails_its_phase_and_keeps_nothing)
{
    serveWorkouts(
        R"([{"id":7,"name":"W","workout_doc":{"steps":[{"type":"warmup","duration":300}]}}])");
    serveEvents(R"([{"id":9,"plan_workout_id":7,"start_date_local":"2024-05-06T07:00:00"}])");
    // Phase 2 finds no stored template for the event's workout, so it fetches and stores one.
    backend.on("GET", kWorkouts + QStringLiteral("/7"),
        FakeResponse::json(200, R"({"id":7,"name":"W","workout_doc":{"steps":[]}})"));
    // The hook makes every atomic file write fail. It applies to the whole process, so it is
    // removed before the first check; no assertion that could leave the test may stand between the
    // two calls.
    setAtomicWriteFaultHookForTesting([](const QString &) { return false; });
    const auto failed = sync();
    setAtomicWriteFaultHookForTesting({});
    // The two pulls fail. The two pushes succeed because the stores are empty and there is nothing
    // to send.
    EXPECT_EQ(failed.message, QStringLiteral("Partial sync completed: 2/4 phases succeeded"));
    EXPECT_TRUE(templates->getTemplates().empty());
    EXPECT_TRUE(sessions->getPlannedSessions().empty());

    // Nothing was linked, so the next run pulls both again.
    ASSERT_EQ(sync().kind, IntervalsPlanSyncResult::Kind::success);
    // The same answers now give one template and one session. Had the failed run left half a
    // record behind, there would be a second one or a wrong templateId.
    const auto t = templates->getTemplates();
    const auto s = sessions->getPlannedSessions();
    ASSERT_EQ(t.size(), 1u);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].templateId, t[0].id);
    EXPECT_EQ(posts(kWorkouts) + posts(kEvents), 0);
}

// Follows one template and one session through four runs in which each link write fails once. The
// external_id sent with a post is the local id, so a later run can recognise its own record in the
// service's list and link it instead of posting again.
TEST_F(IntervalsPlanSyncTest, a_link_write_that_failed_is_made_on_the_next_run_without_a_copy)
{
    ASSERT_TRUE(templates->saveTemplate(aTemplate("t1")));
    ASSERT_TRUE(sessions->savePlannedSession(aSession("s1", "t1", DateTime::local(2024, 5, 6, 9))));
    // The service keeps what was posted, as its library and calendar.
    QByteArrayList library;
    QByteArrayList calendar;
    // The handlers here hold references to locals of this test, while the backend belongs to the
    // fixture and outlives them. Requests may therefore come only from the sync() calls in this
    // body.
    backend.onRequest("POST", kWorkouts, [&](const RecordedRequest &r) {
        const Value body = json(r.body);
        // Both texts go into one arg() call, which fills the two places in one pass, so a percent
        // sign in the name is not taken for a place of its own.
        library << QStringLiteral(R"({"id":101,"name":"%1","external_id":"%2"})")
                       .arg(body["name"].toString(), body["external_id"].toString())
                       .toUtf8();
        return FakeResponse::json(200, R"({"id":101})");
    });
    backend.onRequest("GET", kWorkouts, [&](const RecordedRequest &) {
        // Builds the list anew for each request, so a workout posted in one run is seen by the
        // pull of the next. An empty library gives "[]".
        return FakeResponse::json(200, "[" + library.join(',') + "]");
    });
    backend.onRequest("POST", kEvents, [&](const RecordedRequest &r) {
        const Value body = json(r.body);
        calendar << QStringLiteral(
            R"({"id":501,"plan_workout_id":101,"start_date_local":"%1","external_id":"%2"})")
                        .arg(body["start_date_local"].toString(), body["external_id"].toString())
                        .toUtf8();
        return FakeResponse::json(200, R"({"id":501})");
    });
    backend.onRequest("GET", kEvents, [&](const RecordedRequest &) {
        return FakeResponse::json(200, "[" + calendar.join(',') + "]");
    });

    // The template's link write fails: its session cannot go out yet.
    templates->failUpdates = 1;
    // The post went through and only the local link is missing, so the run still reports success.
    // The missing link shows in the stores, not in the result.
    ASSERT_EQ(sync().kind, IntervalsPlanSyncResult::Kind::success);
    EXPECT_FALSE(templates->getTemplates()[0].integration);
    // The next run links the template by the workout's external id, then pushes the session,
    // whose link write fails in turn.
    sessions->failUpdates = 1;
    // The workout comes back in the list with external_id "t1" and is matched to the local
    // template. The link is written this time, which gives the session a workout id to go out
    // with.
    ASSERT_EQ(sync().kind, IntervalsPlanSyncResult::Kind::success);
    ASSERT_TRUE(templates->getTemplates()[0].integration);
    EXPECT_EQ(templates->getTemplates()[0].integration->externalId, QStringLiteral("101"));
    EXPECT_FALSE(sessions->getPlannedSessions()[0].integration);
    // And the third links the session by the event's external id.
    ASSERT_EQ(sync().kind, IntervalsPlanSyncResult::Kind::success);
    // A fourth run with all links in place, to show that the state is stable.
    ASSERT_EQ(sync().kind, IntervalsPlanSyncResult::Kind::success);

    // One post each over all four runs. A second one would mean that a record whose link was lost
    // had been copied on the service.
    EXPECT_EQ(posts(kWorkouts), 1);
    EXPECT_EQ(posts(kEvents), 1);
    const auto t = templates->getTemplates();
    const auto s = sessions->getPlannedSessions();
    ASSERT_EQ(t.size(), 1u);
    ASSERT_EQ(s.size(), 1u);
    // The event was tied to the existing session and not pulled as a new one with another id.
    EXPECT_EQ(s[0].id, QStringLiteral("s1"));
    ASSERT_TRUE(s[0].integration);
    EXPECT_EQ(s[0].integration->externalId, QStringLiteral("501"));
}

// The first workout has a usable id but a broken step. The next three have ids that are not plain
// whole numbers, and the last has none. Workout 2 alone is stored.
TEST_F(IntervalsPlanSyncTest, bad_records_fail_alone_and_hostile_ids_never_reach_a_path)
{
    serveWorkouts(R"([
        {"id":1,"name":"Bad step","workout_doc":{"steps":["not an object"]}},
        {"id":2,"name":"Good","workout_doc":{"steps":[{"type":"warmup","duration":300}]}},
        {"id":"../../admin","name":"Hostile"},
        {"id":"3/4","name":"Slash"},
        {"id":4.5,"name":"Fraction"},
        {"name":"No id"}])");
    // Events 10 and 11 name workouts by ids that must not be fetched, and 12.5 must not be cut to
    // 12. The third event has a good workout but an unusable id of its own. Event 13 finds workout
    // 2 already stored by the phase before.
    serveEvents(R"([
        {"id":10,"plan_workout_id":"9/../../x","start_date_local":"2024-05-02T08:00:00"},
        {"id":11,"plan_workout_id":12.5,"start_date_local":"2024-05-02T08:00:00"},
        {"id":"a/b","plan_workout_id":2,"start_date_local":"2024-05-02T08:00:00"},
        {"id":13,"plan_workout_id":2,"start_date_local":"2024-05-02T08:00:00"}])");
    const auto result = sync();
    ASSERT_EQ(result.kind, IntervalsPlanSyncResult::Kind::success);
    EXPECT_EQ(result.workoutsSynced, 1);
    EXPECT_EQ(result.sessionsSynced, 1);
    const auto t = templates->getTemplates();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].title, QStringLiteral("Good"));
    ASSERT_EQ(t[0].structure.size(), 1u);
    // The service's "warmup" type becomes the warm-up intensity class.
    EXPECT_EQ(t[0].structure[0].intensityClass, IntensityClass::warmUp);
    // Only the broken step is reported with this message; the entries with unusable ids do not add
    // to the count.
    EXPECT_EQ(log.count(Logger::Level::Error, QStringLiteral("Error processing workout")), 1);
    ASSERT_EQ(sessions->getPlannedSessions().size(), 1u);
    // Covers every request of the run. A fetch by id would show as a longer path, so this proves
    // that none of the ids above was put into one.
    for (const RecordedRequest &r : backend.requests())
        EXPECT_TRUE(r.path == kWorkouts || r.path == kEvents) << r.path.toStdString();
}

// Writes each step, compares the exact text, and reads the written form back. The tables lose
// detail on the way, so the expected step after the round trip is given separately from the one
// put in.
TEST(IntervalsWorkoutMapping, steps_go_out_and_come_back_by_the_tables)
{
    const IntervalsWorkoutMapper mapper(250.0);
    // Names each step "Mine" so that the check on the name below shows that it does not travel.
    auto step = [](LengthUnit unit, double length, std::optional<IntensityTarget> target = {},
                    std::optional<CadenceTarget> cadence = {}) {
        WorkoutStep s;
        s.name = QStringLiteral("Mine");
        s.length = {unit, length};
        s.intensityTarget = target;
        s.cadenceTarget = cadence;
        return s;
    };
    struct Case
    {
        const char *name;
        WorkoutStep step;
        const char *written;
        std::optional<IntensityTarget> readBack; // the target after the round trip
        // Distances come back in metres and times in whole seconds, whatever unit went out.
        Length lengthBack;
    };
    using U = IntensityUnit;
    // Lengths and watts are cut, not rounded: 400 yards are 365.76 m and go as 365, and 250.8 W go
    // as 250. Pace turns from seconds per kilometre into metres per second, so 250 goes as 1000 /
    // 250 = 4.0 and comes back as 250. An rpe target has no written form. A length in repetitions
    // is not written either, so it comes back as 0 s.
    const std::vector<Case> cases {
        {"5 km", step(LengthUnit::kilometer, 5), R"({"type":"interval","distance":5000})",
            std::nullopt, {LengthUnit::meter, 5000}},
        {"1 mile", step(LengthUnit::mile, 1), R"({"type":"interval","distance":1609})",
            std::nullopt, {LengthUnit::meter, 1609}},
        {"400 yards", step(LengthUnit::yard, 400), R"({"type":"interval","distance":365})",
            std::nullopt, {LengthUnit::meter, 365}},
        {"90.7 s", step(LengthUnit::second, 90.7), R"({"type":"interval","duration":90})",
            std::nullopt, {LengthUnit::second, 90}},
        {"percent of threshold HR stays percent",
            step(LengthUnit::second, 60, target(U::percentOfThresholdHr, 80, 75, 85)),
            R"({"type":"interval","duration":60,"hr":{"units":"%lthr","value":80.0}})",
            target(U::percentOfThresholdHr, 80), {LengthUnit::second, 60}},
        {"pace in s/km goes as m/s", step(LengthUnit::second, 60, target(U::pace, 250)),
            R"({"type":"interval","duration":60,"pace":{"units":"m/s","value":4.0}})",
            target(U::pace, 250), {LengthUnit::second, 60}},
        {"power truncated", step(LengthUnit::second, 60, target(U::power, 250.8)),
            R"({"type":"interval","duration":60,"power":{"units":"w","value":250}})",
            target(U::power, 250), {LengthUnit::second, 60}},
        {"heart rate", step(LengthUnit::second, 60, target(U::heartRate, 150.9)),
            R"({"type":"interval","duration":60,"hr":{"units":"bpm","value":150}})",
            target(U::heartRate, 150), {LengthUnit::second, 60}},
        {"rpe with cadence writes only the cadence",
            step(LengthUnit::second, 60, target(U::rpe, 7),
                CadenceTarget {QStringLiteral("rpm"), 85, 95}),
            R"({"type":"interval","duration":60,"cadence":{"start":85,"end":95,"units":"rpm"}})",
            std::nullopt, {LengthUnit::second, 60}},
        {"one cadence bound",
            step(LengthUnit::repetition, 3, std::nullopt,
                CadenceTarget {QStringLiteral("rpm"), std::nullopt, 95}),
            R"({"type":"interval","cadence":95})", std::nullopt, {LengthUnit::second, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ValueMap written = IntervalsWorkoutMapper::convertStepToIntervalsFormat(c.step);
        EXPECT_EQ(toJsonText(Value(written)), QString::fromLatin1(c.written));
        // Reading needs a mapper object, because a target in percent of FTP can only be turned
        // into watts with the athlete's value. Writing needs no such value and is static.
        auto back = mapper.convertStepFromIntervalsFormat(Value(written));
        ASSERT_TRUE(back.isSuccess()) << back.error().message.toStdString();
        // The name is taken from the step's type, as the written form holds no name.
        EXPECT_EQ(back.value().name, QStringLiteral("INTERVAL"));
        EXPECT_EQ(back.value().length.unit, c.lengthBack.unit);
        EXPECT_DOUBLE_EQ(back.value().length.value, c.lengthBack.value);
        // Has to stop the case when the two differ, because the target is dereferenced below.
        ASSERT_EQ(back.value().intensityTarget.has_value(), c.readBack.has_value());
        if (c.readBack) {
            EXPECT_EQ(back.value().intensityTarget->unit, c.readBack->unit);
            // Pace is divided twice on its way out and back, so an exact comparison could fail in
            // the last digits.
            EXPECT_NEAR(back.value().intensityTarget->value, c.readBack->value, 1e-9);
            // Bounds are not written. The threshold heart rate case goes out with 75 to 85 around
            // 80 and comes back with 80 alone.
            EXPECT_FALSE(back.value().intensityTarget->minValue);
        }
    }

    // A repetition of 4 with two nested steps, and one without a condition.
    WorkoutStep repeat = step(LengthUnit::repetition, 0);
    // The type is what turns the step into a block; its own length of 0 repetitions plays no part.
    repeat.type = StepType::repetition;
    repeat.steps
        = std::vector<WorkoutStep> {step(LengthUnit::second, 60), step(LengthUnit::meter, 400)};
    repeat.repeatCondition = RepeatCondition::stepCount(4);
    const ValueMap r = IntervalsWorkoutMapper::convertStepToIntervalsFormat(repeat);
    // The nested steps go out as "items" and the number of rounds as "value".
    EXPECT_EQ(r.value(u"items").toList().size(), 2u);
    EXPECT_EQ(r.value(u"value").toInt(), 4);
    auto back = mapper.convertStepFromIntervalsFormat(Value(r));
    ASSERT_TRUE(back.isSuccess());
    EXPECT_TRUE(back.value().isRepetition());
    EXPECT_EQ(back.value().name, QStringLiteral("REPEAT"));
    EXPECT_EQ(back.value().steps->size(), 2u);
    EXPECT_DOUBLE_EQ(back.value().repeatCondition->value, 4);
    // Without a condition the block is written with value 1, so its steps are done once.
    repeat.repeatCondition.reset();
    EXPECT_EQ(
        IntervalsWorkoutMapper::convertStepToIntervalsFormat(repeat).value(u"value").toInt(), 1);
}

// Reads forms that the writer does not produce as well: units in percent of FTP, zones, and the
// flat form in which "power" holds the unit and "value" stands beside it.
TEST(IntervalsWorkoutMapping, service_steps_read_by_the_tables_and_wrong_types_fail)
{
    RecordingLogger log;
    const IntervalsWorkoutMapper withFtp(250.0, log);
    // Shares the log with the other mapper, so the message about the absent FTP can be looked up
    // after the loop.
    const IntervalsWorkoutMapper withoutFtp(std::nullopt, log);
    struct Case
    {
        const char *name;
        const char *step;
        std::optional<IntensityTarget> target;
        // Marks the cases whose watts depend on FTP; these are read a second time without it.
        bool needsFtp = false;
    };
    using U = IntensityUnit;
    // With an FTP of 250 W, 90 % gives 225 W and the flat 80 % gives 200 W. A pace of 3.5 m/s
    // becomes 1000 / 3.5, about 285.7 s/km. Power is looked at before heart rate, and a unit it
    // does not know lets the heart rate decide. A target without units or with a null value leaves
    // the step without a target but does not fail it.
    const std::vector<Case> cases {
        {"%ftp object as watts", R"({"power":{"units":"%ftp","value":90}})", target(U::power, 225),
            true},
        {"flat %ftp form", R"({"power":"%ftp","value":80})", target(U::power, 200), true},
        {"flat watts", R"({"power":"w","value":180})", target(U::power, 180), false},
        {"%lthr as percent of threshold", R"({"hr":{"units":"%lthr","value":95}})",
            target(U::percentOfThresholdHr, 95), false},
        {"hr zone", R"({"hr":{"units":"hr_zone","value":3}})", target(U::heartRateZone, 3), false},
        {"pace m/s as s/km", R"({"pace":{"units":"m/s","value":3.5}})",
            target(U::pace, 1000.0 / 3.5), false},
        {"pace zone", R"({"pace":{"units":"pace_zone","value":2}})", target(U::paceZone, 2), false},
        {"unknown power units fall to hr",
            R"({"power":{"units":"kj","value":1},"hr":{"units":"bpm","value":140}})",
            target(U::heartRate, 140), false},
        {"power without units is passed over", R"({"power":{"value":1}})", std::nullopt, false},
        {"null value matches nothing", R"({"hr":{"units":"bpm","value":null}})", std::nullopt,
            false},
        {"empty step", R"({})", std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto read = withFtp.convertStepFromIntervalsFormat(json(c.step));
        ASSERT_TRUE(read.isSuccess()) << read.error().message.toStdString();
        ASSERT_EQ(read.value().intensityTarget.has_value(), c.target.has_value());
        if (c.target) {
            EXPECT_EQ(read.value().intensityTarget->unit, c.target->unit);
            EXPECT_NEAR(read.value().intensityTarget->value, c.target->value, 1e-9);
        }
        if (c.needsFtp) {
            // Without FTP the step itself is still read and only the target is dropped, so a
            // workout does not get lost because the profile is incomplete.
            auto dropped = withoutFtp.convertStepFromIntervalsFormat(json(c.step));
            ASSERT_TRUE(dropped.isSuccess());
            EXPECT_FALSE(dropped.value().intensityTarget);
        }
    }
    EXPECT_TRUE(log.contains(QStringLiteral("the profile has no FTP")));

    auto empty = withFtp.convertStepFromIntervalsFormat(json("{}"));
    ASSERT_TRUE(empty.isSuccess());
    // The defaults for an empty object: an active step with a length of 0 s.
    EXPECT_EQ(empty.value().intensityClass, IntensityClass::active);
    EXPECT_EQ(empty.value().length.unit, LengthUnit::second);
    EXPECT_EQ(empty.value().length.value, 0);
    // The type is compared with its case, so "Repeat" is not a block. It is read as a plain step
    // and its items are passed over.
    auto capital = withFtp.convertStepFromIntervalsFormat(
        json(R"({"type":"Repeat","items":[{"duration":1}]})"));
    ASSERT_TRUE(capital.isSuccess());
    EXPECT_EQ(capital.value().type, StepType::step);
    EXPECT_FALSE(capital.value().steps);
    // A bare number sets both bounds. A target that had only an upper bound of 95 goes out as 95
    // and therefore comes back as 95 to 95.
    auto cadence = IntervalsWorkoutMapper::mapCadenceTargetFromIntervals(Value(95));
    ASSERT_TRUE(cadence);
    EXPECT_EQ(cadence->minValue, 95);
    EXPECT_EQ(cadence->maxValue, 95);
    // A fractional cadence gives no target; it is not cut to 95.
    EXPECT_FALSE(IntervalsWorkoutMapper::mapCadenceTargetFromIntervals(Value(95.5)));
    // A document without "steps" is valid and has none, whereas "steps" of the wrong type fails
    // below.
    auto noSteps = withFtp.fromWorkoutDoc(json(R"({"description":"x"})"));
    ASSERT_TRUE(noSteps.isSuccess());
    EXPECT_TRUE(noSteps.value().empty());

    // Each text is valid JSON, so a failure comes from the mapper and not from the parser. A null
    // duration fails, unlike the null target value above, which is merely passed over.
    for (const char *bad : {R"({"steps":{}})", R"({"steps":[1]})",
             R"({"steps":[{"duration":null}]})", R"({"steps":[{"distance":"5km"}]})",
             R"({"steps":[{"type":3}]})", R"({"steps":[{"type":"repeat","items":{}}]})",
             R"({"steps":[{"type":"repeat","items":[],"value":"4"}]})",
             R"({"steps":[{"power":{"units":5,"value":1}}]})",
             R"({"steps":[{"hr":{"units":"bpm","value":"high"}}]})"}) {
        SCOPED_TRACE(bad);
        // One bad step fails the whole document, so a workout is not stored with some of its steps
        // missing.
        EXPECT_TRUE(withFtp.fromWorkoutDoc(json(bad)).isFailure());
    }
}

TEST(IntervalsEventMapping, sessions_and_events_convert_both_ways)
{
    // A fixed time handed to the mapper, which makes the generated id further down predictable.
    const DateTime now = DateTime::local(2024, 5, 1, 12);
    PlannedTrainingSession s = aSession("s1", "t1", DateTime::local(2024, 5, 6, 9));
    // 42 is the service's id of the workout and 3600 the length in seconds, which puts the end one
    // hour after the start.
    const ValueMap body = IntervalsEventMapper::plannedSessionToIntervalsEvent(42, s, 3600);
    EXPECT_EQ(toJsonText(Value(body)),
        QStringLiteral(
            R"({"external_id":"s1","start_date_local":"2024-05-06T09:00:00",)"
            R"("end_date_local":"2024-05-06T10:00:00","plan_workout_id":42,"category":"WORKOUT"})"));
    // The year is padded to four digits, so 987 is written as 0987.
    EXPECT_EQ(IntervalsEventMapper::toLocalIso8601(DateTime::local(987, 1, 2, 3, 4, 5)),
        QStringLiteral("0987-01-02T03:04:05"));

    auto withId = IntervalsEventMapper::intervalsEventToPlannedSession(
        json(
            R"({"id":7,"external_id":"mine","start_date_local":"2024-05-06T09:00:00","updated":"2024-05-01T08:00:00Z"})")
            .toMap(),
        "t1", now);
    ASSERT_TRUE(withId.isSuccess());
    // The event's external_id becomes the local id, and the service's own id 7 goes into the link
    // as text.
    EXPECT_EQ(withId.value().id, QStringLiteral("mine"));
    // The start has no zone and is read as local time, while "updated" ends in Z and is read as
    // UTC.
    EXPECT_EQ(withId.value().scheduledDate, DateTime::local(2024, 5, 6, 9));
    EXPECT_EQ(withId.value().integration->externalId, QStringLiteral("7"));
    EXPECT_EQ(withId.value().integration->lastModifiedBySource, DateTime::utc(2024, 5, 1, 8));
    // The mapper leaves this empty; it only converts and does not know whether the record will be
    // stored.
    EXPECT_FALSE(withId.value().integration->lastSynced);
    auto generated = IntervalsEventMapper::intervalsEventToPlannedSession(
        json(R"({"id":7,"start_date_local":"2024-05-06T09:00:00","updated":"soon"})").toMap(), "t1",
        now);
    ASSERT_TRUE(generated.isSuccess());
    // Made of the event id and the time passed in, in milliseconds. The same event converted at
    // another time would get another id, so it is the link and not this id that identifies it
    // across runs.
    EXPECT_EQ(generated.value().id,
        QStringLiteral("intervals_evt_7_") + QString::number(now.millisecondsSinceEpoch()));
    // An "updated" that cannot be parsed leaves the source time empty and does not fail the event,
    // whereas an absent start does.
    EXPECT_FALSE(generated.value().integration->lastModifiedBySource);
    // An event without its day is not placed at the current time.
    EXPECT_TRUE(
        IntervalsEventMapper::intervalsEventToPlannedSession(json(R"({"id":7})").toMap(), "t1", now)
            .isFailure());
}

} // namespace
} // namespace velmora::test
