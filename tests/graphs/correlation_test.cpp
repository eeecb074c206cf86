/*
 * Checks how daily series become a matrix of Pearson coefficients. Rows are first aligned on a
 * shared list of x values, with NaN where a series has none, and then compared pair by pair. NaN
 * also stands for a coefficient that can't be computed, so the tests probe it with isnan, as NaN
 * never equals itself.
 */
#include "models/graph_data/correlation/correlation_calculator.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmora {
namespace {

using C = CorrelationCalculator;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// With no name given, the metric serves as the label in the matrix.
VelmoraVariable named(const QString &metric, const QString &name = {})
{
    VelmoraVariable v;
    v.key = metric;
    v.metric = metric;
    v.name = name;
    return v;
}

// Gives one row per day from firstDay of March 2024, with the value under the metric's name plus
// ".sum", the key the alignment looks for first.
std::vector<ValueMap> daily(const QString &metric, int firstDay, const std::vector<Value> &values)
{
    std::vector<ValueMap> rows;
    for (size_t i = 0; i < values.size(); ++i)
        rows.push_back(ValueMap {
            {"date", DateTime::local(2024, 3, firstDay + int(i))}, {metric + ".sum", values[i]}});
    return rows;
}

TEST(Pearson, TableOfCases)
{
    struct Case
    {
        const char *name;
        std::vector<double> x, y;
        double expected; // NaN: undefined
    };
    // At least three finite pairs are needed. In the non-finite case the third and fifth pairs go,
    // leaving (1,2), (2,4) and (4,8), which are exactly linear. A constant side has no variance to
    // divide by.
    const std::vector<Case> cases {
        {"linear", {1, 2, 3, 4, 5}, {3, 5, 7, 9, 11}, 1.0},
        {"negated", {1, 2, 3, 4, 5}, {-1, -2, -3, -4, -5}, -1.0},
        {"three pairs are enough", {1, 2, 3}, {1, 2, 4}, 0.9819805060619657},
        {"two pairs", {1, 2}, {1, 2}, kNaN},
        {"non-finite pairs dropped", {1, 2, kNaN, 4, INFINITY}, {2, 4, 5, 8, 1}, 1.0},
        {"constant", {1, 2, 3, 4}, {5, 5, 5, 5}, kNaN},
        {"unequal lengths", {1, 2, 3}, {1, 2, 3, 4}, kNaN},
        {"empty", {}, {}, kNaN},
    };
    for (const Case &c : cases) {
        const double r = C::calculatePearsonCorrelation(c.x, c.y);
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(r)) << c.name << " " << r;
        else
            EXPECT_NEAR(r, c.expected, 1e-12) << c.name;
        // The bounds have no tolerance, so rounding must not carry a result past 1 or -1.
        EXPECT_TRUE(std::isnan(r) || (r >= -1.0 && r <= 1.0)) << c.name;
    }
}

TEST(CorrelationAlignment, UnionOfDatesWithNaNWhereMissing)
{
    const C::SeriesByVariable series {
        {named("a"), daily("a", 1, {1, 2, 3, 4})}, {named("b"), daily("b", 3, {10, 20, 35, 5})}};
    const CorrelationInputData data = C::prepareDataForCorrelation(series);
    ASSERT_EQ(data.alignedValues.size(), size_t(2));
    // Series a covers 1 to 4 March and b covers 3 to 6 March, six dates together. Index 5 is 6
    // March, missing from a; index 0 is 1 March, missing from b.
    EXPECT_EQ(data.alignedValues[0].second.size(), size_t(6));
    EXPECT_TRUE(std::isnan(data.alignedValues[0].second[5]));
    EXPECT_TRUE(std::isnan(data.alignedValues[1].second[0]));
    // Only 3 and 4 March hold both: two pairs, no coefficient.
    const CorrelationMatrix m = C::calculateCorrelationMatrix(data);
    EXPECT_TRUE(std::isnan(*m.at("a", "b")));
    EXPECT_EQ(*m.at("a", "a"), 1.0);
}

TEST(CorrelationAlignment, KeysNamesAndOrder)
{
    // Value key falls back to the first numeric non-x field of the first row.
    std::vector<ValueMap> other {
        ValueMap {{"date", DateTime::local(2024, 3, 1)}, {"label", "x"}, {"steps", 4}},
        ValueMap {{"date", DateTime::local(2024, 3, 2)}, {"steps", 8}},
        ValueMap {{"date", DateTime::local(2024, 3, 3)}, {"steps", 12}}};
    const C::SeriesByVariable series {{named("a", "Same"), daily("a", 1, {1, 2, 3})},
        {named("b", "Same"), daily("b", 1, {3, 2, 1})}, {named("c"), other}};
    const CorrelationInputData data = C::prepareDataForCorrelation(series);
    // Values are stored by name, so the two series called "Same" share one entry.
    ASSERT_EQ(data.alignedValues.size(), size_t(2));
    EXPECT_EQ(data.alignedValues[0].first, QStringLiteral("Same"));
    EXPECT_EQ(data.alignedValues[0].second, (std::vector<double> {3, 2, 1})); // the later wins
    const CorrelationMatrix m = C::calculateCorrelationMatrix(data);
    // The surviving 3, 2, 1 falls while 4, 8, 12 rises in equal steps.
    EXPECT_NEAR(*m.at("Same", "c"), -1.0, 1e-12);

    // Categories sort by code units; rows without an x key keep their own count.
    const std::vector<ValueMap> cats {ValueMap {{"category", "cycling"}, {"a.sum", 1}},
        ValueMap {{"category", "Running"}, {"a.sum", 2}}};
    const std::vector<ValueMap> bare {
        ValueMap {{"b.sum", 1}}, ValueMap {{"b.sum", "x"}}, ValueMap {{"b.sum", 3}}};
    const auto mixed = C::prepareDataForCorrelation({{named("a"), cats}, {named("b"), bare}});
    // Capital R has a lower code than small c, so "Running" with 2 comes before "cycling" with 1.
    EXPECT_EQ(mixed.alignedValues[0].second, (std::vector<double> {2, 1}));
    // The row holding text still takes a place, so the length is three, not two.
    EXPECT_EQ(mixed.alignedValues[1].second.size(), size_t(3));
    EXPECT_TRUE(std::isnan(*C::calculateCorrelationMatrix(mixed).at("a", "b")));

    // No input gives an empty matrix rather than a failure.
    EXPECT_FALSE(C::calculateCorrelationMatrix(C::prepareDataForCorrelation({})).isNotEmpty());
}

} // namespace
} // namespace velmora
