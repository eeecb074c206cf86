/*
 * Runs the streaming chat client against a fake HTTP backend and checks what comes out: the events
 * of a turn, the toasts, the log and the bytes of the requests. A test builds a TransportRig,
 * registers a reply for a path, and then calls rig.turn(), which returns the collected events and
 * can pass each one to a listener. The listener's return value decides whether the turn goes on.
 * Replies have to be registered before the turn that needs them. Each test makes its own rig, so
 * only constants and small helpers are shared.
 */
#include "core/foundation/types/json.h"
#include "support/in_each_language.h"
#include "transport_rig.h"

#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;

namespace velmora {
namespace {

using test::data;
using test::FakeResponse;
using test::TransportRig;

const QString kStreamingClientStream = QStringLiteral("/api/agentic/chat/stream");

// What a test expects of one event: its kind, and its delta or the start of its message.
struct Expected
{
    SSEEventType type;
    // Left empty, it means that only the kind is checked.
    QString text = {};
};

QString describe(const QList<SSEEvent> &events)
{
    QStringList parts;
    for (const SSEEvent &e : events)
        parts << e.toString();
    return parts.join(QStringLiteral("\n"));
}

// The ASSERT on the size leaves this helper only; the calling test carries on after it. It also
// keeps expected[i] within range in the loop.
void expectEvents(const QList<SSEEvent> &events, const QList<Expected> &expected)
{
    ASSERT_EQ(events.size(), expected.size()) << describe(events).toStdString();
    for (qsizetype i = 0; i < events.size(); ++i) {
        SCOPED_TRACE("event " + std::to_string(i));
        EXPECT_EQ(events[i].type, expected[i].type) << events[i].toString().toStdString();
        if (expected[i].text.isEmpty())
            continue;
        // An absent delta or message becomes an empty string, which cannot start with the expected
        // text and so fails. Comparing the start is enough because parse errors append a varying
        // reason to a fixed opening.
        const QString got = events[i].type == SSEEventType::assistantTextDelta
            ? events[i].delta.value_or(QString())
            : events[i].message.value_or(QString());
        EXPECT_TRUE(got.startsWith(expected[i].text))
            << got.toStdString() << " vs " << expected[i].text.toStdString();
    }
}

const QByteArray kDone = data(R"({"type":"done"})");
// Puts the text into the JSON without escaping, so it must not contain quotes or backslashes.
QByteArray delta(const char *text)
{
    return data(QByteArray(R"({"type":"assistant_text_delta","delta":")") + text + "\"}");
}

const QString kNotAvailable = QStringLiteral(
    "Streaming service is not available. Please try again later or switch to HTTP mode.");

// Each row pairs one reply with the full list of events it must give. Bad content in a single line
// costs one error event and reading goes on; a refused status, a time-out or undecodable bytes
// give one error event that ends the turn.
TEST(StreamingChatClient, reads_the_event_stream_and_reports_every_failure_as_one_event)
{
    struct Case
    {
        const char *name;
        FakeResponse reply;
        QList<Expected> events;
        // A subset check: other keys may be present. When this is empty, the check of requestUrl
        // is skipped too.
        ValueMap rawOfLast = {}; // keys the last event's raw data must hold
    };
    // Chunk borders may fall anywhere: the first row cuts inside the key "delta", and the second
    // cuts "ä" between its bytes C3 and A4, so an incomplete character has to be kept until the
    // next chunk. Statuses differ as well: 429, 404 and 403 are "http_error" events with their own
    // texts, while 500 is reported like a broken connection. Malformed UTF-8 also takes that
    // route, unlike malformed JSON, after which the next line is still read.
    const QList<Case> cases = {
        {"a delta split across chunks",
            FakeResponse::eventStream({R"(data: {"type":"assistant_text_delta","del)",
                                          "ta\":\"Hel\"}\n\n", delta("lo") + kDone},
                5ms),
            {{SSEEventType::assistantTextDelta, "Hel"}, {SSEEventType::assistantTextDelta, "lo"},
                {SSEEventType::done}}},
        {"a UTF-8 character split mid-way",
            FakeResponse::eventStream({"data: {\"type\":\"assistant_text_delta\",\"delta\":\"\xc3",
                                          "\xa4\"}\n\n" + kDone},
                5ms),
            {{SSEEventType::assistantTextDelta, QString::fromUtf8("\xc3\xa4")},
                {SSEEventType::done}}},
        {"[DONE] does not end the stream",
            FakeResponse::eventStream({"data: [DONE]\n\n", delta("after") + kDone}, 5ms),
            {{SSEEventType::assistantTextDelta, "after"}, {SSEEventType::done}}},
        {"lines without the blank, event names, leading blanks and comments are skipped",
            FakeResponse::eventStream(
                {"data:{\"type\":\"assistant_text_delta\",\"delta\":\"no blank\"}\n"
                 "event: assistant_text_delta\n"
                 "  data: {\"type\":\"assistant_text_delta\",\"delta\":\"indented\"}\n"
                 ": keep-alive comment\n"
                 "data:    \n"
                 "id: 7\n",
                    delta("kept") + kDone},
                5ms),
            {{SSEEventType::assistantTextDelta, "kept"}, {SSEEventType::done}}},
        {"a JSON array line is a parse error and the next line still its event",
            FakeResponse::eventStream({data("[1,2]") + delta("next") + kDone}, 5ms),
            {{SSEEventType::error, "Failed to parse event: "},
                {SSEEventType::assistantTextDelta, "next"}, {SSEEventType::done}}},
        {"invalid JSON is a parse error",
            FakeResponse::eventStream({data("{not json") + kDone}, 5ms),
            {{SSEEventType::error, "Failed to parse event: "}, {SSEEventType::done}}},
        {"a present key of the wrong type is a parse error",
            FakeResponse::eventStream(
                {data(R"({"type":"assistant_text_delta","delta":3})") + kDone}, 5ms),
            {{SSEEventType::error, "Failed to parse event: "}, {SSEEventType::done}}},
        {"an unknown kind is skipped, not a failure",
            FakeResponse::eventStream({data(R"({"type":"keep_alive"})") + delta("x") + kDone}, 5ms),
            {{SSEEventType::assistantTextDelta, "x"}, {SSEEventType::done}}},
        {"lines after done are not read", FakeResponse::eventStream({kDone + delta("late")}, 5ms),
            {{SSEEventType::done}}},
        {"the end of the reply ends the stream without done",
            FakeResponse::eventStream({delta("only")}, 5ms),
            {{SSEEventType::assistantTextDelta, "only"}}},
        {"429", FakeResponse::json(429, R"({"detail":"slow down"})"),
            {{SSEEventType::error, "Rate limited"}},
            ValueMap {{"type", "http_error"}, {"statusCode", 429}}},
        {"404", FakeResponse::json(404, R"({"detail":"gone"})"),
            {{SSEEventType::error, kNotAvailable}},
            ValueMap {{"type", "http_error"}, {"statusCode", 404},
                {"responseBody", R"({"detail":"gone"})"}}},
        {"403", FakeResponse::json(403, ""),
            {{SSEEventType::error, "Backend error: HTTP 403. Please try again."}},
            ValueMap {{"statusCode", 403}, {"responseBody", "No body available"}}},
        {"500", FakeResponse::json(500, "boom"),
            {{SSEEventType::error, "Connection failed. Please try again."}},
            ValueMap {{"type", "transport_error"}, {"stage", "request_exception"}}},
        {"a receive time-out", FakeResponse::eventStream({delta("first"), kDone}, 1500ms),
            {{SSEEventType::error,
                "Connection timed out. Please check your internet connection and try again."}},
            ValueMap {{"type", "transport_error"}, {"stage", "request_exception"}}},
        {"malformed UTF-8",
            FakeResponse::eventStream(
                {"data: {\"type\":\"assistant_text_delta\",\"delta\":\"\xff\xfe\"}\n\n" + kDone},
                5ms),
            {{SSEEventType::error, "Connection failed. Please try again."}},
            ValueMap {{"stage", "request_exception"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh rig for each row starts the request count and the toasts from zero. The 600ms
        // receive limit lies well above the 5ms pauses of the normal rows and below the 1500ms of
        // the time-out row, which must therefore end in an error without delivering "first".
        TransportRig rig(600ms);
        rig.backend.on("POST", kStreamingClientStream, c.reply);
        const QList<SSEEvent> events = rig.turn();
        expectEvents(events, c.events);
        if (!events.isEmpty() && !c.rawOfLast.isEmpty()) {
            const ValueMap &raw = events.last().rawSseEventData;
            for (const auto &[key, value] : c.rawOfLast)
                EXPECT_EQ(raw.value(key), value) << key.toStdString();
            // With the rig's own backend the recorded URL is just the path; with a custom URL it
            // is the full address, as a later test shows.
            EXPECT_EQ(raw.value(u"requestUrl"), Value(kStreamingClientStream));
        }
        // Holds for the failing rows too: neither a 429, a 500 nor a time-out is tried again.
        EXPECT_EQ(rig.backend.requestCount(kStreamingClientStream), 1) << "one attempt per turn";
        const QStringList snackbars = rig.shownSnackbars();
        // c.name is a plain character pointer, so the std::string makes this compare the text.
        // Toasts belong to the refused statuses 429, 404 and 403; a 500, a time-out or a parse
        // error shows up only as an event in the chat.
        if (c.name == std::string("429"))
            EXPECT_EQ(snackbars,
                QStringList {"Too many requests | Please wait a few moments before sending another "
                             "message"});
        else if (c.name == std::string("404") || c.name == std::string("403"))
            EXPECT_EQ(snackbars.size(), 1);
        else
            EXPECT_TRUE(snackbars.isEmpty()) << snackbars.join(", ").toStdString();
    }
}

// What the chat shows of a failed stream, and the toast of a refused one, in Finnish.
TEST(StreamingChatClient, a_failure_reads_in_the_interface_language)
{
    // Here message is the start of the first event's message, and snackbars is the exact list of
    // toasts in the form "title | text".
    struct Case
    {
        const char *name;
        FakeResponse reply;
        QString message;
        QStringList snackbars;
    };
    const QList<Case> cases = {
        {"429", FakeResponse::json(429, "{}"), "Pyyntöjä rajoitettu",
            {"Liikaa pyyntöjä | Odota hetki ennen kuin lähetät uuden viestin"}},
        {"404", FakeResponse::json(404, "{}"),
            "Vastauspalvelu ei ole käytettävissä. Yritä myöhemmin uudelleen tai vaihda "
            "HTTP-tilaan.",
            {"Yhteysvirhe | HTTP 404: Not Found"}},
        {"403", FakeResponse::json(403, ""), "Palvelinvirhe: HTTP 403. Yritä uudelleen.",
            {"Yhteysvirhe | HTTP 403: Forbidden"}},
        {"unreadable", FakeResponse::eventStream({data("[1,2]")}, 5ms),
            "Vastauksen lukeminen epäonnistui: ", {}},
    };
    // The expected strings are Finnish, so the other pass returns at once; the English texts are
    // covered by the test above. The rig is made inside the callback so that the whole turn runs
    // within the Finnish pass.
    test::inEachLanguage([&](bool finnish) {
        if (!finnish)
            return;
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            TransportRig rig(600ms);
            rig.backend.on("POST", kStreamingClientStream, c.reply);
            const QList<SSEEvent> events = rig.turn();
            // Leaves only the lambda when it fails, and guards the front() calls below.
            ASSERT_FALSE(events.isEmpty());
            EXPECT_TRUE(events.front().message.value_or(QString()).startsWith(c.message))
                << events.front().message.value_or(QString()).toStdString();
            // Only the toast's title is translated for 404 and 403; the status line, such as "HTTP
            // 404: Not Found", stays as it is.
            EXPECT_EQ(rig.shownSnackbars(), c.snackbars);
        }
    });
}

TEST(StreamingChatClient, the_parse_error_event_carries_the_payload_and_the_failure)
{
    TransportRig rig;
    rig.backend.on("POST", kStreamingClientStream, FakeResponse::eventStream({data("[1,2]")}, 5ms));
    const QList<SSEEvent> events = rig.turn();
    // The reply ends without a done event, and that end adds no event of its own.
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].rawSseEventData.value(u"type"), Value("parse_error"));
    EXPECT_EQ(events[0].rawSseEventData.value(u"rawJsonData"), Value("[1,2]"));
    // Takes the reason from the event itself, so the test ties the message to parseError without
    // fixing the parser's wording.
    EXPECT_EQ(events[0].message,
        QStringLiteral("Failed to parse event: ")
            + events[0].rawSseEventData.value(u"parseError").toString());
}

TEST(StreamingChatClient, a_refused_connection_and_a_dropped_stream_are_connection_failures)
{
    // The backend lives only inside the block. Afterwards its port number is known but that
    // backend no longer listens on it, so a connection there is refused.
    int closedPort = 0;
    {
        test::FakeBackend gone;
        closedPort = gone.port();
    }
    TransportRig rig;
    rig.setCustomUrl(QStringLiteral("http://127.0.0.1:%1").arg(closedPort));
    QList<SSEEvent> events = rig.turn();
    expectEvents(events, {{SSEEventType::error, "Connection failed. Please try again."}});
    // The custom address replaces everything before "/agentic", including the "/api" that the
    // default path has.
    EXPECT_EQ(events[0].rawSseEventData.value(u"requestUrl"),
        Value(QStringLiteral("http://127.0.0.1:%1/agentic/chat/stream").arg(closedPort)));

    // Clearing the custom URL sends the next turn to the rig's own backend again.
    rig.setCustomUrl(std::nullopt);
    rig.backend.on("POST", kStreamingClientStream,
        FakeResponse::scriptedEventStream([](const test::ChunkWriter &write) {
            write(delta("partial"));
            return false; // the connection drops before the body's end
        }));
    events = rig.turn();
    // The turn ends with what arrived. Qt's HTTP stack reports a chunked body cut off after a
    // "Connection: close" reply as an error only at times (else as its end), so both are taken.
    ASSERT_FALSE(events.isEmpty());
    // What arrived before the break is still delivered, and it comes first.
    EXPECT_EQ(events[0].delta, QStringLiteral("partial"));
    ASSERT_LE(events.size(), 2) << describe(events).toStdString();
    if (events.size() == 2) {
        EXPECT_EQ(events[1].message, QStringLiteral("Connection failed. Please try again."));
    }
}

// Bodies are compared as exact text, so the order of the keys counts as well as their values. A
// context or confirmation that is not set leaves no key behind, not even a null.
TEST(StreamingChatClient, the_request_body_keeps_its_key_order_and_leaves_absent_keys_out)
{
    TransportRig rig;
    rig.backend.on("POST", kStreamingClientStream, FakeResponse::eventStream({kDone}, 0ms));
    StreamingChatRequest plain;
    plain.sessionId = QStringLiteral("sess-1");
    plain.userInput = QStringLiteral("How was my week?");
    rig.turn(plain);
    // A copy of the first request, so the two bodies may differ only in the two added keys.
    StreamingChatRequest full = plain;
    full.context = ValueMap {{"page", "home"}};
    full.confirmationResponse = ConfirmationResponsePayload {"c1", "yes"};
    rig.turn(full);

    const auto requests = rig.backend.requestsTo(kStreamingClientStream);
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].body,
        R"({"session_id":"sess-1","user_input":"How was my week?","stream_protocol":"assistant-v2"})");
    EXPECT_EQ(requests[1].body,
        R"({"session_id":"sess-1","user_input":"How was my week?","stream_protocol":"assistant-v2",)"
        R"("context":{"page":"home"},"confirmation_response":{"confirmationId":"c1","optionId":"yes"}})");
    EXPECT_EQ(requests[0].header("Accept"), QByteArray("text/event-stream"));
    EXPECT_EQ(requests[0].header("Cache-Control"), QByteArray("no-cache"));
    EXPECT_EQ(requests[0].header("Content-Type"), QByteArray("application/json"));
}

