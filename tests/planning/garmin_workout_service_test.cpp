// The Garmin workout relay against a loopback backend: exact paths and bodies, the message of
// each failed status, the schedule answers, the export's second attempt after a 404 (only when
// the workout is really gone), and answers that do not read.
#include "core/foundation/http/http_client.h"
#include "core/foundation/types/json.h"
#include "features/planning/garmin_workout_service.h"
#include "support/fake_backend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace velmora {
namespace {

using namespace std::chrono_literals;
using test::FakeBackend;
using test::FakeResponse;

// The workout path has no slash at its end, so an id is added as "/77". The schedule path below
// ends with one, and creating a schedule posts to it with that slash included.
const QString kWorkout = QStringLiteral("/api/garmin/workout-api/workout");
const QString kSchedule = QStringLiteral("/api/garmin/workout-api/schedule/");

// Each test gets a new backend and client, so registered replies and recorded requests do not
// carry over between tests.
class GarminService : public ::testing::Test
{
protected:
    // The timeouts are kept short because one case below waits for one to run out. Its reply is
    // delayed by 3 s, longer than each of the three durations given here.
    GarminService() : client(HttpClient::Options {QUrl(backend.baseUrl()), {2s, 2s, 500ms}, {}}) { }

    // The id is the Garmin workout id stored with the template. It is a text, possibly empty or
    // not numeric, and several tests depend on exactly that. The template has no steps.
    TrainingSessionTemplate templateWithId(std::optional<QString> id)
    {
        TrainingSessionTemplate t;
        t.id = QStringLiteral("t-1");
        t.title = QStringLiteral("Tempo");
        t.workoutType = WorkoutType::run;
        t.garminWorkoutId = std::move(id);
        return t;
    }

    PlannedTrainingSession session()
    {
        PlannedTrainingSession s;
        s.id = QStringLiteral("s-1");
        s.templateId = QStringLiteral("t-1");
        // Half an hour before midnight, a detour through UTC would change the date in zones west
        // of it: 23:30 at UTC-5 is already 30 March. The day is also the last Sunday of March,
        // when European clocks go forward.
        s.scheduledDate = DateTime::local(2026, 3, 29, 23, 30);
        return s;
    }

    // The message and status a throwing request ends with; none when it did not throw.
    static std::optional<std::pair<QString, int>> failureOf(const std::function<void()> &call)
    {
        // Just the service's own exception is turned into a value. Another type passes through and
        // fails the test, so an error that was not converted is noticed.
        try {
            call();
        } catch (const GarminApiException &e) {
            return std::make_pair(e.message(), e.statusCode());
        }
        return std::nullopt;
    }

