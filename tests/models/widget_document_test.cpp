/*
 * Checks how a widget document and its presentation, data, layout and filters are read from maps,
 * written back and compared. Small JSON literals go through the helpers into the readers, and the
 * result is written out again and matched as text, so key order, omitted keys and number
 * formatting all count. Tables of cases cover the views and the malformed inputs, which must fail
 * the read rather than be repaired. The last tests cover copying, equality, hashing and the
 * default size for each view.
 */
#include "core/foundation/types/json.h"
#include "models/widget_models/widget_spec_v2/chart_presentation.h"
#include "models/widget_models/widget_spec_v2/velmora_widget_spec_v2.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

using namespace velmora;

namespace {
// Takes the parsed value without checking for success, so the literal passed in has to be valid
// JSON with an object at the top.
ValueMap json(const char *text)
{
    return parseJson(QByteArrayView(text)).value().toMap();
}
// Comparing text rather than maps makes key order and formatting such as 5 against 5.0 part of the
// check.
QString jsonText(const ValueMap &map)
{
    return toJsonText(Value(map));
}

// Uses EXPECT because a gtest ASSERT returns without a value and cannot be used in a function that
// returns one. After a failed read the message is recorded and value() is still called.
VelmoraWidgetSpecV2 readDocument(const ValueMap &map)
{
    auto result = VelmoraWidgetSpecV2::fromMap(map);
    EXPECT_TRUE(result.isSuccess())
        << (result.isFailure() ? result.error().message.toStdString() : "");
    return result.value();
}
} // namespace

TEST(WidgetDocumentMap, empty_map_reads_defaults_and_writes_them_in_order)
{
    // Nothing is required at the top level: a document without a presentation becomes a note, and
    // one without data becomes static content.
    const VelmoraWidgetSpecV2 doc = readDocument({});
    EXPECT_EQ(doc.version(), 2);
    EXPECT_EQ(doc.kind(), WidgetKind::visualization);
    EXPECT_EQ(doc.view(), WidgetView::note);
    EXPECT_EQ(doc.data()->kind(), WidgetData::Kind::staticContent);
    EXPECT_TRUE(doc.timeRange().isEmpty());
    // Absent content is left out of the JSON altogether, while an empty time range is still
    // written as an object with three nulls.
    EXPECT_FALSE(doc.content().has_value());
    EXPECT_EQ(doc.toJson(),
        QStringLiteral(R"({"version":2,"id":"","title":"","kind":"visualization",)"
                       R"("layout":{"x":0,"y":0,"z":0,"width":1,"height":1,"hideHeader":false},)"
                       R"("data":{"type":"staticContent"},"presentation":{"view":"note"},)"
                       R"("timeRange":{"start":null,"end":null,"type":null},"filters":[]})"));
}

TEST(WidgetDocumentMap, full_document_round_trips_with_content_range_and_filters)
{
    // Serves as both input and expected output, so its keys must stay in the order the writer
    // uses. It fills optional parts that the defaults omit, such as the small screen layout and
    // content. The range bounds are far above 32 bits, and the filter value 80 must stay an
    // integer.
    const char *text
        = R"({"version":2,"id":"w1","title":"Sleep","kind":"content",)"
          R"("layout":{"x":1,"y":2,"z":3,"width":4,"height":5,"smallScreenX":0,"smallScreenY":1,)"
          R"("smallScreenWidth":2,"smallScreenHeight":3,"hideHeader":true},)"
          R"("data":{"type":"analyticsQuery","dataset":"sleep","metrics":[{"key":"m1","metric":"sleep.score",)"
          R"("name":"Score","calculationType":"average","filters":[],"timeRange":{"start":null,"end":null,"type":"allTime"}}],)"
          R"("filters":[],"sourceMergeStrategy":"merge","fillMissingPoints":true,"includeTags":true},)"
          R"("presentation":{"view":"markdown"},"content":{"text":"# Notes"},)"
          R"("timeRange":{"start":1709251200000,"end":1709596800000,"type":"custom"},)"
          R"("filters":[{"metric":"sleep.score","dataField":"sleep.score","comparison":">","values":[80],"id":"f1"}]})";
    const VelmoraWidgetSpecV2 doc = readDocument(json(text));
    EXPECT_EQ(doc.toJson(), QString::fromUtf8(text));
    // Goes through the map form without JSON text in between, and then checks that equal documents
    // also have equal hashes.
    EXPECT_EQ(readDocument(doc.toMap()), doc);
    EXPECT_EQ(readDocument(doc.toMap()).hash(), doc.hash());
}

