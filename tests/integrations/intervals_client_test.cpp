// The intervals.icu REST client against a loopback stand-in of the service: every operation's
// request and answer, the messages of its failures, and the requests it must never send.
#include "core/foundation/http_logs/request_log_provider.h"
#include "core/foundation/types/json.h"
#include "features/integrations/intervals/intervals_api_client.h"
#include "support/fake_backend.h"
#include "support/recording_logger.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace velmora::test {
namespace {

// Clients built by the fixture all carry this key, and the log test at the end searches for this
// exact text, so it must not occur in a log line for any other reason.
const QString kKey = QStringLiteral("s3cr3t-key-0042");
const QString kAthlete = QStringLiteral("i123");

// Returns the top-level keys of a JSON body in the order the map gives them, and the comparison
// below is order sensitive. A body that does not parse yields a one-entry marker list, so the test
// fails with readable text instead of reading a missing value.
QStringList keysOf(const QByteArray &body)
{
    const auto parsed = parseJson(QByteArrayView(body));
    return parsed.isSuccess() ? parsed.value().toMap().keys()
                              : QStringList {QStringLiteral("<not json>")};
}

// GoogleTest builds a new fixture for each test, so the backend, the log and the request log start
// out empty and no test sees the traffic of another.
class IntervalsClientTest : public ::testing::Test
{
protected:
    // Builds a client for an arbitrary base address, athlete and set of time limits. A base or
    // athlete that the client refuses still gives an object here; the refusal shows in refusal()
    // and in the failure of the first call.
    std::unique_ptr<IntervalsApiClient> clientFor(
        const QString &base, const QString &athlete = kAthlete, HttpTimeouts timeouts = {})
    {
        IntervalsClientOptions options;
        options.baseUrl = QUrl(base);
        options.timeouts = timeouts;
        options.requestLog = requestLog;
        // A plain pointer into the fixture, so a client must not outlive the test that made it.
        // The request log is shared instead.
        options.logger = &log;
        return IntervalsApiClient::withCredentials(kKey, athlete, options);
    }
    std::unique_ptr<IntervalsApiClient> client() { return clientFor(backend.baseUrl()); }

