/*
 * Runs the training template and session endpoints over HTTP, against planning data that lives in
 * the test process. Requests are built as JSON text, sent through the client and judged twice: by
 * status and answer body, and by what the planning data holds afterwards. The server reads and
 * writes that data on its own side, so tests take planning.mutex before touching it once the
 * server runs. The expected times assume a local zone two hours ahead of UTC in January.
 */
#include "http_api_fixture.h"

#include <QUuid>

namespace velmora::test {
namespace {

// One valid step as bare JSON. Tests put it between the brackets of "structure", once or several
// times with commas, so it must stay a single object without a trailing comma.
const char *kStep
    = R"({"intensityClass":"active","name":"Main","length":{"unit":"second","value":600}})";

// Every test starts with one stored template, t1, and no sessions of its own making. Counts and
// list positions below build on that: a template created by a test is the second one.
class HttpApiTrainingTest : public HttpApiServerTest
{
protected:
    // The planning data is installed and filled before the server starts, so the services are
    // complete when it takes them, and the template can be added without the lock.
    void SetUp() override
    {
        planning.install(services);
        // The two empty steps are enough here because stored templates don't pass the checks made
        // on a request. The id and title come back in the 404 details as "t1 (Threshold)", and the
        // date is compared in the list test.
        planning.templates.push_back(ValueMap {{QStringLiteral("id"), QStringLiteral("t1")},
            {QStringLiteral("title"), QStringLiteral("Threshold")},
            {QStringLiteral("workoutType"), QStringLiteral("run")},
            {QStringLiteral("structure"),
                Value(ValueList {Value(ValueMap {}), Value(ValueMap {})})},
            {QStringLiteral("createdDate"), DateTime::local(2025, 1, 2, 9)}});
        startServer();
    }

    httplib::Result post(const char *path, const std::string &json)
    {
        return client->Post(path, json, "application/json");
    }
    // Takes the members of the JSON object without the outer braces, so a case can leave out,
    // repeat or mistype a field and still send a well-formed body.
    httplib::Result createTemplate(const std::string &fields)
    {
        return post("/api/v1/training/templates", "{" + fields + "}");
    }
    httplib::Result schedule(const std::string &fields)
    {
        return post("/api/v1/training/sessions/schedule", "{" + fields + "}");
    }
    // Locks for itself, so call it without holding planning.mutex.
    size_t savedSessions()
    {
        std::lock_guard lock(planning.mutex);
        return planning.sessions.size();
    }
};

TEST_F(HttpApiTrainingTest, template_checks_answer_in_their_order)
{
    const std::string structure = std::string(R"("structure":[)") + kStep + "]";
    struct Case
    {
        std::string fields;
        int status;
        const char *message;
    };
    // The messages are compared whole, so they are part of the contract, including the value
    // echoed as sent ("Running", "km"). A title of blanks counts as empty. In the nested step case
    // the outer "length":{} passes as an object, and the refusal comes from the inner step, whose
    // length is the number 3: the check descends into "steps".
    const std::vector<Case> cases {
        {R"("workoutType":"run",)" + structure, 400,
            "Field \"title\" is required and cannot be empty"},
        {R"("title":"  ","workoutType":"run",)" + structure, 400,
            "Field \"title\" is required and cannot be empty"},
        {R"("title":"Easy",)" + structure, 400, "Field \"workoutType\" is required"},
        {R"("title":"Easy","workoutType":"Running",)" + structure, 400,
            "Invalid workoutType: Running. Valid types: swim, bike, run, xTrain, mtb, strength, "
            "xcSki, rowing, walk, other"},
        {R"("title":"Easy","workoutType":"run","structure":[])", 400,
            "Field \"structure\" is required and cannot be empty"},
        {R"("title":"Easy","workoutType":"run","structure":[{"name":"x"}])", 400,
            "Invalid structure format: a step needs a \"length\" object"},
        {R"("title":"Easy","workoutType":"run","structure":[{"length":{},"steps":[{"length":3}]}])",
            400, "Invalid structure format: \"length\" must be an object"},
        {R"("title":"Easy","workoutType":"run","structureDisplayUnit":"km",)" + structure, 400,
            "Invalid structureDisplayUnit: km. Valid units: meter, mile, kilometer, yard"},
        // Wrong JSON types end like unexpected failures, without internal texts.
        {R"("title":5,"workoutType":"run",)" + structure, 500,
            "Failed to create training template"},
        {R"("title":"Easy","workoutType":"run","tssPlanned":"high",)" + structure, 500,
            "Failed to create training template"},
        {R"("title":"Easy","workoutType":"run","tagIds":[1],)" + structure, 500,
            "Failed to create training template"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fields);
        const auto r = createTemplate(c.fields);
        // The result is empty when no answer arrived; stopping here keeps the lines below from
        // dereferencing it.
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, c.status);
        EXPECT_EQ(message(r), QString::fromLatin1(c.message));
        if (c.status == 500) {
            EXPECT_TRUE(body(r)["details"].isNull()) << r->body;
        }
    }
    std::lock_guard lock(planning.mutex);
    // The one left is t1 from the set-up. Checking once after the loop covers all cases, since
    // they share the same planning data.
    EXPECT_EQ(planning.templates.size(), size_t(1)); // nothing was saved
}

TEST_F(HttpApiTrainingTest, a_created_template_is_saved_trimmed_and_listed)
{
    // Blanks around title and description and the upper-case "RUN" are there to be normalised: the
    // answer must show "Hill repeats" and "run", the list "hard".
    const auto r = createTemplate(
        std::string(R"("title":"  Hill repeats ","workoutType":"RUN","description":" hard ",)")
        + R"("tssPlanned":80,"tagIds":["race"],"structure":[)" + kStep + "," + kStep + "]");
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200) << r->body;
    const Value created = body(r);
    EXPECT_TRUE(created["success"].toBool());
    EXPECT_EQ(created["title"].toString(), QStringLiteral("Hill repeats"));
    EXPECT_EQ(created["workoutType"].toString(), QStringLiteral("run"));
    EXPECT_EQ(created["structureSteps"].toInt(), 2);
    EXPECT_EQ(created["message"].toString(),
        QStringLiteral("Training template \"Hill repeats\" created successfully"));
    // QUuid::fromString gives a null UUID for text it can't parse, so this asks for a well-formed
    // id without knowing its value.
    EXPECT_FALSE(QUuid::fromString(created["templateId"].toString()).isNull());
    EXPECT_TRUE(DateTime::tryParse(created["createdAt"].toString()).has_value());
    EXPECT_EQ(created["createdAt"].toString().size(), 23); // local: "yyyy-MM-ddTHH:mm:ss.zzz"

