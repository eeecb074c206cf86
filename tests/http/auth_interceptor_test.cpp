/*
 * Sends real requests through the authenticated client to a local fake backend and checks what
 * happens to the token and to a 401. The backend picks its reply from the Authorization header,
 * while a scripted repository supplies the current token and the outcome of each refresh. The
 * fixture starts with a stale token that a successful refresh turns into a fresh one, so an
 * unprepared get would meet a 401 first. Tests set tokens and scripts before sending, then compare
 * the caller's result with the requests the backend recorded and the repository's refresh count.
 */
#include "core/foundation/http/auth_interceptor.h"
#include "core/foundation/http/velmora_http_client.h"
#include "core/foundation/http_logs/request_log_provider.h"
#include "scripted_auth_repository.h"
#include "support/fake_backend.h"

#include <gtest/gtest.h>

#include <future>

using namespace std::chrono_literals;

namespace velmora {
namespace {

using test::FakeBackend;
using test::FakeResponse;
using test::RecordedRequest;

/// A backend whose "/api/users/me" accepts only the token "fresh".
class AuthInterceptorTest : public ::testing::Test
{
protected:
    AuthInterceptorTest()
    {
        // The reply depends on the header, so one route can refuse the first attempt with 401 and
        // accept the retry with 200.
        backend.onRequest("GET", "/api/users/me", [](const RecordedRequest &request) {
            if (request.header("Authorization") == QByteArray("Bearer fresh"))
                return FakeResponse::json(200, R"({"user":{}})");
            return FakeResponse::json(401, R"({"error":"expired"})");
        });
        auth->setToken(QStringLiteral("stale"));
        auth->setTokenAfterRefresh(QStringLiteral("fresh"));
    }

    HttpResult getMe() { return client->get("/api/users/me"); }
    // Entries follow the order of the backend's record. They are optional so that a request
    // without the header still takes a place in the list.
    QList<std::optional<QByteArray>> sentAuthorizations() const
    {
        QList<std::optional<QByteArray>> sent;
        for (const RecordedRequest &request : backend.requests())
            sent << request.header("Authorization");
        return sent;
    }