TEST(StreamingChatClient, a_tool_result_posts_its_body_and_reports_only_a_200)
{
    TransportRig rig;
    // Encoded, "?" stays in the path (the server decodes it); bare, it would start a query.
    const QString path = QStringLiteral("/api/agentic/tool-result/s?1");
    // Answers the three calls below in this order, so moving a call changes which status it gets.
    rig.backend.onSequence("POST", path,
        {FakeResponse::json(200, "{}"), FakeResponse::json(500, "no"),
            FakeResponse::json(404, "")});
    EXPECT_TRUE(rig.client->sendToolResult(
        ValueMap {{"rows", 3}}, QStringLiteral("s?1"), QStringLiteral("success"), "call-1"));
    // With status "error" the body gains an error_message. It comes from the result's "error"
    // entry, as "Tool broke" does in the third call, and falls back to "Unknown error" when the
    // result has none. A success carries no such key.
    EXPECT_FALSE(rig.client->sendToolResult(
        ValueMap {}, QStringLiteral("s?1"), QStringLiteral("error"), "call-2"));
    EXPECT_FALSE(rig.client->sendToolResult(ValueMap {{"error", "Tool broke"}},
        QStringLiteral("s?1"), QStringLiteral("error"), "call-3"));
    const auto requests = rig.backend.requestsTo(path);
    ASSERT_EQ(requests.size(), 3) << "the session id stays one path segment";
    EXPECT_EQ(
        requests[0].body, R"({"tool_call_id":"call-1","result":{"rows":3},"status":"success"})");
    EXPECT_EQ(requests[1].body,
        R"({"tool_call_id":"call-2","result":{},"status":"error","error_message":"Unknown error"})");
    EXPECT_EQ(requests[2].body,
        R"({"tool_call_id":"call-3","result":{"error":"Tool broke"},)"
        R"("status":"error","error_message":"Tool broke"})");

    int closedPort = 0;
    {
        test::FakeBackend gone;
        closedPort = gone.port();
    }
    rig.setCustomUrl(QStringLiteral("http://127.0.0.1:%1").arg(closedPort));
    // A connection that cannot be made is reported as false plus a log line, the same return value
    // as for a refused status.
    EXPECT_FALSE(rig.client->sendToolResult({}, "s1", "success", "call-4"));
    EXPECT_TRUE(rig.log.contains(QStringLiteral("Error sending tool result")));
}

