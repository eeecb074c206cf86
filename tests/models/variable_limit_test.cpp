/*
 * Pins how graph limits, variables and calendar configurations turn into ordered maps and JSON
 * text and back. Most tests build a value in memory or read a small map, then compare single
 * fields, the full JSON text, or the value read back. The JSON comparisons are on whole strings,
 * so key order, number formatting and nulls are part of what is checked. The later tests cover
 * derived keys, tree walking, cloning and the limits of equality. Each test builds its own data,
 * so they can run in any order.
 */
#include "core/foundation/types/json.h"
#include "models/widget_models/calendar_configurations.h"
#include "models/widget_models/velmora_variable.h"
#include "models/widget_models/widget_spec_v2/widget_presentation.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

using namespace velmora;

namespace {
// Sets only key, metric and children and leaves the rest at its defaults, so two results with the
// same key and equal children compare equal. The equality tests below rely on that.
VelmoraVariable variableNamed(const char *key, std::vector<VelmoraVariable> children = {})
{
    VelmoraVariable v;
    v.key = QString::fromLatin1(key);
    v.metric = QStringLiteral("training.distance");
    v.children = std::move(children);
    return v;
}
} // namespace

TEST(GraphLimitMap, empty_map_defaults_and_key_order)
{
    const GraphLimit limit = GraphLimit::fromMap({}).value();
    EXPECT_EQ(limit.value(), 0.0);
    // Opaque black; the JSON below shows the same number in decimal, 4278190080.
    EXPECT_EQ(limit.colorArgb(), 0xFF000000u);
    EXPECT_EQ(limit.type(), LimitType::moreThan);
    EXPECT_EQ(limit.toJson(),
        QStringLiteral(R"({"value":0.0,"color":4278190080,"type":"moreThan","id":""})"));
}

TEST(GraphLimitMap, values_types_and_errors)
{
    // An integer is accepted for value and widened, so 120 is written back as the double 120.0.
    EXPECT_EQ(GraphLimit::fromMap({{"value", 120}}).value().toMap().value(u"value"), Value(120.0));
    EXPECT_EQ(
        GraphLimit::fromMap({{"type", "LimitType.lessThan"}}).value().type(), LimitType::lessThan);
    // The type is read with or without its enum prefix, and an unknown name such as "above"
    // becomes moreThan instead of failing the read.
    EXPECT_EQ(GraphLimit::fromMap({{"type", "lessThan"}}).value().type(), LimitType::lessThan);
    EXPECT_EQ(GraphLimit::fromMap({{"type", "above"}}).value().type(), LimitType::moreThan);
    // Unlike an unknown type name, a value of the wrong kind is an error: text is not parsed as a
    // number, a colour must be an integer, and an id must be text.
    for (const ValueMap &bad :
        {ValueMap {{"value", "120"}}, ValueMap {{"color", 1.5}}, ValueMap {{"id", 4}}})
        EXPECT_TRUE(GraphLimit::fromMap(bad).error().is(FailureKind::type));

    // The two limits differ only in id. Equality counts the id but toString leaves it out, so
    // equal text does not prove equal limits.
    const GraphLimit a(QStringLiteral("a"), 1.5, 0xFFFF0000u, LimitType::lessThan);
    const GraphLimit b(QStringLiteral("b"), 1.5, 0xFFFF0000u, LimitType::lessThan);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.toString(), b.toString());
    EXPECT_EQ(a.toString(),
        QStringLiteral("GraphLimit(value: 1.5, color: 0xFFFF0000, type: LimitType.lessThan)"));
    EXPECT_EQ(a.copyWith({.value = 2.0}).id(), QStringLiteral("a"));
}

