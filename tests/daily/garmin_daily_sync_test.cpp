/*
 * Runs the Garmin daily and stress syncs against a fake HTTP backend and checks what reaches the
 * stores. A test registers one answer per file name, runs a sync over a list of names, then
 * compares the report with the stored rows, the sample count or what the readers give back. A bad
 * file must cost its own day and nothing else, and a file read again must replace its data, not
 * add to it.
 */
#include "core/foundation/http/http_client.h"
#include "daily_stores_fixture.h"
#include "features/daily/activity/daily_activity.h"
#include "features/daily/activity/daily_activity_readers.h"
#include "features/daily/activity/garmin/garmin_daily_sync.h"
#include "features/daily/stress/stress_model.h"
#include "stores/samples/duckdb/duckdb_connection.h"
#include "support/fake_backend.h"

namespace velmora {
namespace {

using test::FakeBackend;
using test::FakeResponse;

// Builds one daily summary file. The steps argument goes in without quotes, so a caller can pass
// 9000 for a number or a quoted word for a value of the wrong type. The start time is the same for
// any date: 1714510800 plus the offset of 10800 is midnight of 2024-05-01 on the local clock.
// Files therefore differ by summary id, calendar date, steps and device.
QByteArray daily(
    const char *id, const char *date, const char *steps, const char *device = "Forerunner 965")
{
    return QByteArray(R"({"summaryId":")") + id + R"(","calendarDate":")" + date + R"(","steps":)"
        + steps
        + R"(,"activeKilocalories":400,"bmrKilocalories":1700,"distanceInMeters":5000.7,)"
          R"("startTimeInSeconds":1714510800,"startTimeOffsetInSeconds":10800,"deviceName":")"
        + device + R"(","timeOffsetHeartRateSamples":{"0":60,"60":62,"120":64}})";
}

class GarminDailySyncTest : public test::DailyStoresTest
{
protected:
    void SetUp() override
    {
        // The base SetUp comes first because it opens the stores that the tests pass to the sync
        // together with this client.
        DailyStoresTest::SetUp();
        HttpClient::Options o;
        o.baseUrl = QUrl(backend.baseUrl());
        client = std::make_unique<HttpClient>(o);
    }
    FakeBackend backend;
    std::unique_ptr<HttpClient> client;
};

TEST_F(GarminDailySyncTest, a_file_with_a_bad_value_is_skipped_and_reported_and_later_files_saved)
{
    backend.on("GET", "/api/garmin/data/d1.json",
        FakeResponse::json(200, daily("s1", "2024-05-01", "9000")));
    backend.on("GET", "/api/garmin/data/d2.json",
        FakeResponse::json(200, daily("s2", "2024-05-02", R"("many")")));
    backend.on("GET", "/api/garmin/data/d3.json",
        FakeResponse::json(200, daily("s3", "2024-05-03", "7000", "unknown")));
    // The good files stand on both sides of the bad one, so saving d3 shows that the loop goes on
    // after a failure.
    const QStringList files {"d1.json", "d2.json", "d3.json", "../secret"};
    DailySyncReport report = syncGarminDailyActivities(*client, *db, registry, files);
    EXPECT_FALSE(report.succeeded());
    EXPECT_EQ(report.failures.size(), 2); // the bad value and the refused name
    EXPECT_EQ(report.savedDays, (QStringList {"2024-05-01", "2024-05-03"}));
    // Four names but three requests: the name that points outside the folder is refused before
    // anything is sent.
    EXPECT_EQ(backend.requests().size(), 3);
    // A second read of the same files changes nothing.
    report = syncGarminDailyActivities(*client, *db, registry, files);
    const auto rows = rowsOf(VelmoraDatabase::garminDailyActivityEntities());
    ASSERT_EQ(rows.size(), 2);
    // The file has no stress qualifier, and the column reads "unknown" instead of null.
    EXPECT_EQ(rows[0].value(u"stressQualifier").toString(), QStringLiteral("unknown"));
    // The file did carry three heart rates, yet the row holds an empty map. The values are looked
    // for in the sample store instead.
    EXPECT_EQ(rows[0].value(u"timeOffsetHeartRateSamples").toString(), QStringLiteral("{}"));
    EXPECT_NE(rows[0].value(u"deviceId"), rows[1].value(u"deviceId"));

    // Read back through the reader with the day's heart rate from the sample store.
    DailyActivityReaders readers(*db, registry);
    // Start and end are the same day and one row comes back, so the range includes its end day.
    auto garmin = readers.getGarminActivitiesForRange(
        DateTime::fromLocalDate(QDate(2024, 5, 1)), DateTime::fromLocalDate(QDate(2024, 5, 1)));
    ASSERT_TRUE(garmin.isSuccess());
    ASSERT_EQ(garmin.value().size(), 1);
    const DailyActivity a = garminActivityToDailyActivity(garmin.value()[0]);
    EXPECT_EQ(a.steps, 9000);
    // Active plus basal calories: 400 + 1700 = 2100.
    EXPECT_EQ(a.caloriesTotal, 2100);
    // The file says 5000.7 metres; the fraction is cut off.
    EXPECT_EQ(a.equivalentWalkingDistanceMeters, 5000);
}

