/*
 * Tests the numbers and labels derived from query rows: aggregates, statistics with the dates of
 * their extremes, row dates, key lookups, tags and ISO weeks. Rows are mostly written as JSON text
 * and turned into maps by rowsOf, then handed to the function under test. Numeric results go
 * through expectSameNumber, which also compares the value type, since an integer and a real of
 * equal size are different results here. Expected dates are mostly local ones, so they hold in the
 * zone the tests run in.
 */
#include "core/foundation/types/json.h"
#include "models/widget_models/metric_statistics.h"
#include "models/widget_models/query_row_helpers.h"
#include "models/widget_models/value_aggregation.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace velmora;

namespace {
// JSON has no notation for NaN or infinity, so inputs that need them are built from these
// constants instead of through rowsOf.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Expects a JSON array of objects and keeps its order, which matters where the first of several
// equal rows must win. Parsing keeps 3 an integer and 2.5 a real, so the literals decide the type
// of the expected result.
std::vector<ValueMap> rowsOf(const char *json)
{
    std::vector<ValueMap> rows;
    const Value parsed = parseJson(QByteArrayView(json)).value();
    for (const Value &v : parsed.toList())
        rows.push_back(v.toMap());
    return rows;
}

// The same number of the same kind: aggregates keep integers and reals apart.
void expectSameNumber(const Value &actual, const Value &expected, const char *label)
{
    // Type and number are checked apart: an integer 2 where a real 2.0 is expected fails here even
    // though the amounts agree.
    EXPECT_EQ(actual.type(), expected.type())
        << label << ": " << actual.toDisplayString().toStdString();
    EXPECT_TRUE(valuesEqualByNumber(actual, expected))
        << label << ": " << actual.toDisplayString().toStdString();
}
} // namespace

TEST(NumberListAggregates, keep_integer_and_real_apart_and_give_integer_zero_for_nothing)
{
    struct Case
    {
        const char *label;
        // A plain function pointer lets one loop run the sum, average, maximum and minimum.
        Value (*aggregate)(const ValueList &);
        ValueList input;
        Value expected;
    };
    // Non-finite entries are dropped before anything is computed, and from the count as well: the
    // average of 1, NaN and 3 is 4 / 2 = 2.0. An average is real even for integers, yet an input
    // with nothing finite gives the integer 0. Maximum and minimum return the element found with
    // its own type, so 2.5 stays real among integers.
    const Case cases[] = {
        {"sum ints", getSumForNumberList, {1, 2}, Value(3)},
        {"sum mixed", getSumForNumberList, {1, 2.5}, Value(3.5)},
        {"sum skips non-finite", getSumForNumberList, {1, kNaN, kInf, 2}, Value(3)},
        {"sum empty", getSumForNumberList, {}, Value(0)},
        {"average", getAverageForNumberList, {1, kNaN, 3}, Value(2.0)},
        {"average of ints is real", getAverageForNumberList, {2, 2}, Value(2.0)},
        {"average nothing finite", getAverageForNumberList, {kNaN}, Value(0)},
        {"max", getMaxForNumberList, {-kInf, 2}, Value(2)},
        {"max keeps the real found", getMaxForNumberList, {1, 2.5, 2}, Value(2.5)},
        {"max empty", getMaxForNumberList, {}, Value(0)},
        {"min", getMinForNumberList, {3, -1, 2}, Value(-1)},
        {"min nothing finite", getMinForNumberList, {kNaN, kInf}, Value(0)},
    };
    for (const Case &c : cases)
        expectSameNumber(c.aggregate(c.input), c.expected, c.label);
}

TEST(VariableAggregates, map_values_count_and_other_kinds_are_skipped)
{
    // Three numbers contribute beside the skipped text, null and missing column: 2 and 3 from the
    // map and the plain 2.5. The sum is 7.5 and the average 7.5 / 3 = 2.5, so the divisor is the
    // count of numbers, not of rows.
    const auto rows = rowsOf(R"([{"m":{"a":2,"b":3}},{"m":"x"},{"m":null},{"m":2.5},{"other":9}])");
    expectSameNumber(getSumForVariable(u"m", rows), Value(7.5), "sum");
    expectSameNumber(getMaxForVariable(u"m", rows), Value(3), "max");
    expectSameNumber(getMinForVariable(u"m", rows), Value(2), "min");
    expectSameNumber(getAverageForVariable(u"m", rows), Value(2.5), "average");
    // Without a real among the inputs the sum stays an integer, even when the numbers come from
    // inside a map.
    expectSameNumber(
        getSumForVariable(u"m", rowsOf(R"([{"m":{"a":2,"b":3}}])")), Value(5), "single map row");
    expectSameNumber(getAverageForVariable(u"none", rows), Value(0), "no contributions");
}

