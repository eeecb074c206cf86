// The graph frame's controller against an in-memory preferences store, and the frame in its
// wide and narrow forms against a host that stores each value and rebuilds it.

#include "core/foundation/common/background_work.h"
#include "core/foundation/common/storage/in_memory_stores.h"
#include "graph_editor_fixture.h"
#include "kit/graph_editors/metric_list/graph_limit_editor.h"
#include "kit/graph_editors/multidata/data_graph_with_control_buttons.h"
#include "kit/graphs/multi_type_graph_widget.h"
#include "kit/ui_kit/checkbox/velmora_checkbox.h"
#include "kit/ui_kit/dropdown/velmora_dropdown_button.h"
#include "support/wait_until.h"

#include <QLabel>
#include <QPointer>
#include <QThreadPool>

namespace velmora::test {
namespace {

// The key identifies the variable and the metric names the field it reads, so two variables may
// share a metric and still be told apart by key.
VelmoraVariable metricVariable(const char *key, const char *metric, int64_t position)
{
    VelmoraVariable v = newGraphMetric(QString::fromUtf8(key), position, 0xFF336699u);
    v.metric = QString::fromUtf8(metric);
    return v;
}

/// Lets the workers' answers arrive (a drain would drop queued work unrun).
void settle()
{
    // Waiting for the pool lets a worker finish, and processing events then delivers its answer to
    // this thread. An answer may start more work, hence the rounds; a pool that stays busy holds
    // this up for about a second (20 times 50 ms) before the test goes on.
    for (int i = 0; i < 20; ++i) {
        BackgroundWork::instance().pool().waitForDone(50);
        QApplication::processEvents();
    }
}

TEST(GraphFrameController, TheListFlagIsSharedThroughTheStore)
{
    auto store = std::make_shared<InMemoryPreferencesStore>();
    GraphWithControlButtonsController first({}, store);
    // Lets the first controller finish with the still empty store before the flag is toggled.
    settle();
    EXPECT_TRUE(first.isVariableListExpanded());
    first.toggleVariableList();
    EXPECT_FALSE(first.isVariableListExpanded());
    // The write happens in the background, so the store is polled instead of read once. The flag
    // is kept as the text "false".
    ASSERT_TRUE(waitUntil([&] {
        return store->getString(GraphWithControlButtonsController::storageKey()).value()
            == QStringLiteral("false");
    }));
    GraphWithControlButtonsController second({}, store);
    // No events have been processed since construction, so the stored value has not arrived and
    // the default still shows. The flag flips once the read is answered.
    EXPECT_TRUE(second.isVariableListExpanded());
    ASSERT_TRUE(waitUntil([&] { return !second.isVariableListExpanded(); }));
}

TEST(GraphFrameController, AFailingStoreLeavesTheListExpanded)
{
    auto store = std::make_shared<InMemoryPreferencesStore>();
    // A stored "false" makes the test tell: had the read worked, the list would be collapsed, so
    // an expanded list shows that the default was kept. The later toggle then shows that the flag
    // still changes in memory when it cannot be written.
    ASSERT_TRUE(store->setBool(GraphWithControlButtonsController::storageKey(), false));
    store->setFailReads(true);
    store->setFailWrites(true);
    GraphWithControlButtonsController c({}, store);
    settle();
    EXPECT_TRUE(c.isVariableListExpanded());
    c.toggleVariableList();
    settle();
    EXPECT_FALSE(c.isVariableListExpanded());
}

TEST(GraphFrameController, CorrelationsWorkOnACopy)
{
    GraphWithControlButtonsController c({}, nullptr);
    EXPECT_FALSE(GraphWithControlButtonsController::canShowCorrelations({}));
    EXPECT_FALSE(GraphWithControlButtonsController::canShowCorrelations({QStringLiteral("a")}));
    EXPECT_TRUE(GraphWithControlButtonsController::canShowCorrelations(
        {QStringLiteral("a"), QStringLiteral("b")}));
    GraphConfiguration g;
    g.showCorrelations = true;
    // Correlations shown with no mode is a mixed state; the controller turns it into the heatmap
    // while taking its copy.
    g.correlationMode = CorrelationMode::none;
    g.selectedCorrelationMetrics = {QStringLiteral("a")};
    c.initializeCorrelationState(g);
    EXPECT_EQ(c.workingCorrelationMode(), CorrelationMode::heatmap);
    // The copy starts out shown with "a" selected. Hiding clears the selection, and showing again
    // does not bring "a" back, while the mode survives both steps.
    c.toggleCorrelations();
    EXPECT_FALSE(c.correlationsShown());
    EXPECT_TRUE(c.workingCorrelationMetrics().isEmpty());
    c.toggleCorrelations();
    EXPECT_TRUE(c.workingCorrelationMetrics().isEmpty());
    EXPECT_EQ(c.getCorrelationState().mode, CorrelationMode::heatmap);
}

// Plays the host of the frame for both window widths. The callbacks record what the frame hands
// out, and some feed it back through setInputs(), so later steps of a test work on the stored
// result of earlier ones.
class GraphFrame : public GraphEditorTest
{
protected:
    void SetUp() override
    {
        GraphEditorTest::SetUp();
        in.graphConfiguration.id = QStringLiteral("g1");
        in.graphConfiguration.position = 2;
        // Both variables read the same metric on purpose: the correlation test needs two rows that
        // count as one field.
        in.graphMetrics = {metricVariable("a", "training.distance", 0),
            metricVariable("b", "training.distance", 1)};
        // The list is held twice, in the inputs and in the configuration; whoever changes one must
        // keep the other in step, as onMetricsChanged does.
        in.graphConfiguration.metrics = in.graphMetrics;
        controller = std::make_unique<GraphWithControlButtonsController>(
            std::vector<VelmoraFilter> {}, nullptr);
    }
    // Call it after adjusting the inputs, since the frame is built from them here. The window is
    // the parent and deletes the frame.
    DataGraphWithControlButtons *make()
    {
        DataGraphCallbacks cb;
        cb.onConfigurationChanged = [this](const GraphConfiguration &c) {
            // Recorded before the refusal check, so a test can count changes that the host then
            // ignores.
            configurations.push_back(c);
            if (ignore)
                return;
            in.graphConfiguration = c;
            frame->setInputs(in);
        };
        cb.onMetricsChanged = [this](const std::vector<VelmoraVariable> &m) {
            metricLists.push_back(m);
            in.graphMetrics = m;
            in.graphConfiguration.metrics = m;
            frame->setInputs(in);
        };
        // Filters and time ranges are recorded but not fed back, so the inputs keep their earlier
        // values after these callbacks.
        cb.onGraphFiltersChanged
            = [this](const std::vector<VelmoraFilter> &f) { filterLists.push_back(f); };
        cb.onGraphTimeRangeChanged = [this](const VelmoraTimeRange &r) { ranges.push_back(r); };
        frame = new DataGraphWithControlButtons(in, cb, controller.get(), services, window.get());
        frame->setGeometry(0, 0, window->width(), 690);
        frame->show();
        flush();
        return frame;
    }
    DataGraphInputs in;
    std::unique_ptr<GraphWithControlButtonsController> controller;
    DataGraphWithControlButtons *frame = nullptr;
    std::vector<GraphConfiguration> configurations;
    std::vector<std::vector<VelmoraVariable>> metricLists;
    std::vector<std::vector<VelmoraFilter>> filterLists;
    std::vector<VelmoraTimeRange> ranges;
    bool ignore = false;
};

TEST_P(GraphFrame, TheFormFollowsThe850Limit)
{
    make();
    EXPECT_EQ(frame->isMobileForm(), narrow());
    auto *placeholder = window->findChild<QLabel *>(QStringLiteral("graph_frame_placeholder_text"));
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->text(),
        QStringLiteral("No metrics to display. Select a timerange and metrics to display graph."));
    if (narrow()) {
        auto *count = window->findChild<QLabel *>(QStringLiteral("metrics_count"));
        ASSERT_NE(count, nullptr);
        // The two metrics are those from SetUp.
        EXPECT_EQ(count->text(), QStringLiteral("Metrics (2)"));
    } else {
        EXPECT_NE(button(QStringLiteral("Add graph-specific filters")), nullptr);
        EXPECT_NE(button(QStringLiteral("Use graph-specific time range")), nullptr);
    }
    keepPicture(QStringLiteral("graph_frame"));
}

TEST_P(GraphFrame, AddCopyAndMoveHandOverTheWholeList)
{
    make();
    // Looked up afresh for each action, because the host's setInputs() may rebuild the form and a
    // kept reference would then point into a deleted one.
    auto act = [&] { return narrow() ? frame->mobileForm()->actions() : frame->actions(); };
    // Collapsed first, so that the expansion caused by adding a metric can be seen.
    controller->toggleVariableList();
    flush();
    ASSERT_FALSE(controller->isVariableListExpanded());
    act().addMetric();
    ASSERT_EQ(metricLists.size(), 1u);
    // The new metric goes to the end: behind positions 0 and 1 it gets index and position 2.
    const VelmoraVariable &added = metricLists[0][2];
    EXPECT_EQ(added.key, QStringLiteral("key-1"));
    EXPECT_EQ(added.position, 2);
    EXPECT_EQ(added.calculationType, CalculationType::average);
    EXPECT_TRUE(added.showAverage && added.showMin && added.showMax);
    EXPECT_TRUE(controller->isVariableListExpanded()); // opened on the new row
    // With true a metric moves towards the start. The first cannot go further up nor the last, the
    // one just added, further down, so neither call reaches the host and the count stays at 1.
    act().moveMetric(in.graphMetrics[0], true);
    act().moveMetric(in.graphMetrics[2], false);
    EXPECT_EQ(metricLists.size(), 1u);
    // Moving "b" from 1 to 0 pushes "a" to 1, and the positions are renumbered to match the new
    // order.
    act().moveMetric(in.graphMetrics[1], true);
    ASSERT_EQ(metricLists.size(), 2u);
    EXPECT_EQ(metricLists[1][0].key, QStringLiteral("b"));
    EXPECT_EQ(metricLists[1][0].position, 0);
    EXPECT_EQ(metricLists[1][1].key, QStringLiteral("a"));
    EXPECT_EQ(metricLists[1][1].position, 1);
    // The list is now b, a, key-1. The copy of "b" takes the next key and is appended at position
    // 3, not placed beside its source.
    act().copyMetric(in.graphMetrics[0]);
    ASSERT_EQ(metricLists.size(), 3u);
    EXPECT_EQ(metricLists[2].back().key, QStringLiteral("key-2"));
    EXPECT_EQ(metricLists[2].back().position, 3);
}

TEST_P(GraphFrame, CopyGraphTimeRangeAndFilterChips)
{
    const VelmoraFilter f1(QStringLiteral("training.type"), QuerableItemFilterComparison::equal,
        {QStringLiteral("run")}, QStringLiteral("f1"));
    const VelmoraFilter f2(QStringLiteral("sleep.type"), QuerableItemFilterComparison::equal,
        {QStringLiteral("nap")}, QStringLiteral("f2"));
    in.graphConfiguration.filters = {f1, f2};
    make();
    auto act = [&] { return narrow() ? frame->mobileForm()->actions() : frame->actions(); };
    // Were the copy stored, it would replace the original configuration in the inputs; refusing it
    // keeps the graph under test the same for the next steps.
    ignore = true;
    act().copyGraph();
    ASSERT_EQ(configurations.size(), 1u);
    EXPECT_EQ(configurations[0].id, QStringLiteral("key-1"));
    // The original sits at position 2, so its copy asks for the place right after it. Both filters
    // go along.
    EXPECT_EQ(configurations[0].position, 3);
    EXPECT_EQ(configurations[0].filters.size(), 2u);
    act().useGraphTimeRange();
    ASSERT_EQ(ranges.size(), 1u);
    // Exact equality is possible because the frame and the test read the same fixed clock.
    EXPECT_EQ(ranges[0], lastThirtyDays(clock));
    act().removeFilterChip(f1);
    ASSERT_EQ(filterLists.size(), 1u);
    EXPECT_EQ(filterLists[0], (std::vector<VelmoraFilter> {f2}));
}

TEST_P(GraphFrame, CorrelationsNeedTwoDifferentMetrics)
{
    make();
    auto act = [&] { return narrow() ? frame->mobileForm()->actions() : frame->actions(); };
    act().toggleCorrelations();
    EXPECT_TRUE(configurations.empty()); // one metric field twice
    // The first toggle did nothing, as two rows with one field give a single distinct metric.
    // Changing one of them makes two, and the same action now reaches the host.
    in.graphMetrics[1].metric = QStringLiteral("sleep.total_sleep");
    frame->setInputs(in);
    act().toggleCorrelations();
    ASSERT_EQ(configurations.size(), 1u);
    EXPECT_TRUE(configurations[0].showCorrelations);
    EXPECT_EQ(configurations[0].correlationMode, CorrelationMode::heatmap);
    // A configuration the host refuses wins after the next frame.
    ignore = true;
    // The host holds a configuration with correlations on and refuses to turn them off. The toggle
    // changes the controller's copy at first; after the flush the host's value is back.
    act().toggleCorrelations();
    flush();
    EXPECT_TRUE(controller->correlationsShown());
}

TEST_P(GraphFrame, PolarGraphsOfferOnlyTheCategoryAxis)
{
    in.graphConfiguration.coordinatesType = CoordinatesType::polar;
    in.graphConfiguration.xAxisType = XAxisType::category;
    make();
    auto *axis
        = window->findChild<VelmoraDropdownButton<XAxisType> *>(QStringLiteral("x_axis_type"));
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(axis->items(), (std::vector<XAxisType> {XAxisType::category}));
    auto *category
        = window->findChild<VelmoraDropdownButton<QString> *>(QStringLiteral("category_field"));
    ASSERT_NE(category, nullptr);
    // The category field starts without a value, even though the axis already asks for one.
    EXPECT_FALSE(category->value().has_value());
    EXPECT_EQ(category->items().size(), 18u);
}

TEST_P(GraphFrame, DisplaySwitchesChangeOnlyTheirField)
{
    make();
    // A copy, because the host overwrites the inputs at the first click and the comparisons need
    // the starting state.
    const GraphConfiguration before = in.graphConfiguration;
    // Searches anew on each call, since a stored change may replace the checkboxes. Hidden ones do
    // not count, so null means that the user cannot see the switch.
    auto checkbox = [&](const QString &label) -> VelmoraCheckbox * {
        for (VelmoraCheckbox *c : window->findChildren<VelmoraCheckbox *>())
            if (c->isVisible() && c->text() == label)
                return c;
        return nullptr;
    };
    ASSERT_NE(checkbox(QStringLiteral("Show legend")), nullptr);
    checkbox(QStringLiteral("Show legend"))->click();
    flush();
    ASSERT_EQ(configurations.size(), 1u);
    // Comparing the whole configuration proves that no other field changed along with the legend.
    EXPECT_EQ(configurations[0], before.copyWith({.showLegend = false}));
    const QString period = narrow() ? QStringLiteral("Period over period")
                                    : QStringLiteral("Period over period comparison");
    ASSERT_NE(checkbox(period), nullptr);
    checkbox(period)->click();
    flush();
    // The legend stays off because the host stored the first change and the second click built on
    // it.
    EXPECT_EQ(configurations.back(),
        before.copyWith({.showLegend = false, .periodOverPeriodComparison = true}));
    // Time-of-day axes hide the date-only switches.
    in.graphConfiguration = in.graphConfiguration.copyWith({.xAxisType = XAxisType::hour});
    frame->setInputs(in);
    flush();
    // The narrow and wide forms word this label differently, so the check uses the one belonging
    // to the current form.
    EXPECT_EQ(checkbox(period), nullptr);
    EXPECT_EQ(checkbox(QStringLiteral("Show missing points")), nullptr);
    EXPECT_NE(checkbox(QStringLiteral("Y-axis from zero")), nullptr);
}

TEST_P(GraphFrame, FiltersAreAppliedOnlyByApply)
{
    make();
    const VelmoraFilter f(QStringLiteral("training.type"), QuerableItemFilterComparison::equal,
        {QStringLiteral("run")}, QStringLiteral("f1"));
    if (narrow())
        frame->mobileForm()->showFilterSheet();
    else
        frame->toggleFilterPopover();
    flush();
    // The editor's changes go to the controller only; "Apply" hands them to the host.
    controller->onFiltersChanged({f});
    // Still nothing after the working filters changed; the popup must also be open at this point,
    // or there would be no "Apply" to click.
    EXPECT_TRUE(filterLists.empty());
    if (narrow())
        ASSERT_NE(frame->mobileForm()->filterSheet(), nullptr);
    else
        ASSERT_NE(frame->filterPopover(), nullptr);
    click(button(QStringLiteral("Apply")));
    ASSERT_EQ(filterLists.size(), 1u);
    EXPECT_EQ(filterLists[0], (std::vector<VelmoraFilter> {f}));
    EXPECT_EQ(controller->workingFilters(), (std::vector<VelmoraFilter> {f}));
}

TEST_P(GraphFrame, NewSeriesReplaceTheChartAndKeepTheToolbar)
{
    make();
    if (narrow())
        GTEST_SKIP() << "the narrow form is rebuilt whole";
    // The guarded pointer turns null when the toolbar is destroyed, which lets the test tell a
    // kept widget from a rebuilt one.
    QPointer<QWidget> toolbar = window->findChild<QWidget *>(QStringLiteral("graph_toolbar"));
    ASSERT_NE(toolbar, nullptr);
    // Series and a page range arrive: the chart is new, the toolbar the same widget.
    VelmoraVariableWithData series;
    // The series names its variable but carries no points, so the chart replaces the placeholder
    // and shows its own message for missing series.
    series.variable = in.graphMetrics.front();
    in.variablesWithData = {series};
    in.globalTimeRange = VelmoraTimeRange::defaultTimeRange();
    frame->setInputs(in);
    flush();
    EXPECT_EQ(toolbar, window->findChild<QWidget *>(QStringLiteral("graph_toolbar")));
    auto *chart = frame->findChild<MultiTypeGraphWidget *>();
    ASSERT_NE(chart, nullptr);
    EXPECT_TRUE(chart->isVisible());
    EXPECT_EQ(chart->emptyMessage(), MultiTypeGraphWidget::kNoSeries);
    EXPECT_EQ(frame->findChild<QWidget *>(QStringLiteral("graph_frame_placeholder")), nullptr);
    // A new configuration builds the frame afresh.
    in.graphConfiguration.showLegend = !in.graphConfiguration.showLegend;
    frame->setInputs(in);
    flush();
    // Null proves that the old toolbar was destroyed, not merely hidden; the lookup by name then
    // finds its successor.
    EXPECT_EQ(toolbar, nullptr);
    EXPECT_NE(window->findChild<QWidget *>(QStringLiteral("graph_toolbar")), nullptr);
    EXPECT_NE(frame->findChild<MultiTypeGraphWidget *>(), nullptr);
}

// Runs each parameterized test above once per width case; narrow() picks the branch that fits.
INSTANTIATE_TEST_SUITE_P(Widths, GraphFrame, kPickerWidthCases, windowCaseName);

// No variables at all and a variable without series give different messages. In the second case no
// inner graph is built either.
TEST(MultiTypeGraph, EmptyStatesNameWhatIsMissing)
{
    MultiTypeGraphWidget none(GraphConfiguration {}, {});
    EXPECT_EQ(none.emptyMessage(), MultiTypeGraphWidget::kNoVariables);
    VelmoraVariableWithData empty;
    MultiTypeGraphWidget noSeries(GraphConfiguration {}, {empty});
    EXPECT_EQ(noSeries.emptyMessage(), MultiTypeGraphWidget::kNoSeries);
    EXPECT_EQ(noSeries.graph(), nullptr);
}

} // namespace
} // namespace velmora::test