// Two turns run at the same time on one client, each with its own token. Cancelling through the
// first token must leave the second turn to run to its done event.
TEST(StreamingChatClient, cancelling_a_turn_stops_that_turn_and_no_other)
{
    TransportRig rig;
    // Each turn's reply writes a delta, then one more after a pause long enough to cancel in.
    rig.backend.on("POST", kStreamingClientStream,
        FakeResponse::eventStream({delta("one"), delta("two") + kDone}, 300ms));
    StreamingChatRequest first;
    first.cancelToken = std::make_shared<CancelToken>();
    StreamingChatRequest second;
    second.cancelToken = std::make_shared<CancelToken>();

    // Written by the other thread and read only after join(). No ASSERT may stand between the
    // thread's start and the join: an early return would destroy a joinable std::thread, which
    // ends the program.
    QList<SSEEvent> secondEvents;
    std::thread other([&] { secondEvents = rig.turn(second); });
    const QList<SSEEvent> firstEvents = rig.turn(first, [&](const SSEEvent &event) {
        if (event.type == SSEEventType::assistantTextDelta) {
            // Called from inside the listener, while the turn is still delivering. "one" has
            // arrived and "two" is about 300ms away, so the cancel falls into that pause.
            rig.client->cancelStream(*first.cancelToken);
            rig.client->cancelStream(*first.cancelToken); // a second cancel does nothing
        }
        return true;
    });
    other.join();

    expectEvents(firstEvents,
        {{SSEEventType::assistantTextDelta, "one"}, {SSEEventType::error, "Stream cancelled"}});
    // Compares the whole map, so a cancelled turn, unlike the other transport errors tested here,
    // records no requestUrl.
    EXPECT_EQ(firstEvents.last().rawSseEventData,
        (ValueMap {{"type", "transport_error"}, {"stage", "cancelled_by_user"}}));
    expectEvents(secondEvents,
        {{SSEEventType::assistantTextDelta, "one"}, {SSEEventType::assistantTextDelta, "two"},
            {SSEEventType::done}});
    // Two calls but one log line, which shows that the second cancel had no effect.
    EXPECT_EQ(
        rig.log.count(Logger::Level::Debug, QStringLiteral("Cancelling current SSE stream")), 1);
}