TEST(MetricStatistics, extremes_keep_their_first_dates)
{
    // The average is 27 / 5 = 5.4. The minimum 3 occurs on 2 and 3 March and the maximum 8 on 4
    // and 5 March; in both cases the earlier row keeps its date, so a later tie must not replace
    // it.
    const auto rows = rowsOf(
        R"([{"date":"2024-03-01","v":5},{"date":"2024-03-02","v":3},{"date":"2024-03-03","v":3},)"
        R"({"date":"2024-03-04","v":8},{"date":"2024-03-05","v":8}])");
    const MetricStatistics s = MetricStatistics::fromData(rows, u"v");
    expectSameNumber(s.average, Value(5.4), "average");
    expectSameNumber(s.min, Value(3), "min");
    expectSameNumber(s.max, Value(8), "max");
    EXPECT_EQ(s.minDate, DateTime::local(2024, 3, 2));
    EXPECT_EQ(s.maxDate, DateTime::local(2024, 3, 4));
    // Comparing the text fixes the key order as well, and shows dates written as local time
    // without a zone suffix.
    EXPECT_EQ(toJsonText(Value(s.toMap())),
        QStringLiteral(
            R"({"average":5.4,"min":3,"max":8,"minDate":"2024-03-02T00:00:00.000","maxDate":"2024-03-04T00:00:00.000"})"));
}

TEST(MetricStatistics, map_values_timestamps_and_empty_inputs)
{
    // Numbers inside a map count as separate points: 2, 4 and 6 average to 4.0, whereas averaging
    // per row first would give (3 + 6) / 2 = 4.5.
    const MetricStatistics split
        = MetricStatistics::fromData(rowsOf(R"([{"v":{"a":2,"b":4}},{"v":6}])"), u"v");
    expectSameNumber(split.average, Value(4.0), "average");
    expectSameNumber(split.min, Value(2), "min");
    expectSameNumber(split.max, Value(6), "max");

    // Neither row contributes: NaN is not finite, and the text "7" is not converted to a number.
    // The result equals that of no rows at all.
    std::vector<ValueMap> nan {ValueMap {{"v", kNaN}}, ValueMap {{"v", "7"}}};
    EXPECT_EQ(MetricStatistics::fromData(nan, u"v"), MetricStatistics::empty());
    EXPECT_EQ(MetricStatistics::fromData({}, u"v"), MetricStatistics::empty());
    EXPECT_TRUE(MetricStatistics::empty().average.isInt());

    // With no date column the timestamp, in milliseconds since the epoch, dates the row. A single
    // point is both minimum and maximum, so the two dates agree.
    const MetricStatistics stamped
        = MetricStatistics::fromData(rowsOf(R"([{"timestamp":1709251200000,"v":1.5}])"), u"v");
    EXPECT_EQ(stamped.minDate, DateTime::fromMillisecondsSinceEpoch(1709251200000));
    EXPECT_EQ(stamped.maxDate, stamped.minDate);

    MetricStatistics three = MetricStatistics::empty();
    three.min = Value(3);
    MetricStatistics threeReal = three;
    threeReal.min = Value(3.0);
    // Statistics compare by number, so 3 and 3.0 are equal and must hash alike, although
    // expectSameNumber would tell them apart.
    EXPECT_EQ(three, threeReal);
    EXPECT_EQ(three.hash(), threeReal.hash());
}