TEST(VariableMap, empty_map_defaults)
{
    const VelmoraVariable v = VelmoraVariable::fromMap({}).value();
    // Qt compares a null and an empty QString as equal, so this accepts either; the JSON below
    // shows it written as "".
    EXPECT_EQ(v.stackedColumn, QString());
    EXPECT_EQ(v.colorArgb, 0xFF000000u);
    EXPECT_EQ(v.type, GraphType::line);
    EXPECT_EQ(v.calculationType, CalculationType::sum);
    EXPECT_EQ(v.yAxisSide, YAxisSide::left);
    EXPECT_EQ(v.xAxisSide, XAxisSide::bottom);
    // A missing time range is still written, as an explicit null, so the key is present in every
    // default variable.
    EXPECT_FALSE(v.timeRange.has_value());
    EXPECT_EQ(v.toJson(),
        QStringLiteral(
            R"({"key":"","metric":"","name":"","color":4278190080,"position":0,"type":"line",)"
            R"("calculationType":"sum","showAverage":false,"stackedColumn":"","showLabel":false,)"
            R"("showMin":false,"showMax":false,"showMovingAverage":false,"limits":[],)"
            R"("showLinearTrend":false,"yAxisSide":"left","xAxisSide":"bottom","children":[],)"
            R"("filters":[],"timeRange":null,"overrideThemeColor":false})"));
}

TEST(VariableMap, legacy_keys_are_read_and_never_written)
{
    // The old key "variable" fills metric only when "metric" is absent; with both given, "a.b"
    // beats "c.d".
    EXPECT_EQ(VelmoraVariable::fromMap({{"variable", "sleep.score"}}).value().metric,
        QStringLiteral("sleep.score"));
    const VelmoraVariable both
        = VelmoraVariable::fromMap({{"metric", "a.b"}, {"variable", "c.d"}}).value();
    EXPECT_EQ(both.metric, QStringLiteral("a.b"));
    EXPECT_FALSE(both.toMap().contains(u"variable"));

    const ValueMap child {{"key", "c1"}};
    const VelmoraVariable legacy
        = VelmoraVariable::fromMap({{"rangeMetrics", ValueList {Value(child)}}}).value();
    // Stops the test here if the list is empty, since the next line indexes into it.
    ASSERT_EQ(legacy.children.size(), 1u);
    EXPECT_EQ(legacy.children[0].key, QStringLiteral("c1"));
    EXPECT_FALSE(legacy.toMap().contains(u"rangeMetrics"));

    // The presence of "children" decides, not its content: an empty list still wins over a filled
    // "rangeMetrics".
    const VelmoraVariable wins = VelmoraVariable::fromMap(
        {{"children", ValueList {}}, {"rangeMetrics", ValueList {Value(child)}}})
                                     .value();
    EXPECT_TRUE(wins.children.empty());
}

TEST(VariableMap, full_variable_round_trips_with_children_limits_filters_and_range)
{
    VelmoraVariable v = variableNamed("k1");
    v.type = GraphType::range;
    v.calculationType = CalculationType::average;
    // The top bit is set, so this is 2148606515 in decimal, above the signed 32-bit range, and
    // must come through the JSON text unchanged.
    v.colorArgb = 0x80112233u;
    v.limits = {GraphLimit(QStringLiteral("l1"), 150.0, 0xFFFF0000u, LimitType::moreThan)};
    v.filters = {VelmoraFilter(QStringLiteral("training.type"), QuerableItemFilterComparison::equal,
        {Value("Running")}, QStringLiteral("f1"))};
    v.timeRange = velmoraWidgetTimeRangeFromQuickSelection(VelmoraTimeRangeQuickSelection::allTime);
    // Nests two levels below the root, which equality still compares by key; the JSON comparison
    // at the end checks the written text as well.
    v.children = {variableNamed("lo"), variableNamed("hi", {variableNamed("deep")})};
    v.showMax = true;
    v.overrideThemeColor = true;
    const VelmoraVariable back
        = VelmoraVariable::fromMap(parseJson(v.toJson()).value().toMap()).value();
    EXPECT_EQ(back, v);
    EXPECT_EQ(back.toJson(), v.toJson());
}

TEST(VariableMap, wrong_kinds_fail_the_whole_read)
{
    // Each map has one bad entry, and that is enough to fail the whole variable rather than fall
    // back to a default for that field. Even 1.0 is refused as a colour and 1 as a flag, and a bad
    // filter inside the list fails its parent.
    const ValueMap cases[] = {
        {{"position", "1"}},
        {{"color", 1.0}},
        {{"children", "x"}},
        {{"filters", ValueList {Value(1)}}},
        {{"filters", ValueList {Value(ValueMap {{"comparison", "=="}})}}},
        {{"showMin", 1}},
        {{"timeRange", "allTime"}},
    };
    for (const ValueMap &map : cases)
        EXPECT_TRUE(VelmoraVariable::fromMap(map).isFailure())
            << toJsonText(Value(map)).toStdString();
    // Enum names are the lenient exception: a prefixed name is read, and an unknown one gives the
    // default, line.
    EXPECT_EQ(VelmoraVariable::fromMap({{"type", "GraphType.bar"}}).value().type, GraphType::bar);
    EXPECT_EQ(VelmoraVariable::fromMap({{"type", "pie"}}).value().type, GraphType::line);
}

