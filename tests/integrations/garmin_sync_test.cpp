/*
 * Runs garminBaseSync against a fake HTTP backend and checks what reaches the stores, which
 * requests the backend got and what was reported. A fixture test first registers answers for the
 * listing, the downloads and the deletes, then calls sync(), and then compares row counts,
 * requests and report lines. A FIT file goes from the listing through download and parsing into
 * the session repository, and a delete request follows once it is stored. Database, request log
 * and report lines live for a whole test, so repeated sync() calls build on each other and the
 * counts are running totals.
 */
#include "features/integrations/garmin/garmin_sync.h"
#include "stores/training/data/training_session_repository.h"
#include "support/garmin_activity_file.h"
#include "sync_stores_fixture.h"

namespace velmora {
namespace {

using test::FakeResponse;

FakeResponse binary(const QByteArray &bytes)
{
    // The status is left at the FakeResponse default; just the body and the content type matter
    // for a download.
    FakeResponse r;
    r.body = bytes;
    r.contentType = "application/octet-stream";
    return r;
}

QByteArray listing(const QStringList &names)
{
    QByteArrayList entries;
    // Names are pasted in without JSON escaping, so a quote or backslash in one would break the
    // whole listing. Two names give {"data":[{...},{...}]}, and an empty list gives {"data":[]}.
    for (const QString &n : names)
        entries << "{\"filename\":\"" + n.toUtf8()
                + "\",\"lastModified\":\"2025-03-01T10:00:00Z\"}";
    return "{\"data\":[" + entries.join(',') + "]}";
}

// Some names contain the marker of another type: "activity-details" contains "activity", and
// "sleep-stress" contains "stress". The longer marker has to win, so the order in which
// getGarminFileType tests them matters. A name with no known marker, like the body one, gives
// unknown instead of failing.
TEST(GarminFiles, types_by_name)
{
    struct Case
    {
        const char *name;
        GarminFileType type;
    } cases[] = {
        {"u1-activity-details-9-file.fit", GarminFileType::activityDetails},
        {"u1-activity-9-file.fit", GarminFileType::activityFit},
        {"u1-activity-summary-9.json", GarminFileType::activitySummary},
        {"u1-sleep-stress-9.json", GarminFileType::sleep},
        {"u1-stress-9.json", GarminFileType::stress},
        {"u1-epochs-9.json", GarminFileType::epochs},
        {"u1-dailies-9.json", GarminFileType::dailies},
        {"u1-hrv-9.json", GarminFileType::hrv},
        {"u1-body-9.json", GarminFileType::unknown},
    };
    for (const Case &c : cases)
        EXPECT_EQ(getGarminFileType(c.name), c.type) << c.name;
    EXPECT_EQ(garminFileTypeText(GarminFileType::hrv), "GarminFileType.hrv");
}

class GarminSyncTest : public test::SyncStoresTest
{
protected:
    void SetUp() override
    {
        // The base set-up must run first, because the lines below already use the backend address,
        // the database and the registry.
        SyncStoresTest::SetUp();
        shared
            = std::make_shared<HttpClient>(HttpClient::Options {QUrl(backend.baseUrl()), {}, {}});
        sessions = std::make_unique<TrainingSessionRepository>(*db, registry.find<DuckDBService>());
    }
    // An empty outcome means the run ended without an error; a filled one carries the message.
    SyncOutcome sync(
        DateTimeRange range = {DateTime::local(2025, 3, 1), DateTime::local(2025, 3, 2)})
    {
        // The fields are given by position, so this list has to follow their declaration order.
        // The save callback captures the fixture, which outlives the call.
        GarminSyncServices s {shared, registry, *db, *sleepSamples, reporter,
            [this](const TrainingSession &t) { return sessions->save(t); }, path("data"), &shell,
            logger};
        // No wait between downloads, so that a test with several files stays fast.
        s.fitOptions.downloadSpacing = std::chrono::milliseconds(0);
        return garminBaseSync(s, range);
    }
    // Counts the delete requests sent since the test began, whether the backend accepted them or
    // not. Each comparison adds 0 or 1.
    int deletes() const
    {
        int n = 0;
        for (const auto &r : backend.requests())
            n += r.method == "DELETE";
        return n;
    }
    std::shared_ptr<HttpClient> shared;
    std::unique_ptr<TrainingSessionRepository> sessions;
};

TEST_F(GarminSyncTest, stored_fit_files_are_deleted_on_the_backend_and_a_bad_one_stays)
{
    backend.on("GET", "/api/garmin/data",
        FakeResponse::json(
            200, listing({"u-a1-file.fit", "u-a2-file.fit", "u-a3-file.fit", "u-body-1.json"})));
    backend.on("GET", "/api/garmin/data/u-a1-file.fit",
        binary(test::garminActivityFile(DateTime::utc(2025, 3, 1, 7))));
    // This body cannot be parsed as FIT. The file still counts towards the total of 3 but is
    // neither saved nor deleted, so a later run can list it again.
    backend.on("GET", "/api/garmin/data/u-a2-file.fit", binary("not a fit file"));
    // The activity starts on 2 March at 07:00 UTC, past the end of the default range in most time
    // zones, and is still expected in the store: the listing decides what is imported, not the
    // start time of the activity.
    backend.on("GET", "/api/garmin/data/u-a3-file.fit",
        binary(test::garminActivityFile(DateTime::utc(2025, 3, 2, 7))));
    backend.on("DELETE", "/api/garmin/data/u-a1-file.fit", FakeResponse::json(200, "{}"));
    backend.on("DELETE", "/api/garmin/data/u-a3-file.fit", FakeResponse::json(200, "{}"));

    // One unreadable file does not turn the run into a failed one.
    EXPECT_FALSE(sync());
    EXPECT_EQ(deletes(), 2);
    // requestCount goes by path and counts GET and DELETE alike, so 1 leaves no room for a delete
    // after the download.
    EXPECT_EQ(backend.requestCount("/api/garmin/data/u-a2-file.fit"), 1); // fetched, never deleted
    EXPECT_EQ(count("training_sessions"), 2);
    EXPECT_GT(sampleCount("training_samples"), 0);
    EXPECT_EQ(reporter.statuses,
        (QStringList {
            "Fetching file list...", "Processing FIT files...", "Cleaning up processed files..."}));
    // The reporter also keeps status lines, so the filter narrows the list to the session
    // progress. Of the three FIT files two were stored; the JSON file is not part of the total.
    EXPECT_EQ(reporter.lines().filter("training").last(), "progress 2/3 training sessions synced");
    EXPECT_EQ(reporter.lines().last(), "finish garmin");

    // The next run, over another range, finds only what is left and stores the same.
    backend.on("GET", "/api/garmin/data", FakeResponse::json(200, listing({"u-a2-file.fit"})));
    // The file that is left fails to parse again, so this run adds no session and no delete to the
    // totals of the first.
    EXPECT_FALSE(sync({DateTime::local(2020, 1, 1), DateTime::local(2020, 1, 2)}));
    EXPECT_EQ(count("training_sessions"), 2);
    EXPECT_EQ(deletes(), 2);
}

TEST_F(GarminSyncTest,
    a_second_run_over_an_overlapping_range_that_lists_the_same_files_doubles_nothing)
{
    // The deletes fail, so the backend lists the first run's files again in the next run.
    backend.on("GET", "/api/garmin/data",
        FakeResponse::json(200, listing({"u-a1-file.fit", "u-a2-file.fit"})));
    backend.on("GET", "/api/garmin/data/u-a1-file.fit",
        binary(test::garminActivityFile(DateTime::utc(2025, 3, 1, 7))));
    backend.on("GET", "/api/garmin/data/u-a2-file.fit",
        binary(test::garminActivityFile(DateTime::utc(2025, 3, 2, 7))));
    // With status 500 both files stay on the backend, which is what makes the second run meet them
    // again. A refused delete also gives the run an error, so the outcomes are discarded here.
    backend.on("DELETE", "/api/garmin/data/u-a1-file.fit", FakeResponse::json(500, "{}"));
    backend.on("DELETE", "/api/garmin/data/u-a2-file.fit", FakeResponse::json(500, "{}"));
    (void)sync({DateTime::local(2025, 3, 1), DateTime::local(2025, 3, 3)});
    const int64_t sessionsAfterFirst = count("training_sessions");
    const int64_t lapsAfterFirst = count("training_session_laps");
    const int64_t samplesAfterFirst = sampleCount("training_samples");
    // The later checks compare against these counts. Without a filled store first, they would also
    // pass on runs that saved nothing.
    ASSERT_EQ(sessionsAfterFirst, 2);
    ASSERT_GT(samplesAfterFirst, 0);

    (void)sync({DateTime::local(2025, 3, 2), DateTime::local(2025, 3, 4)});
    // Each run fetched the file and asked to delete it.
    EXPECT_EQ(backend.requestCount("/api/garmin/data/u-a1-file.fit"), 4);
    // Both files were saved a second time. Equal counts for sessions, laps and samples show that
    // saving a known activity again adds no rows at any of the three levels.
    EXPECT_EQ(count("training_sessions"), sessionsAfterFirst);
    EXPECT_EQ(count("training_session_laps"), lapsAfterFirst);
    EXPECT_EQ(sampleCount("training_samples"), samplesAfterFirst);
}

TEST_F(GarminSyncTest, listing_refusals_odd_entries_and_failed_deletes)
{
    struct Case
    {
        const char *name;
        FakeResponse listing;
        int deleteStatus;
        // Empty when the run must end without an error. A refused listing belongs to that group:
        // it is told through a snackbar, not through the outcome.
        std::optional<QString> error;
        QStringList statuses;
        std::vector<std::pair<QString, QString>> snackbars;
    } cases[] = {
        {"no fit files", FakeResponse::json(200, listing({"u-hrv-1.json"})), 200, std::nullopt,
            {"Fetching file list...", "No new FIT files to process"}, {}},
        {"listing refused", FakeResponse::json(404, "{}"), 200, std::nullopt,
            {"Fetching file list...", "No new FIT files to process"},
            {{"Error", "Failed to list Garmin data files, please try again later"}}},
        {"listing 503", FakeResponse::json(503, R"({"errorCode":"integrationTokenExpired"})"), 200,
            std::nullopt, {"Fetching file list...", "No new FIT files to process"},
            {{"Error", "Your Garmin connection has expired. Please reconnect."}}},
        {"an entry without lastModified is skipped, not the list",
            FakeResponse::json(200,
                R"({"data":[{"filename":"u-x-file.fit"},{"filename":"u-a1-file.fit","lastModified":"2025-03-01T10:00:00Z"}]})"),
            200, std::nullopt,
            {"Fetching file list...", "Processing FIT files...", "Cleaning up processed files..."},
            {}},
        {"a delete the backend refuses", FakeResponse::json(200, listing({"u-a1-file.fit"})), 500,
            QStringLiteral(
                "Failed to delete file, status code: 500, message: Internal Server Error"),
            {"Fetching file list...", "Processing FIT files...", "Cleaning up processed files..."},
            {}},
    };
    backend.on("GET", "/api/garmin/data/u-a1-file.fit",
        binary(test::garminActivityFile(DateTime::utc(2025, 3, 1, 7))));
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Reporter and shell are shared by the cases, so the lists compared below are emptied
        // first. The report lines are kept, which is why the loop looks at their last entry.
        reporter.statuses.clear();
        shell.snackbars.clear();
        // Registering the same route again has to replace the answer of the previous case.
        backend.on("GET", "/api/garmin/data", c.listing);
        backend.on(
            "DELETE", "/api/garmin/data/u-a1-file.fit", FakeResponse::json(c.deleteStatus, "{}"));
        const SyncOutcome outcome = sync();
        EXPECT_EQ(outcome ? std::optional(outcome->message) : std::nullopt, c.error);
        EXPECT_EQ(reporter.statuses, c.statuses);
        EXPECT_EQ(shell.snackbars, c.snackbars);
        EXPECT_EQ(reporter.lines().last(), "finish garmin");
    }
    // Log entries and report lines have gathered over the cases, so these two look for traces of
    // earlier ones: the entry without a date and a refused listing.
    EXPECT_TRUE(logger.contains(Logger::Level::Warning, "Skipping a Garmin file entry"));
    EXPECT_TRUE(reporter.lines().contains("progress training sessions sync failed"));
}

// The name becomes the last segment of the request path. Left unencoded, the "#" would start a URL
// fragment and cut the name to "a b".
TEST_F(GarminSyncTest, a_delete_goes_through_the_name_check_and_encoding)
{
    backend.on("DELETE", "/api/garmin/data/a b#c-file.fit", FakeResponse::json(200, "{}"));
    EXPECT_TRUE(deleteGarminFile(*client, "a b#c-file.fit").isSuccess());
    ASSERT_EQ(backend.requests().size(), 1);
    EXPECT_EQ(backend.requests()[0].path,
        "/api/garmin/data/a b#c-file.fit"); // one segment, decoded by the server
    // A name with "../" would lead to another path on the backend, and an empty one would address
    // the collection instead of a file. Both have to fail before a request is made.
    EXPECT_TRUE(deleteGarminFile(*client, "../users/other").isFailure());
    EXPECT_TRUE(deleteGarminFile(*client, "").isFailure());
    EXPECT_EQ(backend.requests().size(), 1); // neither reached the backend
}

} // namespace
} // namespace velmora