    // Must stay declared before the client. Members are built in declaration order, and the
    // constructor asks the backend for its address to set up the client.
    FakeBackend backend;
    HttpClient client;
};

TEST_F(GarminService, every_request_goes_to_its_exact_path_with_a_json_content_type)
{
    // The replies differ in form on purpose: an object with the new id, an empty object, a list, a
    // 204 without a body, a bare number for the schedule and a 200 with an empty body. Each one
    // has to count as success for its request.
    backend.on("POST", kWorkout, FakeResponse::json(200, R"({"workoutId": 77})"));
    backend.on("PUT", kWorkout + "/77", FakeResponse::json(200, "{}"));
    backend.on("GET", kWorkout, FakeResponse::json(200, "[]"));
    backend.on("DELETE", kWorkout + "/77", FakeResponse::json(204, ""));
    backend.on("POST", kSchedule, FakeResponse::json(200, "555"));
    backend.on("DELETE", "/api/garmin/workout-api/schedule/555", FakeResponse::json(200, ""));

    EXPECT_EQ(GarminApiService::createWorkout(client, ValueMap {{"workoutName", "A"}}), 77);
    // The reply to the update is an empty object, so the returned id comes from the argument. It
    // is a text here, while creating returns a number.
    EXPECT_EQ(GarminApiService::updateWorkout(client, 77, ValueMap {{"workoutName", "A"}}),
        QStringLiteral("77"));
    EXPECT_TRUE(GarminApiService::getWorkouts(client).empty());
    EXPECT_TRUE(GarminApiService::deleteWorkout(client, 77));
    EXPECT_EQ(GarminApiService::createWorkoutSchedule(client, 77, session().scheduledDate), 555);
    EXPECT_TRUE(GarminApiService::deleteWorkoutSchedule(client, 555));

    const auto requests = backend.requests();
    // Asserted before the loop and the body check below index the list.
    ASSERT_EQ(requests.size(), 6);
    // In the order of the calls above, since the backend's requests are compared position by
    // position.
    const std::pair<const char *, QString> expected[] = {{"POST", kWorkout},
        {"PUT", kWorkout + "/77"}, {"GET", kWorkout}, {"DELETE", kWorkout + "/77"},
        {"POST", kSchedule}, {"DELETE", "/api/garmin/workout-api/schedule/555"}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(requests[i].method, QLatin1String(expected[i].first));
        EXPECT_EQ(requests[i].path, expected[i].second);
        // The header is expected on GET and DELETE as well, although those calls pass no body.
        EXPECT_EQ(requests[i].header("Content-Type"), QByteArray("application/json"))
            << requests[i].method.toStdString();
    }
    // The local calendar day, not the UTC one (23:30 in Helsinki is the same day).
    EXPECT_EQ(requests[4].body, QByteArray(R"({"workoutId":77,"date":"2026-03-29"})"));
}

TEST_F(GarminService, each_failed_status_has_its_message_and_other_failures_are_network_errors)
{
    struct Case
    {
        std::optional<int> status; // none: the reply comes too late
        QString workout;
        QString schedule;
        // The status the exception carries. It is 0 for a transport failure, where no status is
        // passed on, even when the backend did answer with 503.
        int code;
    };
    const QString later = QStringLiteral("Please try again later.");
    // Workout and schedule requests share the table; where the message names what was sent, just
    // that noun changes. 402 has no message of its own and shows the fallback for the remaining
    // client errors, "Failed to sync ...".
    const Case cases[] = {
        {400, "Invalid workout data sent to Garmin. Please check your workout structure.",
            "Invalid schedule data sent to Garmin. Please check your workout structure.", 400},
        {401, "Garmin authentication expired. Please reconnect your Garmin account.",
            "Garmin authentication expired. Please reconnect your Garmin account.", 401},
        {403, "Access denied. You may not have permission to create workouts in Garmin Connect.",
            "Access denied. You may not have permission to create schedules in Garmin Connect.",
            403},
        {404, "Garmin service temporarily unavailable. " + later,
            "Garmin service temporarily unavailable. " + later, 404},
        {412,
            "Missing workout import permissions. Please grant Garmin Connect workout import "
            "access.",
            "Missing workout import permissions. Please grant Garmin Connect workout import "
            "access.",
            412},
        {429, "Too many requests to Garmin. Please wait a few minutes and try again.",
            "Too many requests to Garmin. Please wait a few minutes and try again.", 429},
        {402, "Failed to sync workout to Garmin Connect. " + later,
            "Failed to sync schedule to Garmin Connect. " + later, 402},
        // The client raises 500 and above itself: they read as transport failures.
        {503, "Network error while creating workout", "Network error while creating schedule", 0},
        {std::nullopt, "Network error while creating workout",
            "Network error while creating schedule", 0},
    };
    for (const Case &c : cases) {
        // The late reply would be a valid success if it arrived in time, so the failure can only
        // come from the timeout.
        FakeResponse reply = c.status
            ? FakeResponse::json(*c.status, "{}")
            : FakeResponse::json(200, R"({"workoutId": 1})").withDelay(3s);
        backend.on("POST", kWorkout, reply);
        backend.on("POST", kSchedule, reply);
        const auto workout
            = failureOf([&] { (void)GarminApiService::createWorkout(client, ValueMap {}); });
        const auto schedule = failureOf([&] {
            (void)GarminApiService::createWorkoutSchedule(client, 1, DateTime::nowLocal());
        });
        const std::string label = c.status ? std::to_string(*c.status) : "time-out";
        // Both optionals are read below, and an empty one means that the call did not throw.
        ASSERT_TRUE(workout && schedule) << label;
        EXPECT_EQ(workout->first, c.workout) << label;
        EXPECT_EQ(workout->second, c.code) << label;
        EXPECT_EQ(schedule->first, c.schedule) << label;
        EXPECT_EQ(schedule->second, c.code) << label;
    }
    // Through the export: a 503 schedule ends at once, without a second attempt.
    backend.clearRequests();
    backend.on("POST", kSchedule, FakeResponse::json(503, "{}"));
    // The export does not throw as the single calls do: the failure comes back in the result, with
    // the same message and status.
    const auto result
        = GarminApiService::exportPlannedSession(client, session(), templateWithId("9"));
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.error, QStringLiteral("Network error while creating schedule"));
    EXPECT_EQ(result.statusCode, 0);
    // The one request is the schedule itself. A second attempt would at least have read the
    // workout list first, so the count also rules that out.
    EXPECT_EQ(backend.requests().size(), 1);
}

