/*
 * Checks how enumerations are written to and read from stored values. enumName gives the bare name
 * and enumText the type-qualified one; attemptToParseEnum accepts both and falls back to a default
 * or to none. A template runs this round trip over the stored enumerations, and the last test
 * checks two properties of graph types. A renamed enumerator would make values already stored
 * under the old name unreadable.
 */
#include "models/widget_models/shared_enumerations.h"
#include "models/widget_models/value_aggregation.h"
#include "models/widget_models/value_formatting.h"
// The shared utilities' number statistics must coexist with these in one translation unit.
#include "core/foundation/utils/number_stats.h"
#include "core/foundation/utils/query_row_stats.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

using namespace velmora;

// What follows the last dot must match a name exactly, so "Old.Namespace.lessThan" is read
// whatever its prefix. Part of a name, another case, a leading space, an empty text, a null or a
// number gives the default.
TEST(EnumParsing, reads_type_qualified_bare_and_foreign_qualified_names)
{
    struct Case
    {
        Value stored;
        std::optional<LimitType> expected;
    };
    const Case cases[] = {
        {"lessThan", LimitType::lessThan},
        {"LimitType.lessThan", LimitType::lessThan},
        {"Old.Namespace.lessThan", LimitType::lessThan},
        {"less", LimitType::moreThan},
        {"LessThan", LimitType::moreThan},
        {" lessThan", LimitType::moreThan},
        {"", LimitType::moreThan},
        {Value(), LimitType::moreThan},
        {Value(1), LimitType::moreThan},
    };
    for (const Case &c : cases)
        EXPECT_EQ(attemptToParseEnum(c.stored, LimitType::moreThan), c.expected)
            << c.stored.toDisplayString().toStdString();
}

TEST(EnumParsing, without_a_default_an_unknown_value_gives_none)
{
    using QS = VelmoraTimeRangeQuickSelection;
    EXPECT_EQ(attemptToParseEnum<QS>(Value("custom")), QS::custom);
    EXPECT_EQ(attemptToParseEnum<QS>(Value("Custom")), std::nullopt);
    // A number is not taken as an index into the enumeration.
    EXPECT_EQ(attemptToParseEnum<SourceMergeStrategy>(Value(2)), std::nullopt);
    EXPECT_EQ(attemptToParseEnum<SourceMergeStrategy>(Value("SourceMergeStrategy.sum")),
        SourceMergeStrategy::sum);
    EXPECT_EQ(attemptToParseEnum<SourceMergeStrategy>(Value("SUM")), std::nullopt);
}

TEST(EnumParsing, names_and_text_forms_follow_declaration)
{
    EXPECT_EQ(enumText(WidgetView::readiness), QStringLiteral("WidgetView.readiness"));
    EXPECT_EQ(enumName(VelmoraTimeRangeQuickSelection::pastRolling7days),
        QStringLiteral("pastRolling7days"));
    // The sizes are fixed on purpose: adding or removing an enumerator fails here until the count
    // is changed too.
    EXPECT_EQ(enumValues<WidgetView>().size(), 16u);
    EXPECT_EQ(enumValues<VelmoraTimeRangeQuickSelection>().size(), 17u);
    EXPECT_EQ(enumName(XAxisType::month), QStringLiteral("month"));
    // Pins the declaration order: week comes directly after month.
    EXPECT_EQ(int(XAxisType::month) + 1, int(XAxisType::week));
    // The exact lookup takes bare names alone and, unlike attemptToParseEnum, does not strip a
    // type prefix.
    EXPECT_EQ(enumFromExactName<WidgetView>(u"WidgetView.chart"), std::nullopt);
}

// Every stored enumeration must read back its own written name, whatever the table order.
template<typename E> void expectNamesRoundTrip()
{
    // Two enumerators with the same name would fail here, since reading could return just one of
    // them. An enumeration without values would pass with no check made.
    for (E value : enumValues<E>()) {
        EXPECT_EQ(attemptToParseEnum<E>(Value(enumName(value))), value);
        EXPECT_EQ(attemptToParseEnum<E>(Value(enumText(value))), value);
    }
}

// The list is kept by hand, so a new stored enumeration is covered once it has a line here.
TEST(EnumParsing, every_enumeration_reads_back_its_written_names)
{
    expectNamesRoundTrip<WidgetView>();
    expectNamesRoundTrip<WidgetKind>();
    expectNamesRoundTrip<GraphType>();
    expectNamesRoundTrip<XAxisSide>();
    expectNamesRoundTrip<YAxisSide>();
    expectNamesRoundTrip<LimitType>();
    expectNamesRoundTrip<CalendarType>();
    expectNamesRoundTrip<QuerableItemFilterComparison>();
    expectNamesRoundTrip<VelmoraTimeRangeQuickSelection>();
    expectNamesRoundTrip<SourceMergeStrategy>();
    expectNamesRoundTrip<TimeUnit>();
    expectNamesRoundTrip<BaseGraphType>();
    expectNamesRoundTrip<CoordinatesType>();
    expectNamesRoundTrip<XAxisType>();
    expectNamesRoundTrip<GraphLegendStyle>();
    expectNamesRoundTrip<CorrelationMode>();
    expectNamesRoundTrip<TrainingSessionSamplesXAxisMode>();
    expectNamesRoundTrip<CalculationType>();
    expectNamesRoundTrip<CalculationTimeType>();
    expectNamesRoundTrip<ClockFormat>();
    expectNamesRoundTrip<ClockGraphViewMode>();
    expectNamesRoundTrip<ClockGraphDisplayMode>();
    expectNamesRoundTrip<OrderType>();
    expectNamesRoundTrip<BasicCalendarViewMode>();
}

// Being composite and supporting parent-only overlays are asked separately. Of the types checked,
// range and stackedBar are composite and area is not, while line takes overlays and stackedArea100
// does not.
TEST(GraphTypeX, composite_types_draw_from_children)
{
    EXPECT_FALSE(isComposite(GraphType::area));
    EXPECT_TRUE(isComposite(GraphType::range));
    EXPECT_TRUE(isComposite(GraphType::stackedBar));
    EXPECT_FALSE(supportsParentOnlyOverlays(GraphType::stackedArea100));
    EXPECT_TRUE(supportsParentOnlyOverlays(GraphType::line));
}
