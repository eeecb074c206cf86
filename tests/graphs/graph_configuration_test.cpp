/*
 * Checks the stored form of a graph configuration and its split into the two halves of a widget
 * document. The first tests read maps: defaults, older keys, lenient enum names and strict value
 * types, then a full write and read back. The mapping tests turn variables into query metrics,
 * which say what to read, and chart series, which say how to draw it, and join them again by key.
 * Several expectations pin down what is lost on the way, so a change there is a change of format.
 */
#include "models/graph_data/graph_configuration.h"
#include "models/graph_data/graph_model_mapping.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

VelmoraVariable variable(
    const QString &key, const QString &metric, GraphType type = GraphType::line)
{
    VelmoraVariable v;
    v.key = key;
    v.metric = metric;
    v.type = type;
    return v;
}

// Goes through toMap, so the reading tests get the same shape the model itself writes.
ValueMap variableMap(const QString &key, const QString &metric)
{
    return variable(key, metric).toMap();
}

TEST(GraphConfigurationMap, EmptyMapGivesTheDefaults)
{
    const Result<GraphConfiguration> read = GraphConfiguration::fromMap(ValueMap {});
    ASSERT_TRUE(read.isSuccess());
    const GraphConfiguration &c = read.value();
    EXPECT_EQ(c.id, QString());
    EXPECT_TRUE(c.metrics.empty());
    EXPECT_EQ(c.xAxisType, XAxisType::date);
    EXPECT_TRUE(c.showLegend);
    EXPECT_EQ(c.legendStyle, GraphLegendStyle::compactPills);
    EXPECT_TRUE(c.showXLabels && c.showYLabels && c.startYAxisFromZero);
    EXPECT_TRUE(c.filters.empty());
    EXPECT_FALSE(c.timeRange);
    EXPECT_FALSE(
        c.showCorrelations || c.showTags || c.showMissingPoints || c.periodOverPeriodComparison);
    EXPECT_EQ(c.correlationMode, CorrelationMode::none);
    // Comparing with a default object also covers the fields not listed above.
    EXPECT_EQ(c, GraphConfiguration {});
}

TEST(GraphConfigurationMap, LegacyKeysAndTheirPrecedence)
{
    const ValueList one {variableMap("a", "training.distance")};
    const ValueMap range = VelmoraTimeRange(DateTime::local(2024, 3, 1),
        DateTime::local(2024, 3, 9), VelmoraTimeRangeQuickSelection::custom)
                               .toMap();
    struct Case
    {
        const char *name;
        ValueMap map;
        size_t metrics;
        bool hasRange;
    };
    // The newer key wins as soon as it holds something, even an empty list; null counts as absent
    // and lets the older key through. In the last case the older key holds an empty map, so a
    // start of 1 March can only have come from timeRange.
    const std::vector<Case> cases {
        {"variables alone", ValueMap {{"variables", one}}, 1, false},
        {"metrics wins even empty", ValueMap {{"metrics", ValueList {}}, {"variables", one}}, 0,
            false},
        {"null metrics falls back", ValueMap {{"metrics", Value()}, {"variables", one}}, 1, false},
        {"datetimerange alone", ValueMap {{"datetimerange", range}}, 0, true},
        {"timeRange wins", ValueMap {{"timeRange", range}, {"datetimerange", ValueMap {}}}, 0,
            true},
    };
    for (const Case &c : cases) {
        const Result<GraphConfiguration> read = GraphConfiguration::fromMap(c.map);
        ASSERT_TRUE(read.isSuccess()) << c.name;
        EXPECT_EQ(read.value().metrics.size(), c.metrics) << c.name;
        EXPECT_EQ(read.value().timeRange.has_value(), c.hasRange) << c.name;
        // The range is an optional and may be dereferenced only where the case expects one.
        if (c.hasRange) {
            EXPECT_EQ(read.value().timeRange->start(), DateTime::local(2024, 3, 1)) << c.name;
        }
    }
}

TEST(GraphConfigurationMap, TolerantEnumNames)
{
    // The type prefix is optional. An unknown name such as "weekly", or a value that is not text,
    // becomes date and does not make the read fail, unlike the mistyped values in the next test.
    const std::vector<std::pair<Value, XAxisType>> cases {{"XAxisType.week", XAxisType::week},
        {"week", XAxisType::week}, {"weekly", XAxisType::date}, {"month", XAxisType::month},
        {Value(3), XAxisType::date}};
    for (const auto &[stored, expected] : cases) {
        const auto read = GraphConfiguration::fromMap(ValueMap {{"xAxisType", stored}});
        ASSERT_TRUE(read.isSuccess());
        EXPECT_EQ(read.value().xAxisType, expected) << stored.toDisplayString().toStdString();
    }
}

