// Garmin FIT downloads against a loopback backend: which files count as processed, where the raw
// copies go, how failures are reported and which file names never reach a URL or a path.

#include "core/foundation/http/http_client.h"
#include "core/foundation/logger.h"
#include "core/foundation/registry/service_registry.h"
#include "features/import/garmin/garmin_training_sessions_sync.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/sample_store_services.h"
#include "stores/training/data/training_session_repository.h"
#include "support/fake_backend.h"
#include "support/garmin_activity_file.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>

namespace velmora {
namespace {

using test::FakeBackend;
using test::FakeResponse;

// Drives the Garmin FIT sync against a loopback backend and a temporary directory, then compares
// the returned files, the saved sessions, the raw copies, the requests and the logged errors. The
// fixture builds a new client and sync object for each run, and its save callback either records
// the session or fails for one chosen start time. Replies, spacing and the failing start time must
// be set before the run, because they take effect during it. Two tests go another way: one saves
// into real stores, the other calls the registry-level function with no client registered.
struct GarminRecordingLogger : Logger
{
    void log(Level level, const QString &message, const QString &error, const QString &) override
    {
        std::lock_guard lock(mutex);
        lines.push_back({level, message, error});
    }
    // One log call as it arrived. The error text is kept apart from the message because a failing
    // save is expected to put its reason there.
    struct Line
    {
        Level level;
        QString message;
        QString error;
    };
    // Reads the lines without the lock, which a const method cannot take on this mutex, so call it
    // once the sync has returned and not while one is running.
    std::vector<Line> errors() const
    {
        std::vector<Line> out;
        for (const auto &l : lines)
            if (l.level == Level::Error)
                out.push_back(l);
        return out;
    }
    std::mutex mutex;
    std::vector<Line> lines;
};

// A 200 reply with any bytes as its body. It also carries bodies that are not FIT, so that a case
// can get past the HTTP status and fail in the parser.
FakeResponse fitBody(const QByteArray &bytes)
{
    FakeResponse r;
    r.status = 200;
    r.body = bytes;
    r.contentType = "application/octet-stream";
    return r;
}

// Marks a name as an activity FIT file, the type the tests expect to be downloaded. Summary and
// sleep entries are written out by hand where a test needs them to be passed over.
GarminVelmoraFileInfo activityGarminTrainingSessionsSync(const QString &name)
{
    return {name, GarminFileType::activityFit};
}

// The name goes in unencoded, because the fake backend matches and records decoded paths. The
// percent-encoded form is checked separately through downloadPath.
QString dataPath(const QString &name)
{
    return QStringLiteral("/api/garmin/data/") + name;
}

class GarminSyncTest : public test::TempDirTest
{
protected:
    // Nothing carries over from one call to the next except the fixture's members and the
    // temporary directory, so a test that runs several syncs has to reset those itself.
    std::vector<GarminVelmoraFileInfo> sync(const std::vector<GarminVelmoraFileInfo> &files)
    {
        auto client
            = std::make_shared<HttpClient>(HttpClient::Options {QUrl(backend.baseUrl()), {}, {}});
        GarminTrainingSessionsSync::Options options;
        // The spacing is read at this point, so a test that needs another value must set spacingMs
        // before calling sync.
        options.downloadSpacing = std::chrono::milliseconds(spacingMs);
        GarminTrainingSessionsSync sync(client, path(), options, &log);
        return sync.syncGarminFitFiles(files, [this](const TrainingSession &s) -> VoidResult {
            // An empty optional never equals a time, so without failSaveOf this branch is not
            // taken and the session is recorded. The comparison is made in UTC because may1 and
            // may2 are UTC times.
            if (failSaveOf == s.startTime.toUtc())
                return Failure(QStringLiteral("disk full"), FailureKind::io);
            saved.push_back(s);
            return {};
        });
    }
    // Raw copies are looked up by day folder and original file name, for example
    // files/2024-05-01/first.fit below the temporary directory.
    bool copyExists(const QString &folder, const QString &name) const
    {
        return QFile::exists(
            QDir(path()).filePath(QStringLiteral("files/") + folder + QLatin1Char('/') + name));
    }

