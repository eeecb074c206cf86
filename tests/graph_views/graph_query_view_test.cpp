/*
 * Drives GraphWithDataQueryView through a real GraphWithDataQueryController whose training reader
 * is a lambda, so the test decides which rows, gaps or failures arrive. The controller goes into a
 * ServiceRegistry under "w9" before the view is built from that registry. Fetched rows land in
 * later event loop turns, hence waitUntil before checks on a loaded state, while checks with no
 * wait pin what must already hold when a call returns. A fixed clock and a custom range in March
 * 2024 keep the results independent of the day the tests run.
 */
#include "core/foundation/common/background_work.h"
#include "kit/graph_views/graph_with_data_query_view.h"
#include "kit/graphs/basic_graph_widget.h"
#include "kit/graphs/correlation_display_widget.h"
#include "kit/graphs/multi_type_graph_widget.h"
#include "kit/graphs/rich_legend_widget.h"
#include "kit/ui_kit/dialog/modal_overlay.h"
#include "models/graph_data/graph_model_mapping.h"
#include "models/widget_models/widget_spec_v2/chart_presentation.h"
#include "models/widget_models/widget_spec_v2/widget_data.h"
#include "query/graph_controller/graph_with_data_query_controller.h"
#include "support/in_each_language.h"
#include "support/wait_until.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace velmora {

