/*
 * Runs the Polar activity and continuous heart rate syncs against a fake backend, and also saves
 * days taken from an export. The activity sync writes one summary row per day, and the heart rate
 * sync then fills the averages of that row. An exported day goes to the same summary table, but
 * its samples go to the step and MET tables. Repeating a run must leave rows and samples as they
 * were, and of two records for one day the newer must win.
 */
#include "core/foundation/http/http_client.h"
#include "daily_stores_fixture.h"
#include "features/daily/activity/polar/polar_activity_sync.h"
#include "features/daily/activity/polar/polar_hr247_sync.h"
#include "stores/samples/duckdb/sample_codes.h"
#include "support/fake_backend.h"

namespace velmora {
namespace {

using test::FakeBackend;
using test::FakeResponse;

const QString kActivities = QStringLiteral("/api/polar/proxy/v3/users/activities");
const QString kHr247 = QStringLiteral("/api/polar/proxy/v3/users/continuous-heart-rate");

// Builds one activity record with a single step sample at 10:00. The created and calories
// arguments go in as raw JSON, so a text value needs its own quotes, and a caller can give
// calories the wrong type.
QByteArray day(const char *date, const char *created, const char *calories = "2500")
{
    return QByteArray(R"({"date":")") + date + R"(","created":)" + created + R"(,"calories":)"
        + calories
        + R"(,"active-calories":600,"active-steps":8000,"duration":"PT1H",)"
          R"("step-samples":{"samples":[{"time":")"
        + date + R"(T10:00:00","steps":120}]}})";
}

class PolarDailySyncTest : public test::DailyStoresTest
{
protected:
    void SetUp() override
    {
        DailyStoresTest::SetUp();
        HttpClient::Options o;
        o.baseUrl = QUrl(backend.baseUrl());
        client = std::make_unique<HttpClient>(o);
    }

    // Counts all rows of one sample table. A failed query gives -1, so it can't be taken for an
    // empty table.
    int64_t sampleRows(const char *table = "activity_samples")
    {
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table));
        auto r = registry.find<DuckDBService>()->executeWithConnection(
            [&](DuckDBConnection &c) { return c.query(sql); });
        return r.isSuccess() ? r.value().rows[0][0].toInt() : -1;
    }

    FakeBackend backend;
    std::unique_ptr<HttpClient> client;
};

TEST_F(PolarDailySyncTest, bad_days_are_skipped_and_reported_and_the_days_after_them_saved)
{
    struct Case
    {
        const char *name;
        QByteArray bad;
    };
    // The first record has no created time and the second has text for calories. Either one must
    // cost only its own day.
    const Case cases[] = {
        {"missing created", R"({"date":"2024-05-02","calories":1})"},
        {"calories not a number", day("2024-05-02", R"("2024-05-02T23:00:00")", R"("lots")")},
    };
    // Both cases use the same stores. The second turn writes days 1 and 3 again, and the table
    // must still hold two rows.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        backend.on("GET", kActivities,
            FakeResponse::json(200,
                "[" + day("2024-05-01", R"("2024-05-01T23:00:00")") + "," + c.bad + ","
                    + day("2024-05-03", R"("2024-05-03T23:00:00")") + "]"));
        const DailySyncReport report = syncPolarActivityForRange(
            *client, *db, registry, *devices, QDate(2024, 5, 1), QDate(2024, 5, 3));
        EXPECT_FALSE(report.succeeded());
        EXPECT_EQ(report.failures.size(), 1);
        EXPECT_EQ(report.savedDays, (QStringList {"2024-05-01", "2024-05-03"}));
        const auto rows = rowsOf(VelmoraDatabase::polarActivitySummary());
        ASSERT_EQ(rows.size(), 2);
        // The id of a backend row is its date read as a number: 2024-05-03 becomes 20240503.
        EXPECT_EQ(rows[1].value(u"id").toInt(), 20240503);
        EXPECT_EQ(rows[1].value(u"activeSteps").toInt(), 8000);
    }
}

TEST_F(PolarDailySyncTest, an_unauthorised_answer_is_a_failure_not_an_empty_success)
{
    backend.on(
        "GET", kActivities, FakeResponse::json(401, R"({"errorCode":"integrationUnauthorized"})"));
    const DailySyncReport report = syncPolarActivityForRange(
        *client, *db, registry, *devices, QDate(2024, 5, 1), QDate(2024, 5, 3));
    EXPECT_FALSE(report.succeeded());
    EXPECT_FALSE(report.fetchError.isEmpty());
    // The list is well formed and empty, so the failure can only come from the status.
    backend.on("GET", kHr247, FakeResponse::json(401, R"({"heart_rates":[]})"));
    EXPECT_FALSE(
        syncPolarHr247ForRange(*client, *db, registry, QDate(2024, 5, 1), QDate(2024, 5, 3))
            .succeeded());
    // A 204 has no body at all, and that counts as success with no days, not as unreadable JSON.
    backend.on("GET", kActivities, FakeResponse::json(204, ""));
    EXPECT_TRUE(syncPolarActivityForRange(
        *client, *db, registry, *devices, QDate(2024, 5, 1), QDate(2024, 5, 3))
                    .succeeded());
}