TEST(WidgetDocumentMap, every_presentation_kind_reads_defaults_and_writes_its_keys)
{
    struct Case
    {
        const char *view;
        const char *written;
    };
    // Optional fields with no default are missing from these texts: progressBar shows no
    // limitType, and table has no maxItems.
    const Case cases[] = {
        {"chart",
            R"({"view":"chart","coordinatesType":"box","xAxisType":"date","startYAxisFromZero":true,)"
            R"("showLegend":true,"legendStyle":"compactPills","showYLabels":true,"showXLabels":true,)"
            R"("periodOverPeriodComparison":false,"showCorrelations":false,"correlationMode":"none",)"
            R"("selectedCorrelationMetrics":[],"showTags":false,"showMissingPoints":false,"series":[]})"},
        {"statCard", R"({"view":"statCard","calculationType":"sum","timeType":"daily"})"},
        {"progressBar",
            R"({"view":"progressBar","target":0.0,"calculationType":"sum","circular":false})"},
        {"progressCalendar",
            R"({"view":"progressCalendar","target":0.0,"calculationType":"sum",)"
            R"("startOnMonday":false,"showWeekDayLabels":true,"showTargetInfo":true,)"
            R"("showYearToggle":false,"calendarType":"monthly"})"},
        {"table", R"({"view":"table","columns":[],"showTags":true})"},
        {"basicCalendar",
            R"({"view":"basicCalendar","selectedMetrics":[],"showPlannedSessions":true,)"
            R"("showCompletedSessions":true,"viewMode":"month","startOnMonday":false,)"
            R"("showWeekDayLabels":true,"calendarType":"monthly"})"},
        {"clockGraph",
            R"({"view":"clockGraph","clockFormat":"hour24","displayMode":"circular","showAverages":true})"},
        {"sessionMap",
            R"({"view":"sessionMap","useTagsColors":false,"useSessionTypeColors":false,"useDBScan":true,)"
            R"("dbscanEpsilonInMeters":100.0,"dbscanMinPoints":2,"useRouteSimilarity":true,"routeStrokeWidth":3.0})"},
        {"trainingSessionSamples",
            R"({"view":"trainingSessionSamples","sampleVariables":["hr","speed","pace","power"],)"
            R"("showAverages":false,"showMultipleGraphs":false,"xAxisMode":"timeFromStart"})"},
        {"trainingSessionTemplate", R"({"view":"trainingSessionTemplate"})"},
        {"recentTraining", R"({"view":"recentTraining"})"},
        {"recentSleep", R"({"view":"recentSleep"})"},
        {"note", R"({"view":"note"})"},
        {"markdown", R"({"view":"markdown"})"},
        {"performanceManagement", R"({"view":"performanceManagement"})"},
        {"readiness", R"({"view":"readiness"})"},
    };
    // A new WidgetView value fails here until it gets a row. Only the counts are compared, so a
    // duplicated row in place of a missing one would pass this line.
    ASSERT_EQ(std::size(cases), enumValues<WidgetView>().size());
    for (const Case &c : cases) {
        // Keys of other kinds are ignored and not written back.
        ValueMap presentation {{"view", c.view}, {"text", "x"}};
        // Only the view is given, so whatever else is written is a default. The extra "text" key
        // must have disappeared from the output.
        const VelmoraWidgetSpecV2 doc = readDocument({{"presentation", presentation}});
        EXPECT_EQ(enumName(doc.view()), QString::fromLatin1(c.view));
        EXPECT_EQ(jsonText(doc.presentation()->toMap()), QString::fromLatin1(c.written)) << c.view;
        EXPECT_EQ(readDocument(doc.toMap()), doc) << c.view;
    }
}

