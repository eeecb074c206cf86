// The provider downloads against a stand-in backend on 127.0.0.1.
#include "sleep_fixture.h"

#include "core/foundation/http/http_client.h"
#include "features/sleep/integrations/sleep_downloads.h"
#include "support/fake_backend.h"

namespace velmora::test {
namespace {

// Connects a real HttpClient to the fake backend, so requests, status codes and JSON parsing are
// all exercised. Time is replaced through the options: pauses are recorded instead of slept, and
// today is a fixed date.
class SleepDownloadTest : public SleepStoreTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, since it prepares the stores the Garmin test writes to.
        SleepStoreTest::SetUp();
        client
            = std::make_shared<HttpClient>(HttpClient::Options {QUrl(backend.baseUrl()), {}, {}});
        // Both lambdas replace the clock: a paced download finishes at once and leaves its pauses
        // in waits, and the choice of the recent mode does not depend on the day the test runs.
        // The first one captures this, so the options must not outlive the fixture.
        options.wait = [this](std::chrono::milliseconds d) { waits.push_back(d); };
        options.today = [] { return QDate(2024, 3, 30); };
    }
    // Declared before the client, so it is destroyed after it.
    FakeBackend backend;
    std::shared_ptr<HttpClient> client;
    SleepDownloadOptions options;
    std::vector<std::chrono::milliseconds> waits;
};

// Periods and daily scores come from two requests and are joined by day. p1 and p2 share 5 March,
// so p2 also gets the score 81 and its contributors; p3 on 6 March has no daily entry and keeps a
// null score instead of being dropped.
TEST_F(SleepDownloadTest, oura_periods_take_their_days_score_and_refusals_become_user_texts)
{
    backend.on("GET", "/api/oura/proxy/v2/usercollection/sleep",
        FakeResponse::json(200,
            R"({"data": [{"id": "p1", "day": "2024-03-05"}, {"id": "p2", "day": "2024-03-05"}, {"id": "p3", "day": "2024-03-06"}]})"));
    backend.on("GET", "/api/oura/proxy/v2/usercollection/daily_sleep",
        FakeResponse::json(200,
            R"({"data": [{"id": "d1", "day": "2024-03-05", "score": 81, "contributors": {"rem_sleep": 70}, "timestamp": "t"}]})"));
    auto r = fetchOuraSleepForRange(*client, QDate(2024, 3, 1), QDate(2024, 3, 28));
    ASSERT_TRUE(r.isSuccess()) << r.error().message.toStdString();
    ASSERT_EQ(r.value().size(), 3u);
    EXPECT_EQ(r.value()[0]["id"], Value("p1"));
    EXPECT_EQ(r.value()[1]["sleep_score"], Value(81));
    EXPECT_EQ(r.value()[1]["sleep_score_contributors"]["rem_sleep"], Value(70));
    EXPECT_TRUE(r.value()[2]["sleep_score"].isNull());
    EXPECT_EQ(backend.requestsTo("/api/oura/proxy/v2/usercollection/sleep").front().query,
        "start_date=2024-03-01&end_date=2024-03-28");

    // One status for each of the two requests, so a case can refuse either of them alone.
    struct Case
    {
        int sleepStatus;
        int dailyStatus;
        QString text;
    };
    // The text depends on which request was refused as well as on the status: 401 on the sleep
    // periods asks the user to reconnect, while 401 on the daily scores gives the general message.
    for (const Case &c : {Case {401, 200, "Your Oura connection has expired. Please reconnect."},
             Case {200, 401, "An unexpected error occurred. Please try again later."},
             Case {429, 200, "Too many requests to Oura. Please try again in a few moments."},
             Case {403, 200, "You need to grant additional permissions for Oura"}}) {
        backend.on("GET", "/api/oura/proxy/v2/usercollection/sleep",
            FakeResponse::json(c.sleepStatus, R"({"data": []})"));
        backend.on("GET", "/api/oura/proxy/v2/usercollection/daily_sleep",
            FakeResponse::json(c.dailyStatus, R"({"data": []})"));
        auto failed = fetchOuraSleepForRange(*client, QDate(2024, 3, 1), QDate(2024, 3, 28));
        ASSERT_TRUE(failed.isFailure());
        EXPECT_EQ(failed.error().message, c.text);
    }
    // A null data field counts as an empty list, not as an error.
    backend.on("GET", "/api/oura/proxy/v2/usercollection/sleep",
        FakeResponse::json(200, R"({"data": null})"));
    backend.on("GET", "/api/oura/proxy/v2/usercollection/daily_sleep",
        FakeResponse::json(200, R"({"data": []})"));
    EXPECT_TRUE(
        fetchOuraSleepForRange(*client, QDate(2024, 3, 1), QDate(2024, 3, 28)).value().empty());
}