    const Value listed = body(client->Get("/api/v1/training/templates"));
    EXPECT_EQ(listed["count"].toInt(), 2);
    const ValueMap second = listed["templates"].toList()[1].toMap();
    // The list comparison is sensitive to order, so this fixes the sequence of the keys as well as
    // their names. The planned time and distance were not sent, yet their keys must be present.
    EXPECT_EQ(second.keys(),
        (QStringList {"id", "title", "description", "workoutType", "totalTimePlanned",
            "distancePlanned", "structureSteps", "tagIds", "createdDate"}));
    EXPECT_EQ(second["description"].toString(), QStringLiteral("hard"));
    EXPECT_EQ(second["structureSteps"].toInt(), 2);
    EXPECT_EQ(listed["templates"].toList()[0]["createdDate"].toString(),
        QStringLiteral("2025-01-02T09:00:00.000"));
}

TEST_F(HttpApiTrainingTest, schedule_checks_answer_before_anything_is_saved)
{
    struct Case
    {
        std::string fields;
        int status;
        const char *message;
    };
    // An empty "scheduledDates" counts as not given, and one bad date among several refuses the
    // whole request. The template id is tested for blanks but looked up as sent, so " t1 " is not
    // found although t1 exists. A value of the wrong JSON type ends in a 500 with a general
    // message.
    const std::vector<Case> cases {
        {R"("templateId":"  ","scheduledDate":"2025-01-15")", 400,
            "Field \"templateId\" is required and cannot be empty"},
        {R"("templateId":"t1","scheduledDates":[])", 400,
            "Either \"scheduledDate\" or \"scheduledDates\" must be provided"},
        {R"("templateId":"t1","scheduledDate":"2025-01-15","scheduledDates":["2025-01-16"])", 400,
            "Provide either \"scheduledDate\" or \"scheduledDates\", not both"},
        {R"("templateId":"t1","scheduledDates":["2025-01-15","soon"])", 400,
            "Invalid date format in scheduledDates: soon. Use ISO8601 format (e.g., "
            "\"2025-01-15T09:00:00Z\")"},
        {R"("templateId":"t1","scheduledDate":"15.1.2025")", 400,
            "Invalid scheduledDate format. Use ISO8601 format (e.g., \"2025-01-15T09:00:00Z\")"},
        {R"("templateId":"t1","scheduledDate":"2025-01-15","status":"done")", 400,
            "Invalid status: done. Valid statuses: scheduled, completed, skipped, rescheduled"},
        {R"("templateId":"t9","scheduledDate":"2025-01-15")", 404,
            "Template with ID \"t9\" not found"},
        {R"("templateId":" t1 ","scheduledDate":"2025-01-15")", 404,
            "Template with ID \" t1 \" not found"},
        {R"("templateId":7,"scheduledDate":"2025-01-15")", 500,
            "Failed to schedule training session"},
        {R"("templateId":"t1","scheduledDate":"2025-01-15","validateTemplate":"no")", 500,
            "Failed to schedule training session"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fields);
        const auto r = schedule(c.fields);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, c.status);
        EXPECT_EQ(message(r), QString::fromLatin1(c.message));
    }
    // The 404 also tells the caller which templates could have been used, each as id and title.
    EXPECT_EQ(
        body(schedule(R"("templateId":"t9","scheduledDate":"2025-01-15")"))["details"].toString(),
        QStringLiteral("Available templates: t1 (Threshold)"));
    // Covers every request above, including the one with a good first date and a bad second one.
    EXPECT_EQ(savedSessions(), size_t(0));
}