TEST(WidgetPresentationMap, set_fields_round_trip_for_each_kind_with_fields)
{
    // Every field belonging to the presentation itself differs from its default where it has one,
    // so a reader that skipped a field would write the default and break the match. Each text is
    // also the expected output, so keep the writer's key order and write doubles with a decimal
    // point, as in 100.0.
    const char *cases[] = {
        R"({"view":"statCard","calculationType":"max","timeType":"monthly"})",
        R"({"view":"progressBar","target":5.5,"limitType":"lessThan","calculationType":"cumulative","circular":true})",
        R"({"view":"progressCalendar","target":100.0,"limitType":"moreThan","calculationType":"average",)"
        R"("startOnMonday":true,"showWeekDayLabels":false,"showTargetInfo":false,"showYearToggle":true,"calendarType":"yearly"})",
        R"({"view":"table","columns":["sleep.score","date"],"maxItems":10,"orderBy":"date","orderType":"ascending","showTags":false})",
        R"({"view":"basicCalendar","selectedMetrics":[{"key":"k","metric":"training.distance","name":"",)"
        R"("color":4278190080,"position":0,"type":"bar","calculationType":"sum","showAverage":false,"stackedColumn":"",)"
        R"("showLabel":false,"showMin":false,"showMax":false,"showMovingAverage":false,"limits":[],"showLinearTrend":false,)"
        R"("yAxisSide":"left","xAxisSide":"bottom","children":[],"filters":[],"timeRange":null,"overrideThemeColor":false}],)"
        R"("showPlannedSessions":false,"showCompletedSessions":false,"viewMode":"day","startOnMonday":true,)"
        R"("showWeekDayLabels":false,"calendarType":"yearly"})",
        R"({"view":"clockGraph","clockFormat":"hour12","viewMode":"sleepPhases","displayMode":"linear",)"
        R"("selectedIntegration":"oura","showAverages":false})",
        R"({"view":"sessionMap","useTagsColors":true,"useSessionTypeColors":true,"useDBScan":false,)"
        R"("dbscanEpsilonInMeters":50.0,"dbscanMinPoints":4,"useRouteSimilarity":false,"routeStrokeWidth":1.5,"maxItems":20})",
        R"({"view":"trainingSessionSamples","sampleVariables":["power"],"showAverages":true,)"
        R"("showMultipleGraphs":true,"xAxisMode":"timeOfDay"})",
    };
    for (const char *text : cases) {
        const auto presentation = WidgetPresentation::fromMap(json(text));
        // Ends the whole test at the first failed read, since the next line needs the value; the
        // remaining cases are then not run.
        ASSERT_TRUE(presentation.isSuccess()) << text;
        EXPECT_EQ(jsonText(presentation.value()->toMap()), QString::fromLatin1(text));
    }
}