TEST_F(SleepDownloadTest, polar_recent_mode_lists_once_and_other_ranges_go_day_by_day)
{
    backend.on("GET", "/api/polar/proxy/v3/users/sleep",
        FakeResponse::json(200, R"({"nights": [{"date": "2024-03-20", "sleep_score": 1}]})"));
    backend.on("GET", "/api/polar/proxy/v3/users/nightly-recharge",
        FakeResponse::json(200, R"({"recharges": [{"date": "2024-03-20", "ans_charge": 2.5}]})"));
    // With today fixed at 30 March, the range from 2 to 30 March uses the recent mode: one request
    // for nights and one for recharges, joined by date, with no pause.
    auto recent = fetchPolarSleepForRange(*client, QDate(2024, 3, 2), QDate(2024, 3, 30), options);
    ASSERT_TRUE(recent.isSuccess());
    ASSERT_EQ(recent.value().size(), 1u);
    EXPECT_EQ(recent.value()[0]["ans_charge"], Value(2.5));
    EXPECT_EQ(backend.requests().size(), 2);
    EXPECT_TRUE(waits.empty());

    // A refused listing is a failure, not an empty window.
    backend.on("GET", "/api/polar/proxy/v3/users/sleep",
        FakeResponse::json(401, R"({"errorCode": "integrationTokenExpired"})"));
    auto refused = fetchPolarSleepForRange(*client, QDate(2024, 3, 2), QDate(2024, 3, 30), options);
    ASSERT_TRUE(refused.isFailure());
    EXPECT_EQ(refused.error().message, "Your Polar connection has expired. Please reconnect.");

    // Forgets the listing requests, so the count below covers the day-by-day run alone.
    backend.clearRequests();
    // Just two of the six day addresses get an answer here. Days without a night must be left out
    // without failing the run, and the night of the 1st is kept although it has no recharge.
    backend.on("GET", "/api/polar/proxy/v3/users/sleep/2024-03-01",
        FakeResponse::json(200, R"({"date": "2024-03-01", "sleep_score": 3})"));
    backend.on("GET", "/api/polar/proxy/v3/users/nightly-recharge/2024-03-02",
        FakeResponse::json(200, R"({"date": "2024-03-02"})"));
    auto perDay = fetchPolarSleepForRange(*client, QDate(2024, 3, 1), QDate(2024, 3, 3), options);
    ASSERT_TRUE(perDay.isSuccess());
    ASSERT_EQ(perDay.value().size(), 1u); // the recharge of the 2nd joins no night
    // Three days times two requests each, with a pause of 200 ms recorded for each request.
    EXPECT_EQ(backend.requests().size(), 6);
    EXPECT_EQ(waits.size(), 6u);
    EXPECT_EQ(waits.front(), std::chrono::milliseconds(200));

    // A failing save does not fail the sync. The result is 1 because one night was downloaded and
    // handed to the callback, whatever the callback returned.
    int saved = 0;
    auto sync = syncPolarSleepForRange(
        *client, QDate(2024, 3, 1), QDate(2024, 3, 3),
        [&](const Value &) -> VoidResult {
            ++saved;
            return Failure("bad night");
        },
        options);
    ASSERT_TRUE(sync.isSuccess());
    EXPECT_EQ(sync.value(), 1);
    EXPECT_EQ(saved, 1);
}