TEST(VariableWithData, statistics_for_the_variable_and_each_child)
{
    VelmoraVariable variable;
    variable.metric = QStringLiteral("training.distance");
    variable.type = GraphType::range;
    VelmoraVariable lo, hi;
    lo.key = QStringLiteral("lo");
    hi.key = QStringLiteral("hi");
    variable.children = {lo, hi};
    // The variable's numbers are read from the column "training.distance.sum", not from the bare
    // metric, while the children are read from columns named by their keys.
    const auto series = rowsOf(R"([{"date":"2024-03-01","training.distance.sum":4,"lo":1,"hi":9},)"
                               R"({"date":"2024-03-02","training.distance.sum":6,"lo":2,"hi":7}])");
    const auto withData = VelmoraVariableWithData::fromSeries(variable, {}, series);
    expectSameNumber(withData.statistics->average, Value(5.0), "average");
    ASSERT_TRUE(withData.childMetricStatistics.has_value());
    // Child statistics are pairs in the order of the children, so position 1 belongs to the second
    // child.
    EXPECT_EQ(withData.childMetricStatistics->at(1).first, QStringLiteral("hi"));
    expectSameNumber(withData.childMetricStatistics->at(1).second.max, Value(9), "child max");

    const ValueMap map = withData.toMap();
    EXPECT_EQ(map.keys(),
        (QStringList {"variable", "data", "seriesData", "statistics", "childMetricStatistics",
            "dataPointCount"}));
    auto other = withData;
    other.dataPointCount = 5;
    // Equality leaves dataPointCount out: changing it on a copy does not make the two differ.
    EXPECT_EQ(other, withData);

    const auto empty = VelmoraVariableWithData::fromSeries(VelmoraVariable {}, {}, {});
    // No series gives empty statistics, but no children leaves the child statistics unset rather
    // than an empty list.
    EXPECT_EQ(empty.statistics, MetricStatistics::empty());
    EXPECT_FALSE(empty.childMetricStatistics.has_value());
}

TEST(RowDates, keys_in_priority_order_and_failures)
{
    struct Case
    {
        const char *row;
        std::optional<DateTime> expected;
    };
    // The week outranks the date, so the first row gives 4 March. Prefixed names such as
    // "sleep.start_time" match too. An unreadable "x.created_at" or a null "time" is passed over
    // for the next candidate. "startTime" is not a known key, and a row without one succeeds with
    // nullopt instead of failing.
    const Case cases[] = {
        {R"({"date":"2024-03-06","week":"2024-03-04"})", DateTime::local(2024, 3, 4)},
        {R"({"sleep.score":80,"sleep.start_time":"2024-03-05T22:30:00"})",
            DateTime::local(2024, 3, 5, 22, 30)},
        {R"({"x.created_at":"not a date","y.timestamp":1709251200000})",
            DateTime::fromMillisecondsSinceEpoch(1709251200000)},
        {R"({"time":null,"date":1709251200000})",
            DateTime::fromMillisecondsSinceEpoch(1709251200000)},
        {R"({"startTime":"2024-03-05"})", std::nullopt},
    };
    for (const Case &c : cases) {
        const auto result
            = getSuitableDateTimeFromDataPoint(parseJson(QByteArrayView(c.row)).value().toMap());
        ASSERT_TRUE(result.isSuccess()) << c.row;
        EXPECT_EQ(result.value(), c.expected) << c.row;
    }
    // A plain date key with unreadable text is a format failure, unlike the prefixed key in the
    // table above, which was skipped. A number of milliseconds too large for a date is a range
    // failure.
    EXPECT_TRUE(
        getSuitableDateTimeFromDataPoint({{"date", "Tuesday"}}).error().is(FailureKind::format));
    EXPECT_TRUE(getSuitableDateTimeFromDataPoint({{"date", Value(int64_t(9e15))}})
                    .error()
                    .is(FailureKind::range));
}

