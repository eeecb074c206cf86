/*
 * Checks two ways into the sample store: mixed generic periods that are spread over the heart
 * rate, MET and step tables, and Oura heart rate items that are first grouped into days and then
 * saved. Results are read back through the repository of each table. The last test needs no store
 * and covers the forms and the equality of the day object itself.
 */
#include "core/foundation/types/json.h"
#include "daily_stores_fixture.h"
#include "features/daily/generic_period/generic_period.h"
#include "stores/samples/duckdb/hr/hr_samples_repository.h"
#include "stores/samples/duckdb/met/met_samples_repository.h"
#include "stores/samples/duckdb/steps/step_samples_repository.h"

namespace velmora {
namespace {

class GenericPeriodTest : public test::DailyStoresTest
{
};

TEST_F(GenericPeriodTest, samples_go_to_their_tables_with_their_rounding_and_later_values_win)
{
    const DateTime t = DateTime::local(2024, 1, 15, 10);
    // The first two entries share time, type and source, so they compete for one row. The last one
    // has another source code and a later time, and must stay apart from them.
    ASSERT_TRUE(saveGenericPeriod(registry,
        {
            {t, 60, GenericPeriodType::heartRate, 0},
            {t, 65.9, GenericPeriodType::heartRate, 0},
            {t, 1.75, GenericPeriodType::met, 0},
            {t, 12.7, GenericPeriodType::steps, 0},
            {t.add(Duration::minutes(1)), 70, GenericPeriodType::heartRate, 42},
        })
                    .isSuccess());
    // Entries saved with source code 0 are found under the name "polar".
    const auto hr
        = HrSamplesRepository(registry).getHrSamplesForRange(t, t.add(Duration::hours(1)), "polar");
    ASSERT_EQ(hr.size(), 1u);
    // 65.9 came later in the list and replaces 60. It is stored as 65, so the fraction is cut off;
    // rounding would give 66.
    EXPECT_EQ(hr[0].value(u"hr").toInt(), 65);
    // The code 42 reads back under "other", and asking for one source leaves out the rows of the
    // other.
    EXPECT_EQ(HrSamplesRepository(registry)
                  .getHrSamplesForRange(t, t.add(Duration::hours(1)), "other")
                  .size(),
        1u);
    const auto met
        = MetSamplesRepository(registry).getMetSamplesForRange(t, t.add(Duration::hours(1)));
    ASSERT_EQ(met.size(), 1u);
    // MET values keep their fraction, unlike heart rate and steps.
    EXPECT_DOUBLE_EQ(met[0].value(u"met").toDouble(), 1.75);
    const auto steps
        = StepSamplesRepository(registry).getStepSamplesForRange(t, t.add(Duration::hours(1)));
    ASSERT_EQ(steps.size(), 1u);
    // 12.7 is cut to 12, where rounding would give 13.
    EXPECT_EQ(steps[0].value(u"steps").toInt(), 12);
    // An empty list is a success with nothing to write.
    EXPECT_TRUE(saveGenericPeriod(registry, {}).isSuccess());
}

TEST_F(GenericPeriodTest, oura_items_group_by_the_users_local_day)
{
    // 23:30+02:00 on the 15th and 01:30+02:00 on the 16th are two local days in Helsinki.
    auto days = convertOuraHrDataToContinuousHrData({
        ValueMap {{"timestamp", "2024-01-15T23:30:00+02:00"}, {"bpm", 50}},
        ValueMap {{"timestamp", "2024-01-16T01:30:00+02:00"}, {"bpm", 52}},
        ValueMap {{"timestamp", "2024-01-16T01:30:00+02:00"}, {"bpm", 53}},
    });
    ASSERT_TRUE(days.isSuccess());
    // In UTC the two moments are 21:30 and 23:30, both on the 15th. Two groups therefore show that
    // days are cut at local midnight. The expected date is built with the local zone, so the test
    // depends on the zone it runs in.
    ASSERT_EQ(days.value().size(), 2u);
    EXPECT_TRUE(days.value()[1].date.isAtSameMomentAs(DateTime::local(2024, 1, 16)));
    ASSERT_EQ(days.value()[1].data.size(), 1u);
    // Two items have the same time; the later one, 53, takes the place of 52.
    EXPECT_EQ(days.value()[1].data.begin()->second, 53);
    EXPECT_EQ(days.value()[0].integration, QStringLiteral("oura"));
    ASSERT_TRUE(saveContinuousHrData(registry, days.value()).isSuccess());
    // Three items came in and two rows are stored, because the repeated time was already merged in
    // the conversion.
    EXPECT_EQ(HrSamplesRepository(registry)
                  .getHrSamplesForRange(
                      DateTime::local(2024, 1, 15), DateTime::local(2024, 1, 17), "oura")
                  .size(),
        2u);
    // An item that can't be converted makes the call fail. It isn't dropped to give an empty
    // success.
    EXPECT_TRUE(convertOuraHrDataToContinuousHrData({ValueMap {{"timestamp", "noon"}, {"bpm", 50}}})
                    .isFailure());
    EXPECT_TRUE(convertOuraHrDataToContinuousHrData(
        {ValueMap {{"timestamp", "2024-01-15T10:00:00"}, {"bpm", 50.5}}})
                    .isFailure());
}

TEST(ContinuousHrDataForms, map_json_prefixed_rows_and_equality)
{
    const DateTime day = DateTime::local(2024, 1, 15);
    const DateTime a = DateTime::local(2024, 1, 15, 6), b = DateTime::local(2024, 1, 15, 7);
    // The later sample b is put in first on purpose, as the row order is checked below.
    const ContinuousHrData hr {{{b, 61}, {a, 55}}, day, "polar"};

    const ValueMap map = hr.toMap();
    // The day is written as milliseconds since the epoch, while the samples are keyed by the ISO
    // text of their time.
    EXPECT_EQ(map.value(u"date").toInt(), day.millisecondsSinceEpoch());
    EXPECT_EQ(map.value(u"integration").toString(), QStringLiteral("polar"));
    EXPECT_EQ(map.value(u"data").toMap().value(a.toIso8601String()).toInt(), 55);
    auto parsed = parseJson(hr.toJson());
    ASSERT_TRUE(parsed.isSuccess());
    EXPECT_EQ(parsed.value().toMap().value(u"data").toMap().size(), 2u);

    // Rows come in time order whatever the insertion order was.
    const ValueList rows = hr.toMapDomainPrefixed();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].toMap().value(u"continuous_hr.value").toInt(), 55);
    EXPECT_TRUE(rows[0].toMap().value(u"continuous_hr.time").toDateTime().isAtSameMomentAs(a));
    EXPECT_EQ(
        rows[1].toMap().value(u"continuous_hr.integration").toString(), QStringLiteral("polar"));

    // The cases differ from hr in one thing each, so a failing case names the part that the
    // comparison gets wrong.
    struct Case
    {
        const char *name;
        ContinuousHrData other;
        bool equal;
    };
    // The first case holds the same moments expressed in UTC and must be equal: times are compared
    // as moments, not by their zone or text.
    for (const Case &c : std::vector<Case> {
             {"same samples, same moment in UTC",
                 {{{a.toUtc(), 55}, {b, 61}}, day.toUtc(), "polar"}, true},
             {"one value differs", {{{a, 55}, {b, 62}}, day, "polar"}, false},
             {"a sample missing", {{{a, 55}}, day, "polar"}, false},
             {"other source", {{{a, 55}, {b, 61}}, day, "oura"}, false},
             {"other day", {{{a, 55}, {b, 61}}, day.addDays(1), "polar"}, false},
         })
        EXPECT_EQ(hr == c.other, c.equal) << c.name;
    EXPECT_TRUE(hr.toString().startsWith(QStringLiteral("ContinuousHrData(data: {")));
}

} // namespace
} // namespace velmora
