/*
 * Feeds canned answers for three biosensing endpoints through syncPolarSensingForRange and checks
 * what lands in the Polar sensing table. The first test answers several kinds together and expects
 * one merged row per day; the second lets one kind answer at a time to pin the row id, date and
 * value column. Stored rows are read both directly and through getSensingForRange, so the write
 * and read sides are checked against each other.
 */
#include "core/foundation/http/http_client.h"
#include "daily_stores_fixture.h"
#include "features/daily/activity/polar/polar_sensing_sync.h"
#include "features/daily/sensing/sensing_model.h"
#include "support/fake_backend.h"

namespace velmora {
namespace {

using test::FakeBackend;
using test::FakeResponse;

const QString kBio = QStringLiteral("/api/polar/proxy/v3/users/biosensing/");

class PolarSensingSyncTest : public test::DailyStoresTest
{
};

// The skin temperature entry carries no device id, yet its values join the body temperature row of
// the same day, so the single row keeps the id ending in _D1_body_temp and holds both readings.
TEST_F(PolarSensingSyncTest, results_merge_per_day_and_read_back_as_sensing_rows)
{
    FakeBackend backend;
    HttpClient::Options o;
    o.baseUrl = QUrl(backend.baseUrl());
    HttpClient client(o);
    // The entry for 2 May has no samples, so it must produce neither a row nor a saved day.
    backend.on("GET", kBio + "bodytemperature", FakeResponse::json(200, R"([
        {"date":"2024-05-01","source_device_id":"D1","samples":[{"temperature_celsius":36.4,"recording_time_delta_milliseconds":10}]},
        {"date":"2024-05-02","samples":[]}])"));
    backend.on("GET", kBio + "skintemperature",
        FakeResponse::json(200,
            R"([{"sleep_date":"2024-05-01","sleep_time_skin_temperature_celsius":33.1,"deviation_from_baseline_celsius":-0.2}])"));
    // One kind answering 500 must not fail the sync; it only leaves the oxygen value empty at the
    // end of the test.
    backend.on("GET", kBio + "spo2", FakeResponse::json(500, "down"));
    // The second run gets the same payloads and has to replace the row, not add another: the table
    // still holds one row afterwards.
    for (int run = 0; run < 2; ++run) {
        const DailySyncReport report = syncPolarSensingForRange(client, *db);
        EXPECT_TRUE(report.succeeded());
        EXPECT_EQ(report.savedDays, QStringList {"2024-05-01"});
    }
    const auto rows = rowsOf(VelmoraDatabase::polarSensingEntities());
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].value(u"id").toString().endsWith(QStringLiteral("_D1_body_temp")));
    EXPECT_EQ(rows[0].value(u"temperatureCelsius").toDouble(), 36.4);
    EXPECT_EQ(rows[0].value(u"sleepTimeSkinTemperatureCelsius").toDouble(), 33.1);
    auto sensing
        = getSensingForRange(*db, DateTime::local(2024, 5, 1), DateTime::local(2024, 5, 1));
    ASSERT_TRUE(sensing.isSuccess());
    ASSERT_EQ(sensing.value().size(), 1u);
    EXPECT_EQ(sensing.value()[0].deviationFromBaselineCelsius, -0.2);
    EXPECT_FALSE(sensing.value()[0].spo2Percentage.has_value());
}

TEST_F(PolarSensingSyncTest, each_kind_alone_keys_its_row_by_its_own_type_and_date)
{
    struct Case
    {
        const char *name;
        const char *path;
        QByteArray body;
        // An entry without source_device_id gets the word null in its id, as in _null_body_temp.
        const char *idEnd;
        const char *column;
        double value;
    };
    // 1714550400 is 2024-05-01 11:00 in Helsinki.
    const Case cases[] = {
        {"body temperature by start time", "bodytemperature",
            R"([{"start_time":"2024-05-01T01:00:00","samples":[{"temperature_celsius":36.6}]}])",
            "_null_body_temp", "temperatureCelsius", 36.6},
        {"skin temperature", "skintemperature",
            R"([{"sleep_date":"2024-05-01","source_device_id":"S","deviation_from_baseline_celsius":0.4}])",
            "_S_skin_temp", "deviationFromBaselineCelsius", 0.4},
        {"oxygen by test time", "spo2",
            R"([{"test_time":1714550400,"source_device_id":"O","blood_oxygen_percent":97}])",
            "_O_spo2", "bloodOxygenPercent", 97},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share the fixture's database, so a row left from the previous case would break
        // the one-row check below.
        ASSERT_TRUE(
            db->deleteWhere(VelmoraDatabase::polarSensingEntities(), {QStringLiteral("1 = 1"), {}})
                .isSuccess());
        FakeBackend backend;
        HttpClient::Options o;
        o.baseUrl = QUrl(backend.baseUrl());
        HttpClient client(o);
        // The two other kinds answer 204 with an empty body, which must count as no data and not
        // as an error; the row can then come only from the kind under test.
        for (const char *kind : {"bodytemperature", "skintemperature", "spo2"})
            backend.on("GET", kBio + kind,
                QByteArray(kind) == c.path ? FakeResponse::json(200, c.body)
                                           : FakeResponse::json(204, ""));
        ASSERT_TRUE(syncPolarSensingForRange(client, *db).succeeded());
        const auto rows = rowsOf(VelmoraDatabase::polarSensingEntities());
        ASSERT_EQ(rows.size(), 1);
        EXPECT_TRUE(rows[0].value(u"id").toString().endsWith(QLatin1String(c.idEnd)))
            << rows[0].value(u"id").toString().toStdString();
        EXPECT_EQ(rows[0].value(u"date").toDateTime().toLocal().date(), QDate(2024, 5, 1));
        EXPECT_DOUBLE_EQ(rows[0].value(QString::fromLatin1(c.column)).toDouble(), c.value);
    }
}

} // namespace
} // namespace velmora