    FakeBackend backend;
    RecordingLogger log;
    std::shared_ptr<RequestLogProvider> requestLog = std::make_shared<RequestLogProvider>();
    // 5 March late in the evening to 12 April just after midnight: the dates, not the hours.
    const DateTime oldest = DateTime::local(2024, 3, 5, 23, 30);
    // Both hours lie close to midnight so that a conversion to UTC would show. Two hours east of
    // UTC this value would become 22:10 on 11 April, and five hours west of it the oldest would
    // become 6 March.
    const DateTime newest = DateTime::local(2024, 4, 12, 0, 10);
};

// Runs one table through one client. Each row sets up a reply, makes the call, then checks the
// decoded value and the single request the backend received.
TEST_F(IntervalsClientTest,
    every_operation_sends_its_request_with_the_key_and_returns_the_decoded_reply)
{
    // HTTP Basic authentication joins user name and password with a colon and encodes the pair in
    // Base64. The user name is the fixed word API_KEY and the key takes the place of the password.
    const QByteArray authorization = "Basic " + QByteArray("API_KEY:" + kKey.toUtf8()).toBase64();
    struct Case
    {
        const char *name;
        QString method;
        QString path;
        int status;
        QByteArray reply;
        std::function<QString(IntervalsApiClient &)> call; // the decoded value, in short
        // Compared in full, including the order of the parameters; an empty text means the request
        // must carry no query.
        QString query;
        // Left empty, the body is not checked at all, as in the GET rows.
        QStringList bodyKeys;
        QString value;
    };
    // Reduces a list result to its size as text. A failure becomes its message, so a mismatch in
    // the table shows why the call failed.
    const auto count = [](const auto &r) {
        return r.isSuccess() ? QString::number(r.value().size())
                             : QStringLiteral("failed: ") + r.error().message;
    };
    // Reads one field of an object reply as display text, so the number 77 compares equal to the
    // text "77".
    const auto field = [](const Result<ValueMap> &r, const char *key) {
        return r.isSuccess() ? r.value().value(QString::fromLatin1(key)).toDisplayString()
                             : QStringLiteral("failed: ") + r.error().message;
    };
    const Case cases[] = {
        {"validateCredentials", "GET", "/athlete/i123", 200, R"({"id":"i123","name":"A"})",
            [&](IntervalsApiClient &c) { return field(c.validateCredentials(), "name"); }, "", {},
            "A"},
        {"listActivities", "GET", "/athlete/i123/activities", 200, R"([{"id":"1"},{"id":"2"}])",
            [&](IntervalsApiClient &c) { return count(c.listActivities(oldest, newest)); },
            "oldest=2024-03-05&newest=2024-04-12", {}, "2"},
        {"getActivityStreams", "GET", "/activity/i98_7-x/streams", 200,
            R"([{"type":"watts","data":[1,2]}])",
            [&](IntervalsApiClient &c) {
                // Letters, digits, an underscore and a hyphen are all legal in an activity id and
                // must reach the path unchanged.
                return count(c.getActivityStreams(QStringLiteral("i98_7-x")));
            },
            "", {}, "1"},
        {"listWellness", "GET", "/athlete/i123/wellness", 200, R"([{"id":"2024-03-05"}])",
            [&](IntervalsApiClient &c) { return count(c.listWellness(oldest, newest)); },
            "oldest=2024-03-05&newest=2024-04-12", {}, "1"},
        {"getSportSettings", "GET", "/athlete/i123/sport-settings", 200,
            R"([{"types":["Ride"],"ftp":260},{}])",
            [&](IntervalsApiClient &c) {
                // This call returns typed settings rather than maps. The second element of the
                // reply is an empty object and must still count, hence the size of 2 next to the
                // FTP of the first.
                const auto r = c.getSportSettings();
                return r.isSuccess() && r.value().size() == 2 && r.value()[0].ftp == 260
                    ? QStringLiteral("ftp 260")
                    : QStringLiteral("wrong");
            },
            "", {}, "ftp 260"},
        {"listEvents", "GET", "/athlete/i123/events", 200, R"([])",
            [&](IntervalsApiClient &c) { return count(c.listEvents(oldest, newest)); },
            "oldest=2024-03-05&category=WORKOUT&newest=2024-04-12", {}, "0"},
        {"createEvent", "POST", "/athlete/i123/events", 200, R"({"id":77})",
            [&](IntervalsApiClient &c) {
                // The four arguments become start, end, external id and plan workout id; the
                // client adds the category itself, which is why five keys are expected.
                return field(
                    c.createEvent("2024-03-06T00:00:00", "2024-03-06T00:00:00", "ext-1", 42), "id");
            },
            "",
            {"start_date_local", "end_date_local", "external_id", "category", "plan_workout_id"},
            "77"},
        {"createWorkout without description or steps", "POST", "/athlete/i123/workouts", 201,
            R"({"id":5})",
            [&](IntervalsApiClient &c) {
                // Omitted optional arguments must leave their keys out of the body altogether, not
                // send them as null. The reply also shows that 201 counts as success, like 200.
                return field(c.createWorkout("Tempo", "Ride", "ext-2"), "id");
            },
            "", {"name", "type", "external_id"}, "5"},
        {"createWorkout with both", "POST", "/athlete/i123/workouts", 200, R"({"id":6})",
            [&](IntervalsApiClient &c) {
                // The steps list is empty, yet workout_doc must still be sent: what counts is that
                // a document was passed, not what it holds.
                return field(c.createWorkout("Tempo", "Ride", "ext-3", QStringLiteral("2x20"),
                                 ValueMap {{QStringLiteral("steps"), ValueList {}}}),
                    "id");
            },
            "", {"name", "type", "external_id", "description", "workout_doc"}, "6"},
        {"listWorkouts", "GET", "/athlete/i123/workouts", 200, R"([{"id":1},{"id":2},{"id":3}])",
            [&](IntervalsApiClient &c) { return count(c.listWorkouts()); }, "", {}, "3"},
        {"getWorkout", "GET", "/athlete/i123/workouts/42", 200, R"({"id":42,"name":"VO2"})",
            [&](IntervalsApiClient &c) { return field(c.getWorkout(42), "name"); }, "", {}, "VO2"},
    };
    auto c = client();
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Forgets the requests of the row before, so that the count of one below belongs to this
        // row alone.
        backend.clearRequests();
        backend.on(k.method, k.path, FakeResponse::json(k.status, k.reply));
        EXPECT_EQ(k.call(*c), k.value);
        const auto sent = backend.requests();
        // Stops the test here if nothing was sent, since the checks below index the first request.
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent[0].method, k.method);
        EXPECT_EQ(sent[0].path, k.path);
        EXPECT_EQ(sent[0].query, k.query);
        EXPECT_EQ(sent[0].header("Authorization"), authorization);
        if (!k.bodyKeys.isEmpty()) {
            EXPECT_EQ(keysOf(sent[0].body), k.bodyKeys);
        }
    }
}