TEST(RowLookups, find_value_group_and_id_key)
{
    const ValueMap row {{"training.Type", 7}, {"training.id", "s1"}, {"domainType", "training"}};
    // The lookup finds "training.Type" for "type", ignoring case and prefix, and turns the integer
    // 7 into text on request. Asking for a real is a type failure instead, and a missing name is a
    // success holding nullopt.
    EXPECT_EQ(findValueFromMap(row, u"type", Value::Type::String).value(), Value("7"));
    EXPECT_EQ(findValueFromMap(row, u"missing", Value::Type::String).value(), std::nullopt);
    EXPECT_TRUE(findValueFromMap(row, u"type", Value::Type::Double).error().is(FailureKind::type));

    EXPECT_EQ(getIdKey({{"domainType", "training"}, {"training.type", 1}, {"training.id", 2}}),
        QStringLiteral("training.id"));
    // With no domainType in the row, the id key is still found from the prefixed columns; when
    // none fits, the plain "id" is the fallback.
    EXPECT_EQ(
        getIdKey({{"sleep.score", 1}, {"sleep.sleep_id", 2}}), QStringLiteral("sleep.sleep_id"));
    EXPECT_EQ(getIdKey({{"a", 1}}), QStringLiteral("id"));

    const auto rows = rowsOf(R"([{"k":"b","n":1},{"k":"a","n":2},{"k":"b","n":3}])");
    // Groups come in order of first appearance, not sorted: "b" precedes "a", and its rows keep
    // their order, n being 1 and then 3.
    const auto groups
        = groupBy<QString>(rows, [](const ValueMap &r) { return r.value(u"k").toString(); });
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].first, QStringLiteral("b"));
    EXPECT_EQ(groups[0].second.size(), 2u);
    EXPECT_EQ(groups[0].second[1].value(u"n"), Value(3));
}

TEST(RowTags, names_colours_and_prefixes)
{
    // An empty customName falls through to abstractTagId, which yields "Sauna", while the numeric
    // customName 7 and the null tag yield nothing. The colour "zz" cannot be read and gets the
    // default. The later black "Sauna" adds no second entry.
    const auto rows = rowsOf(
        R"([{"_tagObjects":[{"customName":"","abstractTagId":"Sauna","color":"0XFF00FF00"},{"customName":7},)"
        R"({"tagTypeCode":"Sick","color":"FF5722"},{"customName":"Bad","color":"zz"}],)"
        R"("tag.tag":"Flat","tag.color":"0XFF00FF00"},)"
        R"({"tag.tag":"Sauna","tag.color":"0xFF000000"},{"tag.abstractTagId":"Lower","tag.tagColor":"0xff112233"},)"
        R"({"tag.tag":null,"tag.color":"0xFF000000"}])");
    const auto tags = getUniqueTags(rows).value();
    const std::vector<std::pair<QString, uint32_t>> expected {
        {"Sauna", 0xFF00FF00u}, // the first colour of a name wins
        {"Sick", 0xFFFF5722u}, // six digits are opaque
        {"Bad", kDefaultTagColorArgb},
        {"Flat", kDefaultTagColorArgb}, // flat columns drop only a lower-case prefix
        {"Lower", 0xFF112233u},
    };
    EXPECT_EQ(tags, expected);
    // A _tagObjects value that is not a list fails the whole call rather than being skipped.
    EXPECT_TRUE(getUniqueTags({ValueMap {{"_tagObjects", "x"}}}).error().is(FailureKind::type));
}

TEST(WeekFunctions, mondays_and_iso_weeks)
{
    EXPECT_EQ(weekOnly(DateTime::local(2024, 3, 3, 15)), DateTime::local(2024, 2, 26));
    // ISO week 1 is the week that holds 4 January, so it can begin in the old year, as on 30
    // December 2019 for 2020.
    EXPECT_EQ(getMondayOfIsoWeek(1, 2021), DateTime::local(2021, 1, 4));
    EXPECT_EQ(getMondayOfIsoWeek(1, 2020), DateTime::local(2019, 12, 30));
    EXPECT_EQ(getMondayOfIsoWeek(14, 2024), DateTime::local(2024, 4, 1)); // after the DST change
    // Adding 13 weeks as fixed 24-hour days would land on 01:00 after a spring clock change;
    // calendar steps keep midnight.
    EXPECT_EQ(getMondayOfIsoWeek(14, 2024).hour(), 0);
    EXPECT_EQ(getIsoWeekAndYear(DateTime::local(2021, 1, 3)), std::make_pair(53, 2020));
    // 8 March 2023 lies in ISO week 10, and the Monday of week 10 in 2024 is 4 March: the week
    // number is kept, not the date.
    EXPECT_EQ(normalizeWeekToReferenceYear(DateTime::local(2023, 3, 8), 2024),
        DateTime::local(2024, 3, 4));
}