TEST_F(GarminService, updates_deletes_and_the_shapes_of_a_schedule_answer)
{
    // The 204 has no body to read an id from, yet the call has to return "9".
    backend.on("PUT", kWorkout + "/9", FakeResponse::json(204, ""));
    GarminWorkout w;
    // A set workout id is what sends this call to PUT on the existing workout; just that route is
    // registered here.
    w.workoutId = 9;
    w.workoutName = QStringLiteral("Tempo");
    w.sport = QStringLiteral("RUNNING");
    EXPECT_EQ(GarminApiService::createOrUpdateWorkout(client, w), QStringLiteral("9"));

    // A workout that is already gone is still reported as a failure by the delete call. Callers
    // that want to accept this case have to look at the status 404 themselves.
    backend.on("DELETE", kWorkout + "/9", FakeResponse::json(404, "{}"));
    const auto gone = failureOf([&] { (void)GarminApiService::deleteWorkout(client, 9); });
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->first,
        QStringLiteral("Garmin service temporarily unavailable. Please try again later."));
    EXPECT_EQ(gone->second, 404);

    // The schedule id may come as a bare number or inside an object, and both end as the text
    // "12345". An object without the id and a number in quotes are refused although the status is
    // 200.
    const std::pair<const char *, std::optional<QString>> answers[] = {
        {"12345", QStringLiteral("12345")}, {R"({"scheduleId": 12345})", QStringLiteral("12345")},
        {"{}", std::nullopt}, {R"("12345")", std::nullopt}};
    for (const auto &[body, scheduleId] : answers) {
        backend.on("POST", kSchedule, FakeResponse::json(200, body));
        const auto r
            = GarminApiService::exportPlannedSession(client, session(), templateWithId("9"));
        EXPECT_EQ(r.success, scheduleId.has_value()) << body;
        EXPECT_EQ(r.scheduleId, scheduleId) << body;
        // The workout id is returned even when the schedule failed, since the workout itself
        // exists and was not replaced.
        EXPECT_EQ(r.workoutId, QStringLiteral("9")) << body;
        if (!scheduleId) {
            EXPECT_EQ(r.error, QStringLiteral("Failed to create workout schedule")) << body;
        }
    }
}

TEST_F(GarminService, stored_ids_that_are_missing_or_not_numbers)
{
    // Registered before the two exports so that a wrongly sent request would succeed and be
    // recorded, and not be hidden by an error.
    backend.on("POST", kWorkout, FakeResponse::json(200, R"({"workoutId": 31})"));
    // An empty id is treated as a template that was never synced, which gives a different message
    // from an id that is present but not a number.
    const auto empty
        = GarminApiService::exportPlannedSession(client, session(), templateWithId(""));
    EXPECT_EQ(empty.error,
        QStringLiteral("Template is not synced to Garmin. Please save the template first."));
    const auto text
        = GarminApiService::exportPlannedSession(client, session(), templateWithId("abc"));
    EXPECT_EQ(text.error, QStringLiteral("Invalid Garmin workout ID: abc"));
    // Both ids have to be turned down before anything is sent.
    EXPECT_TRUE(backend.requests().isEmpty());

    // The sync passes over a stored id that is not a number and creates a new workout.
    EXPECT_EQ(GarminTemplateExportService::syncTemplateToGarmin(client, templateWithId("abc")),
        QStringLiteral("31"));
    // The record was empty until now, so this single request belongs to the sync.
    ASSERT_EQ(backend.requests().size(), 1);
    EXPECT_EQ(backend.requests()[0].method, QStringLiteral("POST"));
    // A body that cannot be parsed becomes an empty value, which then fails the provider check
    // below and does not end the test early.
    const Value sent = parseJson(QByteArrayView(backend.requests()[0].body)).valueOr(Value());
    // The unusable id must not travel along in the body of the new workout.
    EXPECT_FALSE(sent.toMap().contains(QStringLiteral("workoutId")));
    EXPECT_EQ(sent["workoutProvider"].toString(), QStringLiteral("Velmora"));
}

