// The graph widget editor against a recording dialog: one new document per edit, whose chart
// and query read back through the shared conversion, and the pane's width rule.

#include "core/foundation/registry/service_registry.h"
#include "graph_editor_fixture.h"
#include "kit/graph_editors/metric_list/graph_limit_editor.h"
#include "kit/graph_editors/widget_editor/graph_widget_editor.h"
#include "kit/ui_kit/checkbox/velmora_checkbox.h"
#include "kit/ui_kit/dropdown/velmora_dropdown_button.h"
#include "models/graph_data/graph_model_mapping.h"
#include "query/graph_controller/graph_with_data_query_controller.h"

#include <QLabel>

namespace velmora::test {
namespace {

// Drives the graph widget editor the way a dialog would: an edit leaves the editor as a whole new
// document, is appended to documents, becomes current and goes straight back in through setWidget,
// before the edit call returns. Tests then compare two views of one state, editor->configuration()
// for what the editor works on and sent() for what the recorded document reads back as. Start
// documents are built with the same conversion that the last test checks in both directions.
// make() has to run before the shared editor pointer is used.
VelmoraVariable metricVariableGraphWidgetEditor(
    const char *key, const char *metric, int64_t position)
{
    VelmoraVariable v = newGraphMetric(QString::fromUtf8(key), position, 0xFF336699u);
    v.metric = QString::fromUtf8(metric);
    return v;
}

VelmoraWidgetSpecV2 chartWidget(
    std::vector<VelmoraVariable> metrics, std::optional<int64_t> smallHeight = {})
{
    GraphConfiguration c;
    c.metrics = std::move(metrics);
    auto data = std::make_shared<AnalyticsQueryData>();
    data->dataset = QStringLiteral("daily");
    // Both flags are true here because a query made from nothing has both false. A kept query can
    // so be told from a freshly made one.
    data->fillMissingPoints = true;
    data->includeTags = true;
    WidgetLayout layout;
    // Left unset when no height is passed, which mobileWidgetHeightOf reads as normal.
    layout.smallScreenHeight = smallHeight;
    VelmoraWidgetSpecV2 w(QStringLiteral("w1"), QStringLiteral("Chart"), WidgetKind::visualization,
        layout, data, std::make_shared<ChartPresentation>(), VelmoraTimeRange());
    // The metrics go in through the conversion instead of being set by hand, so the chart's series
    // and the query's metrics come from one list.
    return graphWidgetWithConfiguration(w, c);
}

// The chart controller the widget dialog hands the editor: the one registered under "w1".
std::shared_ptr<GraphWithDataQueryController> controllerIn(ServiceRegistry &registry)
{
    // The cast gives null for an empty lookup as well as for a controller of another type. The
    // tests here put nothing into their registry first.
    return std::dynamic_pointer_cast<GraphWithDataQueryController>(
        registry.tryFind<AbstractVelmoraWidgetController>(QStringLiteral("w1")));
}

class GraphWidgetEditorTest : public GraphEditorTest
{
protected:
    // Builds the editor, gives it the wanted width and shows it. The callback reaches the editor
    // through the member pointer, which is set once the constructor has returned, so a document
    // sent during construction would find the old pointer value.
    GraphWidgetEditor *make(VelmoraWidgetSpecV2 widget, int width, bool split = false)
    {
        current = widget;
        editor = new GraphWidgetEditor(
            QStringLiteral("w1"), widget,
            [this](const VelmoraWidgetSpecV2 &next) {
                documents.push_back(next);
                current = next;
                // Runs inside the editor's own edit call, so setWidget is entered while that call
                // is still on the stack. Leaving it out would test the editor without its host's
                // answer.
                editor->setWidget(next);
            },
            split, controllerIn(registry), services, window.get());
        editor->setGeometry(0, 0, width, 680);
        editor->show();
        flush();
        return editor;
    }
    // Reads a recorded document back through the shared conversion, the last one by default. At
    // least one document must have been recorded, since back() on an empty vector is undefined,
    // hence the size asserts ahead of most first uses.
    GraphConfiguration sent(size_t i = SIZE_MAX) const
    {
        return graphConfigurationFromWidget(i == SIZE_MAX ? documents.back() : documents[i]);
    }
    ServiceRegistry registry;
    // Not deleted by the test class: the window passed as parent owns it.
    GraphWidgetEditor *editor = nullptr;
    VelmoraWidgetSpecV2 current = chartWidget({});
    std::vector<VelmoraWidgetSpecV2> documents;
};

TEST_P(GraphWidgetEditorTest, ColumnsSplitAt980)
{
    // 979 and 980 stand on the two sides of the limit. The later step down to 600 shows that the
    // layout also goes back to one column.
    make(chartWidget({}), 979);
    EXPECT_FALSE(editor->isTwoColumns());
    editor->resize(980, 680);
    flush();
    EXPECT_TRUE(editor->isTwoColumns());
    editor->resize(600, 680);
    flush();
    EXPECT_FALSE(editor->isTwoColumns());
    auto *note = window->findChild<QLabel *>(QStringLiteral("no_metrics_note"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(),
        QStringLiteral("No metrics added yet. Click \"Add Metric\" above to get started."));
    // No width is set for this one, so the split argument by itself asks for two columns. The
    // empty callback is enough because nothing is edited.
    GraphWidgetEditor split(
        QStringLiteral("w1"), chartWidget({}), {}, true, controllerIn(registry), services);
    EXPECT_TRUE(split.isTwoColumns());
}

TEST_P(GraphWidgetEditorTest, AddCopyAndMoveMakeOneDocumentEach)
{
    make(chartWidget({metricVariableGraphWidgetEditor("a", "training.distance", 0),
             metricVariableGraphWidgetEditor("b", "sleep.total_sleep", 1),
             metricVariableGraphWidgetEditor("c", "training.distance", 2)}),
        1200);
    editor->addMetric();
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_EQ(sent().metrics.size(), 4u);
    // The three metrics hold positions 0 to 2, so the added one lands at index 3 with position 3.
    EXPECT_EQ(sent().metrics[3].position, 3);
    EXPECT_EQ(editor->metricsHeader()->text(), QStringLiteral("METRICS (4)"));

    // Moving the first metric up and the last one down has nowhere to go. Neither may send a
    // document, so the count stays at 1.
    editor->moveMetric(editor->configuration().metrics[0], true);
    editor->moveMetric(editor->configuration().metrics[3], false);
    EXPECT_EQ(documents.size(), 1u);
    // Swaps b with its upper neighbour a and renumbers both: a 0, b 1 becomes b 0, a 1, while c
    // keeps its place at index 2.
    editor->moveMetric(editor->configuration().metrics[1], true);
    ASSERT_EQ(documents.size(), 2u);
    EXPECT_EQ(sent().metrics[0].key, QStringLiteral("b"));
    EXPECT_EQ(sent().metrics[0].position, 0);
    EXPECT_EQ(sent().metrics[1].key, QStringLiteral("a"));
    EXPECT_EQ(sent().metrics[1].position, 1);
    EXPECT_EQ(sent().metrics[2].key, QStringLiteral("c"));
}

TEST_P(GraphWidgetEditorTest, ACopyTakesFreshKeysDownTheTree)
{
    VelmoraVariable p = metricVariableGraphWidgetEditor("p", "", 0);
    p.type = GraphType::range;
    // Positions 5 and 9 deliberately differ from the child indexes, so the 0 and 1 expected in the
    // copy prove that copying renumbers the children.
    p.children = {metricVariableGraphWidgetEditor("c1", "training.distance", 5),
        metricVariableGraphWidgetEditor("c2", "training.duration", 9)};
    make(chartWidget({p}), 1200);
    editor->copyVariable(editor->configuration().metrics[0]);
    ASSERT_EQ(documents.size(), 1u);
    // Held by reference into the configuration, so no further edit may come between this line and
    // the last check.
    const VelmoraVariable &copy = editor->configuration().metrics[1];
    EXPECT_EQ(copy.position, 1);
    EXPECT_NE(copy.key, QStringLiteral("p"));
    ASSERT_EQ(copy.children.size(), 2u);
    EXPECT_NE(copy.children[0].key, QStringLiteral("c1"));
    EXPECT_NE(copy.children[1].key, QStringLiteral("c2"));
    // One fresh key shared by both children would pass the two checks above, yet the keys must
    // also tell the children apart.
    EXPECT_NE(copy.children[0].key, copy.children[1].key);
    EXPECT_EQ(copy.children[0].position, 0);
    EXPECT_EQ(copy.children[1].position, 1);
}

TEST_P(GraphWidgetEditorTest, TheDocumentKeepsTheQueryAndChangesOnlyWhatWasEdited)
{
    make(chartWidget({metricVariableGraphWidgetEditor("a", "training.distance", 0)}), 1200);
    // Copied before the edit, because the callback overwrites current with the new document.
    const VelmoraWidgetSpecV2 before = current;
    editor->handleGraphConfigChanged(
        editor->configuration().copyWith({.legendStyle = GraphLegendStyle::cards}));
    ASSERT_EQ(documents.size(), 1u);
    const auto *was = dynamic_cast<const ChartPresentation *>(before.presentation().get());
    const auto *now = dynamic_cast<const ChartPresentation *>(documents[0].presentation().get());
    ASSERT_TRUE(was && now);
    // The expected value is the old presentation with a single field changed. Comparing whole
    // objects then also catches an edit that disturbs some other field.
    ChartPresentation expected = *was;
    expected.legendStyle = GraphLegendStyle::cards;
    EXPECT_EQ(*now, expected);
    // Compared by content, since the new document may hold a different data object with the same
    // query in it.
    EXPECT_TRUE(documents[0].data()->equals(*before.data()));
    const auto *query = dynamic_cast<const AnalyticsQueryData *>(documents[0].data().get());
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->dataset, QStringLiteral("daily"));
    EXPECT_TRUE(query->fillMissingPoints && query->includeTags);
    // What was sent reads back as the editor's configuration.
    GraphConfiguration back = sent();
    // A configuration read from a document takes the widget's id, so the id is made equal before
    // the two are compared field for field.
    back.id = editor->configuration().id;
    EXPECT_EQ(back, editor->configuration());
    // Same presentation back from the dialog: the working configuration stays.
    editor->setWidget(documents[0]);
    EXPECT_EQ(editor->configuration().legendStyle, GraphLegendStyle::cards);
}

TEST_P(GraphWidgetEditorTest, ANonChartDocumentGetsAnalyticsDataOnTheFirstChange)
{
    VelmoraWidgetSpecV2 stat(QStringLiteral("w1"), QStringLiteral("Stat"),
        WidgetKind::visualization, WidgetLayout(), nullptr,
        std::make_shared<StatCardPresentation>(), VelmoraTimeRange());
    // A stat card with no data at all gives an empty configuration that still carries the widget's
    // id.
    make(stat, 1200);
    EXPECT_EQ(editor->configuration().id, QStringLiteral("w1"));
    EXPECT_TRUE(editor->configuration().metrics.empty());
    editor->addMetric();
    ASSERT_EQ(documents.size(), 1u);
    const auto *query = dynamic_cast<const AnalyticsQueryData *>(documents[0].data().get());
    ASSERT_NE(query, nullptr);
    // There was no earlier query to keep, so both flags come out false, unlike the true ones that
    // chartWidget sets.
    EXPECT_FALSE(query->fillMissingPoints);
    EXPECT_FALSE(query->includeTags);
    EXPECT_EQ(query->metrics.size(), 1u);
}

TEST_P(GraphWidgetEditorTest, CorrelationsOffKeepTheChosenMetrics)
{
    VelmoraVariable a = metricVariableGraphWidgetEditor("a", "training.distance", 0);
    VelmoraVariable b = metricVariableGraphWidgetEditor("b", "", 1);
    make(chartWidget({a, b}), 1200);
    // Correlations are switched on before the boxes are looked up, since the boxes belong to that
    // setting.
    editor->handleGraphConfigChanged(editor->configuration().copyWith(
        {.showCorrelations = true, .correlationMode = CorrelationMode::heatmap}));
    flush();
    // The metric with neither a name nor a metric gets no box.
    auto boxes = window->findChildren<VelmoraCheckbox *>(QStringLiteral("correlation_metric"));
    ASSERT_EQ(boxes.size(), 1);
    boxes[0]->click();
    flush();
    // The choice is stored by metric name, not by the variable's key, which is "a" here.
    EXPECT_EQ(editor->configuration().selectedCorrelationMetrics,
        QStringList {QStringLiteral("training.distance")});
    auto *toggle = window->findChild<VelmoraCheckbox *>(QStringLiteral("show_correlations"));
    ASSERT_NE(toggle, nullptr);
    toggle->click();
    flush();
    // Switching off clears the flag and sets the mode to none, but the chosen metric list stays in
    // the document.
    EXPECT_FALSE(sent().showCorrelations);
    EXPECT_EQ(sent().correlationMode, CorrelationMode::none);
    EXPECT_EQ(sent().selectedCorrelationMetrics, QStringList {QStringLiteral("training.distance")});
}

TEST_P(GraphWidgetEditorTest, EditsInTwoControlsBothStayAndThePaneIsNotRemade)
{
    make(chartWidget({metricVariableGraphWidgetEditor("a", "training.distance", 0)}), 1200);
    auto *settings = window->findChild<QWidget *>(QStringLiteral("graph_editor_settings"));
    // The boxes are taken by their order in the pane, so a checkbox placed ahead of these two
    // would shift both indexes.
    auto boxes = settings->findChildren<VelmoraCheckbox *>();
    ASSERT_GE(boxes.size(), 2);
    // The start values are read instead of assumed, so the test holds whatever the defaults are.
    const bool legend = editor->configuration().showLegend;
    const bool fromZero = editor->configuration().startYAxisFromZero;
    boxes[0]->click(); // "Show Legend"
    flush();
    boxes[1]->click(); // "Y-Axis from Zero", a control made before the first edit
    flush();
    // Both edits have to survive. If the second box worked from the configuration it was made
    // with, its document would undo the legend change.
    ASSERT_EQ(documents.size(), 2u);
    EXPECT_EQ(sent().showLegend, !legend);
    EXPECT_EQ(sent().startYAxisFromZero, !fromZero);
    // The controls that made the edits are still the ones shown.
    EXPECT_EQ(window->findChild<QWidget *>(QStringLiteral("graph_editor_settings")), settings);
    editor->addMetric();
    flush();
    // Adding a metric changes the metric list and its heading, but must leave the settings pane as
    // the same object.
    EXPECT_EQ(window->findChild<QWidget *>(QStringLiteral("graph_editor_settings")), settings);
    EXPECT_EQ(editor->metricsHeader()->text(), QStringLiteral("METRICS (2)"));
}

TEST_P(GraphWidgetEditorTest, DateOnlyRowsHideOnACategoryAxis)
{
    make(chartWidget({metricVariableGraphWidgetEditor("a", "training.distance", 0)}), 1200);
    EXPECT_NE(window->findChild<QWidget *>(QStringLiteral("period_over_period")), nullptr);
    // Tags are switched on while their row is still there, so the last check can show that hiding
    // the row does not reset the value.
    editor->handleGraphConfigChanged(editor->configuration().copyWith({.showTags = true}));
    editor->handleGraphConfigChanged(
        editor->configuration().copyWith({.xAxisType = XAxisType::category}));
    flush();
    // findChild also finds hidden widgets, so null means that the row does not exist, not merely
    // that it is invisible.
    EXPECT_EQ(window->findChild<QWidget *>(QStringLiteral("period_over_period")), nullptr);
    EXPECT_EQ(window->findChild<QWidget *>(QStringLiteral("show_tags")), nullptr);
    EXPECT_TRUE(sent().showTags);
}

TEST_P(GraphWidgetEditorTest, WidgetHeightReadsAndWritesTheSmallScreenRows)
{
    struct Case
    {
        std::optional<int64_t> stored;
        MobileWidgetHeight shown;
    };
    // No stored height counts as normal, 1 as compact, and 4 and 5 stand on the two sides of the
    // step from normal to tall.
    for (const Case &c :
        {Case {std::nullopt, MobileWidgetHeight::normal}, Case {1, MobileWidgetHeight::compact},
            Case {4, MobileWidgetHeight::normal}, Case {5, MobileWidgetHeight::tall}})
        EXPECT_EQ(mobileWidgetHeightOf(c.stored), c.shown);
    make(chartWidget({}, 4), 1200);
    auto *height = window->findChild<VelmoraDropdownButton<MobileWidgetHeight> *>(
        QStringLiteral("widget_height"));
    ASSERT_NE(height, nullptr);
    EXPECT_EQ(height->value(), MobileWidgetHeight::normal);
    editor->setMobileWidgetHeight(MobileWidgetHeight::tall);
    ASSERT_EQ(documents.size(), 1u);
    // Checked through the reading function, so the exact number of rows written for tall is left
    // open.
    EXPECT_EQ(
        mobileWidgetHeightOf(documents[0].layout().smallScreenHeight), MobileWidgetHeight::tall);
    // A height edit belongs to the layout. The presentation must still equal that of a document
    // built anew from the same input.
    EXPECT_TRUE(documents[0].presentation()->equals(*chartWidget({}, 4).presentation()));
}

TEST_P(GraphWidgetEditorTest, ClearingAMetricsRangeTouchesThatMetricOnly)
{
    VelmoraVariable a = metricVariableGraphWidgetEditor("a", "training.distance", 0);
    VelmoraVariable b = metricVariableGraphWidgetEditor("b", "sleep.total_sleep", 1);
    // Both metrics start with the same range, so a clear that hit the wrong metric, or both, would
    // show.
    a.timeRange = b.timeRange = lastThirtyDays(clock);
    make(chartWidget({a, b}), 1200);
    editor->clearVariableTimeRange(QStringLiteral("a"));
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_FALSE(editor->configuration().metrics[0].timeRange.has_value());
    EXPECT_TRUE(editor->configuration().metrics[1].timeRange.has_value());
    keepPicture(QStringLiteral("graph_widget_editor"));
}

// Both directions of the one conversion between a chart document and a configuration.
TEST(GraphConversions, DocumentAndConfigurationBothWays)
{
    // A chart without analytics data: no filters, no range; its series know only their keys.
    auto presentation = std::make_shared<ChartPresentation>();
    // A stacked base type is set on purpose: the configuration read from this document has the
    // basic type instead.
    presentation->baseGraphType = BaseGraphType::stackedBar;
    presentation->legendStyle = GraphLegendStyle::cards;
    ChartSeries series;
    series.key = QStringLiteral("k1");
    presentation->series = {series};
    // The document's own filters and range must not leak into the configuration, whose filters and
    // range stay empty because there is no analytics query to read them from.
    const std::vector<VelmoraFilter> ownFilters {VelmoraFilter::empty()};
    const VelmoraTimeRange ownRange(DateTime::local(2024, 1, 1), DateTime::local(2024, 2, 1),
        VelmoraTimeRangeQuickSelection::custom);
    VelmoraWidgetSpecV2 bare(QStringLiteral("w7"), QStringLiteral("Chart"),
        WidgetKind::visualization, WidgetLayout(), StaticContentData::shared(), presentation,
        ownRange, std::nullopt, ownFilters);
    const GraphConfiguration c = graphConfigurationFromWidget(bare);
    EXPECT_EQ(c.id, QStringLiteral("w7"));
    EXPECT_EQ(c.baseGraphType, BaseGraphType::basic);
    EXPECT_EQ(c.position, 0);
    EXPECT_EQ(c.legendStyle, GraphLegendStyle::cards);
    EXPECT_TRUE(c.filters.empty());
    EXPECT_FALSE(c.timeRange);
    ASSERT_EQ(c.metrics.size(), size_t(1));
    EXPECT_EQ(c.metrics[0].key, QStringLiteral("k1"));
    EXPECT_TRUE(c.metrics[0].metric.isEmpty());
    EXPECT_TRUE(c.metrics[0].name.isEmpty());
    EXPECT_EQ(c.metrics[0].calculationType, CalculationType::sum);

    // Back: basic again, analytics data with fill-missing-points and tags off, the document's
    // own range and filters untouched, the configuration's id and position not written.
    GraphConfiguration edited = c.copyWith({.id = QStringLiteral("other"), .position = 4});
    // Both entries keep the key k1, which gives two chart series but a single query metric.
    VelmoraVariable twin = edited.metrics[0];
    twin.metric = QStringLiteral("training.distance");
    edited.metrics = {twin, twin};
    const VelmoraWidgetSpecV2 out = graphWidgetWithConfiguration(bare, edited);
    EXPECT_EQ(out.id(), QStringLiteral("w7"));
    EXPECT_EQ(out.title(), QStringLiteral("Chart"));
    EXPECT_EQ(out.timeRange(), ownRange);
    EXPECT_EQ(out.filters().size(), ownFilters.size());
    const auto *chart = dynamic_cast<const ChartPresentation *>(out.presentation().get());
    ASSERT_TRUE(chart);
    EXPECT_EQ(chart->baseGraphType, BaseGraphType::basic);
    EXPECT_EQ(chart->series.size(), size_t(2)); // two series of one key...
    const auto *query = dynamic_cast<const AnalyticsQueryData *>(out.data().get());
    ASSERT_TRUE(query);
    EXPECT_EQ(query->metrics.size(), size_t(1)); // ...but one query metric
    EXPECT_FALSE(query->fillMissingPoints);
    EXPECT_FALSE(query->includeTags);
    // The range belongs to the document and stays there, so the query gets none.
    EXPECT_FALSE(query->timeRange);
    // The "other" and 4 set above do not come back: the id is the widget's and the position is 0.
    EXPECT_EQ(graphConfigurationFromWidget(out).id, QStringLiteral("w7"));
    EXPECT_EQ(graphConfigurationFromWidget(out).position, 0);
}

// The widths that matter are set on the editor by make(), so both window cases run the same steps.
INSTANTIATE_TEST_SUITE_P(Widths, GraphWidgetEditorTest,
    ::testing::Values(WindowCase {1280, false}, WindowCase {1280, true}), windowCaseName);

} // namespace
} // namespace velmora::test