TEST(WidgetPresentationMap, tolerant_enums_numbers_and_type_errors)
{
    auto read = [](const char *text) { return WidgetPresentation::fromMap(json(text)); };
    const auto statMax = read(R"({"view":"statCard","calculationType":"CalculationType.max"})");
    // The cast is unchecked and is valid only because the view "statCard" selects that type. The
    // result is held in a local so the object outlives the reference.
    EXPECT_EQ(static_cast<const StatCardPresentation &>(*statMax.value()).calculationType,
        CalculationType::max);
    // An unknown calculation type is not an error here; it falls back to sum.
    const auto statMedian = read(R"({"view":"statCard","calculationType":"median"})");
    EXPECT_EQ(static_cast<const StatCardPresentation &>(*statMedian.value()).calculationType,
        CalculationType::sum);
    // A whole number is accepted for a double field and comes back as 5.0.
    EXPECT_EQ(jsonText(read(R"({"view":"progressBar","target":5})").value()->toMap()),
        QStringLiteral(
            R"({"view":"progressBar","target":5.0,"calculationType":"sum","circular":false})"));
    // The clock's viewMode is optional and has no default to fall back on, so an unknown name
    // leaves it unset and the key is not written.
    EXPECT_EQ(jsonText(read(R"({"view":"clockGraph","viewMode":"sleepNaps"})").value()->toMap()),
        QStringLiteral(
            R"({"view":"clockGraph","clockFormat":"hour24","displayMode":"circular","showAverages":true})"));
    // The temporary result lives until the end of the full expression, which is long enough to
    // read the number out of it.
    EXPECT_EQ(static_cast<const SessionMapPresentation &>(
                  *read(R"({"view":"sessionMap","dbscanEpsilonInMeters":50})").value())
                  .dbscanEpsilonInMeters,
        50.0);

    // A null message means that only the failure kind is checked for that row.
    struct Bad
    {
        const char *text;
        FailureKind kind;
        const char *message;
    };
    // The view name is matched strictly, unlike other enums: wrong case or a WidgetView prefix is
    // an error, because the view decides which type to build. A missing view is a type error here,
    // although a document with no presentation at all reads as a note. Integer fields refuse 2.0
    // even though double fields accept 50.
    const Bad bad[] = {
        {R"({"view":"Note"})", FailureKind::invalidArgument, "Unknown WidgetView: Note"},
        {R"({"view":"WidgetView.chart"})", FailureKind::invalidArgument,
            "Unknown WidgetView: WidgetView.chart"},
        {R"({})", FailureKind::type, nullptr},
        {R"({"view":3})", FailureKind::type, nullptr},
        {R"({"view":"sessionMap","dbscanMinPoints":2.0})", FailureKind::type, nullptr},
        {R"({"view":"table","columns":["a",1]})", FailureKind::type, nullptr},
        {R"({"view":"table","showTags":"yes"})", FailureKind::type, nullptr},
        {R"({"view":"basicCalendar","selectedMetrics":["x"]})", FailureKind::type, nullptr},
    };
    for (const Bad &b : bad) {
        const auto result = read(b.text);
        ASSERT_TRUE(result.isFailure()) << b.text;
        EXPECT_EQ(result.error().kind, b.kind) << b.text;
        if (b.message) {
            EXPECT_EQ(result.error().message, QString::fromLatin1(b.message));
        }
    }
}

TEST(WidgetPresentationValue, equality_and_copies)
{
    // Compares the objects, not the pointers; notes are equal to each other, but a note and a
    // markdown presentation are not, even though both write only a view.
    EXPECT_TRUE(*NotePresentation::shared() == *NotePresentation::shared());
    EXPECT_FALSE(*NotePresentation::shared() == *MarkdownPresentation::shared());
    TablePresentation ab, ba;
    // Column order is part of the value, so the same names swapped are not equal.
    ab.columns = {"a", "b"};
    ba.columns = {"b", "a"};
    EXPECT_FALSE(ab.equals(ba));

    ClockGraphPresentation clock;
    clock.selectedIntegration = QStringLiteral("oura");
    // A field left out of copyWith keeps its value, while an empty optional passed for
    // selectedIntegration clears it.
    EXPECT_EQ(clock.copyWith({.displayMode = ClockGraphDisplayMode::linear}).selectedIntegration,
        QStringLiteral("oura"));
    EXPECT_FALSE(clock.copyWith({.selectedIntegration = std::optional<QString>()})
                     .selectedIntegration.has_value());
    EXPECT_EQ(TablePresentation().copyWith({.maxItems = 5}).maxItems, 5);
}