TEST_F(GarminService, a_schedule_404_recreates_the_workout_only_when_the_list_lacks_it)
{
    // The two entries of the backend's list. The template below stores id 9, so the second one
    // decides whether its workout still exists.
    const QString other = R"({"workoutId": 5, "workoutName": "Other", "sport": "RUNNING"})";
    const QString stale = R"({"workoutId": 9, "workoutName": "Tempo", "sport": "RUNNING"})";
    struct Case
    {
        const char *name;
        QString list;
        QList<FakeResponse> schedules;
        bool success;
        // The number of workouts created, counted apart from the reads of the list, which go to
        // the same path.
        int posts;
        int scheduleRequests;
        std::optional<QString> error;
        std::optional<int> status;
    };
    const QString notFound
        = QStringLiteral("Garmin service temporarily unavailable. Please try again later.");
    // "gone": the list holds just 5, so 9 is recreated as 42 and the second schedule request
    // returns 700. "still listed": 9 is there, nothing is created, and the first 404 is the
    // result. "second 404": the list is empty, a workout is created, but its schedule also fails,
    // and the message gets a prefix with the session id. There is no third attempt.
    const Case cases[] = {
        {"gone", "[" + other + "]", {FakeResponse::json(404, "{}"), FakeResponse::json(200, "700")},
            true, 1, 2, std::nullopt, std::nullopt},
        {"still listed", "[" + other + "," + stale + "]", {FakeResponse::json(404, "{}")}, false, 0,
            1, notFound, 404},
        {"second 404", "[]", {FakeResponse::json(404, "{}")}, false, 1, 2,
            QStringLiteral("Garmin API error during retry for session s-1: ") + notFound, 404},
    };
    for (const Case &c : cases) {
        // The counts below are per case, so the requests of the previous case have to go first.
        backend.clearRequests();
        backend.on("GET", kWorkout, FakeResponse::json(200, c.list.toUtf8()));
        backend.on("POST", kWorkout, FakeResponse::json(200, R"({"workoutId": 42})"));
        backend.onSequence("POST", kSchedule, c.schedules);
        const auto r
            = GarminApiService::exportPlannedSession(client, session(), templateWithId("9"));
        int posts = 0;
        int listReads = 0;
        for (const auto &request : backend.requestsTo(kWorkout)) {
            posts += request.method == QLatin1String("POST");
            listReads += request.method == QLatin1String("GET");
        }
        EXPECT_EQ(r.success, c.success) << c.name;
        // The list is read once in every case, because the 404 alone does not tell whether the
        // workout is missing.
        EXPECT_EQ(listReads, 1) << c.name;
        EXPECT_EQ(posts, c.posts) << c.name;
        EXPECT_EQ(backend.requestCount(kSchedule), c.scheduleRequests) << c.name;
        EXPECT_EQ(r.error, c.error) << c.name;
        EXPECT_EQ(r.statusCode, c.status) << c.name;
        if (c.success) {
            // The result names the new workout, not the 9 stored in the template, so the caller
            // can learn that the id has changed.
            EXPECT_EQ(r.workoutId, QStringLiteral("42"));
            EXPECT_EQ(r.scheduleId, QStringLiteral("700"));
            // The first schedule request named the old workout. The second has to name the one
            // just created, or it would meet the same 404 again.
            const Value second
                = parseJson(QByteArrayView(backend.requestsTo(kSchedule)[1].body)).valueOr(Value());
            EXPECT_EQ(second["workoutId"].toInt(), 42);
        }
    }
}

TEST_F(GarminService, a_list_skips_an_unreadable_entry_and_refuses_an_answer_of_the_wrong_shape)
{
    // The second entry has a text where the id should be a number, and the third is not an object.
    // Both are passed over without failing the list, and the order of the others is kept: 1, then
    // 3.
    backend.on("GET", kWorkout,
        FakeResponse::json(200,
            R"([{"workoutId": 1, "workoutName": "A", "sport": "RUNNING", "workoutProvider": "Velmora"},
                {"workoutId": "two", "workoutName": "B", "sport": "RUNNING"},
                7,
                {"workoutId": 3, "workoutName": "C", "sport": "CYCLING"}])"));
    const auto listed = GarminApiService::getWorkouts(client);
    ASSERT_EQ(listed.size(), size_t(2));
    EXPECT_EQ(listed[0].workoutId, 1);
    EXPECT_TRUE(listed[0].isFromVelmora());
    EXPECT_EQ(listed[1].workoutName, QStringLiteral("C"));

    // A single bad entry can be skipped, but here there is no list at all. Returning an empty one
    // would look like an account without workouts, so the call fails instead, with status 0
    // despite the 200.
    for (const char *body : {R"({"workouts": []})", "not json"}) {
        backend.on("GET", kWorkout, FakeResponse::json(200, body));
        const auto failed = failureOf([&] { (void)GarminApiService::getWorkouts(client); });
        ASSERT_TRUE(failed) << body;
        EXPECT_EQ(failed->first, QStringLiteral("Network error while fetching workouts")) << body;
        EXPECT_EQ(failed->second, 0) << body;
    }
    // Creating needs an object to take the id from, so an array is handled like a transport
    // failure as well.
    backend.on("POST", kWorkout, FakeResponse::json(200, R"(["not", "an", "object"])"));
    const auto created
        = failureOf([&] { (void)GarminApiService::createWorkout(client, ValueMap {}); });
    ASSERT_TRUE(created);
    EXPECT_EQ(created->first, QStringLiteral("Network error while creating workout"));
    EXPECT_EQ(created->second, 0);
}

} // namespace
} // namespace velmora