// The table above compares only the names of the body keys; this test checks the values behind
// them.
TEST_F(IntervalsClientTest, a_created_event_carries_the_workout_and_the_category)
{
    backend.on("POST", "/athlete/i123/events", FakeResponse::json(201, R"({"id":1})"));
    ASSERT_TRUE(client()
                    ->createEvent("2024-03-06T07:00:00", "2024-03-06T08:00:00", "ext-9", 4242)
                    .isSuccess());
    // The body is read back from what the backend received, so the check covers the encoded
    // request and not just the arguments.
    const auto body = parseJson(QByteArrayView(backend.requests().at(0).body)).value().toMap();
    EXPECT_EQ(body.value(u"category").toString(), QStringLiteral("WORKOUT"));
    EXPECT_EQ(body.value(u"plan_workout_id").asInt(), 4242);
    EXPECT_EQ(body.value(u"start_date_local").toString(), QStringLiteral("2024-03-06T07:00:00"));
}

TEST_F(IntervalsClientTest, failures_come_back_as_short_messages)
{
    struct Case
    {
        const char *name;
        QString path;
        FakeResponse reply;
        std::function<Failure(IntervalsApiClient &)> call;
        QString message; // a trailing "*" matches any rest
    };
    // Turns an unexpected success into a failure with a marker message, so the comparison in the
    // loop reports it without a special case.
    const auto failureOf = [](const auto &r) {
        return r.isFailure() ? r.error() : Failure(QStringLiteral("<success>"));
    };
    const Case cases[] = {
        {"401 on the check", "/athlete/i123", FakeResponse::json(401, "{}"),
            [&](IntervalsApiClient &c) { return failureOf(c.validateCredentials()); },
            "Invalid API key or athlete ID"},
        {"401 elsewhere", "/athlete/i123/activities", FakeResponse::json(401, "{}"),
            [&](IntervalsApiClient &c) { return failureOf(c.listActivities(oldest, newest)); },
            "HTTP 401: Unauthorized"},
        {"403 on the check", "/athlete/i123", FakeResponse::json(403, "{}"),
            [&](IntervalsApiClient &c) { return failureOf(c.validateCredentials()); },
            "HTTP 403: Forbidden"},
        {"404 streams", "/activity/55/streams", FakeResponse::json(404, "{}"),
            [&](IntervalsApiClient &c) {
                // A 404 gets its own text where one named item is asked for, here the streams and
                // below a single workout. On the whole library it keeps the general form with code
                // and reason.
                return failureOf(c.getActivityStreams(QStringLiteral("55")));
            },
            "Activity streams not found"},
        {"404 workout", "/athlete/i123/workouts/9", FakeResponse::json(404, "{}"),
            [&](IntervalsApiClient &c) { return failureOf(c.getWorkout(9)); }, "Workout not found"},
        {"404 library", "/athlete/i123/workouts", FakeResponse::json(404, "{}"),
            [&](IntervalsApiClient &c) { return failureOf(c.listWorkouts()); },
            "HTTP 404: Not Found"},
        {"500", "/athlete/i123/activities", FakeResponse::json(500, "{}"),
            [&](IntervalsApiClient &c) { return failureOf(c.listActivities(oldest, newest)); },
            "Server error"},
        {"503", "/athlete/i123/activities", FakeResponse::json(503, "{}"),
            [&](IntervalsApiClient &c) { return failureOf(c.listActivities(oldest, newest)); },
            "HTTP 503: Service Unavailable"},
        {"an object for a list", "/athlete/i123/events", FakeResponse::json(200, R"({"a":1})"),
            [&](IntervalsApiClient &c) { return failureOf(c.listEvents(oldest, newest)); },
            "Failed to list events: *"},
        {"numbers for objects", "/athlete/i123/wellness", FakeResponse::json(200, "[1,2]"),
            [&](IntervalsApiClient &c) { return failureOf(c.listWellness(oldest, newest)); },
            "Failed to list wellness: *"},
        {"no JSON", "/athlete/i123/activities", FakeResponse::text(200, "<html>"),
            [&](IntervalsApiClient &c) { return failureOf(c.listActivities(oldest, newest)); },
            "Failed to list activities: *"},
        {"a list for an object", "/athlete/i123", FakeResponse::json(200, "[]"),
            [&](IntervalsApiClient &c) { return failureOf(c.validateCredentials()); },
            "Failed to validate credentials: *"},
        {"a fractional FTP", "/athlete/i123/sport-settings",
            FakeResponse::json(200, R"([{"ftp":250.5}])"),
            [&](IntervalsApiClient &c) { return failureOf(c.getSportSettings()); },
            "Failed to get sport settings: *"},
    };
    auto c = client();
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Several rows share a path, such as the activities list with 401, 500 and 503, so each
        // reply must replace the one set before it.
        backend.on("GET", k.path, k.reply);
        const Failure f = k.call(*c);
        // With a star only the fixed beginning is compared, because the rest is the decoder's own
        // wording. "Failed to list events: *" loses its last character and the message must start
        // with what remains.
        if (k.message.endsWith(u'*'))
            EXPECT_TRUE(f.message.startsWith(k.message.chopped(1))) << f.message.toStdString();
        else
            EXPECT_EQ(f.message, k.message);
    }
}