TEST(ChartPresentationMap, series_legacy_children_colours_and_base_type)
{
    // Calls the chart reader directly, so these texts need no "view" key; that is required only
    // when WidgetPresentation::fromMap chooses the type.
    const auto read = [](const char *text) { return ChartPresentation::read(json(text)); };
    // Mixes two older spellings, a prefixed graph type and "rangeMetrics" for the children; only
    // the second child has a colour of its own.
    const ChartPresentation legacy = read(
        R"({"series":[{"key":"s","graphType":"GraphType.range","rangeMetrics":[{"key":"lo"},{"key":"hi","color":4294901760}]}]})");
    ASSERT_EQ(legacy.series.size(), 1u);
    EXPECT_EQ(legacy.series[0].graphType, GraphType::range);
    ASSERT_EQ(legacy.series[0].children.size(), 2u);
    EXPECT_EQ(legacy.series[0].children[1].colorArgb, 0xFFFF0000u);
    // Written back in the current form: "range" without prefix, and "children" instead of
    // "rangeMetrics". A missing colour becomes 4280391411, which is 0xFF2196F3, for the series and
    // for the child "lo". Children are written with four keys only.
    EXPECT_EQ(jsonText(legacy.series[0].toMap()),
        QStringLiteral(
            R"({"key":"s","graphType":"range","color":4280391411,"yAxisSide":"left","xAxisSide":"bottom",)"
            R"("position":0,"showAverage":false,"showLinearTrend":false,"showMovingAverage":false,)"
            R"("showLabel":false,"showMin":false,"showMax":false,"overrideThemeColor":false,"limits":[],)"
            R"("children":[{"key":"lo","color":4280391411,"position":0,"overrideThemeColor":false},)"
            R"({"key":"hi","color":4294901760,"position":0,"overrideThemeColor":false}]})"));

    // As with variables, an empty "children" list that is present wins over "rangeMetrics".
    EXPECT_TRUE(read(R"({"series":[{"children":[],"rangeMetrics":[{"key":"x"}]}]})")
                    .series[0]
                    .children.empty());
    // The input is 0x1FFFFFFFF, one bit wider than a 32-bit colour, and must come out as
    // 0xFFFFFFFF instead of failing the read.
    EXPECT_EQ(read(R"({"series":[{"color":8589934591}]})").series[0].colorArgb, 0xFFFFFFFFu);
    EXPECT_EQ(read(R"({"series":[{"graphType":"pie"}]})").series[0].graphType, GraphType::line);
    EXPECT_EQ(read(R"({"series":[{"limits":[{"value":3,"type":"lessThan","id":"l"}]}]})")
                  .series[0]
                  .limits[0]
                  .value(),
        3.0);

    ChartPresentation stacked = read(R"({"xAxis":"category","stackedColumn":"group"})");
    EXPECT_EQ(stacked.xAxis, QStringLiteral("category"));
    // The base graph type is not carried by the map, so after writing and reading it is basic
    // again and the copy no longer equals the original.
    stacked.baseGraphType = BaseGraphType::stackedBar;
    // The byte array behind constData() is a temporary that lasts until the end of this statement,
    // so the pointer is good for the call but must not be kept.
    const ChartPresentation back = read(jsonText(stacked.toMap()).toUtf8().constData());
    EXPECT_EQ(back.baseGraphType, BaseGraphType::basic);
    EXPECT_FALSE(back == stacked);

    for (const char *bad : {R"({"series":[{"position":1.0}]})", R"({"series":{}})",
             R"({"selectedCorrelationMetrics":[1]})", R"({"series":[{"color":"red"}]})"}) {
        // The lambda adds "view":"chart" and is called on the spot. Without that key every text
        // would fail for lack of a view, and the bad field would go untested.
        const auto result = WidgetPresentation::fromMap(json(bad).isEmpty() ? ValueMap {} : [&] {
            ValueMap m = json(bad);
            m.insert("view", "chart");
            return m;
        }());
        EXPECT_TRUE(result.isFailure()) << bad;
    }

    // Swapping two series gives a different chart, so the order in the list counts.
    ChartSeries a, b;
    a.key = "a";
    b.key = "b";
    ChartPresentation ab, ba;
    ab.series = {a, b};
    ba.series = {b, a};
    EXPECT_FALSE(ab == ba);
    EXPECT_FALSE(ab.copyWith({.showLegend = false}).showLegend);
}

