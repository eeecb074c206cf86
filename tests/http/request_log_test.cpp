/*
 * Exercises how HTTP exchanges are logged, from a bare log store up to a client talking to a fake
 * backend. The store tests add and update records by hand, while the RequestLogTest cases send
 * requests through a client built over the same provider and then read the entry back from it.
 * Between them they pin down what a record holds after a success, an error reply and a failed
 * connection, and that credential headers show up as "***". The last test calls the trace
 * formatter directly with a fixed end time, so its duration depends on no clock.
 */
#include "core/foundation/http/timing_trace_interceptor.h"
#include "core/foundation/http/velmora_http_client.h"
#include "core/foundation/http_logs/request_log_provider.h"
#include "scripted_auth_repository.h"
#include "support/fake_backend.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QUuid>

namespace velmora {
namespace {

using test::FakeBackend;
using test::FakeResponse;

// Gives the first value whose name matches in any case, or nullopt if the header is absent.
// Comparing the result with an expected text therefore fails for a missing header as well as for a
// wrong value.
std::optional<QString> logged(const LoggedHeaders &headers, const QString &name)
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

// Fills only what is known before a reply arrives. The status stays unset, which the update test
// relies on to see that a record was left alone.
HttpRequestLog record(const QString &id)
{
    HttpRequestLog r;
    r.id = id;
    r.method = "GET";
    r.url = "https://api.example/" + id;
    return r;
}

TEST(RequestLogProvider, the_1001st_record_pushes_out_the_oldest_and_logs_list_newest_first)
{
    RequestLogProvider provider;
    // The bound is inclusive: with a capacity of 1000 this adds 1001 records, "0" to "1000".
    // Record "0" is pushed out, leaving "1000" at the front and "1" at the back.
    for (int i = 0; i <= RequestLogProvider::capacity; ++i)
        provider.addLog(record(QString::number(i)));
    const auto logs = provider.logs();
    ASSERT_EQ(logs.size(), 1000);
    EXPECT_EQ(logs.front().id, "1000");
    EXPECT_EQ(logs.back().id, "1");
    EXPECT_FALSE(provider.findLog("0"));
}

TEST(RequestLogProvider, updating_an_unknown_id_changes_nothing_and_notifies_nobody)
{
    RequestLogProvider provider;
    provider.addLog(record("a"));
    // Attached after the first add, so the count covers the updates alone.
    QSignalSpy changed(&provider, &RequestLogProvider::changed);
    provider.updateLog("missing", record("missing").copyWith(200));
    EXPECT_EQ(changed.count(), 0);
    ASSERT_EQ(provider.logs().size(), 1);
    EXPECT_FALSE(provider.logs()[0].statusCode);

    // The counterpart with a known id: the record is replaced and changed fires exactly once.
    provider.updateLog("a", provider.logs()[0].copyWith(204, Duration::milliseconds(12)));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(provider.logs()[0].statusCode, 204);
    EXPECT_EQ(provider.logs()[0].duration, Duration::milliseconds(12));
}

TEST(HttpRequestLog, copy_with_replaces_only_what_it_is_given)
{
    HttpRequestLog original = record("x").copyWith(
        200, Duration::milliseconds(5), LoggedHeaders {{"a", "1"}}, QStringLiteral("e"));
    // An argument of nullopt means "keep the old value", not "clear it". The status stays 200 and
    // the omitted trailing arguments keep the headers and the error, while the duration goes from
    // 5 to 9 ms.
    HttpRequestLog copy = original.copyWith(std::nullopt, Duration::milliseconds(9));
    EXPECT_EQ(copy.id, "x");
    EXPECT_EQ(copy.statusCode, 200);
    EXPECT_EQ(copy.duration, Duration::milliseconds(9));
    EXPECT_EQ(copy.responseHeaders, (LoggedHeaders {{"a", "1"}}));
    EXPECT_EQ(copy.errorMessage, QStringLiteral("e"));
}

// The test and the client share the provider and the token repository, so a test reads from
// requestLog what the client wrote. Member order matters: the backend must be up before its base
// URL is read, and auth and requestLog must exist before the client is built from them.
class RequestLogTest : public ::testing::Test
{
protected:
    // Runs after the member initialisers, so the client has already been given this repository;
    // the token is set before a test body sends anything.
    RequestLogTest() { auth->setToken(QStringLiteral("secret-token")); }