    // Declaration order matters: the client's initializer uses the log, the repository and the
    // backend's URL, so these three must come first. Destruction runs in reverse, so the client
    // goes before the backend it talks to.
    FakeBackend backend;
    std::shared_ptr<test::ScriptedAuthRepository> auth
        = std::make_shared<test::ScriptedAuthRepository>();
    std::shared_ptr<RequestLogProvider> requestLog = std::make_shared<RequestLogProvider>();
    std::shared_ptr<HttpClient> client
        = createVelmoraHttpClient(requestLog, auth, QUrl(backend.baseUrl()));
};

TEST_F(AuthInterceptorTest, the_current_token_goes_out_as_a_bearer_header)
{
    // Replaces the fixture's stale token, so the first attempt is accepted and no refresh is due.
    auth->setToken(QStringLiteral("fresh"));
    HttpResult result = getMe();
    ASSERT_TRUE(result.isSuccess());
    EXPECT_EQ(result.response().statusCode, 200);
    // Comparing the whole list also fails on an extra request, not just on a wrong header.
    EXPECT_EQ(
        sentAuthorizations(), (QList<std::optional<QByteArray>> {QByteArray("Bearer fresh")}));
    EXPECT_EQ(auth->refreshCount(), 0);
}

TEST_F(AuthInterceptorTest, only_the_boolean_true_in_skip_auth_leaves_the_token_off)
{
    auth->setToken(QStringLiteral("fresh"));
    struct Case
    {
        const char *name;
        Value skip;
        bool tokenSent;
    };
    // The text "true" and the number 1 would pass a loose conversion to bool, yet both still send
    // the token. The expected value is therefore false for the first case alone.
    const QList<Case> cases = {{"true", true, false}, {"text true", "true", true}, {"one", 1, true},
        {"false", false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the size check and index 0 below would still see the requests of earlier
        // cases.
        backend.clearRequests();
        HttpResult result = client->get("/api/users/me", ValueMap {{"skip_auth", c.skip}});
        ASSERT_EQ(backend.requests().size(), 1);
        EXPECT_EQ(backend.requests()[0].hasHeader("Authorization"), c.tokenSent);
        // A request that skipped authentication is never refreshed and retried with a token.
        EXPECT_EQ(auth->refreshCount(), 0);
    }
}

TEST_F(AuthInterceptorTest, without_a_usable_token_the_request_goes_out_without_a_header)
{
    struct Case
    {
        const char *name;
        std::optional<QString> token;
        bool lookupFails;
    };
    // The last case holds a token the backend would accept, but looking it up fails, so the
    // request must go out bare instead of failing or using it.
    const QList<Case> cases = {{"signed out", std::nullopt, false},
        {"empty token", QString(), false}, {"lookup fails", QStringLiteral("fresh"), true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        backend.clearRequests();
        auth->setToken(c.token);
        auth->setTokenFails(c.lookupFails);
        // One failing refresh per case keeps the result at 401 if the interceptor does try to
        // refresh.
        auth->scriptRefreshes({Failure(QStringLiteral("no session"))});
        HttpResult result = getMe();
        ASSERT_TRUE(result.isSuccess());
        EXPECT_EQ(result.response().statusCode, 401);
        // The number of requests is left open here; the first one is what shows whether a header
        // was sent.
        ASSERT_FALSE(backend.requests().isEmpty());
        EXPECT_FALSE(backend.requests()[0].hasHeader("Authorization"));
    }
}

TEST_F(AuthInterceptorTest, the_token_goes_only_to_the_backend_origin)
{
    FakeBackend elsewhere; // same host, other port: another origin
    // Answering 401 to everything lets this route check two things at once: the token is withheld,
    // and the refusal does not start a refresh.
    elsewhere.on("GET", "/files/1", FakeResponse::json(401, "{}"));
    auth->setToken(QStringLiteral("fresh"));

    // An absolute URL to the backend still carries the token, so the origin decides and not
    // whether the caller wrote a relative path.
    HttpResult own = client->get(backend.url("/api/users/me"));
    EXPECT_EQ(own.statusCode(), 200);
    EXPECT_EQ(backend.requests()[0].header("Authorization"), QByteArray("Bearer fresh"));

    HttpResult foreign = client->get(elsewhere.url("/files/1"));
    EXPECT_EQ(foreign.statusCode(), 401);
    ASSERT_EQ(elsewhere.requests().size(), 1); // its 401 is not refreshed and retried either
    EXPECT_FALSE(elsewhere.requests()[0].hasHeader("Authorization"));
    EXPECT_EQ(auth->refreshCount(), 0);
}

TEST_F(AuthInterceptorTest, a_401_refreshes_once_and_the_retry_reply_reaches_the_caller)
{
    backend.on("POST", "/api/user", FakeResponse::json(401, "{}"));
    // Only the fresh token earns a 201, so a caller that sees 201 must have been given the reply
    // to the retry.
    backend.onRequest("POST", "/api/user", [](const RecordedRequest &request) {
        return request.header("Authorization") == QByteArray("Bearer fresh")
            ? FakeResponse::json(201, R"({"created":true})")
            : FakeResponse::json(401, "{}");
    });
    // One successful refresh; the repository then hands out the "fresh" token set in the fixture's
    // constructor.
    auth->scriptRefreshes({VoidResult()});
    HttpRequest request;
    request.method = "POST";
    request.url = "/api/user";
    request.setHeader("X-Client", "desktop");
    request.setJsonBody(ValueMap {{"email", "a@b.c"}});

    HttpResult result = client->send(request);
    ASSERT_TRUE(result.isSuccess());
    EXPECT_EQ(result.response().statusCode, 201);
    EXPECT_EQ(result.response().body, R"({"created":true})");
    EXPECT_EQ(auth->refreshCount(), 1);

    const auto sent = backend.requestsTo("/api/user");
    // The refused original and one retry, in that order; the indexes below rely on it.
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].header("Authorization"), QByteArray("Bearer stale"));
    EXPECT_EQ(sent[1].header("Authorization"), QByteArray("Bearer fresh"));
    // The retry is the same request: method, body and the caller's own headers.
    EXPECT_EQ(sent[1].method, "POST");
    EXPECT_EQ(sent[1].body, R"({"email":"a@b.c"})");
    EXPECT_EQ(sent[1].header("X-Client"), QByteArray("desktop"));

    // One log entry, showing the retried status.
    const auto logs = requestLog->logs();
    ASSERT_EQ(logs.size(), 1);
    EXPECT_EQ(logs[0].statusCode, 201);
}

TEST_F(AuthInterceptorTest, a_refresh_that_fails_or_brings_no_token_hands_back_the_first_401)
{
    struct Case
    {
        const char *name;
        VoidResult refresh;
        std::optional<QString> tokenAfterRefresh;
    };
    // The first case has a good token waiting but its refresh fails; in the other two the refresh
    // succeeds but leaves nothing to send. All three must end the same way.
    const QList<Case> cases
        = {{"refresh fails", Failure(QStringLiteral("Invalid Refresh Token")), "fresh"},
            {"no token after refresh", VoidResult(), std::nullopt},
            {"empty token after refresh", VoidResult(), QString()}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        backend.clearRequests();
        // The repository is shared by the cases, so each one has to start again from the stale
        // token.
        auth->setToken(QStringLiteral("stale"));
        auth->setTokenAfterRefresh(c.tokenAfterRefresh);
        auth->scriptRefreshes({c.refresh});
        // The count runs on across cases, so each case is measured as a difference. The client is
        // shared too: failures may add up in its interceptor, and a fourth case could meet the
        // skipped refresh that follows three failures.
        const int refreshesBefore = auth->refreshCount();
        HttpResult result = getMe();
        ASSERT_TRUE(result.isSuccess());
        EXPECT_EQ(result.response().statusCode, 401);
        EXPECT_EQ(result.response().body, R"({"error":"expired"})");
        EXPECT_EQ(auth->refreshCount(), refreshesBefore + 1);
        EXPECT_EQ(backend.requests().size(), 1); // no retry
    }
}

TEST_F(AuthInterceptorTest, after_three_failed_refreshes_one_401_passes_without_a_refresh)
{
    auth->scriptRefreshes({}); // every refresh fails
    QList<int> refreshesAfterEach;
    for (int i = 0; i < 5; ++i) {
        HttpResult result = getMe();
        EXPECT_EQ(result.statusCode(), 401);
        refreshesAfterEach << auth->refreshCount();
    }
    // The first three 401s refresh and fail, giving 1, 2, 3. The fourth passes straight through
    // and leaves 3, and the fifth refreshes again and gives 4, so the pause lasts for a single
    // 401.
    EXPECT_EQ(refreshesAfterEach, (QList<int> {1, 2, 3, 3, 4}));
}

TEST_F(AuthInterceptorTest, a_successful_refresh_resets_the_count_even_when_the_retry_fails)
{
    // Here the fresh token leads to a 503, which separates a refresh that works from a retry that
    // works.
    backend.onRequest("GET", "/api/users/me", [](const RecordedRequest &request) {
        return request.header("Authorization") == QByteArray("Bearer fresh")
            ? FakeResponse::json(503, "down")
            : FakeResponse::json(401, R"({"error":"expired"})");
    });
    // Built by hand, because the test needs the interceptor itself to read its attempt count.
    auto interceptor = std::make_shared<AuthInterceptor>(auth, QUrl(backend.baseUrl()));
    HttpClient plain(HttpClient::Options {QUrl(backend.baseUrl()), {}, {}});
    plain.addInterceptor(interceptor);

    // Two failures raise the count to 2, then the success brings it back to 0.
    auth->scriptRefreshes(
        {Failure(QStringLiteral("x")), Failure(QStringLiteral("y")), VoidResult()});
    EXPECT_EQ(plain.get("/api/users/me").statusCode(), 401);
    EXPECT_EQ(plain.get("/api/users/me").statusCode(), 401);
    EXPECT_EQ(interceptor->refreshAttempts(), 2);

    HttpResult result = plain.get("/api/users/me"); // refresh works, the retry gets 503
    ASSERT_TRUE(result.isSuccess());
    // The failed retry is dropped and the caller gets the first 401 with its original body, not
    // the 503.
    EXPECT_EQ(result.response().statusCode, 401);
    EXPECT_EQ(result.response().body, R"({"error":"expired"})");
    EXPECT_EQ(interceptor->refreshAttempts(), 0);
}

TEST_F(AuthInterceptorTest, a_retry_answered_401_again_reaches_the_caller_without_a_second_refresh)
{
    // Both replies are 401 but their bodies differ, which shows which of them reached the caller.
    backend.onRequest("GET", "/api/users/me", [](const RecordedRequest &request) {
        return request.header("Authorization") == QByteArray("Bearer fresh")
            ? FakeResponse::json(401, R"({"error":"still no"})")
            : FakeResponse::json(401, R"({"error":"expired"})");
    });
    // A second success is scripted on purpose: a count of 1 then means that no second refresh was
    // asked for, not that the script had run out.
    auth->scriptRefreshes({VoidResult(), VoidResult()});
    HttpResult result = getMe();
    ASSERT_TRUE(result.isSuccess());
    EXPECT_EQ(result.response().statusCode, 401);
    EXPECT_EQ(result.response().body, R"({"error":"still no"})");
    EXPECT_EQ(auth->refreshCount(), 1);
    EXPECT_EQ(backend.requests().size(), 2);
}

TEST_F(AuthInterceptorTest, other_client_and_server_errors_are_never_refreshed)
{
    backend.on("GET", "/forbidden", FakeResponse::json(403, "{}"));
    backend.on("GET", "/missing", FakeResponse::json(404, "{}"));
    backend.on("GET", "/down", FakeResponse::json(503, "{}"));
    EXPECT_EQ(client->get("/forbidden").statusCode(), 403);
    EXPECT_EQ(client->get("/missing").statusCode(), 404);
    HttpResult down = client->get("/down");
    // Unlike the 403 and the 404, a 503 reaches the caller as an error, so both forms of result
    // are covered.
    ASSERT_TRUE(down.isFailure());
    EXPECT_EQ(down.error().kind, HttpErrorKind::badResponse);
    EXPECT_EQ(auth->refreshCount(), 0);
}

TEST_F(AuthInterceptorTest, a_401_under_a_status_rule_that_rejects_it_is_refreshed_the_same_way)
{
    auth->scriptRefreshes({VoidResult()});
    HttpRequest request;
    request.url = "/api/users/me";
    // Under this rule a 401 comes back as an error instead of a response. The refresh has to
    // recognize it in that form too, and the retry's 200 then satisfies the rule.
    request.statusRule = [](int status) { return status < 400; };
    HttpResult result = client->send(request);
    ASSERT_TRUE(result.isSuccess());
    EXPECT_EQ(result.response().statusCode, 200);
    EXPECT_EQ(auth->refreshCount(), 1);
}

TEST_F(AuthInterceptorTest, a_401_while_a_refresh_runs_passes_through_without_waiting)
{
    // This route refuses any token, so the second call is sure to end in a 401 while the refresh
    // is running.
    backend.on("GET", "/api/always-401", FakeResponse::json(401, R"({"error":"other"})"));
    std::promise<HttpResult> secondResult;
    std::future<HttpResult> secondFuture = secondResult.get_future();
    auth->scriptRefreshes({VoidResult(), VoidResult()});
    auth->setDuringRefresh([&] {
        // The promise can be filled only once, so a second refresh must not start another call.
        if (auth->refreshCount() > 1)
            return;
        // A second 401 arrives while this refresh is held open.
        std::thread([&] { secondResult.set_value(client->get("/api/always-401")); }).detach();
        // Blocks the refresh until the second call is done. If that call waited for the refresh,
        // each would wait for the other and this would time out after ten seconds.
        ASSERT_EQ(secondFuture.wait_for(10s), std::future_status::ready);
    });

    HttpResult first = getMe();
    EXPECT_EQ(first.statusCode(), 200);
    HttpResult second = secondFuture.get();
    EXPECT_EQ(second.statusCode(), 401);
    EXPECT_EQ(second.response().body, R"({"error":"other"})");
    EXPECT_EQ(backend.requestsTo("/api/always-401").size(), 1);
    EXPECT_EQ(auth->refreshCount(), 1);
}

} // namespace
} // namespace velmora