TEST(WidgetDataMap, dispatch_by_type_defaults_and_errors)
{
    // Keys of another data type, here "dataset", are dropped on reading and not written back.
    const auto staticData
        = WidgetData::fromMap(json(R"({"type":"staticContent","dataset":"x"})")).value();
    EXPECT_EQ(jsonText(staticData->toMap()), QStringLiteral(R"({"type":"staticContent"})"));

    const auto query = WidgetData::fromMap(json(R"({"type":"analyticsQuery"})")).value();
    // Lists and flags are written even when empty or false, but an unset dataset, merge strategy
    // or time range leaves no key.
    EXPECT_EQ(jsonText(query->toMap()),
        QStringLiteral(
            R"({"type":"analyticsQuery","metrics":[],"filters":[],"fillMissingPoints":false,"includeTags":false})"));

    // Returns an optional, so an unknown strategy can be told from a real one. Names are case
    // sensitive: "sum" is read with or without prefix, while "SUM" gives nullopt.
    const auto merge = [](const char *strategy) {
        ValueMap m {{"type", "analyticsQuery"}, {"sourceMergeStrategy", strategy}};
        return static_cast<const AnalyticsQueryData &>(*WidgetData::fromMap(m).value())
            .sourceMergeStrategy;
    };
    EXPECT_EQ(merge("SourceMergeStrategy.sum"), SourceMergeStrategy::sum);
    EXPECT_EQ(merge("sum"), SourceMergeStrategy::sum);
    EXPECT_EQ(merge("SUM"), std::nullopt);

    const QueryMetric metric = QueryMetric::read(json(R"({"metric":"sleep.score"})"));
    EXPECT_EQ(metric.calculationType, CalculationType::sum);
    // A metric without a time range leaves the key out, unlike a VelmoraVariable, which writes
    // null.
    EXPECT_EQ(jsonText(metric.toMap()),
        QStringLiteral(
            R"({"key":"","metric":"sleep.score","name":"","calculationType":"sum","filters":[]})"));

    // Entity ids are turned into text, so the number 7 becomes "7" instead of failing. The options
    // are kept as given, with "z" still before "a".
    const auto selection = WidgetData::fromMap(
        json(
            R"({"type":"entitySelection","source":"templates","entityIds":["a",7],"options":{"z":1,"a":[true]}})"))
                               .value();
    EXPECT_EQ(jsonText(selection->toMap()),
        QStringLiteral(
            R"({"type":"entitySelection","source":"templates","entityIds":["a","7"],"filters":[],"options":{"z":1,"a":[true]}})"));
    const auto otherOptions = WidgetData::fromMap(
        json(
            R"({"type":"entitySelection","source":"templates","entityIds":["a","7"],"options":{"b":2}})"))
                                  .value();
    // The options differ, {"z":1,"a":[true]} against {"b":2}, yet the two are equal and hash
    // alike. To notice a change in options, compare the maps or their text.
    EXPECT_TRUE(*selection == *otherOptions);
    EXPECT_EQ(selection->hash(), otherOptions->hash());

    // Type names are case sensitive, and the message repeats the name exactly as it was given.
    const auto unknown = WidgetData::fromMap(json(R"({"type":"StaticContent"})"));
    EXPECT_EQ(unknown.error().message, QStringLiteral("Unknown WidgetData type: StaticContent"));
    // A missing type and a type that is not text give the same failure kind as a wrongly typed
    // field further in.
    for (const char *bad : {R"({})", R"({"type":1})", R"({"type":"analyticsQuery","metrics":{}})",
             R"({"type":"analyticsQuery","filters":[1]})",
             R"({"type":"analyticsQuery","includeTags":1})",
             R"({"type":"entitySelection","options":[]})",
             R"({"type":"analyticsQuery","timeRange":"x"})"})
        EXPECT_TRUE(WidgetData::fromMap(json(bad)).error().is(FailureKind::type)) << bad;
}