    FakeBackend backend;
    GarminRecordingLogger log;
    std::vector<TrainingSession> saved;
    std::optional<DateTime> failSaveOf;
    int spacingMs = 1;
    // Two different days, so that the copies of two files belong in different folders and one
    // filed under the wrong day is noticed.
    const DateTime may1 = DateTime::utc(2024, 5, 1, 6, 30);
    const DateTime may2 = DateTime::utc(2024, 5, 2, 7, 0);
};

// Entries of other types must not only be missing from the result, they must not cost a request
// either.
TEST_F(GarminSyncTest, without_activity_fit_files_nothing_is_requested)
{
    EXPECT_TRUE(sync({}).empty());
    EXPECT_TRUE(sync({{QStringLiteral("a.json"), GarminFileType::activitySummary},
                         {QStringLiteral("s.json"), GarminFileType::sleep}})
                    .empty());
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(
    GarminSyncTest, processed_files_are_saved_copied_under_their_session_day_and_returned_in_order)
{
    backend.on(QStringLiteral("GET"), dataPath(QStringLiteral("first.fit")),
        fitBody(test::garminActivityFile(may1)));
    backend.on(QStringLiteral("GET"), dataPath(QStringLiteral("second.fit")),
        fitBody(test::garminActivityFile(may2)));
    const auto files = std::vector<GarminVelmoraFileInfo> {
        activityGarminTrainingSessionsSync(QStringLiteral("first.fit")),
        {QStringLiteral("summary.json"), GarminFileType::activitySummary},
        activityGarminTrainingSessionsSync(QStringLiteral("second.fit"))};

    const auto processed = sync(files);

    // The summary between the two FIT files is left out and the order of the input is kept, so the
    // result is files[0] followed by files[2].
    EXPECT_EQ(processed, (std::vector<GarminVelmoraFileInfo> {files[0], files[2]}));
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].integration, QStringLiteral("garmin"));
    EXPECT_TRUE(copyExists(QStringLiteral("2024-05-01"), QStringLiteral("first.fit")));
    EXPECT_TRUE(copyExists(QStringLiteral("2024-05-02"), QStringLiteral("second.fit")));
    QFile copy(QDir(path()).filePath(QStringLiteral("files/2024-05-01/first.fit")));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    // The copy must match the download byte for byte. This relies on garminActivityFile giving the
    // same bytes whenever it is called with the same time.
    EXPECT_EQ(copy.readAll(), test::garminActivityFile(may1));
    EXPECT_EQ(backend.requestCount(dataPath(QStringLiteral("summary.json"))), 0);
    EXPECT_TRUE(log.errors().empty());
}

// The bad file stands between two good ones, so that a sync which stops at the first failure would
// lose c.fit and show up in the result.
TEST_F(GarminSyncTest, a_failing_middle_file_is_skipped_and_reported_only_when_the_backend_failed)
{
    struct Case
    {
        const char *name;
        FakeResponse middle;
        const char *expectedError; // empty: nothing is logged
    };
    // A 404 and a FIT file of another kind are skipped without a log line; the other three leave
    // exactly one. A plain-text 503 is reported with the general code providerApiError, while the
    // JSON body of the 500 passes its own errorCode and message into the line. Bytes that do not
    // parse give the short message with just the file name.
    const std::vector<Case> cases {
        {"not found", FakeResponse::json(404, R"({"errorCode":"resourceNotFound"})"), ""},
        {"unavailable", FakeResponse::text(503, "down"),
            "Failed to process Garmin FIT file b.fit: {errorCode: providerApiError, message: "
            "Service "
            "temporarily unavailable, details: null, httpStatus: 503}"},
        {"backend error body",
            FakeResponse::json(500, R"({"errorCode":"garminDown","message":"Garmin is down"})"),
            "Failed to process Garmin FIT file b.fit: {errorCode: garminDown, message: Garmin is "
            "down, "
            "details: null, httpStatus: 500}"},
        {"not a FIT file", fitBody("definitely not FIT"),
            "Failed to process Garmin FIT file: b.fit"},
        {"FIT file of another kind", fitBody(test::garminActivityFile(may1, /*settings*/ 2)), ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        backend.on(QStringLiteral("GET"), dataPath(QStringLiteral("a.fit")),
            fitBody(test::garminActivityFile(may1)));
        // The same three paths are registered again for each case, so this reply has to take the
        // place of the one from the case before.
        backend.on(QStringLiteral("GET"), dataPath(QStringLiteral("b.fit")), c.middle);
        backend.on(QStringLiteral("GET"), dataPath(QStringLiteral("c.fit")),
            fitBody(test::garminActivityFile(may2)));
        // What the previous case left must go first. Without this the error from the 503 case
        // would still be counted in the next one, giving two lines where one is expected, and
        // saved would grow past 2.
        log.lines.clear();
        saved.clear();
        QDir(path(QStringLiteral("files"))).removeRecursively();

        const auto processed = sync({activityGarminTrainingSessionsSync(QStringLiteral("a.fit")),
            activityGarminTrainingSessionsSync(QStringLiteral("b.fit")),
            activityGarminTrainingSessionsSync(QStringLiteral("c.fit"))});

        EXPECT_EQ(processed,
            (std::vector<GarminVelmoraFileInfo> {
                activityGarminTrainingSessionsSync(QStringLiteral("a.fit")),
                activityGarminTrainingSessionsSync(QStringLiteral("c.fit"))}));
        EXPECT_EQ(saved.size(), 2u);
        // The FIT file of another kind is built with may1, so a copy kept by mistake would land in
        // this folder.
        EXPECT_FALSE(copyExists(QStringLiteral("2024-05-01"), QStringLiteral("b.fit")));
        const auto errors = log.errors();
        if (QByteArray(c.expectedError).isEmpty()) {
            EXPECT_TRUE(errors.empty());
        } else {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].message, QString::fromUtf8(c.expectedError));
        }
    }
}