TEST(VariableKeys, series_raw_and_cumulative_keys)
{
    VelmoraVariable v = variableNamed("k1");
    v.calculationType = CalculationType::average;
    // With false the key is metric plus calculation type; with true it is the variable's own key,
    // as long as that is not empty.
    EXPECT_EQ(velmoraVariableSeriesValueKey(v, false), QStringLiteral("training.distance.average"));
    EXPECT_EQ(velmoraVariableSeriesValueKey(v, true), QStringLiteral("k1"));
    // The key stays empty from here on, so passing true has to fall back to names built from the
    // metric.
    v.key.clear();
    EXPECT_EQ(velmoraVariableSeriesValueKey(v, true), QStringLiteral("training.distance.average"));
    v.metric = QStringLiteral("activity.steps");
    EXPECT_EQ(
        velmoraVariableCumulativeRawValueKey(v, true), QStringLiteral("activity.steps.cumulative"));
    // The raw key without accumulation is the bare metric; the average set above is not appended.
    EXPECT_EQ(velmoraVariableRawValueKey(v, false), QStringLiteral("activity.steps"));
}

TEST(VariableTree, query_variables_flatten_and_depth_limited_equality)
{
    VelmoraVariable stack
        = variableNamed("s", {variableNamed("a", {variableNamed("x")}), variableNamed("b")});
    stack.type = GraphType::stackedBar;
    // For a stacked bar the direct children are queried, not the parent, and the grandchild "x" is
    // not counted.
    ASSERT_EQ(stack.queryVariables().size(), 2u);
    EXPECT_EQ(stack.queryVariables()[0].key, QStringLiteral("a"));
    EXPECT_EQ(stack.flattenTree().size(), 4u);
    // The walk is depth first with parents before children: s, a, x, b. A level-by-level walk
    // would put b at index 2.
    EXPECT_EQ(stack.flattenTree()[2].key, QStringLiteral("x"));
    // The children are still attached, so it is the type that changes the result from two
    // variables to one.
    stack.type = GraphType::line;
    ASSERT_EQ(stack.queryVariables().size(), 1u);

    // Builds root, c, g and then count great-grandchildren sharing one key, to find the depth at
    // which equality stops looking at content.
    auto tree = [](const char *greatGrandchild, int count) {
        std::vector<VelmoraVariable> ggc;
        for (int i = 0; i < count; ++i)
            ggc.push_back(variableNamed(greatGrandchild));
        return variableNamed("root", {variableNamed("c", {variableNamed("g", ggc)})});
    };
    // At the fourth level keys are ignored but the number of nodes is not. The hash must ignore
    // the same keys, or equal variables could hash differently.
    EXPECT_EQ(tree("one", 1), tree("other", 1));
    EXPECT_EQ(tree("one", 1).hash(), tree("other", 1).hash());
    EXPECT_NE(tree("one", 1), tree("one", 2));
    // One level higher, at the grandchildren, a different key still makes the trees unequal.
    EXPECT_NE(variableNamed("r", {variableNamed("c", {variableNamed("g1")})}),
        variableNamed("r", {variableNamed("c", {variableNamed("g2")})}));
}