using test::waitUntil;
namespace {

// Makes a one-series chart spec. Query metrics and chart series are both mapped from the same
// variable, so the two halves agree on its key and metric. The range ends at 23:00 on 10 March,
// which takes in the readers' ten morning rows.
VelmoraWidgetSpecV2 chart(const QString &metric)
{
    VelmoraVariable v;
    v.key = "a";
    v.metric = metric;
    auto data = std::make_shared<AnalyticsQueryData>();
    data->metrics = queryMetricsFromVelmoraVariables({v});
    auto presentation = std::make_shared<ChartPresentation>();
    presentation->series = chartSeriesFromVelmoraVariables({v});
    return VelmoraWidgetSpecV2("w9", "Chart", WidgetKind::visualization, WidgetLayout {}, data,
        presentation,
        VelmoraTimeRange(DateTime::local(2024, 3, 1), DateTime::local(2024, 3, 10, 23),
            VelmoraTimeRangeQuickSelection::custom));
}

// Walks one view through chart, error, empty, chart again and empty once more. The steps depend on
// their order, since each refetch starts from the state the one before it left.
TEST(GraphWithDataQueryView, RendersTheControllersStates)
{
    // Still empty here, so a view for "w9" finds no controller and has to say so instead of
    // waiting for one.
    ServiceRegistry registry;
    GraphWithDataQueryView missing("w9", GraphViewServices::fromRegistry(registry, "w9"));
    EXPECT_EQ(missing.shownState(), QStringLiteral("error"));
    EXPECT_EQ(missing.shownMessage(), QStringLiteral("Graph state unavailable."));
    test::inEachLanguage([&](bool fi) {
        if (!fi)
            return;
        // Built inside the callback so that its message is made while Finnish is the current
        // language; the English text is checked above.
        GraphWithDataQueryView shown("w8", GraphViewServices::fromRegistry(registry, "w8"));
        EXPECT_EQ(shown.shownMessage(), QStringLiteral("Kaavion tila ei ole saatavilla."));
    });

    // The reader holds its own shares of these flags, so they live as long as it does. They are
    // atomic because the test flips them while a fetch may read them on another thread.
    auto fail = std::make_shared<std::atomic<bool>>(false);
    auto valueless = std::make_shared<std::atomic<bool>>(false);
    MetricQueryReaders readers;
    readers.training = [fail, valueless](const MetricReadRequest &) -> Result<QueryRows> {
        if (*fail)
            return Result<QueryRows>::failure("closed");
        QueryRows rows;
        for (int d = 1; d <= 10; ++d) {
            ValueMap row {{"training.start_time", DateTime::local(2024, 3, d, 7)}};
            // The key is present either way: an empty Value marks a session without a distance,
            // and is replaced by the day number unless valueless is set.
            row.insert("training.distance", Value());
            if (!*valueless)
                row.insert("training.distance", d);
            rows.push_back(std::move(row));
        }
        return rows;
    };
    BackgroundWork work;
    const FixedClock clock(DateTime::local(2024, 3, 11));
    auto controller = std::make_shared<GraphWithDataQueryController>(
        chart("training.distance"), readers, &work, clock);
    registry.put<AbstractVelmoraWidgetController>(controller, "w9");
    GraphWithDataQueryView view("w9", GraphViewServices::fromRegistry(registry, "w9"));
    view.resize(600, 360);
    view.show();
    // The test has not called fetchData yet, so the first load must start without it.
    ASSERT_TRUE(waitUntil([&] { return view.shownState() == QStringLiteral("chart"); }));
    ASSERT_TRUE(view.graph());
    EXPECT_EQ(view.graph()->plotSeries().front().xs.size(), size_t(10));
    EXPECT_EQ(view.chartIdentity(), QStringLiteral("w9_true_true_false_false"));
    // Made hidden for the landed rows; placed, it is shown at its view's size, laid out.
    BasicGraphWidget *placed = view.graph();
    EXPECT_TRUE(placed->chartView()->isVisible());
    EXPECT_EQ(placed->laidOutSize(), placed->chartView()->size());
    EXPECT_FALSE(placed->plotArea().isEmpty());

    *fail = true;
    controller->fetchData();
    // Checked with no wait: fetchData has to leave the chart state before it returns, even though
    // earlier rows exist.
    EXPECT_EQ(view.shownState(), QStringLiteral("progress"));
    ASSERT_TRUE(waitUntil([&] { return view.shownState() == QStringLiteral("error"); }));
    // The expected text is the controller's constant, not the reader's own "closed".
    EXPECT_EQ(view.shownMessage(), GraphWithDataQueryController::kFailedMessage);

    // Sessions that all lack the value: the empty text, not bare axes.
    *fail = false;
    *valueless = true;
    controller->fetchData();
    // Waits for the end of progress rather than for "empty", so a wrong final state shows up by
    // name in the next check instead of as a timeout. This works because fetchData has already set
    // progress when it returns.
    ASSERT_TRUE(waitUntil([&] { return view.shownState() != QStringLiteral("progress"); }));
    EXPECT_EQ(view.shownState(), QStringLiteral("empty"));
    EXPECT_EQ(view.shownMessage(), GraphWithDataQueryView::emptyText());
    *valueless = false;
    controller->fetchData();
    ASSERT_TRUE(waitUntil([&] { return view.shownState() == QStringLiteral("chart"); }));

    controller->setGraphConfiguration(
        controller->graphConfiguration().copyWith({.metrics = std::vector<VelmoraVariable> {}}));
    controller->fetchData();
    // With no metrics there is nothing to wait for: the view must be empty as soon as fetchData
    // returns, without a progress state in between.
    EXPECT_EQ(view.shownState(), QStringLiteral("empty"));
    EXPECT_EQ(view.shownMessage(), GraphWithDataQueryView::emptyText());
    // The registry is declared before work and clock and so is destroyed after them. Clearing it
    // here drops its share of the controller while both still exist.
    registry.clear();
}

// Follows two metrics from the spec to the legend's correlation display, then sends a context menu
// event at a known date and checks which date the menu builder receives and which items appear.
TEST(GraphWithDataQueryView, CorrelationsReachTheLegendAndTheDateMenuOpensAtThePointer)
{
    VelmoraVariable a;
    a.key = "a";
    a.metric = "training.distance";
    VelmoraVariable b;
    b.key = "b";
    b.metric = "training.duration";
    b.position = 1;
    auto data = std::make_shared<AnalyticsQueryData>();
    data->metrics = queryMetricsFromVelmoraVariables({a, b});
    auto presentation = std::make_shared<ChartPresentation>();
    presentation->series = chartSeriesFromVelmoraVariables({a, b});
    presentation->showCorrelations = true;
    presentation->correlationMode = CorrelationMode::heatmap;
    const VelmoraWidgetSpecV2 widget("w9", "Chart", WidgetKind::visualization, WidgetLayout {},
        data, presentation,
        VelmoraTimeRange(DateTime::local(2024, 3, 1), DateTime::local(2024, 3, 10, 23),
            VelmoraTimeRangeQuickSelection::custom));
    MetricQueryReaders readers;
    readers.training = [](const MetricReadRequest &) -> Result<QueryRows> {
        QueryRows rows;
        // The d % 3 term keeps duration from being an exact multiple of distance: days 1 to 3 give
        // 800, 1600 and 1800 against 1000, 2000 and 3000. The two correlate strongly but not
        // perfectly.
        for (int d = 1; d <= 10; ++d)
            rows.push_back(ValueMap {{"training.start_time", DateTime::local(2024, 3, d, 7)},
                {"training.distance", d * 1000}, {"training.duration", 600 * d + (d % 3) * 200}});
        return rows;
    };
    ServiceRegistry registry;
    BackgroundWork work;
    const FixedClock clock(DateTime::local(2024, 3, 11));
    registry.put<AbstractVelmoraWidgetController>(
        std::make_shared<GraphWithDataQueryController>(widget, readers, &work, clock), "w9");
    std::vector<DateTime> asked;
    auto menu = std::make_shared<DateContextMenuItemsDefault>();
    // Records the date asked for and calls done before returning, so the overlay can be looked up
    // right after the event is sent. The first item carries the date as its label, which lets the
    // label check cover the date too.
    menu->build = [&](QWidget *, const DateTime &date, auto done) {
        asked.push_back(date);
        done({GraphMenuItem {date.toLocal().date().toString(Qt::ISODate), {}, 0, false},
            GraphMenuItem {"Assign Tag", [] {}}});
    };
    registry.put<DateContextMenuItemsDefault>(menu);

    QWidget window;
    window.resize(720, 640);
    // The window is the parent because the menu overlay is searched for among its children. Being
    // declared after the window, the view is destroyed first, so the window never deletes an
    // object on the stack.
    GraphWithDataQueryView view("w9", GraphViewServices::fromRegistry(registry, "w9"), &window);
    view.resize(720, 640);
    window.show();
    ASSERT_TRUE(
        waitUntil([&] { return view.shownState() == QStringLiteral("chart") && view.graph(); }));
    ASSERT_TRUE(view.multiTypeGraph());
    ASSERT_TRUE(view.graph()->options().correlationData);
    ASSERT_TRUE(view.graph()->legend());
    CorrelationDisplayWidget *display = view.graph()->legend()->correlationDisplay();
    ASSERT_TRUE(display);
    EXPECT_EQ(display->names().size(), 2);
    EXPECT_FALSE(view.graph()->options().animate);
    EXPECT_FALSE(view.graph()->options().rotateLabels);

    const DateTime day = DateTime::local(2024, 3, 4);
    const double x = double(DateTime::local(2024, 3, 4, 7).millisecondsSinceEpoch());
    // There is no pixel for a value until the chart is laid out, so the position is polled for.
    ASSERT_TRUE(waitUntil([&] { return view.graph()->pixelOf(x, 1000).has_value(); }));
    const auto px = view.graph()->pixelOf(x, 1000);
    // Rounding to whole pixels cannot change the day: with nine days over 600 pixels, one pixel is
    // about 22 minutes, and 07:00 is hours away from midnight.
    QContextMenuEvent event(QContextMenuEvent::Mouse, px->toPoint(),
        view.graph()->chartView()->mapToGlobal(px->toPoint()));
    QApplication::sendEvent(view.graph()->chartView(), &event);
    ASSERT_EQ(asked.size(), size_t(1));
    EXPECT_EQ(asked[0].toLocal().date(), day.toLocal().date());
    auto *overlay = window.findChild<ModalOverlay *>("VelmoraMenuOverlay");
    ASSERT_TRUE(overlay);
    QStringList labels;
    for (QLabel *l : overlay->findChildren<QLabel *>("menu_label"))
        labels << l->text();
    EXPECT_EQ(labels, (QStringList {"2024-03-04", "Assign Tag"}));
    overlay->closeOverlay();
    // The overlay must be gone from the window before the next part, whose final check searches
    // for the same object name.
    ASSERT_TRUE(waitUntil([&] { return !window.findChild<ModalOverlay *>("VelmoraMenuOverlay"); }));

    // Without a registered menu nothing opens.
    registry.remove<DateContextMenuItemsDefault>();
    GraphWithDataQueryView bare("w9", GraphViewServices::fromRegistry(registry, "w9"), &window);
    bare.resize(720, 640);
    bare.show();
    ASSERT_TRUE(
        waitUntil([&] { return bare.shownState() == QStringLiteral("chart") && bare.graph(); }));
    QApplication::processEvents();
    // The pixel found in the first view is reused; both views have the same size and show the same
    // rows.
    QContextMenuEvent again(QContextMenuEvent::Mouse, px->toPoint(),
        bare.graph()->chartView()->mapToGlobal(px->toPoint()));
    QApplication::sendEvent(bare.graph()->chartView(), &again);
    // Gives a menu that opens in a later turn the chance to appear, so that the check below does
    // not pass merely by being early.
    QApplication::processEvents();
    EXPECT_FALSE(window.findChild<ModalOverlay *>("VelmoraMenuOverlay"));
    registry.clear();
}

// A dashboard shown again finds its controllers holding their rows: the chart is not made in
// the view's constructor (inside the turn that builds the tile) but over later paced turns, laid
// out before it shows, at the view's size.
TEST(GraphWithDataQueryView, RowsAlreadyInMakeTheChartInLaterTurnsLaidOutBeforeItShows)
{
    MetricQueryReaders readers;
    readers.training = [](const MetricReadRequest &) -> Result<QueryRows> {
        QueryRows rows;
        for (int d = 1; d <= 10; ++d)
            rows.push_back(ValueMap {{"training.start_time", DateTime::local(2024, 3, d, 7)},
                {"training.distance", d * 1000}});
        return rows;
    };
    ServiceRegistry registry;
    BackgroundWork work;
    const FixedClock clock(DateTime::local(2024, 3, 11));
    auto controller = std::make_shared<GraphWithDataQueryController>(
        chart("training.distance"), readers, &work, clock);
    registry.put<AbstractVelmoraWidgetController>(controller, "w9");
    controller->fetchData();
    // The fetch must be complete before the view exists; otherwise the progress state below could
    // come from loading and not from the delayed building of the chart.
    ASSERT_TRUE(waitUntil([&] { return controller->hasData() && !controller->isLoading(); }));

    QWidget window;
    window.resize(600, 360);
    window.show();
    GraphWithDataQueryView view("w9", GraphViewServices::fromRegistry(registry, "w9"), &window);
    EXPECT_EQ(view.shownState(), QStringLiteral("progress"));
    EXPECT_EQ(view.graph(), nullptr);
    // Rules out a chart that was already made but is not yet handed out by graph().
    EXPECT_FALSE(view.findChild<MultiTypeGraphWidget *>());
    view.resize(600, 360);
    view.show();

    // Every state the view passes through: the chart is up only once laid out.
    bool shownUnlaidOut = false;
    ASSERT_TRUE(waitUntil([&] {
        if (view.shownState() != QStringLiteral("chart"))
            return false;
        BasicGraphWidget *placed = view.graph();
        // Taken in the same poll that first sees the chart state. Checked only after the wait, a
        // late layout could go unnoticed.
        shownUnlaidOut = !placed || placed->plotArea().isEmpty();
        return true;
    }));
    EXPECT_FALSE(shownUnlaidOut);
    BasicGraphWidget *placed = view.graph();
    EXPECT_TRUE(placed->chartView()->isVisible());
    EXPECT_EQ(placed->laidOutSize(), placed->chartView()->size());
    EXPECT_EQ(view.graph()->plotSeries().front().xs.size(), size_t(10));
    registry.clear();
}

} // namespace
} // namespace velmora
