/*
 * Runs the Oura activity, stress and sensing syncs against a fake backend and reads the results
 * through the same readers the features use. Activity comes from one collection, while a stress
 * row is merged from two collections and a sensing row from three. Summaries end up in the
 * database and the time series in DuckDB, so reading a full activity day takes a sample query
 * first. The last test checks that a fetched range is written in one commit.
 */
#include "core/foundation/http/http_client.h"
#include "daily_stores_fixture.h"
#include "features/daily/activity/activity_range_map.h"
#include "features/daily/activity/daily_activity_readers.h"
#include "features/daily/activity/oura/oura_daily_sync.h"
#include "features/daily/sensing/sensing_model.h"
#include "features/daily/stress/stress_model.h"
#include "stores/samples/duckdb/activity/get_activity_samples.h"
#include "support/fake_backend.h"

#include <atomic>

namespace velmora {
namespace {

using test::FakeBackend;
using test::FakeResponse;

// The tests add the name of a collection to this path, so one sync can be given several answers.
const QString kProxy = QStringLiteral("/api/oura/proxy/v2/usercollection/");

// Builds one activity record. The average MET argument goes in without quotes, so a quoted word
// makes a record of the wrong type. The MET series has three items 60 seconds apart, and its start
// is 04:00 at +03:00 on the given day.
QByteArray activity(const char *id, const char *day, const char *avgMet = "1.6")
{
    return QByteArray(R"({"id":")") + id + R"(","day":")" + day + R"(","average_met_minutes":)"
        + avgMet
        + R"(,"active_calories":450,"equivalent_walking_distance":8000,"high_activity_met_minutes":20,)"
          R"("high_activity_time":600,"inactivity_alerts":1,"low_activity_time":1800,"low_activity_met_minutes":10,)"
          R"("medium_activity_time":3600,"medium_activity_met_minutes":30,"meters_to_target":100,"non_wear_time":0,)"
          R"("resting_time":3000,"sedentary_met_minutes":5,"sedentary_time":30000,"target_calories":500,)"
          R"("total_calories":2400,"target_meters":7000,"steps":10200,"contributors":{"stay_active":80},)"
          R"("class_5_min":"0125","met":{"interval":60,"items":[1.0,2.5,3.0],"timestamp":")"
        + day + R"(T04:00:00+03:00"}})";
}

class OuraDailySyncTest : public test::DailyStoresTest
{
protected:
    void SetUp() override
    {
        DailyStoresTest::SetUp();
        HttpClient::Options o;
        o.baseUrl = QUrl(backend.baseUrl());
        client = std::make_unique<HttpClient>(o);
    }
    FakeBackend backend;
    std::unique_ptr<HttpClient> client;
};

TEST_F(OuraDailySyncTest, activity_days_read_back_with_their_classes_and_a_bad_record_is_reported)
{
    // The bad record stands between two good ones, so the third day is saved only if the loop goes
    // on past it.
    backend.on("GET", kProxy + "daily_activity",
        FakeResponse::json(200,
            R"({"data":[)" + activity("a1", "2024-05-01") + ","
                + activity("a2", "2024-05-02", R"("high")") + "," + activity("a3", "2024-05-03")
                + "]}"));
    const DailySyncReport report = syncOuraActivitySummaries(
        *client, *db, registry, *devices, QDate(2024, 5, 1), QDate(2024, 5, 3));
    EXPECT_EQ(report.savedDays, (QStringList {"2024-05-01", "2024-05-03"}));
    EXPECT_EQ(report.failures.size(), 1);

    const DateTime day = DateTime::fromLocalDate(QDate(2024, 5, 1));
    // The samples are fetched for the day and source first and then handed to the reader, which
    // puts them together with the summary row.
    auto samples
        = getMultipleActivitySamplesFromDuckDB(*registry.find<DuckDBService>(), {day}, "oura");
    ASSERT_TRUE(samples.isSuccess());
    DailyActivityReaders readers(*db, registry);
    auto days = readers.getOuraActivitiesForRange(day, day, true, samples.value());
    ASSERT_TRUE(days.isSuccess());
    ASSERT_EQ(days.value().size(), 1u);
    const DailyActivity &a = days.value()[0];
    EXPECT_EQ(a.steps, 10200);
    // High, medium and low activity times added up: 600 + 3600 + 1800 = 6000 seconds, which is 100
    // minutes.
    EXPECT_EQ(a.activeTimeMinutes, 100);
    std::vector<int64_t> classes;
    for (const auto &[t, c] : a.activityClasses)
        classes.push_back(c);
    // The text "0125" gives one class for each character, in order of time.
    EXPECT_EQ(classes, (std::vector<int64_t> {0, 1, 2, 5})); // the provider's digits
    // One series for the day, holding the three items of the record.
    ASSERT_EQ(a.metSamples.size(), 1u);
    EXPECT_EQ(a.metSamples[0].size(), 3u);

    // The range map names its fields with the prefix "activity.", and the last argument picks the
    // fields wanted.
    const auto rows = ActivityRangeMap(*db, registry)(
        day, day, false, QStringList {"oura"}, QStringList {"activity.steps"});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].value(u"activity.steps").toInt(), 10200);
    EXPECT_EQ(rows[0].value(u"integration").toString(), QStringLiteral("oura"));
}