TEST(WidgetDataValue, order_of_metrics_matters_and_copies_keep_the_rest)
{
    AnalyticsQueryData q;
    q.dataset = QStringLiteral("sleep");
    q.sourceMergeStrategy = SourceMergeStrategy::raw;
    q.fillMissingPoints = true;
    QueryMetric a, b;
    a.key = "a";
    b.key = "b";
    q.metrics = {a, b};
    AnalyticsQueryData reversed = q;
    // The same two metrics in reverse order make the queries unequal.
    reversed.metrics = {b, a};
    EXPECT_FALSE(q.equals(reversed));

    const auto range
        = velmoraWidgetTimeRangeFromQuickSelection(VelmoraTimeRangeQuickSelection::allTime);
    // Only the time range is passed, so the checks below prove that the other fields come from the
    // source and not from the defaults.
    const AnalyticsQueryData copy = q.copyWith({.timeRange = range});
    EXPECT_EQ(copy.timeRange, range);
    EXPECT_EQ(copy.dataset, q.dataset);
    EXPECT_EQ(copy.metrics, q.metrics);
    EXPECT_EQ(copy.sourceMergeStrategy, q.sourceMergeStrategy);
    EXPECT_TRUE(copy.fillMissingPoints);
}

TEST(WidgetDocumentMap, kind_version_and_wrong_kinds)
{
    EXPECT_EQ(readDocument({{"kind", "content"}}).kind(), WidgetKind::content);
    // The kind is lenient in a different way from the other enums: a prefixed name, wrong case or
    // even a number gives the default, visualization, and never an error.
    for (const Value &kind : {Value("WidgetKind.content"), Value("Content"), Value(3)})
        EXPECT_EQ(readDocument({{"kind", kind}}).kind(), WidgetKind::visualization);
    // The version read from the input is not kept; a document that came in as 1 is written as 2.
    EXPECT_EQ(readDocument({{"version", 1}}).toMap().value(u"version"), Value(2));

    // One wrong kind anywhere, even deep in the layout, fails the whole document. Layout numbers
    // must be real integers, so both 2.5 and "2" are refused, and an unknown data type fails as
    // well.
    const ValueMap bad[] = {
        {{"id", 1}},
        {{"title", true}},
        {{"layout", "x"}},
        {{"layout", ValueMap {{"width", 2.5}}}},
        {{"layout", ValueMap {{"x", "2"}}}},
        {{"layout", ValueMap {{"hideHeader", 1}}}},
        {{"content", "text"}},
        {{"timeRange", ValueList {}}},
        {{"filters", ValueMap {}}},
        {{"filters", ValueList {Value("f")}}},
        {{"data", ValueMap {{"type", "chart"}}}},
    };
    for (const ValueMap &map : bad)
        EXPECT_TRUE(VelmoraWidgetSpecV2::fromMap(map).isFailure()) << jsonText(map).toStdString();
}