TEST(StreamingChatClient, time_the_caller_holds_an_event_does_not_count_as_silence)
{
    // The backend waits for the tool result before it goes on; the caller takes longer than
    // the receive limit to run the tool.
    TransportRig rig(400ms);
    test::FakeBackend &backend = rig.backend;
    const QString resultPath = QStringLiteral("/api/agentic/tool-result/s1");
    backend.on("POST", resultPath, FakeResponse::json(200, "{}"));
    backend.on("POST", kStreamingClientStream,
        FakeResponse::scriptedEventStream([&backend, resultPath](const test::ChunkWriter &write) {
            write(data(R"({"type":"tool_instruction","tool":"slow","tool_call_id":"t1"})"));
            // The 5s bound keeps the test from hanging: if the tool result never comes, the stream
            // is dropped and the comparison of events fails.
            if (!backend.waitForRequests(resultPath, 1, 5s))
                return false;
            return write(delta("after the tool") + kDone);
        }));
    const QList<SSEEvent> events = rig.turn({}, [&](const SSEEvent &event) {
        if (event.type == SSEEventType::toolInstruction) {
            // Three times the 400ms receive limit. If the limit kept running while the listener
            // holds the event, the turn would end in a time-out error before "after the tool".
            std::this_thread::sleep_for(1200ms); // the user decides
            // Posted while the stream is still open, because the backend writes nothing more until
            // this request arrives. The client therefore has to allow a second request from within
            // a listener.
            rig.client->sendToolResult({}, "s1", "success", "t1");
        }
        return true;
    });
    expectEvents(events,
        {{SSEEventType::toolInstruction}, {SSEEventType::assistantTextDelta, "after the tool"},
            {SSEEventType::done}});
}

// All three events come in one chunk, so "b" and done may already be at hand when the listener
// returns false. They must still not be delivered, and stopping this way adds no "Stream
// cancelled" error, unlike cancelStream. The event that the listener answered with false stays in
// the list.
TEST(StreamingChatClient, a_listener_that_stops_gets_nothing_more)
{
    TransportRig rig;
    rig.backend.on("POST", kStreamingClientStream,
        FakeResponse::eventStream({delta("a") + delta("b") + kDone}, 5ms));
    const QList<SSEEvent> events = rig.turn({}, [](const SSEEvent &) { return false; });
    expectEvents(events, {{SSEEventType::assistantTextDelta, "a"}});
}

} // namespace
} // namespace velmora
