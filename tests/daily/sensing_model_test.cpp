/*
 * Stores Oura and Polar sensing rows and reads them back as one list of SensingModel values
 * through getSensingForRange. It pins the order of the two sources, the inclusive date bounds, the
 * time used when a row has none, and the prefixed map made from each model.
 */
#include "daily_stores_fixture.h"
#include "features/daily/sensing/sensing_model.h"

namespace velmora {
namespace {

const QDate kDay(2024, 6, 3);

class SensingStoreTest : public test::DailyStoresTest
{
};

TEST_F(SensingStoreTest, oura_then_polar_rows_with_their_fields_bounds_included)
{
    const DateTime start = DateTime::fromLocalDate(kDay);
    const DateTime end = DateTime::fromLocalDate(kDay.addDays(1));
    ASSERT_TRUE(db->insert(Companion(VelmoraDatabase::ouraSensingEntities(),
                               {{"date", start}, {"timestamp", start.add(Duration::hours(7))},
                                   {"vo2Max", 48.5}}))
                    .isSuccess());
    ASSERT_TRUE(db->insert(Companion(VelmoraDatabase::ouraSensingEntities(),
                               {{"date", end}, {"timestamp", end.add(Duration::hours(8))},
                                   {"spo2Percentage", 96.0}}))
                    .isSuccess());
    // This row has no start time, so its timestamp is expected to be its date. Its 97 is read back
    // twice, as the blood oxygen value and as the general SpO2 percentage.
    ASSERT_TRUE(db->insert(Companion(VelmoraDatabase::polarSensingEntities(),
                               {{"id", "spo2"}, {"date", start}, {"bloodOxygenPercent", 97},
                                   {"testStatus", "PASSED"}}))
                    .isSuccess());
    ASSERT_TRUE(
        db->insert(Companion(VelmoraDatabase::polarSensingEntities(),
                       {{"id", "skin"}, {"date", end}, {"startTime", end.add(Duration::hours(2))},
                           {"sleepTimeSkinTemperatureCelsius", 33.9}}))
            .isSuccess());

    auto r = getSensingForRange(*db, start, end);
    ASSERT_TRUE(r.isSuccess()) << r.error().message.toStdString();
    ASSERT_EQ(r.value().size(), 4u);
    struct Expect
    {
        DateTime date, timestamp;
        Value spo2, bloodOxygen, vo2;
    };
    // Oura rows come before Polar rows, and within each source the later date comes first. The
    // order is by source and not by time across the whole list.
    const Expect expected[] = {
        {end, end.add(Duration::hours(8)), 96.0, Value(), Value()},
        {start, start.add(Duration::hours(7)), Value(), Value(), 48.5},
        {end, end.add(Duration::hours(2)), Value(), Value(), Value()},
        {start, start, 97.0, 97, Value()},
    };
    for (size_t i = 0; i < 4; ++i) {
        const ValueMap m = r.value()[i].toMapDomainPrefixed();
        SCOPED_TRACE(i);
        // The rows fill different fields, yet each map has the same 19 keys; a field without a
        // value stays in the map as an empty entry.
        EXPECT_EQ(m.size(), 19);
        EXPECT_EQ(m.value(u"sensing.date").toInt(), expected[i].date.millisecondsSinceEpoch());
        EXPECT_EQ(
            m.value(u"sensing.timestamp").toInt(), expected[i].timestamp.millisecondsSinceEpoch());
        EXPECT_EQ(m.value(u"sensing.spo2_percentage"), expected[i].spo2);
        EXPECT_EQ(m.value(u"sensing.blood_oxygen_percent"), expected[i].bloodOxygen);
        EXPECT_EQ(m.value(u"sensing.vo2_max"), expected[i].vo2);
    }
    // Equality covers the Oura fields only.
    SensingModel a = r.value()[3];
    SensingModel b = a;
    // Since this Polar field does not affect equality, a test that compares whole models has to
    // check such fields separately.
    b.testStatus = "FAILED";
    EXPECT_EQ(a, b);
    // A range without rows is a success with an empty list, not a failure.
    EXPECT_TRUE(getSensingForRange(*db, start.addDays(-9), start.addDays(-8)).value().empty());
}

// The row has only a date, so that date has to serve as its timestamp as well. Both are compared
// in map form, as the values that readers of the map receive.
TEST(SensingFromOura, a_row_without_a_time_is_timed_at_its_day)
{
    const DateTime day = DateTime::fromLocalDate(kDay);
    const SensingModel m = sensingFromOura(
        TableRow::fromFields(VelmoraDatabase::ouraSensingEntities(), {{"date", day}}));
    EXPECT_EQ(m.toMap().value(u"timestamp"), m.toMap().value(u"date"));
}

} // namespace
} // namespace velmora