// Builds a complete night of eight hours (28800 s) at an offset of two hours (7200 s). The
// two-argument arg() fills %1 and %2 in one pass, which leaves %3 as the lowest marker for the
// start time.
QByteArray garminFile(const QString &id, const QString &date, int64_t start)
{
    return QString(
        R"({"summaryId": "%1", "calendarDate": "%2", "startTimeInSeconds": %3, "durationInSeconds": 28800,
        "totalNapDurationInSeconds": 0, "startTimeOffsetInSeconds": 7200, "unmeasurableSleepInSeconds": 0,
        "deepSleepDurationInSeconds": 1, "lightSleepDurationInSeconds": 2, "remSleepInSeconds": 3,
        "awakeDurationInSeconds": 4, "validation": "DEVICE"})")
        .arg(id, date)
        .arg(start)
        .toUtf8();
}

TEST_F(SleepDownloadTest, a_garmin_night_that_fails_is_skipped_and_the_run_reports_it)
{
    // The starts lie 86400 s apart, so the five nights have different start times as well as
    // different ids.
    const int64_t base = DateTime::local(2024, 3, 1, 23).secondsSinceEpoch();
    QStringList files;
    for (int i = 1; i <= 5; ++i) {
        const QString name = QString("sleep-2024-03-0%1.json").arg(i);
        files << name;
        QByteArray body
            = garminFile(QString("g%1").arg(i), QString("2024-03-0%1").arg(i), base + i * 86400);
        // The third file is valid JSON, but its start time is text and the other fields are
        // absent, so this night fails while those after it must still be saved.
        if (i == 3)
            body
                = R"({"summaryId": "g3", "calendarDate": "2024-03-03", "startTimeInSeconds": "late"})";
        backend.on("GET", "/api/garmin/data/" + name, FakeResponse::json(200, body));
    }
    // The body holds no date, so the file name ties it to the night of 2 March, which is g2.
    backend.on("GET", "/api/garmin/data/hrv-2024-03-02.json",
        FakeResponse::json(200, R"({"hrvValues": {"1": 40.9, "2": 51.2}})"));
    // A name that is not a sleep file is reported as failed next to the unreadable night; neither
    // stops the run, so four of the five nights are stored.
    files << "../secrets";
    const auto outcome = syncGarminSleepData(
        *client, stores(), files, {"hrv-2024-03-02.json", "hrv-undated.json"});
    EXPECT_FALSE(outcome.succeeded());
    EXPECT_EQ(outcome.failedFiles, (QStringList {"sleep-2024-03-03.json", "../secrets"}));
    ASSERT_EQ(outcome.saved.size(), 4u);
    EXPECT_EQ(count("garmin_sleeps"), 4);
    auto merged = db->select(
        "SELECT hrv_average, hrv_min, hrv_max FROM garmin_sleeps WHERE summary_id = 'g2'");
    ASSERT_EQ(merged.value().size(), 1);
    // The mean of 40.9 and 51.2 is 46.05, stored as 46. The minimum 40.9 becomes 40, so it is cut
    // off rather than rounded.
    EXPECT_EQ(merged.value().front().value(u"hrv_average"), Value(46));
    EXPECT_EQ(merged.value().front().value(u"hrv_min"), Value(40));
    EXPECT_EQ(merged.value().front().value(u"hrv_max"), Value(51));
    // Without a date in its name the file cannot be matched to a night, so it is not even
    // requested.
    EXPECT_EQ(backend.requestCount("/api/garmin/data/hrv-undated.json"), 0);
}

} // namespace
} // namespace velmora::test