TEST_F(GarminDailySyncTest, two_runs_over_overlapping_files_store_each_day_and_its_samples_once)
{
    backend.on("GET", "/api/garmin/data/d1.json",
        FakeResponse::json(200, daily("s1", "2024-05-01", "9000")));
    backend.on("GET", "/api/garmin/data/d2.json",
        FakeResponse::json(200, daily("s2", "2024-05-02", "8000")));
    backend.on("GET", "/api/garmin/data/d3.json",
        FakeResponse::json(200, daily("s3", "2024-05-03", "7000")));
    // Counts the rows of the whole sample table. A failed query gives -1, which no real count can
    // equal, so it shows up in the comparisons below.
    const auto heartRateSamples = [&]() -> int64_t {
        auto n = registry.find<DuckDBService>()->executeWithConnection(
            [](DuckDBConnection &c) -> Result<int64_t> {
                auto r = c.query(QStringLiteral("SELECT COUNT(*) FROM activity_samples"));
                if (r.isFailure())
                    return r.error();
                return r.value().rows.at(0).at(0).toInt();
            });
        return n.isSuccess() ? n.value() : -1;
    };
    ASSERT_TRUE(
        syncGarminDailyActivities(*client, *db, registry, {"d1.json", "d2.json"}).succeeded());
    const int64_t afterFirst = heartRateSamples();
    // Both files have the same start time, so their samples have equal offsets from equal starts.
    // Six rows, not three, show that the two days are kept apart.
    EXPECT_EQ(afterFirst, 6); // three a day
    // The second run's window starts inside the first one's: day 2 comes again, day 3 is new.
    const DailySyncReport second
        = syncGarminDailyActivities(*client, *db, registry, {"d2.json", "d3.json"});
    ASSERT_TRUE(second.succeeded());
    // Day 2 is listed although it was stored before: savedDays names the days this run wrote, not
    // only the new ones.
    EXPECT_EQ(second.savedDays, (QStringList {"2024-05-02", "2024-05-03"}));
    const auto rows = rowsOf(VelmoraDatabase::garminDailyActivityEntities());
    ASSERT_EQ(rows.size(), 3);
    QStringList summaries;
    for (const TableRow &row : rows)
        summaries << row.value(u"summaryId").toString();
    // Sorted so that the check doesn't depend on the order in which the table gives its rows.
    summaries.sort();
    EXPECT_EQ(summaries, (QStringList {"s1", "s2", "s3"}));
    // Six rows plus three for day 3 make nine. Day 2 was sent again with the same three samples,
    // and adding them twice would give twelve.
    EXPECT_EQ(heartRateSamples(), afterFirst + 3);
}

TEST_F(GarminDailySyncTest, stress_files_one_unreadable_among_three_and_the_rows_read_as_stress)
{
    backend.on("GET", "/api/garmin/data/st1.json",
        FakeResponse::json(200,
            R"({"summaryId":"x1","calendarDate":"2024-05-01","startTimeInSeconds":1714510800,"startTimeOffsetInSeconds":10800,"timeOffsetStressLevelValues":{"0":90}})"));
    backend.on("GET", "/api/garmin/data/st2.json", FakeResponse::json(200, "not json"));
    backend.on("GET", "/api/garmin/data/st3.json",
        FakeResponse::json(200,
            R"({"summaryId":"x3","calendarDate":"2024-05-03","startTimeInSeconds":1714683600,"startTimeOffsetInSeconds":10800,"timeOffsetStressLevelValues":{"0":10},"timeOffsetBodyBatteryValues":{"0":50}})"));
    const DailySyncReport report
        = syncGarminStressData(*client, *db, {"st1.json", "st2.json", "st3.json"});
    EXPECT_EQ(report.savedDays, (QStringList {"2024-05-01", "2024-05-03"}));
    EXPECT_EQ(report.failures.size(), 1);
    const auto rows = rowsOf(VelmoraDatabase::garminStressEntities());
    ASSERT_EQ(rows.size(), 2);
    // The first file has no body battery values, and the column holds the text "null", not an
    // empty map.
    EXPECT_EQ(rows[0].value(u"timeOffsetBodyBatteryValues").toString(), QStringLiteral("null"));
    auto stress = getStressForRange(*db, DateTime::fromLocalDate(QDate(2024, 5, 1)),
        DateTime::fromLocalDate(QDate(2024, 5, 3)));
    ASSERT_TRUE(stress.isSuccess());
    ASSERT_EQ(stress.value().size(), 2u);
    // The newest day comes first. Entry 0 is 3 May with a stress level of 10, entry 1 is 1 May
    // with 90, and the summary words follow from those levels, since the files carry none.
    EXPECT_EQ(stress.value()[0].daySummary, QStringLiteral("Good recovery"));
    EXPECT_EQ(stress.value()[1].daySummary, QStringLiteral("High stress day"));
}

} // namespace
} // namespace velmora