TEST_F(IntervalsClientTest, time_outs_and_a_cancel_end_the_request_with_their_message)
{
    // Short limits let the two time-out cases finish quickly; the cancel case further down uses
    // the default limits.
    HttpTimeouts quick;
    quick.connect = std::chrono::milliseconds(300);
    quick.receive = std::chrono::milliseconds(300);
    {
        // No connection comes about here, so the connect limit has to end the call.
        UnreachablePort unreachable;
        auto r = clientFor(unreachable.baseUrl(), kAthlete, quick)->validateCredentials();
        ASSERT_TRUE(r.isFailure());
        EXPECT_EQ(r.error().message,
            QStringLiteral("Connection timeout - check your internet connection"));
    }
    {
        // Here the connection succeeds but no answer follows, so the receive limit ends the call,
        // with a different message.
        SilentServer silent;
        auto r = clientFor(silent.baseUrl(), kAthlete, quick)->listWellness(oldest, newest);
        ASSERT_TRUE(r.isFailure());
        EXPECT_EQ(r.error().message,
            QStringLiteral("Request timeout - the server took too long to respond"));
    }
    // The long delay keeps the request open, so that the cancel and not the reply ends it.
    backend.on("GET", "/athlete/i123/workouts",
        FakeResponse::json(200, "[]").withDelay(std::chrono::seconds(20)));
    auto c = client();
    // Written by the worker and read only after join(), which makes the access free of a race
    // without a lock.
    std::optional<Result<ValueList>> answer;
    std::thread worker([&] { answer = c->listWorkouts(); });
    // The cancel must meet a request already under way. Disposing earlier would test only the
    // refusal of a closed client.
    ASSERT_TRUE(waitUntil([&] { return backend.requestCount("/athlete/i123/workouts") == 1; }));
    c->dispose();
    worker.join();
    ASSERT_TRUE(answer && answer->isFailure());
    EXPECT_EQ(answer->error().message, QStringLiteral("Request was cancelled"));
    // A closed client sends nothing more.
    EXPECT_TRUE(c->listWorkouts().isFailure());
    // The count is still the one from the cancelled call, so the failure above came without a
    // second request.
    EXPECT_EQ(backend.requestCount("/athlete/i123/workouts"), 1);
}