TEST_F(GarminSyncTest, a_failing_save_is_reported_and_the_next_file_is_still_handled)
{
    backend.on(QStringLiteral("GET"), dataPath(QStringLiteral("a.fit")),
        fitBody(test::garminActivityFile(may1)));
    backend.on(QStringLiteral("GET"), dataPath(QStringLiteral("b.fit")),
        fitBody(test::garminActivityFile(may2)));
    failSaveOf = may1;

    const auto processed = sync({activityGarminTrainingSessionsSync(QStringLiteral("a.fit")),
        activityGarminTrainingSessionsSync(QStringLiteral("b.fit"))});

    EXPECT_EQ(processed,
        (std::vector<GarminVelmoraFileInfo> {
            activityGarminTrainingSessionsSync(QStringLiteral("b.fit"))}));
    // A session that was not saved must leave no raw copy behind, so the copy has to come after
    // the save and depend on its success.
    EXPECT_FALSE(copyExists(QStringLiteral("2024-05-01"), QStringLiteral("a.fit")));
    const auto errors = log.errors();
    ASSERT_EQ(errors.size(), 1u);
    // The reason of a failed save travels in the separate error field, and the message holds only
    // the file name. Backend failures differ: there the details are part of the message itself.
    EXPECT_EQ(errors[0].message, QStringLiteral("Failed to process Garmin FIT file: a.fit"));
    EXPECT_EQ(errors[0].error, QStringLiteral("disk full"));
}