TEST(GraphConfigurationMap, MistypedValuesFailNamingTheKey)
{
    // Nothing is converted: position refuses both 2.5 and the text "2". Lists are checked inside
    // as well, so a number among the metrics fails. The message carries the key as it was stored,
    // the older name "datetimerange" included. Position and metrics appear twice, which a list of
    // pairs allows and a map would not.
    const std::vector<std::pair<const char *, ValueMap>> cases {
        {"showLegend", ValueMap {{"showLegend", "yes"}}},
        {"position", ValueMap {{"position", 2.5}}},
        {"position", ValueMap {{"position", "2"}}},
        {"metrics", ValueMap {{"metrics", "a"}}},
        {"metrics", ValueMap {{"metrics", ValueList {Value(1)}}}},
        {"filters", ValueMap {{"filters", ValueMap {}}}},
        {"selectedCorrelationMetrics", ValueMap {{"selectedCorrelationMetrics", ValueList {1}}}},
        {"timeRange", ValueMap {{"timeRange", "last week"}}},
        {"datetimerange", ValueMap {{"datetimerange", 5}}},
    };
    for (const auto &[key, map] : cases) {
        const auto read = GraphConfiguration::fromMap(map);
        ASSERT_TRUE(read.isFailure()) << key;
        EXPECT_EQ(read.error().kind, FailureKind::type) << key;
        EXPECT_TRUE(read.error().message.contains(QLatin1String(key)))
            << key << " " << read.error().message.toStdString();
    }
}

// Moves many fields off their defaults, so that one dropped by toMap or fromMap shows up as an
// inequality. A new stored field needs a value here to be covered by the round trip.
GraphConfiguration fullConfiguration()
{
    GraphConfiguration c;
    c.id = "g1";
    c.baseGraphType = BaseGraphType::stackedBar;
    c.metrics = {variable("a", "training.distance"), variable("b", "sleep.duration")};
    c.metrics[1].showAverage = true;
    c.xAxisType = XAxisType::week;
    c.xAxis = "sport";
    c.stackedColumn = "col";
    c.startYAxisFromZero = false;
    c.position = 3;
    c.legendStyle = GraphLegendStyle::cards;
    c.showYLabels = false;
    c.filters = {VelmoraFilter(
        "training.sport", QuerableItemFilterComparison::equal, ValueList {"running"})};
    c.timeRange = velmoraWidgetTimeRangeFromQuickSelection(
        VelmoraTimeRangeQuickSelection::pastRolling28Days);
    c.periodOverPeriodComparison = true;
    c.showCorrelations = true;
    c.correlationMode = CorrelationMode::heatmap;
    c.selectedCorrelationMetrics = {"a", "b"};
    c.showTags = true;
    c.showMissingPoints = true;
    return c;
}

TEST(GraphConfigurationMap, RoundTripKeepsAllButTheBaseGraphType)
{
    const GraphConfiguration c = fullConfiguration();
    const ValueMap map = c.toMap();
    // Compares the key order too, not just the set. The base graph type is not among the keys, so
    // it reads back as basic.
    EXPECT_EQ(map.keys(),
        (QStringList {"id", "coordinatesType", "metrics", "xAxisType", "xAxis", "stackedColumn",
            "startYAxisFromZero", "position", "showLegend", "legendStyle", "showYLabels",
            "showXLabels", "filters", "timeRange", "periodOverPeriodComparison", "showCorrelations",
            "correlationMode", "selectedCorrelationMetrics", "showTags", "showMissingPoints"}));
    // Enums are written as the bare name, without the type prefix that reading also accepts.
    EXPECT_EQ(map.value(u"xAxisType").toString(), QStringLiteral("week"));
    const auto back = GraphConfiguration::fromMap(map);
    ASSERT_TRUE(back.isSuccess());
    EXPECT_EQ(back.value().baseGraphType, BaseGraphType::basic);
    GraphConfiguration expected = c;
    expected.baseGraphType = BaseGraphType::basic;
    EXPECT_EQ(back.value(), expected);
    // Equal configurations must hash alike, or they would be lost in hashed containers.
    EXPECT_EQ(back.value().hash(), expected.hash());
    // Absent optionals are written as null and read back as absent.
    const ValueMap plain = GraphConfiguration {}.toMap();
    // The key itself must be there: a plain lookup could not tell a stored null from a missing
    // key.
    EXPECT_TRUE(plain.contains(u"xAxis") && plain.value(u"xAxis").isNull());
    EXPECT_TRUE(plain.value(u"timeRange").isNull());
}

TEST(GraphConfigurationValue, CopyWithEqualityAndText)
{
    const GraphConfiguration c = fullConfiguration();
    EXPECT_EQ(c.copyWith({}), c);
    // In Changes an empty optional means "leave as it is". Assigning nullopt therefore does not
    // clear the range, and copyWith can't be used to remove one this way.
    GraphConfiguration::Changes noRange;
    noRange.timeRange = std::nullopt;
    EXPECT_EQ(c.copyWith(noRange).timeRange, c.timeRange);
    EXPECT_EQ(c.copyWith({.position = 4}).position, 4);
    GraphConfiguration swapped = c;
    // The order of the metrics is part of the value.
    std::swap(swapped.metrics[0], swapped.metrics[1]);
    EXPECT_NE(swapped, c);
    GraphConfiguration text;
    text.id = "g1";
    text.metrics.resize(3);
    text.position = 2;
    EXPECT_EQ(
        text.toString(), QStringLiteral("GraphConfiguration(id: g1, metrics: 3, position: 2)"));
}