// Ids become part of the request path, so a slash, question mark, percent sign or dot segment
// could lead to another resource. The client must refuse them before anything is sent.
TEST_F(IntervalsClientTest, ids_that_would_change_the_path_are_never_sent)
{
    backend.on("GET", "/athlete/i123", FakeResponse::json(200, "{}"));
    // The percent form would decode to "i1", and the last entry has 65 characters, one more than
    // the longest id accepted at the end of this test.
    for (const QString &athlete : {QStringLiteral("i1/2"), QStringLiteral("i1?x=1"),
             QStringLiteral("i%31"), QStringLiteral(".."), QStringLiteral("../i123"),
             QStringLiteral("i 1"), QString(), QString(65, u'a')}) {
        SCOPED_TRACE(athlete.toStdString());
        auto r = clientFor(backend.baseUrl(), athlete)->validateCredentials();
        ASSERT_TRUE(r.isFailure());
        EXPECT_EQ(r.error().message, QStringLiteral("Invalid athlete ID"));
    }
    auto c = client();
    for (const QString &activity :
        {QStringLiteral("../athlete/i123/wellness"), QStringLiteral("1/../../x"),
            QStringLiteral("%2e%2e"), QStringLiteral("1?x=1"), QString(300, u'7')}) {
        SCOPED_TRACE(activity.toStdString());
        // Only the failure is checked here, not its text, unlike for the athlete ids above.
        EXPECT_TRUE(c->getActivityStreams(activity).isFailure());
    }
    // Covers both loops: no request reached the backend, so the failures arose in the client and
    // not from a reply.
    EXPECT_TRUE(backend.requests().isEmpty());
    // The upper edge of the length rule: 64 characters pass. Asking for the refusal alone needs no
    // request.
    EXPECT_TRUE(clientFor(backend.baseUrl(), QString(64, u'a'))->refusal() == std::nullopt);
}

TEST_F(IntervalsClientTest,
    the_key_goes_only_to_https_or_loopback_and_never_follows_a_redirect_elsewhere)
{
    // Plain http fails for a public host and for an address in a local network, and a scheme other
    // than http fails even on loopback.
    for (const char *base :
        {"http://intervals.icu/api/v1", "http://192.168.1.20:8080", "ftp://127.0.0.1/x"}) {
        SCOPED_TRACE(base);
        auto r = clientFor(QString::fromLatin1(base))->validateCredentials();
        ASSERT_TRUE(r.isFailure());
        EXPECT_EQ(r.error().message, QStringLiteral("intervals.icu is reached over https only"));
    }
    // Only the refusal is read and no call is made, so the test never contacts the real service.
    EXPECT_FALSE(clientFor(QStringLiteral("https://intervals.icu/api/v1"))->refusal().has_value());

    // A second server on loopback, whose address the client would accept as a base. It holds a
    // valid reply, so a followed redirect would turn the call into a success and leave a request
    // here.
    FakeBackend elsewhere;
    elsewhere.on("GET", "/athlete/i123", FakeResponse::json(200, R"({"id":"i123"})"));
    backend.on("GET", "/athlete/i123",
        FakeResponse::json(302, "").withHeader(
            "Location", elsewhere.url("/athlete/i123").toUtf8()));
    EXPECT_TRUE(client()->validateCredentials().isFailure());
    EXPECT_EQ(backend.requestCount("/athlete/i123"), 1);
    EXPECT_TRUE(elsewhere.requests().isEmpty());
}

// One rejected call and one successful call are made, so both outcomes pass through the logs
// before they are searched.
TEST_F(IntervalsClientTest, the_key_is_in_no_log_line_and_no_request_log_entry)
{
    backend.on("GET", "/athlete/i123", FakeResponse::json(401, "{}"));
    backend.on("GET", "/athlete/i123/wellness", FakeResponse::json(200, "[]"));
    auto c = client();
    (void)c->validateCredentials();
    (void)c->listWellness(oldest, newest);
    // The form in which the key travels in the Authorization header. A search for the plain key
    // alone would miss it.
    const QString encoded = QString::fromLatin1(QByteArray("API_KEY:" + kKey.toUtf8()).toBase64());
    // An empty log would make the searches for the key below pass without proving anything.
    ASSERT_FALSE(log.lines().empty());
    EXPECT_TRUE(log.contains(
        QStringLiteral("Intervals.icu Response: ") + backend.url("/athlete/i123/wellness")));
    EXPECT_FALSE(log.contains(kKey));
    EXPECT_FALSE(log.contains(encoded));
    // The address is logged without its query.
    EXPECT_FALSE(log.contains(QStringLiteral("oldest=")));
    const auto entries = requestLog->logs();
    // One entry for each call, the failed one included; with no entries the loop below would check
    // nothing.
    ASSERT_EQ(entries.size(), 2);
    for (const HttpRequestLog &entry : entries)
        for (const auto &[name, value] : entry.requestHeaders) {
            // The header's name is printed on failure, but its value is left to the assertion
            // text.
            EXPECT_FALSE(value.contains(kKey)) << name.toStdString();
            EXPECT_FALSE(value.contains(encoded)) << name.toStdString();
        }
}

} // namespace
} // namespace velmora::test
