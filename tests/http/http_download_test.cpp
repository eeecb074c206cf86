/*
 * Downloads from a local fake backend into a temporary directory and checks the file, the result
 * and the progress reports together. The fixture's callback appends each report to a list, so a
 * test can look at the order and the totals after the call returns. Covered are a body of known
 * length, a chunked one, and downloads that must leave no file behind.
 */
#include "core/foundation/http/cancel_token.h"
#include "core/foundation/http/http_client.h"
#include "support/fake_backend.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;

namespace velmora {
namespace {

using test::FakeBackend;
using test::FakeResponse;

// Returns a marker instead of an empty array when the file can't be opened, so a missing file is
// not mistaken for an empty one.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class HttpDownloadTest : public ::testing::Test
{
protected:
    // The client reads the backend's URL and the target path comes from the directory, so both
    // sources must be declared before their users.
    FakeBackend backend;
    HttpClient client {HttpClient::Options {QUrl(backend.baseUrl()), {}, {}}};
    QTemporaryDir dir;
    QString target = dir.filePath("download.bin");
    QList<std::pair<qint64, std::optional<qint64>>> reports;
    HttpClient::DownloadProgress record = [this](qint64 received, std::optional<qint64> total) {
        reports.append({received, total});
    };
};

TEST_F(HttpDownloadTest, streams_the_body_to_the_file_replacing_an_older_one)
{
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The old file is longer than the new body, 500000 bytes against 200000. Writing over it
    // without truncating would leave a tail that the comparison below catches.
    old.write(QByteArray(500000, 'o'));
    old.close();

    const QByteArray body(200000, 'b');
    FakeResponse reply = FakeResponse::text(200, body);
    reply.contentType = "application/octet-stream";
    backend.on("GET", "/files/a.bin", reply);
    HttpRequest request;
    request.url = "/files/a.bin";
    const HttpResult result = client.download(request, target, record);
    ASSERT_TRUE(result.isSuccess()) << result.error().toString().toStdString();
    EXPECT_EQ(result.response().statusCode, 200);
    EXPECT_TRUE(result.response().body.isEmpty()) << "the body went to the file";
    EXPECT_EQ(readAll(target), body);
    ASSERT_FALSE(reports.isEmpty());
    EXPECT_EQ(reports.last().first, body.size());
    // The reply states its length, so the last report reads 200000 of 200000.
    EXPECT_EQ(reports.last().second, std::optional<qint64>(body.size()));
    // Strictly growing counts also rule out a repeated report for the same number of bytes.
    for (int i = 1; i < reports.size(); ++i)
        EXPECT_GT(reports[i].first, reports[i - 1].first);
}

TEST_F(HttpDownloadTest, a_chunked_reply_has_no_total)
{
    FakeResponse reply;
    reply.contentType = "application/octet-stream";
    // A chunked reply carries no Content-Length, so the total is unknown for the whole download,
    // up to the last report.
    reply.chunks = QList<QByteArray> {"abc", "def", "ghi"};
    reply.chunkDelay = 20ms;
    backend.on("GET", "/files/c.bin", reply);
    HttpRequest request;
    request.url = "/files/c.bin";
    ASSERT_TRUE(client.download(request, target, record).isSuccess());
    EXPECT_EQ(readAll(target), "abcdefghi");
    // The loop below would pass on an empty list, so at least one report is required first.
    ASSERT_FALSE(reports.isEmpty());
    for (const auto &[received, total] : reports)
        EXPECT_FALSE(total.has_value()) << received;
}

TEST_F(HttpDownloadTest, a_refused_status_or_a_cancel_leaves_no_file)
{
    // Unscripted: 404, a response under the client's status rule, but no file.
    HttpRequest missing;
    missing.url = "/files/none.bin";
    const HttpResult notFound = client.download(missing, target, record);
    ASSERT_TRUE(notFound.isSuccess());
    EXPECT_EQ(notFound.response().statusCode, 404);
    EXPECT_FALSE(QFile::exists(target));

    FakeResponse slow;
    slow.contentType = "application/octet-stream";
    // Forty chunks 50 ms apart take about two seconds, so a cancel after 3000 bytes falls well
    // before the end.
    slow.chunks = QList<QByteArray>(40, QByteArray(1000, 's'));
    slow.chunkDelay = 50ms;
    backend.on("GET", "/files/slow.bin", slow);
    HttpRequest request;
    request.url = "/files/slow.bin";
    request.cancelToken = std::make_shared<CancelToken>();
    const auto token = request.cancelToken;
    const HttpResult cancelled
        = client.download(request, target, [token](qint64 received, std::optional<qint64>) {
              // Reports needn't stop at exactly 3000 bytes, since several chunks may arrive
              // together; hence at least, not equal.
              if (received >= 3000)
                  token->cancel(QStringLiteral("User cancelled download"));
          });
    ASSERT_TRUE(cancelled.isFailure());
    EXPECT_EQ(cancelled.error().kind, HttpErrorKind::cancelled);
    EXPECT_EQ(cancelled.error().message, "User cancelled download");
    EXPECT_FALSE(QFile::exists(target));

    // An unwritable target fails before anything is fetched.
    backend.clearRequests();
    const HttpResult unwritable = client.download(request, dir.filePath("no/such/dir/x.bin"));
    ASSERT_TRUE(unwritable.isFailure());
    EXPECT_TRUE(backend.requests().isEmpty());
}

} // namespace
} // namespace velmora
