/*
 * Checks event-stream reading at two levels: the splitter that turns byte chunks into lines, and
 * the client's stream call that hands each decoded line to a callback. The splitter tests cut
 * bodies at awkward places and expect the same lines regardless. The stream tests run against a
 * fake backend and fix how a stream ends: by itself, by the callback returning false, by a status
 * outside 2xx, or by bytes that aren't UTF-8.
 */
#include "core/foundation/http/http_client.h"
#include "core/foundation/http/sse_line_splitter.h"
#include "support/fake_backend.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace velmora {
namespace {

using test::FakeBackend;
using test::FakeResponse;

// Feeds the body as two chunks and collects what each call returns. The finish call is needed for
// a last line without a terminator, which feed can't know to be complete.
QList<QByteArray> splitInTwo(const QByteArray &body, qsizetype at)
{
    SseLineSplitter splitter;
    QList<QByteArray> lines = splitter.feed(QByteArrayView(body).first(at));
    lines += splitter.feed(QByteArrayView(body).sliced(at));
    lines += splitter.finish();
    return lines;
}

TEST(SseLineSplitter, every_cut_of_the_body_gives_the_same_lines)
{
    struct Case
    {
        const char *name;
        QByteArray body;
        QList<QByteArray> lines;
    };
    // A blank line between events comes out as an empty string, but the terminator of the last
    // line adds none. In the UTF-8 case some cuts fall inside a character, which must not matter
    // because the splitter works on bytes.
    const QList<Case> cases = {
        {"line feeds", "data: {\"a\":1}\n\nevent: done\n", {"data: {\"a\":1}", "", "event: done"}},
        {"carriage return line feeds", "data: x\r\n\r\ndata: y\r\n", {"data: x", "", "data: y"}},
        {"bare carriage returns", "data: x\r\rdata: y\r", {"data: x", "", "data: y"}},
        {"unterminated last line", "data: a\ndata: b", {"data: a", "data: b"}},
        {"utf-8 text", "data: \xc3\xa4\xe2\x82\xac\n", {"data: \xc3\xa4\xe2\x82\xac"}},
    };
    for (const Case &c : cases) {
        // The upper bound is inclusive, so the first and last cuts also feed an empty chunk before
        // or after the whole body.
        for (qsizetype at = 0; at <= c.body.size(); ++at) {
            SCOPED_TRACE(std::string(c.name) + " cut at " + std::to_string(at));
            EXPECT_EQ(splitInTwo(c.body, at), c.lines);
        }
    }
}

TEST(SseLineSplitter, a_crlf_split_between_chunks_ends_one_line_not_two)
{
    SseLineSplitter splitter;
    // A carriage return ends the line at once, without waiting to see whether a line feed follows.
    EXPECT_EQ(splitter.feed("data: a\r"), QList<QByteArray> {"data: a"});
    // The leading line feed belongs to the carriage return of the previous chunk, so it is
    // swallowed and gives no blank line.
    EXPECT_EQ(splitter.feed("\ndata: b\r"), QList<QByteArray> {"data: b"});
    // A second carriage return can't be the tail of a pair; it ends a line of its own, an empty
    // one.
    EXPECT_EQ(splitter.feed("\r"), QList<QByteArray> {""});
    EXPECT_TRUE(splitter.finish().isEmpty());
}

HttpClient clientFor(const FakeBackend &backend)
{
    HttpClient::Options options;
    options.baseUrl = QUrl(backend.baseUrl());
    options.timeouts = {5s, 5s, 5s};
    return HttpClient(options);
}

TEST(SseStream, lines_split_across_network_chunks_arrive_whole_and_in_order)
{
    FakeBackend backend;
    // "ä" (c3 a4) is cut between two chunks, and so is a "\r\n" pair.
    backend.on("POST", "/api/agentic/chat/stream",
        FakeResponse::eventStream({"data: {\"type\":\"te", "xt\",\"v\":\"\xc3", "\xa4\"}\r",
                                      "\n\r\n", "data: {\"type\":\"done\"}\n\n"},
            40ms));
    HttpClient client = clientFor(backend);
    HttpRequest request;
    request.method = "POST";
    request.url = "/api/agentic/chat/stream";
    request.setHeader("Accept", "text/event-stream");
    request.setJsonBody(ValueMap {{"input", "hi"}});

    QStringList lines;
    HttpResult result = client.stream(request, [&](const QString &line) {
        lines << line;
        return true;
    });
    ASSERT_TRUE(result.isSuccess()) << result.error().toString().toStdString();
    EXPECT_EQ(result.response().statusCode, 200);
    // The lines went to the callback, so the body of a successful stream stays empty.
    EXPECT_TRUE(result.response().body.isEmpty());
    EXPECT_EQ(lines,
        (QStringList {QString::fromUtf8("data: {\"type\":\"text\",\"v\":\"\xc3\xa4\"}"), "",
            "data: {\"type\":\"done\"}", ""}));
}

TEST(SseStream, returning_false_stops_reading_and_keeps_the_response)
{
    FakeBackend backend;
    backend.on("GET", "/events",
        FakeResponse::eventStream({"data: 1\n", "data: 2\n", "data: 3\n", "data: 4\n"}, 200ms));
    HttpClient client = clientFor(backend);
    HttpRequest request;
    request.url = "/events";
    QStringList lines;
    HttpResult result = client.stream(request, [&](const QString &line) {
        lines << line;
        // The line that gets false has already been delivered, so "data: 2" is in the list and
        // later lines are not. Stopping this way still counts as success.
        return line != "data: 2";
    });
    ASSERT_TRUE(result.isSuccess()) << result.error().toString().toStdString();
    EXPECT_EQ(lines, (QStringList {"data: 1", "data: 2"}));
}

TEST(SseStream, a_reply_that_is_not_2xx_keeps_its_body_whole_and_gives_no_lines)
{
    FakeBackend backend;
    backend.on("POST", "/stream", FakeResponse::json(404, "{\"error\":\"gone\"}\n"));
    backend.on("POST", "/broken", FakeResponse::json(502, "bad gateway"));
    HttpClient client = clientFor(backend);
    int lineCount = 0;
    // Shared by both requests below, so the final count of zero covers the 404 and the 502.
    auto count = [&](const QString &) {
        ++lineCount;
        return true;
    };
    HttpRequest request;
    request.method = "POST";
    request.url = "/stream";
    HttpResult missing = client.stream(request, count);
    // A 404 comes back as a success with its body untouched, final line feed included, while the
    // 502 is a failure whose body sits in the error's response. A caller of stream must therefore
    // look at the status even after a success.
    ASSERT_TRUE(missing.isSuccess());
    EXPECT_EQ(missing.response().statusCode, 404);
    EXPECT_EQ(missing.response().body, "{\"error\":\"gone\"}\n");

    request.url = "/broken";
    HttpResult broken = client.stream(request, count);
    ASSERT_TRUE(broken.isFailure());
    EXPECT_EQ(broken.error().kind, HttpErrorKind::badResponse);
    EXPECT_EQ(broken.error().response->body, "bad gateway");
    EXPECT_EQ(lineCount, 0);
}

TEST(SseStream, malformed_utf8_in_a_line_fails_the_stream)
{
    FakeBackend backend;
    // The bytes ff and fe never occur in valid UTF-8. The good line before them is still
    // delivered, so a failed stream may already have called the callback.
    backend.on("GET", "/events", FakeResponse::eventStream({"data: ok\n", "data: \xff\xfe\n"}));
    HttpClient client = clientFor(backend);
    HttpRequest request;
    request.url = "/events";
    QStringList lines;
    HttpResult result = client.stream(request, [&](const QString &line) {
        lines << line;
        return true;
    });
    ASSERT_TRUE(result.isFailure());
    EXPECT_EQ(result.error().kind, HttpErrorKind::badData);
    EXPECT_EQ(lines, QStringList {"data: ok"});
}

} // namespace
} // namespace velmora