// A file counts as processed when both the save and the raw copy have succeeded. Here the save
// works and the copy fails, so the file is missing from the result although its session is in
// saved.
TEST_F(GarminSyncTest, a_raw_copy_that_cannot_be_written_leaves_the_file_unprocessed)
{
    backend.on(QStringLiteral("GET"), dataPath(QStringLiteral("a.fit")),
        fitBody(test::garminActivityFile(may1)));
    // A plain file where the day folder should go.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("files"))));
    QFile blocker(path(QStringLiteral("files/2024-05-01")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    EXPECT_TRUE(sync({activityGarminTrainingSessionsSync(QStringLiteral("a.fit"))}).empty());
    EXPECT_EQ(saved.size(), 1u); // saved; the next sync saves it again and retries the copy
    EXPECT_EQ(log.errors().size(), 1u);
}

TEST_F(GarminSyncTest, unsafe_file_names_are_refused_before_any_request_or_write)
{
    backend.onRequest(QStringLiteral("GET"), QStringLiteral("/api/garmin/data/x"),
        [](const test::RecordedRequest &) { return FakeResponse::json(200, "{}"); });
    // The names cover both kinds of separator, absolute and drive paths, the bare dot names, the
    // empty name, a line feed and a NUL. Two dots are refused even inside a name without
    // separators, as in a..b.fit.
    const QStringList names {QStringLiteral("../escape.fit"), QStringLiteral("a/b.fit"),
        QStringLiteral(".."), QStringLiteral("."), QStringLiteral(""),
        QStringLiteral("/etc/passwd"), QStringLiteral("..\\escape.fit"),
        QStringLiteral("C:\\x\\y.fit"), QStringLiteral("a..b.fit"),
        QStringLiteral("line\nbreak.fit"), QString(QChar(0)) + QStringLiteral("x.fit")};
    std::vector<GarminVelmoraFileInfo> files;
    for (const auto &n : names) {
        EXPECT_FALSE(GarminTrainingSessionsSync::isSafeFileName(n)) << n.toStdString();
        EXPECT_TRUE(GarminTrainingSessionsSync::downloadPath(n).isFailure()) << n.toStdString();
        files.push_back(activityGarminTrainingSessionsSync(n));
    }

    EXPECT_TRUE(sync(files).empty());
    EXPECT_TRUE(backend.requests().isEmpty());
    // The files folder itself must not exist either, which shows that refusal comes before any
    // folder is created.
    EXPECT_FALSE(QDir(path(QStringLiteral("files"))).exists());
    // Each refused name is reported once, and the line feed in one of them must not reach the log,
    // where it would split one entry into two lines.
    EXPECT_EQ(log.errors().size(), size_t(names.size()));
    for (const auto &line : log.errors())
        EXPECT_FALSE(line.message.contains(QLatin1Char('\n')));
}

TEST_F(GarminSyncTest, a_name_with_url_characters_is_one_percent_encoded_segment)
{
    // Each special character tests one encoding step. The percent sign is encoded too, so the text
    // %20 in the name becomes %2520 and decodes back to %20, not to a space. The ü becomes its two
    // UTF-8 bytes, %C3%BC.
    const QString name = QStringLiteral("run #1?a=b&c%20 ü.fit");
    EXPECT_EQ(GarminTrainingSessionsSync::downloadPath(name).value(),
        QStringLiteral("/api/garmin/data/run%20%231%3Fa%3Db%26c%2520%20%C3%BC.fit"));
    backend.on(QStringLiteral("GET"), dataPath(name), fitBody(test::garminActivityFile(may1)));

    EXPECT_EQ(sync({activityGarminTrainingSessionsSync(name)}),
        (std::vector<GarminVelmoraFileInfo> {activityGarminTrainingSessionsSync(name)}));
    ASSERT_EQ(backend.requests().size(), 1);
    EXPECT_EQ(backend.requests()[0].path, dataPath(name));
    // An unencoded question mark would end the path at "run #1" and move the rest into the query,
    // so an empty query shows that the name stayed one segment.
    EXPECT_TRUE(backend.requests()[0].query.isEmpty());
    EXPECT_TRUE(copyExists(QStringLiteral("2024-05-01"), name));
}

TEST_F(GarminSyncTest, downloads_are_at_least_the_spacing_apart)
{
    spacingMs = 100;
    std::mutex mutex;
    std::vector<std::chrono::steady_clock::time_point> arrivals;
    for (const QString &name :
        {QStringLiteral("a.fit"), QStringLiteral("b.fit"), QStringLiteral("c.fit")})
        backend.onRequest(
            QStringLiteral("GET"), dataPath(name), [&](const test::RecordedRequest &) {
                std::lock_guard lock(mutex);
                arrivals.push_back(std::chrono::steady_clock::now());
                // With a 404 nothing is parsed or saved and no error ends the run, so all three
                // requests arrive and the times between them come from the spacing and the round
                // trips.
                return FakeResponse::json(404, "{}");
            });

    // Taken before the sync starts, because the spacing is also expected ahead of the first
    // download: three files at 100 ms need at least 300 ms in all.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(sync({activityGarminTrainingSessionsSync(QStringLiteral("a.fit")),
                         activityGarminTrainingSessionsSync(QStringLiteral("b.fit")),
                         activityGarminTrainingSessionsSync(QStringLiteral("c.fit"))})
                    .empty());

    // Written on the server's threads: read under their lock.
    std::lock_guard lock(mutex);
    ASSERT_EQ(arrivals.size(), 3u);
    EXPECT_GE(arrivals[0] - started, std::chrono::milliseconds(100));
    for (size_t i = 1; i < arrivals.size(); ++i)
        EXPECT_GE(arrivals[i] - arrivals[i - 1], std::chrono::milliseconds(100));
}