// Mapping between variables and a widget document's query metrics and chart series.

TEST(GraphModelMapping, QueryVariablesExpandCompositesAndKeepTheFirstKey)
{
    // The stacked variable has no metric of its own; its two children take its place in the query,
    // in order. Of the two variables with key "c" the first is kept, so sleep.duration is read and
    // other.metric is not.
    VelmoraVariable stacked = variable("s", "", GraphType::stackedBar);
    stacked.children = {variable("a", "training.distance"), variable("b", "training.duration")};
    const std::vector<VelmoraVariable> vars {
        stacked, variable("c", "sleep.duration"), variable("c", "other.metric")};
    std::vector<QString> keys;
    for (const VelmoraVariable &v : queryVariablesFromVelmoraVariables(vars))
        keys.push_back(v.key);
    EXPECT_EQ(keys, (std::vector<QString> {"a", "b", "c"}));
    const std::vector<QueryMetric> metrics = queryMetricsFromVelmoraVariables(vars);
    ASSERT_EQ(metrics.size(), size_t(3));
    EXPECT_EQ(metrics[2].metric, QStringLiteral("sleep.duration"));
    EXPECT_EQ(metrics[2].name, QStringLiteral("sleep.duration")); // empty name gives the metric
    // Series are neither expanded nor merged: the stacked one keeps its children inside it, and
    // both "c" variables remain, giving three.
    const std::vector<ChartSeries> series = chartSeriesFromVelmoraVariables(vars);
    ASSERT_EQ(series.size(), size_t(3));
    EXPECT_EQ(series[0].children.size(), size_t(2));
}

TEST(GraphModelMapping, RoundTripsThroughTheDocumentHalves)
{
    // Sets fields from both halves, such as filters and time range for the query and colour,
    // limits and axis sides for the drawing, so that the join has to restore both.
    VelmoraVariable plain = variable("p", "training.distance");
    plain.name = "Distance";
    plain.colorArgb = 0xFF112233;
    plain.calculationType = CalculationType::max;
    plain.showLinearTrend = plain.showLabel = plain.showMax = true;
    plain.yAxisSide = YAxisSide::right;
    plain.xAxisSide = XAxisSide::top;
    plain.overrideThemeColor = true;
    plain.stackedColumn = "x";
    plain.limits = {GraphLimit("l1", 5.0, 0xFFFF0000, LimitType::lessThan)};
    plain.filters = {VelmoraFilter(
        "training.sport", QuerableItemFilterComparison::equal, ValueList {"running"})};
    plain.timeRange = velmoraWidgetTimeRangeFromQuickSelection(
        VelmoraTimeRangeQuickSelection::currentCalendarYear);
    VelmoraVariable range = variable("r", "parent.metric", GraphType::range);
    range.name = "Band";
    range.children = {variable("lo", "training.min_hr"), variable("hi", "training.max_hr")};
    range.children[0].showLabel = true;

    // The key is the link between the halves: a series finds its metric, filters and time range
    // again through it.
    QueryMetricLookup lookup;
    for (const QueryMetric &m : queryMetricsFromVelmoraVariables({plain, range}))
        lookup.insert(m.key, m);
    const std::vector<ChartSeries> series = chartSeriesFromVelmoraVariables({plain, range});

    // The stacked column is the one field of this variable that does not come back.
    VelmoraVariable expectedPlain = plain;
    expectedPlain.stackedColumn = QString();
    EXPECT_EQ(velmoraVariableFromChartSeries(lookup, series[0]), expectedPlain);

    // The range's own metric and name are not restored and its calculation is the default sum.
    // What it draws comes from its two children, which are looked up by their own keys.
    const VelmoraVariable back = velmoraVariableFromChartSeries(lookup, series[1]);
    EXPECT_EQ(back.metric, QString());
    EXPECT_EQ(back.name, QString());
    EXPECT_EQ(back.calculationType, CalculationType::sum);
    EXPECT_EQ(back.type, GraphType::range);
    ASSERT_EQ(back.children.size(), size_t(2));
    const VelmoraVariable &child = back.children[0];
    EXPECT_EQ(child.metric, QStringLiteral("training.min_hr"));
    // A child's display flags are set afresh: average, minimum and maximum come back on although
    // they were not set above, and the showLabel set on this child is gone.
    EXPECT_TRUE(child.showAverage && child.showMin && child.showMax);
    EXPECT_FALSE(child.showLabel || child.showLinearTrend || child.showMovingAverage);
    EXPECT_EQ(child.type, GraphType::line);

    // With an empty lookup the conversion still succeeds, and the query half takes its defaults.
    const VelmoraVariable unknown = velmoraVariableFromChartSeries({}, series[0]);
    EXPECT_TRUE(unknown.metric.isEmpty() && unknown.filters.empty() && !unknown.timeRange);
    EXPECT_EQ(unknown.calculationType, CalculationType::sum);
}

} // namespace
} // namespace velmora