TEST_F(OuraDailySyncTest, stress_and_vitals_merge_their_collections_per_day)
{
    backend.on("GET", kProxy + "daily_resilience",
        FakeResponse::json(200,
            R"({"data":[{"id":"r1","day":"2024-05-01","level":"solid","contributors":{"sleep_recovery":70.5}}]})"));
    backend.on("GET", kProxy + "daily_stress",
        FakeResponse::json(200,
            R"({"data":[{"id":"s1","day":"2024-05-01","stress_high":3600,"recovery_high":1800,"day_summary":"normal"}]})"));
    backend.on("GET", kProxy + "daily_cardiovascular_age",
        FakeResponse::json(200, R"({"data":[{"day":"2024-05-01","vascular_age":41}]})"));
    backend.on("GET", kProxy + "daily_spo2",
        FakeResponse::json(
            200, R"({"data":[{"day":"2024-05-01","spo2_percentage":{"average":96.5}}]})"));
    backend.on("GET", kProxy + "vO2_max",
        FakeResponse::json(200, R"({"data":[{"day":"2024-05-01","vo2_max":48}]})"));
    // One call reads both the resilience and the stress collection and joins their records by day.
    EXPECT_TRUE(syncOuraStressForRange(*client, *db, *devices, QDate(2024, 5, 1), QDate(2024, 5, 1))
                    .succeeded());
    EXPECT_TRUE(
        syncOuraSensingForRange(*client, *db, QDate(2024, 5, 1), QDate(2024, 5, 1)).succeeded());

    const DateTime day = DateTime::fromLocalDate(QDate(2024, 5, 1));
    auto stress = getStressForRange(*db, day, day);
    ASSERT_TRUE(stress.isSuccess());
    ASSERT_EQ(stress.value().size(), 1u);
    // Both records carry an id, and the merged row takes that of the stress record, not r1. The
    // level from the resilience record sits in the same row.
    EXPECT_EQ(stress.value()[0].id, QStringLiteral("s1"));
    EXPECT_EQ(stress.value()[0].stressHigh, 3600.0);
    EXPECT_EQ(stress.value()[0].resilienceLevel, QStringLiteral("solid"));
    auto sensing = getSensingForRange(*db, day, day);
    ASSERT_TRUE(sensing.isSuccess());
    // Age, oxygen and VO2 max come from three answers for one day and share one row.
    ASSERT_EQ(sensing.value().size(), 1u);
    EXPECT_EQ(sensing.value()[0].cardiovascularAge, 41.0);
    EXPECT_EQ(sensing.value()[0].spo2Percentage, 96.5);
    EXPECT_EQ(sensing.value()[0].vo2Max, 48.0);
    EXPECT_TRUE(sensing.value()[0].timestamp.isAtSameMomentAs(day));

    // The body is a well-formed empty list, so only the status tells this answer from a day
    // without data. It must be reported as a fetch error, or a lost login would look like a quiet
    // success.
    backend.on("GET", kProxy + "daily_stress", FakeResponse::json(401, R"({"data":[]})"));
    EXPECT_FALSE(
        syncOuraStressForRange(*client, *db, *devices, QDate(2024, 5, 1), QDate(2024, 5, 1))
            .fetchError.isEmpty());
}

TEST_F(OuraDailySyncTest,
    a_fetched_range_is_stored_in_one_commit_that_keeps_the_good_days_beside_a_bad_one)
{
    backend.on("GET", kProxy + "daily_activity",
        FakeResponse::json(200,
            R"({"data":[)" + activity("a1", "2024-05-01") + ","
                + activity("a2", "2024-05-02", R"("high")") + "," + activity("a3", "2024-05-03")
                + "]}"));
    // The listener holds a reference to this counter, so it is removed before the counter goes out
    // of scope. Being atomic, the counter may also be raised from another thread.
    std::atomic<int> commits = 0;
    const int listener = db->addTableChangeListener([&](const QSet<QString> &tables) {
        // Commits that touch other tables only are not counted.
        if (tables.contains("oura_activity_summary"))
            ++commits;
    });
    const DailySyncReport report = syncOuraActivitySummaries(
        *client, *db, registry, *devices, QDate(2024, 5, 1), QDate(2024, 5, 3));
    db->removeTableChangeListener(listener);
    EXPECT_EQ(report.savedDays, (QStringList {"2024-05-01", "2024-05-03"}));
    // Two good days saved one at a time would give 2. The bad record must not split or undo the
    // commit that holds them.
    EXPECT_EQ(commits, 1) << "watchers see the range once, not once a day";
    auto rows = db->select("SELECT id FROM oura_activity_summary ORDER BY id");
    ASSERT_TRUE(rows.isSuccess());
    // Rows a1 and a3 remain, so the last one in id order is a3.
    ASSERT_EQ(rows.value().size(), 2);
    EXPECT_EQ(rows.value().back().value(u"id").toString(), "a3");
}

} // namespace
} // namespace velmora