TEST_F(PolarDailySyncTest, the_newest_created_wins_and_a_rerun_over_an_overlap_stores_the_same)
{
    // The newer record of 1 May comes first in the list. If the last one simply overwrote the
    // others, the calories would be 2400.
    backend.on("GET", kActivities,
        FakeResponse::json(200,
            "[" + day("2024-05-01", R"("2024-05-01T09:00:00")", "2600") + ","
                + day("2024-05-01", R"("2024-05-01T08:00:00")", "2400") + ","
                + day("2024-05-02", R"("2024-05-02T08:00:00")") + "]"));
    ASSERT_TRUE(syncPolarActivityForRange(
        *client, *db, registry, *devices, QDate(2024, 5, 1), QDate(2024, 5, 2))
                    .succeeded());
    const auto first = rowsOf(VelmoraDatabase::polarActivitySummary());
    const int64_t firstSamples = sampleRows();
    ASSERT_EQ(first.size(), 2);
    EXPECT_EQ(first[0].value(u"calories").toInt(), 2600);
    // One sample for each of the two days. The two records of 1 May have their sample at the same
    // time and count once.
    EXPECT_EQ(firstSamples, 2);
    // The range now starts a day earlier while the answer stays the same, so the known days are
    // written again.
    ASSERT_TRUE(syncPolarActivityForRange(
        *client, *db, registry, *devices, QDate(2024, 4, 30), QDate(2024, 5, 2))
                    .succeeded());
    // Compares whole rows, so a rerun may not change any column that the select returns.
    EXPECT_EQ(rowsOf(VelmoraDatabase::polarActivitySummary()), first);
    EXPECT_EQ(sampleRows(), firstSamples);
}

TEST_F(PolarDailySyncTest, zone_samples_give_the_activity_times_of_the_day)
{
    // The list is out of time order on purpose, and the entry at 10:00 has no zone.
    const ValueList zones {
        ValueMap {{"timestamp", "2024-05-01T10:30:00"}, {"zone", "LIGHT"}},
        ValueMap {{"timestamp", "2024-05-01T10:00:00"}},
        ValueMap {{"timestamp", "2024-05-01T11:00:00"}, {"zone", "HIGH"}},
    };
    ValueMap samples;
    samples.insert("activity_zones", ValueMap {{"samples", zones}});
    ValueMap item;
    item.insert("date", "2024-05-01");
    item.insert("end_time", "2024-05-01T12:00:00");
    item.insert("samples", samples);
    const ValueMap n = normalizePolarActivity(item);
    EXPECT_EQ(n.value(u"id").toInt(), 20240501);
    // An entry lasts until the next one in time order. 10:00 to 10:30 is 1800 seconds, and a
    // missing zone counts as sedentary.
    EXPECT_EQ(n.value(u"sedentary-time-seconds").toInt(), 1800);
    // 10:30 to 11:00 is 1800 seconds of light activity.
    EXPECT_EQ(n.value(u"light-activity-time-seconds").toInt(), 1800);
    // The last entry has no successor and runs to end_time: 11:00 to 12:00 is 3600 seconds.
    EXPECT_EQ(n.value(u"high-activity-time-seconds").toInt(), 3600);
    EXPECT_EQ(polarZoneIndex("NON_WEAR"), 0);
    // Zone names are accepted in lower case too, and "vigorous" has an index of its own.
    EXPECT_EQ(polarZoneIndex("vigorous"), 3);
}

TEST_F(PolarDailySyncTest, the_first_day_of_a_247_range_is_fetched_and_averages_set)
{
    backend.on("GET", kActivities,
        FakeResponse::json(200, "[" + day("2024-05-01", R"("2024-05-01T23:00:00")") + "]"));
    // The summary row has to be there first, since the heart rate sync below puts its averages on
    // it.
    ASSERT_TRUE(syncPolarActivityForRange(
        *client, *db, registry, *devices, QDate(2024, 5, 1), QDate(2024, 5, 1))
                    .succeeded());
    // The reading of 0 at midnight is no heartbeat and must be left out of the averages. With it
    // the mean would be 151 / 3, about 50, and the minimum 0.
    backend.on("GET", kHr247,
        FakeResponse::json(200, R"({"heart_rates":[{"date":"2024-05-01","heart_rate_samples":[
        {"sample_time":"00:00:00","heart_rate":0},{"sample_time":"08:00:00","heart_rate":60},
        {"sample_time":"12:00:00","heart_rate":91}]}]})"));
    const DailySyncReport report
        = syncPolarHr247ForRange(*client, *db, registry, QDate(2024, 5, 1), QDate(2024, 5, 7));
    EXPECT_TRUE(report.succeeded());
    // Seven days fit in one request, and it starts at the first day of the range, not the day
    // after.
    ASSERT_EQ(backend.requestsTo(kHr247).size(), 1);
    EXPECT_TRUE(backend.requestsTo(kHr247)[0].query.contains("from=2024-05-01"));
    const auto rows = rowsOf(VelmoraDatabase::polarActivitySummary());
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value(u"averageHeartRate").toInt(), 76); // 75.5 rounds away from zero
    EXPECT_EQ(rows[0].value(u"maxHeartRate").toInt(), 91);
    EXPECT_EQ(rows[0].value(u"minHeartRate").toInt(), 60);
}

