/*
 * Checks the step that turns fetched rows into the numbers a chart draws. Each test builds a
 * configuration and rows, passes in a fixed clock and compares the resulting x values, categories
 * or tag markers. The clock is an argument so that fallbacks to the present and the year overlay
 * give the same answer on every run.
 */
#include "core/foundation/types/clock.h"
#include "models/graph_data/graph_chart_input.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

const QString kChartInputMetric = QStringLiteral("training.distance");

VelmoraVariable sumOf(const QString &metric = kChartInputMetric)
{
    VelmoraVariable v;
    v.key = "k";
    v.metric = metric;
    v.calculationType = CalculationType::sum;
    return v;
}

GraphConfiguration axisChartInput(XAxisType type, bool overlay = false)
{
    GraphConfiguration c;
    c.xAxisType = type;
    c.periodOverPeriodComparison = overlay;
    return c;
}

// Pairs rows with the variable they were read for, the shape the builder takes; no rows stands for
// a fetch that found nothing.
VelmoraVariableWithData fetched(std::vector<ValueMap> rows, VelmoraVariable v = sumOf())
{
    VelmoraVariableWithData out;
    out.variable = std::move(v);
    out.data = std::move(rows);
    return out;
}

// Epoch milliseconds of these dates lie far below 2^53, so a double holds them exactly and they
// can be compared with ==.
double ms(const DateTime &t)
{
    return double(t.millisecondsSinceEpoch());
}

// Every x the chart gets is a number decided here: date text, date-times and rows without a
// date, on each axis kind.
TEST(GraphChartInput, RowXsAreTypedOnTheDataSide)
{
    // Set to noon rather than midnight, so the fallback cases also show that the clock's time is
    // taken as it is, without cutting it to the day.
    const FixedClock clock(DateTime::local(2025, 6, 15, 12));
    const DateTime noon = DateTime::local(2024, 3, 1, 12);
    struct Case
    {
        const char *name;
        XAxisType type;
        ValueMap row;
        double x;
        QString category;
    };
    // When the configuration names an x field, that field is used before "category": a row holding
    // both gives "ride", not "run".
    GraphConfiguration byName = axisChartInput(XAxisType::category);
    byName.xAxis = QStringLiteral("sport");
    const std::vector<Case> cases {
        {"date-time", XAxisType::date, {{"date", noon}}, ms(noon), {}},
        {"date text", XAxisType::date, {{"date", noon.toIso8601String()}}, ms(noon), {}},
        {"no date: the clock's now", XAxisType::date, {{"other", 1}}, ms(clock.now()), {}},
        {"unreadable text: the clock's now", XAxisType::date, {{"date", "Tuesday"}},
            ms(clock.now()), {}},
        {"category text", XAxisType::category, {{"category", "run"}}, 0, "run"},
        {"numeric category", XAxisType::category, {{"category", 7}}, 7, "7"},
        {"no category: the index", XAxisType::category, {{"other", 1}}, 0, "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const GraphConfiguration config = axisChartInput(c.type);
        // The row index passed is 0, which is why the row without a category ends up as 0 and "0".
        const auto [x, category] = graphRowX(c.row, 0, config, clock);
        EXPECT_DOUBLE_EQ(x, c.x);
        EXPECT_EQ(category, c.category);
    }
    EXPECT_EQ(graphRowX({{"sport", "ride"}, {"category", "run"}}, 3, byName, clock).second, "ride");
}

// The chart's rows and xs follow from the input and the clock handed in, nothing else: the
// year overlay puts last year's day on the clock's year.
TEST(GraphChartInput, BuiltFromInputAndClockAlone)
{
    // The rows are at 08:00 but the expected x values are at midnight: a date axis places a row on
    // its day, whatever the hour. The second variable has no rows and must still keep its slot, so
    // that variables and xs share indexes.
    const std::vector<VelmoraVariableWithData> variables {
        fetched({{{"date", DateTime::local(2023, 5, 2, 8)}, {kChartInputMetric, 3}},
            {{"date", DateTime::local(2023, 5, 4, 8)}, {kChartInputMetric, 4}}}),
        fetched({})};
    const FixedClock in2025(DateTime::local(2025, 1, 10));
    const FixedClock in2026(DateTime::local(2026, 1, 10));

    const GraphChartInput plain
        = buildGraphChartInput(axisChartInput(XAxisType::date), variables, in2025);
    ASSERT_EQ(plain.variables.size(), size_t(2));
    ASSERT_EQ(plain.xs.size(), size_t(2));
    EXPECT_EQ(plain.xs[0],
        (std::vector<double> {ms(DateTime::local(2023, 5, 2)), ms(DateTime::local(2023, 5, 4))}));
    EXPECT_TRUE(plain.variables[1].seriesData.empty()); // fetched nothing: drawn as nothing
    EXPECT_TRUE(plain.xs[1].empty());
    EXPECT_EQ(plain.configuration, axisChartInput(XAxisType::date));
    // Without the overlay, the clock's year must not matter for rows that carry a date.
    EXPECT_EQ(
        buildGraphChartInput(axisChartInput(XAxisType::date), variables, in2026).xs, plain.xs);

    const GraphConfiguration overlay = axisChartInput(XAxisType::date, true);
    // Day and month are kept and the year is replaced: 2 May 2023 lands on 2 May 2025 under one
    // clock and 2 May 2026 under the other.
    EXPECT_EQ(buildGraphChartInput(overlay, variables, in2025).xs[0].front(),
        ms(DateTime::local(2025, 5, 2)));
    EXPECT_EQ(buildGraphChartInput(overlay, variables, in2026).xs[0].front(),
        ms(DateTime::local(2026, 5, 2)));
}

// Tag markers sit at their bucket (the week's Monday on week axes) and stack per date above
// the first series' lowest value; other axes and hidden tags get none.
TEST(GraphChartInput, TagMarkersAtTheirBuckets)
{
    // Both rows share their time and value and differ just in the tag, so any difference in height
    // comes from the stacking.
    auto tagged = [](const DateTime &at, const QString &tag) {
        return ValueMap {
            {"date", at}, {kChartInputMetric, 5}, {"tag.tag", tag}, {"tag.color", "ff00ff00"}};
    };
    const std::vector<VelmoraVariableWithData> variables {
        fetched({tagged(DateTime::local(2024, 3, 6, 9), "sick"),
            tagged(DateTime::local(2024, 3, 6, 9), "travel")})};
    const FixedClock clock(DateTime::local(2025, 1, 1));

    GraphConfiguration weeks = axisChartInput(XAxisType::week);
    weeks.showTags = true;
    const GraphChartInput input = buildGraphChartInput(weeks, variables, clock);
    ASSERT_EQ(input.tags.size(), size_t(2));
    EXPECT_EQ(input.tags[0].name, "Tag: sick");
    // 6 March 2024 is a Wednesday, so its week starts on Monday 4 March.
    EXPECT_EQ(input.tags[0].xs, (std::vector<double> {ms(DateTime::local(2024, 3, 4))}));
    // The first tag is the lower one.
    EXPECT_LT(input.tags[0].ys.front(), input.tags[1].ys.front());

    GraphConfiguration categories = axisChartInput(XAxisType::category);
    categories.showTags = true;
    EXPECT_TRUE(buildGraphChartInput(categories, variables, clock).tags.empty());
    // The same week axis with showTags left off.
    EXPECT_TRUE(
        buildGraphChartInput(axisChartInput(XAxisType::week), variables, clock).tags.empty());
}

} // namespace
} // namespace velmora