TEST_F(HttpApiTrainingTest, one_saved_session_answers_the_single_form)
{
    // 08:00 UTC is expected back as 10:00 local time. The mixed-case status and the padded notes
    // show what is normalised in the answer and what is not.
    const auto r = schedule(
        R"("templateId":"t1","scheduledDate":"2025-01-15T08:00:00Z","status":"SKIPPED","notes":" easy ")");
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200) << r->body;
    const Value one = body(r);
    EXPECT_EQ(one.toMap().keys(),
        (QStringList {
            "success", "sessionId", "templateId", "scheduledDate", "status", "notes", "message"}));
    // In the session list's form: local time, no zone.
    EXPECT_EQ(one["scheduledDate"].toString(), QStringLiteral("2025-01-15T10:00:00.000"));
    EXPECT_EQ(one["status"].toString(), QStringLiteral("skipped"));
    EXPECT_EQ(one["notes"].toString(), QStringLiteral(" easy ")); // echoed as sent
    // Helsinki is two hours ahead in January.
    EXPECT_EQ(one["message"].toString(),
        QStringLiteral("Training session scheduled successfully for 2025-01-15 10:00:00"));

    const Value listed = body(client->Get("/api/v1/training/sessions"));
    EXPECT_EQ(listed["count"].toInt(), 1);
    const ValueMap stored = listed["sessions"].toList()[0].toMap();
    EXPECT_EQ(stored.keys(),
        (QStringList {"id", "templateId", "scheduledDate", "status", "notes", "createdDate"}));
    // The stored notes are trimmed although the answer to the same request echoed the blanks.
    EXPECT_EQ(stored["notes"].toString(), QStringLiteral("easy"));
}

TEST_F(HttpApiTrainingTest, several_dates_and_failed_saves)
{
    struct Case
    {
        const char *name;
        int failingSaves;
        std::string fields;
        int status;
        int64_t created; // -1: the single-session form
    };
    // The form of the answer follows the number of sessions saved, not the number of dates asked
    // for: two dates with one failing save leave one session and give the single form. With
    // "validateTemplate":false an unknown template id is accepted.
    const std::vector<Case> cases {
        {"two saved", 0,
            R"("templateId":"t1","scheduledDates":["2025-01-15","2025-01-17T18:30:00+02:00"])", 200,
            2},
        {"one of two saved", 1, R"("templateId":"t1","scheduledDates":["2025-01-15","2025-01-17"])",
            200, -1},
        // Nothing saved is a failure, not a 200 "success".
        {"the only save fails", 1, R"("templateId":"t1","scheduledDate":"2025-01-15")", 500, 0},
        {"unknown template without validation", 0,
            R"("templateId":" t7 ","scheduledDates":["2025-02-01"],"validateTemplate":false)", 200,
            -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        {
            // Each case begins with no sessions and its own number of failing saves, so the counts
            // below belong to that case alone. The block releases the lock before the request is
            // sent.
            std::lock_guard lock(planning.mutex);
            planning.sessions.clear();
            planning.failSessionSaves = c.failingSaves;
        }
        const auto r = schedule(c.fields);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, c.status) << r->body;
        const Value answer = body(r);
        if (c.status == 500) {
            EXPECT_EQ(answer["message"].toString(),
                QStringLiteral("Failed to schedule training session"));
            EXPECT_EQ(savedSessions(), size_t(0));
        } else if (c.created < 0) {
            // A "sessionId" at the top level marks the single form; the form for several keeps its
            // entries under "sessions".
            EXPECT_TRUE(answer["sessionId"].isString());
            EXPECT_EQ(savedSessions(), size_t(1));
        } else {
            // The message and the second date below are written out for the "two saved" case.
            // Another case with a positive count would need its own expected texts.
            EXPECT_EQ(answer["sessionsCreated"].toInt(), c.created);
            EXPECT_EQ(answer["sessions"].toList().size(), size_t(c.created));
            EXPECT_EQ(answer["message"].toString(),
                QStringLiteral("Successfully scheduled 2 training sessions"));
            EXPECT_EQ(answer["sessions"].toList()[1]["scheduledDate"].toString(),
                QStringLiteral("2025-01-17T18:30:00.000"));
        }
    }
    // Relies on the " t7 " case being last in the table, since its session is the one still stored
    // here.
    std::lock_guard lock(planning.mutex);
    EXPECT_EQ(planning.sessions.back()[QStringLiteral("templateId")].toString(),
        QStringLiteral("t7")); // stored trimmed
}

} // namespace
} // namespace velmora::test
