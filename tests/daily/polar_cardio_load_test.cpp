/*
 * Syncs Polar cardio load from a fake backend under a fixed clock and reads the days back as
 * stress rows. The same body answers every request, so the two cases differ only in the range
 * asked for and in the number of requests it takes. Its three records cover a full day, a date
 * that can't be read and a day with nothing but its date.
 */
#include "core/foundation/http/http_client.h"
#include "daily_stores_fixture.h"
#include "features/daily/activity/polar/polar_cardio_load_sync.h"
#include "features/daily/stress/stress_model.h"
#include "support/fake_backend.h"

namespace velmora {
namespace {

using test::FakeBackend;
using test::FakeResponse;

const QString kCardio = QStringLiteral("/api/polar/proxy/v3/users/cardio-load/date");

class PolarCardioLoadTest : public test::DailyStoresTest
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

TEST_F(PolarCardioLoadTest, days_read_back_as_stress_rows_and_old_chunks_take_two_requests)
{
    backend.on("GET", kCardio, FakeResponse::json(200, R"([
        {"date":"2024-05-01","cardio_load_status":"productive","cardio_load":55.5,"strain":40,"tolerance":60,
         "cardio_load_ratio":0.9,"cardio_load_level":{"very_low":1,"low":2,"medium":3,"high":4,"very-high":5}},
        {"date":"not a day"},
        {"date":"2024-05-02"}])"));
    struct Case
    {
        QDate start;
        int requests;
    };
    // A fixed now keeps the age of the ranges, and with it the request count, the same whenever
    // the test runs.
    const FixedClock clock(DateTime::local(2024, 6, 20, 12));
    // Both ranges are 28 days long, so the count depends on age: one starts ten days before the
    // clock, the other fifty.
    const Case cases[] = {{QDate(2024, 6, 10), 1}, {QDate(2024, 5, 1), 2}};
    for (const Case &c : cases) {
        // Cleared for each case, otherwise the second count would include the request of the
        // first.
        backend.clearRequests();
        const DailySyncReport report = syncPolarCardioLoadForRange(
            *client, *db, *devices, c.start, c.start.addDays(27), clock);
        EXPECT_EQ(backend.requestsTo(kCardio).size(), c.requests)
            << c.start.toString().toStdString();
        EXPECT_FALSE(report.succeeded());
        // This record follows the unreadable one and is still saved, even for the range that
        // starts in June.
        EXPECT_TRUE(report.savedDays.contains("2024-05-02"));
    }
    auto stress = getStressForRange(*db, DateTime::local(2024, 5, 1), DateTime::local(2024, 5, 2));
    ASSERT_TRUE(stress.isSuccess());
    ASSERT_EQ(stress.value().size(), 2u);
    // Newest day first, so 1 May is entry 1. Two syncs over the same days still leave two rows.
    const StressModel &full = stress.value()[1];
    EXPECT_EQ(full.cardioLoad, 55.5);
    // The key is "very-high" with a hyphen, while the lowest level is "very_low" with an
    // underscore.
    EXPECT_EQ(full.veryHighLevel, 5.0);
    EXPECT_EQ(full.cardioLoadStatus, QStringLiteral("productive"));
    const StressModel &bare = stress.value()[0];
    // A day without levels reads as zero, and its status as an empty string.
    EXPECT_EQ(bare.veryLowLevel, 0.0);
    EXPECT_EQ(bare.cardioLoadStatus, QString());
}

} // namespace
} // namespace velmora