TEST_F(GarminSyncTest, a_downloaded_file_is_stored_in_both_stores_through_the_session_save)
{
    backend.on(QStringLiteral("GET"), dataPath(QStringLiteral("a.fit")),
        fitBody(test::garminActivityFile(may1)));
    // Locals are destroyed in reverse order, so the repository goes before the sample store and
    // the database it was given. Keep it declared after them.
    ServiceRegistry registry;
    VelmoraDatabase db(path(QStringLiteral("db")));
    auto samples = initializeSampleStore(registry, path(QStringLiteral("samples")));
    ASSERT_TRUE(samples.isSuccess()) << samples.error().message.toStdString();
    TrainingSessionRepository repository(db, samples.value());
    auto client
        = std::make_shared<HttpClient>(HttpClient::Options {QUrl(backend.baseUrl()), {}, {}});
    // Built directly and not through the fixture, whose callback would only collect sessions in
    // memory. No options are passed, so the class's own defaults apply.
    GarminTrainingSessionsSync sync(client, path(), &log);

    const auto processed
        = sync.syncGarminFitFiles({activityGarminTrainingSessionsSync(QStringLiteral("a.fit"))},
            [&](const TrainingSession &s) { return repository.save(s); });

    ASSERT_EQ(processed.size(), 1u);
    // The stored id is the activity's time in milliseconds as decimal text, so the session can be
    // looked up from may1 alone.
    auto stored = repository.getById(QString::number(may1.millisecondsSinceEpoch()));
    ASSERT_TRUE(stored.isSuccess());
    ASSERT_TRUE(stored.value().has_value());
    EXPECT_EQ(stored.value()->integration, QStringLiteral("garmin"));
    // at() throws if the segment or the lap is missing, which fails the test instead of reading
    // past the end.
    EXPECT_EQ(stored.value()->sessions.at(0).laps.at(0).hrSamples.size(), 1u);
}

// The registry is left empty, so there is no client to download with. The flag shows that the save
// callback was not called, which an empty result alone would not prove.
TEST(GarminSyncServices, without_a_backend_client_the_sync_returns_nothing)
{
    ServiceRegistry registry;
    bool saved = false;
    const auto processed = syncGarminFitFiles(registry,
        {activityGarminTrainingSessionsSync(QStringLiteral("a.fit"))},
        [&](const TrainingSession &) -> VoidResult {
            saved = true;
            return {};
        });
    EXPECT_TRUE(processed.empty());
    EXPECT_FALSE(saved);
}

} // namespace
} // namespace velmora