    FakeBackend backend;
    std::shared_ptr<test::ScriptedAuthRepository> auth
        = std::make_shared<test::ScriptedAuthRepository>();
    std::shared_ptr<RequestLogProvider> requestLog = std::make_shared<RequestLogProvider>();
    std::shared_ptr<HttpClient> client
        = createVelmoraHttpClient(requestLog, auth, QUrl(backend.baseUrl()));
};

TEST_F(RequestLogTest, an_exchange_is_recorded_with_credentials_masked)
{
    // The route is registered without the query string, yet the logged url must keep "?full=1".
    backend.on("GET", "/api/users/me",
        FakeResponse::json(200, R"({"email":"a@b.c"})")
            .withHeader("Set-Cookie", "session=abc123")
            .withHeader("X-Request-Id", "r-1"));
    HttpRequest request;
    request.url = "/api/users/me?full=1";
    request.setHeader("Cookie", "session=abc123");
    request.setHeader("X-API-Key", "key-123");
    request.setHeader("apikey", "anon-456");
    request.setHeader("Accept", "application/json");

    HttpResult result = client->send(request);
    ASSERT_TRUE(result.isSuccess());
    const auto logs = requestLog->logs();
    ASSERT_EQ(logs.size(), 1);
    const HttpRequestLog &entry = logs[0];
    EXPECT_EQ(entry.method, "GET");
    EXPECT_EQ(entry.url, backend.url("/api/users/me?full=1"));
    EXPECT_EQ(entry.statusCode, 200);
    ASSERT_TRUE(entry.duration);
    // The time a local exchange takes can't be predicted, so only its sign is checked.
    EXPECT_FALSE(entry.duration->isNegative());
    EXPECT_FALSE(entry.errorMessage);
    EXPECT_EQ(QUuid::fromString(entry.id).version(), QUuid::Random);

    // The request never sets Authorization itself. The client adds it from the fixture's token,
    // and the log must mask that one like the headers set by the caller.
    for (const char *name : {"Authorization", "Cookie", "X-API-Key", "apikey"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(logged(entry.requestHeaders, name), QStringLiteral("***"));
    }
    EXPECT_EQ(logged(entry.requestHeaders, "Accept"), QStringLiteral("application/json"));
    ASSERT_TRUE(entry.responseHeaders);
    EXPECT_EQ(logged(*entry.responseHeaders, "Set-Cookie"), QStringLiteral("***"));
    EXPECT_EQ(logged(*entry.responseHeaders, "X-Request-Id"), QStringLiteral("r-1"));

    // Nothing of a credential reaches the record in any field.
    for (const auto &[name, value] : entry.requestHeaders + *entry.responseHeaders) {
        EXPECT_FALSE(value.contains("secret-token") || value.contains("abc123")
            || value.contains("key-123") || value.contains("anon-456"))
            << name.toStdString();
    }
}

TEST_F(RequestLogTest, an_authorization_header_is_masked_whatever_the_case_of_its_name)
{
    backend.on("GET", "/x", FakeResponse::json(200, "{}"));
    HttpRequest request;
    request.url = "/x";
    request.extra.insert("skip_auth", true);
    // Set in one odd spelling and looked up in another, so the masking can't depend on how the
    // caller wrote the name.
    request.setHeader("aUtHoRiZaTiOn", "Basic dXNlcjpwYXNz");
    (void)client->send(request);
    ASSERT_EQ(requestLog->logs().size(), 1);
    EXPECT_EQ(logged(requestLog->logs()[0].requestHeaders, "authorization"), QStringLiteral("***"));
}

TEST_F(RequestLogTest, an_error_without_a_reply_records_only_its_message)
{
    int port = 0;
    {
        // This backend lives just long enough to be given a port. Once the block ends it is gone,
        // and a request to that port finds no server.
        FakeBackend closed;
        port = closed.port();
    }
    HttpResult result = client->get(QStringLiteral("http://127.0.0.1:%1/x").arg(port));
    ASSERT_TRUE(result.isFailure());
    // On an empty list value(0) yields a default record, so a missing log entry fails the message
    // check instead of reading out of range.
    const auto entry = requestLog->logs().value(0);
    EXPECT_EQ(entry.errorMessage, result.error().message);
    EXPECT_FALSE(entry.statusCode);
    EXPECT_FALSE(entry.responseHeaders);
    EXPECT_TRUE(entry.duration);
}

TEST_F(RequestLogTest, an_error_with_a_503_reply_records_status_headers_and_http_text)
{
    backend.on(
        "GET", "/down", FakeResponse::json(503, "maintenance").withHeader("Retry-After", "30"));
    HttpResult result = client->get("/down");
    ASSERT_TRUE(result.isFailure());
    const auto entry = requestLog->logs().value(0);
    EXPECT_EQ(entry.statusCode, 503);
    // With a reply, the logged text gets the status as a prefix; without one, as in the test
    // above, the message is logged bare.
    EXPECT_EQ(entry.errorMessage, QStringLiteral("HTTP 503: ") + result.error().message);
    ASSERT_TRUE(entry.responseHeaders);
    EXPECT_EQ(logged(*entry.responseHeaders, "Retry-After"), QStringLiteral("30"));
}

TEST(TimingTrace, prints_status_and_duration_but_no_body_and_no_credential)
{
    TimingTraceInterceptor trace(QUrl("https://api.example"));
    HttpRequest request;
    request.url = "/api/users/me";
    // The end time passed to traceLines is 1250, so the printed duration is 1250 - 1000 = 250 ms.
    request.extra.insert("startTime", int64_t(1000));
    HttpResponse response;
    response.statusCode = 200;
    response.headers = {{"Set-Cookie", "session=abc123"}, {"Content-Type", "application/json"}};
    response.body = R"({"email":"private@example.com"})";

    const QString printed = trace.traceLines(request, HttpResult(response), 1250).join('\n');
    EXPECT_TRUE(printed.contains("uri: https://api.example/api/users/me"));
    EXPECT_TRUE(printed.contains("statusCode: 200"));
    EXPECT_TRUE(printed.contains("duration: 250ms"));
    EXPECT_TRUE(printed.contains(" Content-Type: application/json"));
    EXPECT_FALSE(printed.contains("abc123"));
    EXPECT_FALSE(printed.contains("private@example.com"));

    HttpError error {HttpErrorKind::badResponse, "The server answered with status 503", response};
    // The error carries the same private body as the successful response, so the last check covers
    // the error branch of the formatter too.
    error.response->statusCode = 503;
    const QString printedError = trace.traceLines(request, HttpResult(error), 1250).join('\n');
    EXPECT_TRUE(printedError.contains("*** Error Response ***"));
    EXPECT_TRUE(printedError.contains("statusCode: 503"));
    EXPECT_FALSE(printedError.contains("private@example.com"));
}

} // namespace
} // namespace velmora
