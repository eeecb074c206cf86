/*
 * Runs the HTTP client against local servers that answer, drip, stall, refuse or stay silent, and
 * checks how each outcome reaches the caller. A reply accepted by the status rule comes back as a
 * response; timeouts, cancels, refused connections and statuses from 500 up come back as errors
 * with a kind. The timing tests set one limit short and leave room around it, so the kind of error
 * shows which limit fired. Later tests cover cancelling from other threads, background work being
 * drained, parallel calls and redirects.
 */
#include "core/foundation/common/background_work.h"
#include "core/foundation/http/cancel_token.h"
#include "core/foundation/http/http_client.h"
#include "support/fake_backend.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <future>
#include <optional>
#include <random>
#include <thread>

using namespace std::chrono_literals;

namespace velmora {
namespace {

using test::FakeBackend;
using test::FakeResponse;

// Builds a client without interceptors. The limits stand in the order connect, send, receive,
// which is how the braced lists in the tests below must be read.
HttpClient makeClient(const QString &baseUrl, HttpTimeouts timeouts = {})
{
    HttpClient::Options options;
    options.baseUrl = QUrl(baseUrl);
    options.timeouts = timeouts;
    return HttpClient(options);
}

TEST(HttpTransport, statuses_below_500_are_responses_and_500_up_are_bad_response_errors)
{
    FakeBackend backend;
    backend.on("GET", "/ok", FakeResponse::json(200, R"({"a":1})"));
    backend.on("GET", "/missing", FakeResponse::json(404, R"({"error":"nope"})"));
    // The body is not valid JSON, which shows that the error keeps the raw bytes without parsing
    // them.
    backend.on(
        "GET", "/down", FakeResponse::json(503, "maintenance").withHeader("Retry-After", "5"));
    HttpClient client = makeClient(backend.baseUrl());

    HttpResult ok = client.get("/ok");
    ASSERT_TRUE(ok.isSuccess()) << ok.error().toString().toStdString();
    EXPECT_EQ(ok.response().statusCode, 200);
    EXPECT_EQ(ok.response().json().value().toMap().value(u"a").toInt(), 1);

    HttpResult missing = client.get("/missing");
    ASSERT_TRUE(missing.isSuccess());
    EXPECT_EQ(missing.response().statusCode, 404);
    EXPECT_EQ(missing.response().body, R"({"error":"nope"})");

    // Every 4xx is a response, 400 among them (Qt names it apart from the other 4xx).
    for (const int status : {400, 401, 402, 409, 412, 429}) {
        // Scripting the same route again replaces its reply, so each round gets its own status.
        backend.on("GET", "/refused", FakeResponse::json(status, "{}"));
        HttpResult refused = client.get("/refused");
        ASSERT_TRUE(refused.isSuccess())
            << status << " " << refused.error().toString().toStdString();
        EXPECT_EQ(refused.response().statusCode, status);
    }

    HttpResult down = client.get("/down");
    ASSERT_TRUE(down.isFailure());
    EXPECT_EQ(down.error().kind, HttpErrorKind::badResponse);
    // The error carries the whole response, so callers can still read the status, body and headers
    // such as Retry-After. The lookup ignores the case of the header's name.
    ASSERT_TRUE(down.error().response);
    EXPECT_EQ(down.error().response->statusCode, 503);
    EXPECT_EQ(down.error().response->body, "maintenance");
    EXPECT_EQ(down.error().response->header("retry-after"), QByteArray("5"));
}

TEST(HttpTransport, sends_method_headers_and_json_body_to_the_path_under_the_base_url)
{
    FakeBackend backend;
    backend.on("POST", "/api/user", FakeResponse::json(201, "{}"));
    HttpClient client = makeClient(backend.baseUrl());
    HttpRequest request;
    // Written in lower case on purpose: the backend must record it as POST.
    request.method = "post";
    request.url = "/api/user?x=1";
    request.setHeader("X-Trace", "abc");
    request.setJsonBody(ValueMap {{"email", "a@b.c"}});

    HttpResult result = client.send(request);
    ASSERT_TRUE(result.isSuccess()) << result.error().toString().toStdString();
    EXPECT_EQ(result.response().statusCode, 201);
    const auto recorded = backend.requestsTo("/api/user");
    ASSERT_EQ(recorded.size(), 1);
    EXPECT_EQ(recorded[0].method, "POST");
    EXPECT_EQ(recorded[0].query, "x=1");
    EXPECT_EQ(recorded[0].header("x-trace"), QByteArray("abc"));
    // The test never sets this header itself; it comes with setJsonBody.
    EXPECT_EQ(recorded[0].header("content-type"), QByteArray("application/json"));
    EXPECT_EQ(recorded[0].body, R"({"email":"a@b.c"})");
}

TEST(HttpTransport, a_refused_connection_is_a_connection_error)
{
    int port = 0;
    {
        FakeBackend closed; // take a free port, then let it go
        // The port has to be read before the backend goes out of scope. After that nothing listens
        // on it, and connecting is refused.
        port = closed.port();
    }
    HttpClient client = makeClient(QStringLiteral("http://127.0.0.1:%1").arg(port));
    HttpResult result = client.get("/x");
    ASSERT_TRUE(result.isFailure());
    EXPECT_EQ(result.error().kind, HttpErrorKind::connectionError);
    EXPECT_FALSE(result.error().response);
}

TEST(HttpTransport, connect_timeout_ends_a_connection_that_never_opens)
{
    test::UnreachablePort unreachable;
    // Only the connect limit is short. Ending within five seconds, below the two 10 s limits,
    // shows that it was the one that fired.
    HttpClient client = makeClient(unreachable.baseUrl(), {300ms, 10s, 10s});
    QElapsedTimer timer;
    timer.start();
    HttpResult result = client.get("/x");
    ASSERT_TRUE(result.isFailure());
    EXPECT_EQ(result.error().kind, HttpErrorKind::connectionTimeout)
        << result.error().toString().toStdString();
    EXPECT_LT(timer.elapsed(), 5000);
}

TEST(HttpTransport, send_timeout_ends_an_upload_the_server_stops_reading)
{
    test::SilentServer silent;
    HttpClient client = makeClient(silent.baseUrl(), {5s, 300ms, 10s});
    HttpRequest request;
    request.method = "PUT";
    request.url = "/upload";
    // 64 MiB is far more than socket buffers normally hold, so the upload stalls once the server
    // stops reading and the 300 ms send limit can run out.
    request.body = QByteArray(64 * 1024 * 1024, 'x');
    HttpResult result = client.send(request);
    ASSERT_TRUE(result.isFailure());
    EXPECT_EQ(result.error().kind, HttpErrorKind::sendTimeout)
        << result.error().toString().toStdString();
}

TEST(HttpTransport, receive_timeout_ends_a_reply_that_does_not_come)
{
    // Without a body, Qt shows no sign of an open connection: the GET case takes the path that
    // tells a slow server from an unreachable one.
    FakeBackend backend;
    backend.on("GET", "/slow", FakeResponse::json(200, "{}").withDelay(5s));
    backend.on("POST", "/slow", FakeResponse::json(200, "{}").withDelay(5s));
    // The connect and receive limits are both 300 ms, so the error kind has to come from what
    // really happened and not from which limit is shorter.
    HttpClient client = makeClient(backend.baseUrl(), {300ms, 5s, 300ms});
    for (const QByteArray &method : {QByteArray("GET"), QByteArray("POST")}) {
        SCOPED_TRACE(method.toStdString());
        HttpRequest request;
        request.method = method;
        request.url = "/slow";
        if (method == "POST")
            request.setJsonBody(ValueMap {{"a", 1}});
        QElapsedTimer timer;
        timer.start();
        HttpResult result = client.send(request);
        ASSERT_TRUE(result.isFailure());
        EXPECT_EQ(result.error().kind, HttpErrorKind::receiveTimeout)
            << result.error().toString().toStdString();
        // The bound lies below the reply's five second delay, so a call that simply waited for the
        // reply would fail here.
        EXPECT_LT(timer.elapsed(), 4000);
    }
}

TEST(HttpTransport, a_reply_slower_than_the_connect_timeout_is_not_a_connection_timeout)
{
    FakeBackend backend;
    backend.on("GET", "/slow", FakeResponse::json(200, "{}").withDelay(800ms));
    // The 800 ms delay lies between the 200 ms connect limit and the 3 s receive limit. The
    // connection itself opens quickly, so waiting for the reply must not count against the connect
    // limit.
    HttpClient client = makeClient(backend.baseUrl(), {200ms, 5s, 3s});
    HttpResult result = client.get("/slow");
    EXPECT_TRUE(result.isSuccess()) << result.error().toString().toStdString();
}

TEST(HttpTransport, receive_timeout_counts_silence_between_chunks_not_the_whole_reply)
{
    FakeBackend backend;
    backend.on(
        "GET", "/drip", FakeResponse::eventStream({"a\n", "b\n", "c\n", "d\n", "e\n"}, 150ms));
    backend.on("GET", "/stall", FakeResponse::eventStream({"a\n", "b\n"}, 1500ms));
    // The 500 ms limit lies between the two gaps: 150 ms between drips restarts it in time, while
    // 1500 ms in the stalled stream runs past it.
    HttpClient client = makeClient(backend.baseUrl(), {5s, 5s, 500ms});

    HttpResult drip = client.get("/drip"); // 750 ms in all, never 500 ms of silence
    ASSERT_TRUE(drip.isSuccess()) << drip.error().toString().toStdString();
    EXPECT_EQ(drip.response().body, "a\nb\nc\nd\ne\n");

    HttpResult stall = client.get("/stall");
    ASSERT_TRUE(stall.isFailure());
    EXPECT_EQ(stall.error().kind, HttpErrorKind::receiveTimeout);
}

TEST(HttpTransport, a_per_request_timeout_overrides_the_client_default)
{
    FakeBackend backend;
    backend.on("GET", "/slow", FakeResponse::json(200, "{}").withDelay(600ms));
    // The client's own limit of 200 ms would end a reply that takes 600 ms; the request's 3 s has
    // to win.
    HttpClient client = makeClient(backend.baseUrl(), {5s, 5s, 200ms});
    HttpRequest request;
    request.url = "/slow";
    request.receiveTimeout = 3s;
    HttpResult result = client.send(request);
    EXPECT_TRUE(result.isSuccess());
}

TEST(HttpTransport, cancelling_from_another_thread_ends_the_waiting_call)
{
    FakeBackend backend;
    backend.on("GET", "/slow", FakeResponse::json(200, "{}").withDelay(10s));
    HttpClient client = makeClient(backend.baseUrl());
    HttpRequest request;
    request.url = "/slow";
    request.cancelToken = std::make_shared<CancelToken>();
    // The lambda holds its own share of the token, so it doesn't depend on the request object
    // while it sleeps.
    auto canceller = std::async(std::launch::async, [token = request.cancelToken] {
        std::this_thread::sleep_for(200ms);
        token->cancel(QStringLiteral("User cancelled stream"));
    });
    QElapsedTimer timer;
    timer.start();
    HttpResult result = client.send(request);
    canceller.wait();
    ASSERT_TRUE(result.isFailure());
    EXPECT_EQ(result.error().kind, HttpErrorKind::cancelled);
    EXPECT_EQ(result.error().message, "User cancelled stream");
    // The reply would take ten seconds, so returning within five shows that the cancel ended the
    // wait.
    EXPECT_LT(timer.elapsed(), 5000);
}

TEST(HttpTransport, a_request_with_a_cancelled_token_is_never_sent)
{
    FakeBackend backend;
    backend.on("GET", "/x", FakeResponse::json(200, "{}"));
    HttpClient client = makeClient(backend.baseUrl());
    HttpRequest request;
    request.url = "/x";
    request.cancelToken = std::make_shared<CancelToken>();
    request.cancelToken->cancel();
    HttpResult result = client.send(request);
    ASSERT_TRUE(result.isFailure());
    EXPECT_EQ(result.error().kind, HttpErrorKind::cancelled);
    // The error kind alone wouldn't prove that nothing went out; the empty record does.
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST(HttpTransport, a_cancel_as_the_call_starts_is_never_lost)
{
    // A cancel that comes while the call is on its way to the network thread: lost, the request
    // to a server that never answers would wait with no limit running.
    test::SilentServer silent;
    // The 60 s limits are longer than the 20 s wait below, so they can't end a lost call in time
    // and hide the loss. The optional lets the failure branch destroy the client.
    std::optional<HttpClient> client = makeClient(silent.baseUrl(), {50ms, 60s, 60s});
    // A fixed seed gives the same series of delays on each run.
    std::mt19937 random(7);
    for (int i = 0; i < 300; ++i) {
        HttpRequest request;
        request.url = "/tile";
        request.cancelToken = std::make_shared<CancelToken>();
        // From 0 to 399 microseconds, so that over 300 rounds the cancel lands at many different
        // points of the call's start.
        const auto spin = std::chrono::microseconds(random() % 400);
        std::atomic<bool> calling = false;
        auto call = std::async(std::launch::async, [&] {
            calling = true;
            return client->send(request);
        });
        // Waits until the other thread is running, or its start-up time would swallow the short
        // delay. Both loops spin because a sleep is too coarse for microseconds.
        while (!calling) { }
        const auto until = std::chrono::steady_clock::now() + spin;
        while (std::chrono::steady_clock::now() < until) { }
        request.cancelToken->cancel(QStringLiteral("Tile left the view"));
        if (call.wait_for(20s) != std::future_status::ready) {
            ADD_FAILURE() << "a cancelled call still waits (attempt " << i << ")";
            client.reset(); // ends the call
            // The call uses locals of this round by reference, so it must have finished before
            // they go out of scope.
            call.wait();
            return;
        }
        const HttpResult result = call.get();
        ASSERT_TRUE(result.isFailure());
        EXPECT_EQ(result.error().kind, HttpErrorKind::cancelled)
            << result.error().toString().toStdString();
    }
}

TEST(HttpTransport, a_call_inside_background_work_ends_when_the_work_drains)
{
    // The program's end waits for the running work: a fetch from a server that accepts and
    // never answers must not hold it for the fetch's limits.
    test::SilentServer silent;
    // All limits are 120 s, twice the 60 s allowed for the drain below, so a drain that sat out a
    // limit would be noticed.
    HttpClient client = makeClient(silent.baseUrl(), {120s, 120s, 120s});
    BackgroundWork work;
    std::mutex mutex;
    std::optional<HttpResult> result;
    work.start([&] {
        // The fetch runs before the lock is taken, so the mutex isn't held during the long wait;
        // it guards only the hand-over of the result.
        HttpResult r = client.get("/tile");
        std::lock_guard lock(mutex);
        result = std::move(r);
    });
    // Draining before the server has accepted the connection would not test a call in flight, so
    // the test first waits for that, for at most 20 s.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (silent.acceptedCount() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    ASSERT_GT(silent.acceptedCount(), 0) << "the fetch never reached the server";
    QElapsedTimer timer;
    timer.start();
    work.drain();
    EXPECT_LT(timer.elapsed(), 60000) << "the drain waited for the fetch's limits";
    std::lock_guard lock(mutex);
    // The task stores its result as its last step, so a value here means that the drain waited for
    // the task to finish and didn't abandon it.
    ASSERT_TRUE(result.has_value());
    ASSERT_TRUE(result->isFailure());
    EXPECT_EQ(result->error().kind, HttpErrorKind::cancelled);
    EXPECT_EQ(result->error().message, "Background work stopped");

    // Outside a task nothing stops a call, and new work runs after the drain.
    EXPECT_EQ(BackgroundWork::currentStopToken(), nullptr);
    std::atomic<int> ran = 0; // 1: without a stop token, 2: with one
    work.start([&] { ran = BackgroundWork::currentStopToken() ? 2 : 1; });
    const auto ranBy = std::chrono::steady_clock::now() + 20s;
    while (ran == 0 && std::chrono::steady_clock::now() < ranBy)
        std::this_thread::sleep_for(10ms);
    // 2 means that the new task ran and had a stop token of its own, so draining doesn't end the
    // object's use.
    EXPECT_EQ(ran.load(), 2);
}

TEST(HttpTransport, calls_from_many_threads_each_get_their_own_reply)
{
    FakeBackend backend;
    // Echoing the query gives each caller a different body, so replies handed to the wrong thread
    // show up as wrong numbers.
    backend.onRequest("GET", "/echo", [](const test::RecordedRequest &request) {
        return FakeResponse::text(200, request.query.toUtf8());
    });
    HttpClient client = makeClient(backend.baseUrl());
    std::vector<std::future<QByteArray>> replies;
    for (int i = 0; i < 16; ++i) {
        // The index is captured by value because the loop moves on while the thread runs; the
        // client is shared by reference, which is the point of the test.
        replies.push_back(std::async(std::launch::async, [&client, i] {
            HttpResult r = client.get(QStringLiteral("/echo?%1").arg(i));
            return r.isSuccess() ? r.response().body : QByteArray("failed");
        }));
    }
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(replies[size_t(i)].get(), QByteArray::number(i));
}

TEST(HttpTransport, redirects_to_another_origin_are_not_followed)
{
    // The two backends listen on different ports, which makes them different origins.
    FakeBackend other;
    other.on("GET", "/landing", FakeResponse::json(200, "{}"));
    FakeBackend backend;
    backend.on("GET", "/jump",
        FakeResponse::json(302, "").withHeader("Location", other.url("/landing").toUtf8()));
    HttpClient client = makeClient(backend.baseUrl());
    HttpRequest request;
    request.url = "/jump";
    // Following the redirect could carry this header to the other server; the empty record there
    // shows that no request arrived at all.
    request.setHeader("Authorization", "Bearer secret");
    HttpResult result = client.send(request);
    EXPECT_TRUE(other.requests().isEmpty());
    // The caller gets the 302 itself and can decide what to do with its Location.
    EXPECT_EQ(result.statusCode(), 302);
}

} // namespace
} // namespace velmora
