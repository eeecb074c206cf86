/*
 * Checks how VelmoraFilter values are read from maps, written back to maps and JSON, compared and
 * printed. A map goes through fromMap, which gives either a filter or a failure with a kind and a
 * message, so the tests unwrap with value() where they expect success and read error() otherwise.
 * The symbol lookup behind the comparisons is also tested by itself, in both directions.
 */
#include "core/foundation/types/json.h"
#include "models/widget_models/velmora_filter.h"

#include <QRegularExpression>

#include "qt_printers.h"

#include <gtest/gtest.h>

using namespace velmora;
using C = QuerableItemFilterComparison;

TEST(FilterMap, legacy_data_field_reads_and_both_keys_are_written)
{
    // Only dataField is present, so it supplies the metric, and the single text "Running" becomes
    // a list of one value. With no id in the map, a new one is generated.
    const VelmoraFilter f = VelmoraFilter::fromMap(
        {{"dataField", "training.type"}, {"comparison", "="},
            {"values",
                "Running"}}).value();
    EXPECT_EQ(f.metric(), QStringLiteral("training.type"));
    EXPECT_EQ(f.comparison(), C::equal);
    EXPECT_EQ(f.values(), ValueList {Value("Running")});
    // A fresh time-based id.
    EXPECT_TRUE(QRegularExpression(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-1[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"))
                    .match(f.id())
                    .hasMatch())
        << f.id().toStdString();
    // The metric is written under both names, so readers of either key find it. The key order is
    // part of what is checked.
    EXPECT_EQ(
        f.toMap().keys(), (QStringList {"metric", "dataField", "comparison", "values", "id"}));
    EXPECT_EQ(f.toMap().value(u"dataField"), Value("training.type"));

    // When both keys are present, metric wins and dataField is ignored. Absent values read as an
    // empty list.
    const VelmoraFilter both = VelmoraFilter::fromMap(
        {{"metric", "sleep.score"}, {"dataField", "old"}, {"comparison", ">"},
            {"id", "x"}}).value();
    EXPECT_EQ(both.metric(), QStringLiteral("sleep.score"));
    EXPECT_TRUE(both.values().empty());
}

TEST(FilterMap, numeric_values_stay_numbers_through_a_round_trip)
{
    const VelmoraFilter f(QStringLiteral("training.distance"), C::moreThanOrEqual,
        {Value(5), Value(7.5), Value(true), Value("x")}, QStringLiteral("id-1"));
    EXPECT_EQ(f.toJson(),
        QStringLiteral(R"({"metric":"training.distance","dataField":"training.distance",)"
                       R"("comparison":">=","values":[5,7.5,true,"x"],"id":"id-1"})"));
    const VelmoraFilter back
        = VelmoraFilter::fromMap(parseJson(f.toJson()).value().toMap()).value();
    EXPECT_EQ(back, f);
    // Equality treats 5 and 5.0 alike, so the comparison above would not notice an integer coming
    // back as a real. The types are therefore checked separately.
    EXPECT_TRUE(back.values()[0].isInt());
    EXPECT_TRUE(back.values()[1].isDouble());
}

TEST(FilterMap, bad_comparisons_fail_the_read)
{
    struct Case
    {
        Value comparison;
        FailureKind kind;
        const char *message;
    };
    const Case cases[] = {
        {"==", FailureKind::invalidArgument, "Invalid comparison string: =="},
        {"<>", FailureKind::invalidArgument, "Invalid comparison string: <>"},
        {"lessThan", FailureKind::invalidArgument, "Invalid comparison string: lessThan"},
        {" <", FailureKind::invalidArgument, "Invalid comparison string:  <"},
        {Value(), FailureKind::type, nullptr},
        {Value(1), FailureKind::type, nullptr},
    };
    for (const Case &c : cases) {
        ValueMap map {{"metric", "m"}};
        // A null stands for a missing key here: nothing is inserted, and the read fails with the
        // same kind as for a number.
        if (!c.comparison.isNull())
            map.insert("comparison", c.comparison);
        const auto result = VelmoraFilter::fromMap(map);
        ASSERT_TRUE(result.isFailure()) << c.comparison.toDisplayString().toStdString();
        EXPECT_EQ(result.error().kind, c.kind);
        if (c.message) {
            EXPECT_EQ(result.error().message, QString::fromLatin1(c.message));
        }
    }
    EXPECT_TRUE(VelmoraFilter::fromMap({{"comparison", "<"}, {"id", 3}}).isFailure());
}

TEST(FilterComparisons, symbols_are_matched_exactly)
{
    const std::pair<const char *, C> symbols[]
        = {{"<", C::lessThan}, {">", C::moreThan}, {"=", C::equal}, {"!=", C::notEqual},
            {"<=", C::lessThanOrEqual}, {">=", C::moreThanOrEqual}};
    for (const auto &[symbol, comparison] : symbols) {
        EXPECT_EQ(
            getQuerableItemFilterComparisonFromString(QString::fromLatin1(symbol)), comparison);
        EXPECT_EQ(getQuerableItemFilterComparisonString(comparison), QString::fromLatin1(symbol));
    }
    // Unknown text gives nullopt rather than a failure, and enum names are not accepted as
    // symbols.
    EXPECT_EQ(getQuerableItemFilterComparisonFromString(u"=<"), std::nullopt);
    EXPECT_EQ(getQuerableItemFilterComparisonFromString(u"lessThanOrEqual"), std::nullopt);
}

TEST(FilterValue, equality_copies_and_text)
{
    const VelmoraFilter a(QStringLiteral("m"), C::equal, {Value(5)}, QStringLiteral("a"));
    // 5 and 5.0 count as equal, so their hashes must agree too, while the text "5" or a different
    // id breaks equality.
    EXPECT_EQ(a, VelmoraFilter(QStringLiteral("m"), C::equal, {Value(5.0)}, QStringLiteral("a")));
    EXPECT_EQ(a.hash(),
        VelmoraFilter(QStringLiteral("m"), C::equal, {Value(5.0)}, QStringLiteral("a")).hash());
    EXPECT_NE(a, VelmoraFilter(QStringLiteral("m"), C::equal, {Value("5")}, QStringLiteral("a")));
    EXPECT_NE(a, VelmoraFilter(QStringLiteral("m"), C::equal, {Value(5)}, QStringLiteral("b")));

    const VelmoraFilter renamed = a.copyWith({.metric = QStringLiteral("n")});
    EXPECT_EQ(renamed.id(), a.id());
    EXPECT_EQ(renamed.comparison(), a.comparison());
    EXPECT_EQ(renamed.values(), a.values());
    EXPECT_EQ(renamed.metric(), QStringLiteral("n"));

    const VelmoraFilter empty = VelmoraFilter::empty();
    EXPECT_EQ(empty.comparison(), C::lessThan);
    // Two calls give different ids, so two empty filters do not compare equal.
    EXPECT_NE(empty.id(), VelmoraFilter::empty().id());
    EXPECT_EQ(a.toString(),
        QStringLiteral("VelmoraFilter(metric: m, comparison: QuerableItemFilterComparison.equal, "
                       "values: [5], id: a)"));
}