TEST(VariableCopies, clone_with_fresh_keys_and_copy_with)
{
    VelmoraVariable c0 = variableNamed("c0");
    c0.position = 5;
    c0.colorArgb = 0xFF00FF00u;
    VelmoraVariable c1 = variableNamed("c1", {variableNamed("g")});
    c1.position = 9;
    VelmoraVariable v = variableNamed("v", {c0, c1});
    // Captured by reference, so the numbering shows how many keys were asked for before each node:
    // v, c0 and c1 come before g, which gets k4.
    int counter = 0;
    const VelmoraVariable clone = cloneVelmoraVariableWithFreshKeys(
        v, [&counter] { return QStringLiteral("k%1").arg(++counter); }, 3, 0xFFABCDEFu);
    EXPECT_EQ(clone.key, QStringLiteral("k1"));
    EXPECT_EQ(clone.position, 3);
    EXPECT_EQ(clone.colorArgb, 0xFFABCDEFu);
    // Children are renumbered by index, so 5 and 9 become 0 and 1, while the position 3 and the
    // colour passed in apply to the root only.
    EXPECT_EQ(clone.children[0].position, 0);
    EXPECT_EQ(clone.children[1].position, 1);
    EXPECT_EQ(clone.children[0].colorArgb, 0xFF00FF00u);
    EXPECT_EQ(clone.children[1].children[0].key, QStringLiteral("k4"));

    v.timeRange = velmoraWidgetTimeRangeFromQuickSelection(VelmoraTimeRangeQuickSelection::allTime);
    EXPECT_EQ(v.copyWith({.name = QStringLiteral("n")}).timeRange, v.timeRange);
    // An explicit nullopt means the same as leaving the field out, so copyWith cannot clear a time
    // range.
    EXPECT_EQ(v.copyWith({.timeRange = std::nullopt}).timeRange, v.timeRange);
}

TEST(CalendarConfigurations, progress_configuration_map_and_equality)
{
    EXPECT_EQ(ProgressCalendarConfiguration().toJson(),
        QStringLiteral(
            R"({"target":0.0,"metric":"","limitType":"lessThan","type":"sum","startOnMonday":false,)"
            R"("showWeekDayLabels":true,"showTargetInfo":true,"showYearToggle":false,"calendarType":"monthly"})"));
    ProgressCalendarPresentation presentation;
    presentation.target = 10;
    presentation.calculationType = CalculationType::max;
    presentation.calendarType = CalendarType::yearly;
    const auto fromPresentation = ProgressCalendarConfiguration::fromPresentation(presentation);
    // The presentation has no limit type set, so null is written here, whereas a default
    // configuration writes lessThan.
    EXPECT_EQ(fromPresentation.toJson(),
        QStringLiteral(
            R"({"target":10.0,"metric":"","limitType":null,"type":"max","startOnMonday":false,)"
            R"("showWeekDayLabels":true,"showTargetInfo":true,"showYearToggle":false,"calendarType":"yearly"})"));
    // Passing a metric to copyWith leaves the result equal to the source.
    EXPECT_EQ(fromPresentation.copyWith({.metric = QStringLiteral("ignored")}), fromPresentation);
    EXPECT_TRUE(fromPresentation.copyWith({.showYearToggle = true}).showYearToggle);
    EXPECT_EQ(fromPresentation.toString(),
        QStringLiteral("ProgressCalendarConfiguration(target: 10.0, metric: , limitType: null, "
                       "type: CalculationType.max, calendarType: CalendarType.yearly)"));
}

TEST(CalendarConfigurations, basic_configuration_map_order_and_presentation_round_trip)
{
    BasicCalendarConfiguration config;
    config.selectedMetrics = {variableNamed("a"), variableNamed("b")};
    config.viewMode = BasicCalendarViewMode::week;
    // List comparison is order sensitive, so this fixes the order of the keys and not just their
    // presence.
    EXPECT_EQ(config.toMap().keys(),
        (QStringList {"selectedMetrics", "showPlannedSessions", "showCompletedSessions", "viewMode",
            "startOnMonday", "showWeekDayLabels", "calendarType"}));
    EXPECT_EQ(config.toMap().value(u"viewMode"), Value("week"));
    EXPECT_EQ(BasicCalendarConfiguration::fromPresentation(config.toPresentation()), config);

    // The same metrics in another order make a different configuration.
    BasicCalendarConfiguration reversed = config;
    std::swap(reversed.selectedMetrics[0], reversed.selectedMetrics[1]);
    EXPECT_NE(reversed, config);
    // The text gives the number of selected metrics, not the metrics, and prefixes enum names that
    // the map writes bare.
    EXPECT_EQ(BasicCalendarConfiguration().toString(),
        QStringLiteral(
            "BasicCalendarConfiguration(selectedMetrics: 0, showPlannedSessions: true, "
            "showCompletedSessions: true, viewMode: BasicCalendarViewMode.month, "
            "startOnMonday: false, showWeekDayLabels: true, calendarType: CalendarType.monthly)"));
}