TEST_F(PolarDailySyncTest, an_exported_day_is_written_beside_the_backend_rows_with_its_samples)
{
    DailyActivity exported;
    // The time of day is set so that the checks below can show it being dropped.
    exported.date = DateTime::local(2024, 5, 1, 15, 30);
    exported.integration = QStringLiteral("polar");
    exported.steps = 9000;
    exported.caloriesTotal = 2400;
    exported.caloriesActive = 500;
    exported.sedentaryTime = 100;
    exported.lowActivityTime = 20;
    exported.mediumActivityTime = 3;
    exported.highActivityTime = 1;
    exported.averageMetMinutes = 1.9;
    exported.stepSamples
        = {{{DateTime::local(2024, 5, 1, 10), 40}, {DateTime::local(2024, 5, 1, 11), 60}}};
    exported.metSamples = {{{DateTime::local(2024, 5, 1, 10), 1.5}}};
    // Writes the summary row to the database and the two series to the sample store.
    ASSERT_TRUE(savePolarDailyActivity(*db, registry, exported).isSuccess());

    const DateTime midnight = DateTime::local(2024, 5, 1);
    auto rows = rowsOf(VelmoraDatabase::polarActivitySummary());
    ASSERT_EQ(rows.size(), 1);
    // An exported row takes the milliseconds of local midnight as its id, not the yyyymmdd number
    // of a backend row, so the two kinds can't be matched by id.
    EXPECT_EQ(rows[0].value(u"id").toInt(), midnight.millisecondsSinceEpoch());
    EXPECT_EQ(rows[0].value(u"date").toDateTime(), midnight);
    // The four activity times added up: 100 + 20 + 3 + 1 = 124 seconds.
    EXPECT_EQ(rows[0].value(u"duration").toString(), QStringLiteral("PT124S"));
    // 1.9 is cut to 1, not rounded to 2.
    EXPECT_EQ(rows[0].value(u"averageMetMinutes").toInt(), 1);
    EXPECT_EQ(sampleRows("step_samples"), 2);
    EXPECT_EQ(sampleRows("met_samples"), 1);

    // The flag changes nothing: the row of the same id is replaced, the samples are not doubled.
    exported.steps = 9500;
    ASSERT_TRUE(savePolarDailyActivity(*db, registry, exported, false).isSuccess());
    rows = rowsOf(VelmoraDatabase::polarActivitySummary());
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value(u"activeSteps").toInt(), 9500);
    EXPECT_EQ(sampleRows("step_samples"), 2);

    // The import's row carries the import time, so an older backend record of that day is refused.
    backend.on("GET", kActivities,
        FakeResponse::json(200, "[" + day("2024-05-01", R"("2024-05-01T23:00:00")") + "]"));
    // Refusing an older record is not a failure, so the report still says it succeeded.
    ASSERT_TRUE(syncPolarActivityForRange(
        *client, *db, registry, *devices, QDate(2024, 5, 1), QDate(2024, 5, 1))
                    .succeeded());
    rows = rowsOf(VelmoraDatabase::polarActivitySummary());
    // The ids of the two records differ, so one row shows that the stored day was found by its
    // date. The steps stay at 9500, where the backend record has 8000.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value(u"activeSteps").toInt(), 9500);
}

// Covers the step before the samples are stored: the nested series become one flat list in time
// order, and each entry carries the code of the day's source.
TEST(PolarExportSamples, steps_and_met_become_generic_periods_of_the_source)
{
    DailyActivity a;
    a.integration = QStringLiteral("polar");
    const DateTime t0 = DateTime::local(2024, 5, 1, 10);
    const DateTime t1 = DateTime::local(2024, 5, 1, 11);
    a.stepSamples = {{{t0, 40}, {t1, 60}}};
    a.metSamples = {{{t1, 2.5}}};
    // Taken from the same lookup that names the sources in the sample store, so the test doesn't
    // fix the number itself.
    const int code = sourceToInt(QStringLiteral("polar"));
    EXPECT_EQ(dailyActivityStepsToGenericPeriods(a),
        (std::vector<GenericPeriodEntity> {
            {t0, 40, GenericPeriodType::steps, code}, {t1, 60, GenericPeriodType::steps, code}}));
    EXPECT_EQ(dailyActivityMetToGenericPeriods(a),
        (std::vector<GenericPeriodEntity> {{t1, 2.5, GenericPeriodType::met, code}}));
    // A day without series gives an empty list.
    EXPECT_TRUE(dailyActivityMetToGenericPeriods(DailyActivity {}).empty());
}

} // namespace
} // namespace velmora