TEST(WidgetDocumentValue, layout_copies_equality_and_text)
{
    // Sets just one of the four small screen fields, to show that each is optional on its own.
    const VelmoraWidgetSpecV2 doc = readDocument(json(
        R"({"id":"w","title":"T","presentation":{"view":"chart"},"content":{"text":"a"},)"
        R"("layout":{"x":1,"y":2,"z":3,"width":4,"height":5,"smallScreenWidth":2,"hideHeader":true}})"));
    EXPECT_EQ(jsonText(doc.layout().toMap()),
        QStringLiteral(
            R"({"x":1,"y":2,"z":3,"width":4,"height":5,"smallScreenWidth":2,"hideHeader":true})"));
    EXPECT_EQ(doc.y(), 2);

    // Changes a single field on top of the existing layout; y, the small screen width and the
    // hidden header must not fall back to defaults.
    const VelmoraWidgetSpecV2 moved = doc.copyWithLayout({.x = 3});
    EXPECT_EQ(moved.layout(), doc.layout().copyWith({.x = 3}));
    EXPECT_EQ(moved.layout().smallScreenWidth, 2);
    EXPECT_TRUE(moved.layout().hideHeader);

    const VelmoraWidgetSpecV2 retitled = doc.copyWith({.title = QStringLiteral("A")});
    EXPECT_EQ(retitled.title(), QStringLiteral("A"));
    EXPECT_EQ(retitled.presentation(), doc.presentation()); // the same shared object
    EXPECT_EQ(retitled.kind(), doc.kind());
    EXPECT_EQ(retitled.content(), doc.content());

    // Reading again builds a separate document, so this proves equality and hash go by content and
    // not by shared parts.
    const VelmoraWidgetSpecV2 sameContent = readDocument(doc.toMap());
    EXPECT_EQ(sameContent, doc);
    EXPECT_EQ(sameContent.hash(), doc.hash());

    const VelmoraFilter f1(
        QStringLiteral("a"), QuerableItemFilterComparison::equal, {}, QStringLiteral("1"));
    const VelmoraFilter f2(
        QStringLiteral("b"), QuerableItemFilterComparison::equal, {}, QStringLiteral("2"));
    // Filter order counts in document equality, as it does for metrics and series.
    EXPECT_NE(doc.copyWith({.filters = std::vector {f1, f2}}),
        doc.copyWith({.filters = std::vector {f2, f1}}));

    // The text holds only id, title and view, so documents that differ elsewhere can print the
    // same.
    EXPECT_EQ(doc.toString(),
        QStringLiteral("VelmoraWidgetSpecV2(id: w, title: T, view: WidgetView.chart)"));
}

TEST(WidgetDocumentDimensions, default_sizes_per_view)
{
    struct Case
    {
        WidgetView view;
        VelmoraWidgetDimensions size;
    };
    // The four numbers follow the member order of VelmoraWidgetDimensions, because the braces fill
    // it by position; reordering its members would change what each row means. No count is checked
    // here, so a new view needs its row added by hand.
    const Case cases[] = {
        {WidgetView::chart, {8, 4, 4, 4}},
        {WidgetView::statCard, {1, 1, 1, 1}},
        {WidgetView::progressBar, {6, 2, 1, 1}},
        {WidgetView::progressCalendar, {6, 8, 6, 8}},
        {WidgetView::table, {4, 4, 2, 2}},
        {WidgetView::basicCalendar, {6, 8, 6, 8}},
        {WidgetView::clockGraph, {6, 6, 4, 4}},
        {WidgetView::sessionMap, {6, 4, 2, 2}},
        {WidgetView::trainingSessionSamples, {8, 4, 4, 4}},
        {WidgetView::trainingSessionTemplate, {4, 4, 2, 2}},
        {WidgetView::recentTraining, {2, 3, 2, 2}},
        {WidgetView::recentSleep, {2, 3, 2, 2}},
        {WidgetView::note, {2, 2, 1, 1}},
        {WidgetView::markdown, {4, 2, 2, 2}},
        {WidgetView::performanceManagement, {4, 4, 2, 2}},
        {WidgetView::readiness, {3, 3, 2, 2}},
    };
    // Prints the view's name on a mismatch, since all rows share this one check.
    for (const Case &c : cases)
        EXPECT_EQ(VelmoraWidgetSpecV2::getDefaultDimensions(c.view), c.size)
            << enumName(c.view).toStdString();
}
