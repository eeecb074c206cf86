// The clock graph as a person sees it: a year of nights from the real sleep store on the dial
// and along the time axis, in both themes; its legend, its layouts, its empty and error states,
// the hover tooltip of the time axis, and the editor writing its choices into the document.
#include "clock_graph_fixture.h"

#include "features/dashboards/dashboard/data/models/dashboard_model.h"
#include "features/dashboards/dashboard/data/repositories/native_dashboard_repository.h"
#include "features/dashboards/home/home_page_controller.h"
#include "kit/query_pickers/datetime/widget_time_range_picker.h"
#include "kit/ui_kit/dropdown/velmora_dropdown_button.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "kit/ui_kit/theme/ui_fonts.h"
#include "kit/ui_kit/velmora_widgets/clock_graph/clock_graph_kde.h"
#include "kit/ui_kit/velmora_widgets/clock_graph/clock_graph_widget.h"
#include "kit/ui_kit/velmora_widgets/error/velmora_error_text.h"
#include "models/widget_models/uuid_text.h"
#include "query/engine/metric_query_services.h"
#include "views/clock_graph/clock_graph_editor.h"
#include "views/clock_graph/clock_graph_with_query.h"
#include "views/clock_graph/clock_graph_with_query_controller.h"
#include "views/home/home_page.h"
#include "views/home/tiles/home_widget_tiles.h"
#include "views/home_tiles/dashboard_widget/velmora_widget_widget.h"
#include "views/home_tiles/widget_add/add_edit_widget_dialog.h"
#include "views/widget_kinds/editor/widget_editor_services.h"
#include "views/widget_kinds/query/widget_query_scope.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace velmora::test {
namespace {

// The bool parameter is the theme, so each TEST_P below runs once light and once dark. A test
// registers a controller under its document's id, hosts a body that looks it up there, and then
// reads the state or the picture.
class ClockGraphViews : public ClockGraphStoreTest, public ::testing::WithParamInterface<bool>
{
protected:
    // The base fixture goes first because the controllers built later use its readers, work queue
    // and log. The theme is applied before any widget exists, so no widget has to change colours
    // halfway through a test.
    void SetUp() override
    {
        ClockGraphStoreTest::SetUp();
        loadUiFonts();
        applyApplicationTheme(dark());
        registry.clear();
    }
    // The order matters. The widgets go first, then the background jobs are drained and their
    // queued results delivered while the controllers in the registry still exist, and only then
    // are the registry and the store behind it taken down. The theme belongs to the whole
    // application and outlives the fixture, so it is set back to light for whatever test follows.
    void TearDown() override
    {
        window.reset();
        BackgroundWork::instance().drain();
        QCoreApplication::processEvents();
        registry.clear();
        applyApplicationTheme(false);
        ClockGraphStoreTest::TearDown();
    }
    bool dark() const { return GetParam(); }
    // The name ends each picture's file name, which keeps the light and the dark run from
    // overwriting each other.
    QString theme() const { return dark() ? QStringLiteral("dark") : QStringLiteral("light"); }

    /// A controller for the document, registered under its id, after its first fetch.
    std::shared_ptr<ClockGraphWithQueryController> controllerFor(const VelmoraWidgetSpecV2 &doc)
    {
        // The controller gets the addresses of the fixture's work queue and log, so it must be
        // gone before the fixture is.
        auto c = std::make_shared<ClockGraphWithQueryController>(
            doc, readers, &work, Clock::system(), &log);
        // It is stored under the abstract type because host() looks it up by that type and the
        // document's id.
        registry.put<AbstractVelmoraWidgetController>(c, doc.id());
        QCoreApplication::processEvents(); // the first update, queued by the registration
        // An ASSERT macro returns without a value and so cannot stand in a function that returns
        // one. A timeout is therefore recorded as a failure here and the controller is still
        // returned.
        EXPECT_TRUE(waitUntil([&] { return !c->isLoading(); }));
        return c;
    }

    // Shows a body for the document in a fresh top-level window. The body belongs to that window,
    // and the next call replaces the window, so a pointer returned earlier must not be used after
    // calling host() again.
    ClockGraphWithQuery *host(const VelmoraWidgetSpecV2 &doc, int w, int h)
    {
        window = std::make_unique<QWidget>();
        // The object name lets a style sheet select this window, and the attribute below lets it
        // paint the background that the style sheet gives, so that pictures have the page's
        // colour.
        window->setObjectName(QStringLiteral("VelmoraPage"));
        window->setAttribute(Qt::WA_StyledBackground);
        window->resize(w, h);
        // The lookup gives null when nothing is registered under the id, and the cast passes that
        // null on. The body then reports the state "empty", which EmptyAndFailedStates relies on.
        auto *body = new ClockGraphWithQuery(
            std::dynamic_pointer_cast<ClockGraphWithQueryController>(
                registry.tryFind<AbstractVelmoraWidgetController>(doc.id())),
            window.get());
        // The window has no layout, so the body needs a size of its own. Resizing the window alone
        // would leave the body as it was.
        body->resize(w, h);
        window->show();
        QCoreApplication::processEvents();
        return body;
    }

    // Counts the pixels whose red, green and blue differ from the wanted colour by less than 90 in
    // total; alpha is ignored. The slack lets in antialiased edges. For 0xFF7C3AED, which is (124,
    // 58, 237), a pixel (140, 80, 240) differs by 16 + 22 + 3 = 41 and counts, while white differs
    // by 131 + 197 + 18 = 346 and does not.
    static int pixelsNear(const QImage &image, QRgb rgb)
    {
        const QColor want = QColor::fromRgb(rgb);
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                n += std::abs(c.red() - want.red()) + std::abs(c.green() - want.green())
                        + std::abs(c.blue() - want.blue())
                    < 90;
            }
        return n;
    }

    // Declared before the window, so that the window and its widgets are destroyed first when the
    // fixture itself goes.
    ServiceRegistry registry;
    std::unique_ptr<QWidget> window;
};

} // namespace

// Covers the dial from the stored nights to the picture: the state, the legend, the kind of scene,
// the caching of that scene and the switch between the two layouts.
TEST_P(ClockGraphViews, AYearOnTheDialAndItsLegend)
{
    storeNights(*db, 365);
    auto doc = clockWidget("dial", ClockGraphViewMode::sleepPhases);
    // This has to come before host(), which finds the controller in the registry instead of being
    // handed it.
    auto controller = controllerFor(doc);
    ClockGraphWithQuery *body = host(doc, 700, 360); // W > H + 60: side by side
    ASSERT_EQ(body->shownState(), "graph");
    ClockGraphWidget *graph = body->graph();
    // The entry animation is jumped to its end, so that the pictures and pixel counts below do not
    // depend on how much time has passed.
    graph->finishEntryAnimation();
    EXPECT_TRUE(graph->isSideBySide());
    EXPECT_FALSE(graph->isLinear());
    const QStringList legend = graph->legendTexts();
    // This is an ASSERT because the next lines index into the list, which would be out of range if
    // it were empty.
    ASSERT_EQ(legend.size(), 4);
    EXPECT_TRUE(legend[0].startsWith("Light Sleep (")) << legend[0].toStdString();
    EXPECT_TRUE(legend[0].endsWith(" avg)"));
    // The scene is asked for at the chart's own plot side. The group "curves" shows that the dial
    // draws density curves for this view mode and this amount of data.
    EXPECT_EQ(graph->radialPainter()
                  ->sceneFor(QSizeF(graph->chart()->plotSide(), graph->chart()->plotSide()))
                  .group,
        ClockGraphRadialScene::Group::curves);
    const QImage picture = graph->grab().toImage();
    // The threshold is low on purpose: it proves that the curve's colour is on the picture, not
    // what shape the curve has.
    EXPECT_GT(pixelsNear(picture, 0xFF7C3AED), 50); // the REM curve
    grabTo(window.get(), "dial-phases-700x360-" + theme());
    // Repaints and animation ticks draw the scene they have: nothing is recomputed.
    const int builds = graph->radialPainter()->sceneBuilds();
    // The address is kept rather than a copy, so the comparison after the two grabs is about the
    // same list object and not merely about equal contents.
    const ClockGraphDataList *averaged = &graph->effectiveDataWithAverages();
    graph->grab();
    graph->grab();
    // Each grab() renders the whole widget again. An unchanged count therefore means that both
    // paints reused the scene built earlier.
    EXPECT_EQ(graph->radialPainter()->sceneBuilds(), builds);
    EXPECT_EQ(&graph->effectiveDataWithAverages(), averaged);

    // One pixel wider than H + 60 is side by side; exactly H + 60 is the column.
    graph->resize(461, 400);
    // 461 > 400 + 60 puts the legend beside the dial, while 460 is not greater than 460 and gives
    // the column. The comparison is strict.
    EXPECT_TRUE(graph->isSideBySide());
    graph->resize(460, 400);
    EXPECT_FALSE(graph->isSideBySide());
    // In the column the legend begins at y = 328 or lower, which leaves the space above it to the
    // dial.
    EXPECT_GE(graph->legend()->geometry().top(), 320 + 8);

    // Both are resized because the body does not follow its window. 360 is less than 520 + 60, so
    // this second picture shows the column.
    window->resize(360, 520);
    body->resize(360, 520);
    QCoreApplication::processEvents();
    grabTo(window.get(), "dial-phases-360x520-" + theme());
}

// Follows one hover through its whole life: the pointer enters the plot, moves to the left edge
// and leaves. The time, the tooltip and the painter's line have to change together, without the
// scene being built again.
TEST_P(ClockGraphViews, StartAndEndOnTheTimeAxisWithItsHoverTooltip)
{
    storeNights(*db, 365);
    auto doc
        = clockWidget("axis", ClockGraphViewMode::sleepStartAndEnd, ClockGraphDisplayMode::linear);
    auto controller = controllerFor(doc);
    ClockGraphWithQuery *body = host(doc, 460, 420);
    ASSERT_EQ(body->shownState(), "graph");
    ClockGraphWidget *graph = body->graph();
    graph->finishEntryAnimation();
    // Linear mode needs a density curve in the data, so this also shows that the stored nights
    // produced one. The linear painter used below depends on it.
    ASSERT_TRUE(graph->isLinear());
    EXPECT_FALSE(graph->isSideBySide());
    EXPECT_EQ(graph->legendTexts().size(), 2);
    // Only the hour is compared, as the averaged minutes depend on the nights that storeNights()
    // writes.
    EXPECT_TRUE(graph->legendTexts()[0].startsWith("Start (23:"));
    EXPECT_TRUE(graph->legendTexts()[1].startsWith("End (07:"));
    EXPECT_GT(pixelsNear(graph->grab().toImage(), 0xFF2196F3), 50);

    ClockGraphChart *chart = graph->chart();
    const double side = chart->plotSide();
    // The plot is a square centred in the chart, and the same margin is used across and down. With
    // a chart 460 wide and a plot side of 400, for example, the inset is 30 and the middle lies at
    // 30 + 200 = 230.
    const int inset = (chart->width() - int(side)) / 2;
    // Read after the first paint and before the first hover, so that the comparison at the end
    // covers the hovering alone.
    const int builds = graph->linearPainter()->sceneBuilds();
    const QPoint middle(inset + int(side / 2), inset + int(side / 2));
    QTest::mouseMove(chart, middle);
    QCoreApplication::processEvents();
    // These two are ASSERTs because the hover time and the tooltip are dereferenced in the checks
    // that follow.
    ASSERT_TRUE(graph->hoverTime());
    ASSERT_NE(graph->hoverTooltip(), nullptr);
    // The chart receives the pointer in its own coordinates, but the painter works in those of the
    // plot, so the inset has to be taken off both axes.
    EXPECT_EQ(graph->linearPainter()->hoverPosition(), QPointF(middle - QPoint(inset, inset)));
    // Five characters are two digits, a colon and two digits, so hours below ten keep their
    // leading zero.
    EXPECT_EQ(graph->hoverTooltip()->text().size(), 5);
    EXPECT_EQ(graph->hoverTooltip()->text(), clockGraphHourMinuteText(*graph->hoverTime()));
    // The middle of a range symmetric around midnight reads midnight.
    EXPECT_TRUE(graph->hoverTooltip()->text().startsWith("00:")
        || graph->hoverTooltip()->text().startsWith("23:"));
    // The offset is taken from the pointer's place in the chart, not in the plot.
    EXPECT_EQ(graph->hoverTooltip()->pos(), middle - QPoint(40, 35)); // at (x - 40, y - 35)
    // One pixel inside the plot's left edge, the usual place for the tooltip would be x = inset +
    // 1 - 40, which is negative for any inset below 39. The x must then be held at 0 or more.
    QTest::mouseMove(chart, QPoint(inset + 1, inset + int(side / 2)));
    QCoreApplication::processEvents();
    // The text is copied now because the tooltip no longer exists after the leave event.
    const QString atLeft = graph->hoverTooltip()->text();
    EXPECT_GE(graph->hoverTooltip()->pos().x(), 0); // kept inside the chart at its left edge
    grabTo(window.get(), "axis-start-end-hover-460x420-" + theme());
    // The leave event is sent by hand, as the test's pointer moves never take it out of the chart.
    // sendEvent() delivers it before returning, so the checks need no event loop in between.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(chart, &leave);
    EXPECT_FALSE(graph->hoverPosition());
    EXPECT_FALSE(graph->linearPainter()->hoverPosition()); // no hover line either
    EXPECT_EQ(graph->hoverTooltip(), nullptr);
    EXPECT_EQ(graph->linearPainter()->sceneBuilds(), builds); // hovering recomputed nothing
    EXPECT_FALSE(atLeft.isEmpty());
}

// Goes through the bodies shown instead of a graph: "noData", "empty" and "error". Each call of
// host() discards the window before it.
TEST_P(ClockGraphViews, EmptyAndFailedStates)
{
    // No view mode: nothing is queried and the body says so.
    auto none = clockWidget("none", std::nullopt);
    controllerFor(none);
    ClockGraphWithQuery *body = host(none, 360, 300);
    EXPECT_EQ(body->shownState(), "noData");
    // In this state the shown widget is itself the label, which is what the cast relies on.
    EXPECT_EQ(static_cast<QLabel *>(body->shownWidget())->text(), "No data to display.");
    grabTo(window.get(), "no-data-" + theme());

    // An unknown view mode name reads as none; a document of another kind gives the defaults.
    ValueMap stored = clockWidget("odd", ClockGraphViewMode::remSleep).toMap();
    ValueMap presentation = stored.value(u"presentation").toMap();
    presentation.insert(QStringLiteral("viewMode"), QStringLiteral("sleepWalking"));
    // The changed presentation has to be put back under its key, or fromMap() would still read the
    // valid mode name.
    stored.insert(QStringLiteral("presentation"), presentation);
    const Result<VelmoraWidgetSpecV2> read = VelmoraWidgetSpecV2::fromMap(stored);
    // An unknown mode name does not make the document unreadable. It loads, and only the view mode
    // is left unset.
    ASSERT_TRUE(read.isSuccess());
    const VelmoraWidgetSpecV2 odd = read.value();
    EXPECT_FALSE(clockGraphConfigFromSpec(odd).viewMode);
    controllerFor(odd);
    EXPECT_EQ(host(odd, 360, 300)->shownState(), "noData");
    // With its presentation set to null the document carries no clock graph settings at all, and
    // the defaults that replace them have no view mode either.
    const auto other = clockWidget("plain", std::nullopt).copyWith({.presentation = nullptr});
    controllerFor(other);
    EXPECT_EQ(host(other, 360, 300)->shownState(), "noData");

    // No controller under the id: an empty body, never an exception.
    EXPECT_EQ(host(clockWidget("missing", std::nullopt), 200, 200)->shownState(), "empty");

    // A failing query: the error text.
    readers.sleep = [](const MetricReadRequest &) -> Result<QueryRows> {
        // The reader itself returns a failure, so the error travels the same way as one from the
        // store: through the controller and on to the body.
        return Failure(QStringLiteral("locked"));
    };
    // The failing reader must be in place by now, because the first fetch happens inside
    // controllerFor().
    auto failing = clockWidget("failing", ClockGraphViewMode::sleepStartTime);
    controllerFor(failing);
    // The pointer is assigned again because the body from the start of the test went with its
    // window.
    body = host(failing, 360, 300);
    ASSERT_EQ(body->shownState(), "error");
    // The error text lies somewhere inside the shown widget, so it is searched for among the
    // children.
    auto *error
        = qobject_cast<VelmoraErrorText *>(body->shownWidget()->findChild<VelmoraErrorText *>());
    ASSERT_NE(error, nullptr);
    // The message is a fixed sentence: the reader's own "locked" does not appear in it.
    EXPECT_EQ(error->message(), "Failed to load clock graph data. Please try again.");
    grabTo(window.get(), "error-" + theme());
}

// Builds the widgets directly from points and legend entries, without store or controller, so that
// each result depends only on the values given here.
TEST_P(ClockGraphViews, ALegendEntryWithoutAverageAndAveragesOff)
{
    auto p = std::make_shared<ClockGraphPresentation>();
    p->showAverages = false;
    ClockGraphConfiguration config;
    config.showAverages = false;
    // A single point with a label but no density curve. The same list serves all three widgets
    // below.
    const ClockGraphPoint a {DateTime::local(2024, 3, 1, 23, 0), 0xFF2196F3, "Start"};
    ClockGraphWidget graph(
        config, ClockGraphDataList {a}, {{"Start", 0xFF2196F3, "23:00"}, {"Naps", 0xFF000000, ""}});
    graph.resize(300, 400);
    // The average text is put between the brackets as it stands. An empty one leaves "Naps (
    // avg)", and the entry is still shown.
    EXPECT_EQ(graph.legendTexts(), (QStringList {"Start (23:00 avg)", "Naps ( avg)"}));
    // One point in and one point out: with averages off, nothing is added to the list.
    EXPECT_EQ(graph.effectiveDataWithAverages().size(), 1u); // no markers drawn
    // The default configuration has averages on. The single label "Start" gets one average marker,
    // so the list grows from 1 to 2 even though the legend is empty.
    ClockGraphWidget withAverages(ClockGraphConfiguration {}, ClockGraphDataList {a}, {});
    EXPECT_EQ(withAverages.effectiveDataWithAverages().size(), 2u);
    // Linear mode without a density curve falls back to the dial.
    ClockGraphConfiguration linear;
    linear.displayMode = ClockGraphDisplayMode::linear;
    ClockGraphWidget fallback(linear, ClockGraphDataList {a}, {});
    // The configuration still asks for linear. isLinear() tells what is drawn, and with no curve
    // in the data that is the dial.
    EXPECT_FALSE(fallback.isLinear());
    EXPECT_TRUE(fallback.radialPainter());
}

// Shows the same document in its two places on the dashboard, first as a tile and then in the edit
// dialog. No controller is made by hand here: the tile and the dialog are given the registry's
// services to work with.
TEST_P(ClockGraphViews, TheDashboardTileAndTheEditDialog)
{
    storeNights(*db, 365, true);
    // The readers go into the registry before the tile is built, as the tile's services come from
    // there.
    registerMetricQueryReaders(registry, readers);
    // The directory is created before the repository that is given its path.
    QDir().mkpath(path("dashboards"));
    auto repository = std::make_shared<NativeDashboardRepository>(path("dashboards"), log);
    HomePageServices services {repository, std::make_shared<SyncDashboardsUseCase>(repository, log),
        std::make_shared<SaveDashboardUseCase>(repository, log),
        std::make_shared<UpdateDashboardUseCase>(repository, log),
        std::make_shared<DeleteDashboardUseCase>(repository, log), nullptr};
    auto home = registry.put<HomePageController>(
        std::make_shared<HomePageController>(services, registry, &work, log));
    // The home controller has to finish loading before a tile is built on the same registry.
    ASSERT_TRUE(waitUntil([&] { return !home->isLoading(); }));
    const auto doc = clockWidget("tile", ClockGraphViewMode::sleepStartAndEnd);
    window = std::make_unique<QWidget>();
    window->setObjectName(QStringLiteral("VelmoraPage"));
    window->setAttribute(Qt::WA_StyledBackground);
    window->resize(520, 360);
    auto *tile = new VelmoraWidgetWidget(
        WidgetTileServices::fromRegistry(registry), doc, std::nullopt, window.get());
    tile->resize(520, 360);
    window->show();
    ClockGraphWithQuery *body = nullptr;
    // The condition also stores the body it finds, so the pointer is set as soon as the wait
    // succeeds. The body may appear only after a few turns of the event loop.
    ASSERT_TRUE(
        waitUntil([&] { return (body = tile->findChild<ClockGraphWithQuery *>()) != nullptr; }));
    // The body exists before its data does, so the graph needs a wait of its own.
    ASSERT_TRUE(waitUntil([&] { return body->shownState() == "graph"; }));
    body->graph()->finishEntryAnimation();
    QCoreApplication::processEvents();
    grabTo(window.get(), "tile-520x360-" + theme());

    // The tile is removed first, so that the dialog is the only view open on this document.
    window.reset();
    // The dialog lives on the stack and is destroyed at the end of the test, before TearDown()
    // clears the registry it was given.
    AddEditWidgetDialog dialog(registry, doc, {}, {}, std::nullopt, std::nullopt, true);
    dialog.resize(1100, 720);
    dialog.show();
    ASSERT_TRUE(waitUntil([&] { return dialog.findChild<ClockGraphEditor *>() != nullptr; }));
    // One event can queue the next, such as a layout change followed by a repaint, so several
    // passes are run before the picture is taken.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    grabTo(&dialog, "dialog-edit-1100-" + theme());
}

// Uses computed points instead of the store, which gives the twelve-hour dial known times on both
// sides of midnight.
TEST_P(ClockGraphViews, ATwelveHourDialNumbersEveryHourAbove400)
{
    std::vector<ClockGraphPoint> points;
    // The minutes cycle, which spreads the times without chance. Starts run from 23:00 to 23:44
    // and begin again at 23:00 on day 45; ends run from 06:30 to 06:54 and begin again every 25
    // days.
    for (int day = 0; day < 60; ++day) {
        points.push_back(
            {DateTime::local(2024, 3, 1, 23, day % 45).addDays(day), 0xFF2196F3, "Start"});
        points.push_back(
            {DateTime::local(2024, 3, 2, 6, 30 + day % 25).addDays(day), 0xFFFF9800, "End"});
    }
    ClockGraphDataList data(points.begin(), points.end());
    // The curves are computed for the same clock format that the configuration gets below, and are
    // added to the list that already holds the points. The widget takes both from that one list.
    for (auto &c : ClockGraphKDE::calculateFromPoints(points, ClockFormat::hour12))
        data.push_back(c);
    ClockGraphConfiguration config;
    config.clockFormat = ClockFormat::hour12;
    window = std::make_unique<QWidget>();
    window->setObjectName(QStringLiteral("VelmoraPage"));
    window->setAttribute(Qt::WA_StyledBackground);
    window->resize(900, 440);
    auto *graph = new ClockGraphWidget(config, data, clockGraphLegendForItems(data), window.get());
    graph->resize(900, 440);
    window->show();
    graph->finishEntryAnimation();
    QCoreApplication::processEvents();
    const double side = graph->chart()->plotSide();
    // This guards the count that follows: the dial numbers every hour only above a side of 400, so
    // on a smaller plot the check for twelve numbers would say nothing.
    ASSERT_GT(side, 400); // every hour numbered
    const auto &scene = graph->radialPainter()->sceneFor({side, side});
    ASSERT_EQ(scene.numbers.size(), 12u);
    // The numbers begin with 12, not with 1 or 0, because a twelve-hour dial has 12 at its top.
    EXPECT_EQ(scene.numbers.front().text, "12");
    EXPECT_EQ(scene.group, ClockGraphRadialScene::Group::curves);
    grabTo(window.get(), "dial-12h-900x440-" + theme());
}

// The widest path of all: a dashboard is saved to disk, loaded by the home controller and laid out
// by the home page, whose three tiles each query the store.
TEST_P(ClockGraphViews, TheHomePageShowsClockGraphTilesOfADashboard)
{
    storeNights(*db, 365, true);
    registerMetricQueryReaders(registry, readers);
    QDir().mkpath(path("dashboards"));
    auto repository = std::make_shared<NativeDashboardRepository>(path("dashboards"), log);
    // Gives a document a place on the grid, counted in cells. The three below do not overlap: two
    // stand side by side at columns 0 and 6, and the third starts at row 6 beneath the first.
    auto placed = [](VelmoraWidgetSpecV2 w, int64_t x, int64_t y, int64_t width, int64_t height) {
        WidgetLayout l;
        l.x = x;
        l.y = y;
        l.width = width;
        l.height = height;
        return w.copyWithLayout({.x = l.x, .y = l.y, .width = l.width, .height = l.height});
    };
    // At the kind's default size (6 × 6 cells), and one at the small-screen size (4 × 4).
    const std::vector<VelmoraWidgetSpecV2> widgets {
        placed(clockWidget(newUuidV4(), ClockGraphViewMode::sleepStartAndEnd), 0, 0, 6, 6),
        placed(clockWidget(
                   newUuidV4(), ClockGraphViewMode::sleepPhases, ClockGraphDisplayMode::linear),
            6, 0, 6, 6),
        placed(clockWidget(newUuidV4(), ClockGraphViewMode::deepSleep), 0, 6, 4, 4),
    };
    // The dashboard is saved before the controller is created, so that it is there to be found
    // when the controller loads.
    ASSERT_TRUE(repository->saveSingleDashboard(
        Dashboard(QStringLiteral("Sleep"), newUuidV4(), DashboardLayoutType::grid, widgets)));
    HomePageServices services {repository, std::make_shared<SyncDashboardsUseCase>(repository, log),
        std::make_shared<SaveDashboardUseCase>(repository, log),
        std::make_shared<UpdateDashboardUseCase>(repository, log),
        std::make_shared<DeleteDashboardUseCase>(repository, log), nullptr};
    auto home = registry.put<HomePageController>(
        std::make_shared<HomePageController>(services, registry, &work, log));
    bool done = false;
    // The callback reports that initialising has ended, and the wait also asks the controller
    // itself, so neither signal is trusted alone.
    home->initialize([&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done && !home->isLoading(); }));
    // The tile kinds are registered before the page is built from the same registry.
    registerHomeWidgetTiles(registry);

    window = std::make_unique<QWidget>();
    window->setObjectName(QStringLiteral("VelmoraPage"));
    window->setAttribute(Qt::WA_StyledBackground);
    window->resize(1200, 900);
    // The layout makes the page fill the window, which the other tests do by resizing their body.
    auto *l = new QVBoxLayout(window.get());
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new HomePage(HomePageViewServices::fromRegistry(registry), *home, window.get()));
    window->show();
    ASSERT_TRUE(waitUntil(
        [&] {
            // The count is checked first because all_of() is true for an empty list. Without it
            // the wait would end before any tile had appeared.
            const auto bodies = window->findChildren<ClockGraphWithQuery *>();
            return bodies.size() == 3
                && std::all_of(bodies.begin(), bodies.end(),
                    [](ClockGraphWithQuery *b) { return b->shownState() == "graph"; });
        },
        20000));
    for (ClockGraphWidget *g : window->findChildren<ClockGraphWidget *>())
        g->finishEntryAnimation();
    // The remaining animations of the page are moved to their last frame as well, since one that
    // is still running would make the picture depend on timing.
    for (QVariantAnimation *a : window->findChildren<QVariantAnimation *>())
        if (a->state() == QAbstractAnimation::Running)
            a->setCurrentTime(a->totalDuration());
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    int linear = 0;
    // The bool adds 0 or 1. Only the second of the three documents asks for the linear display, so
    // the sum is 1.
    for (ClockGraphWidget *g : window->findChildren<ClockGraphWidget *>())
        linear += g->isLinear();
    EXPECT_EQ(linear, 1);
    grabTo(window.get(), "home-1200-" + theme());
    // The page was built on a reference to the home controller, so the window goes before the test
    // lets go of its pointer.
    window.reset();
    QCoreApplication::processEvents();
    home.reset();
}

// The names replace the default indices, so a failing run is listed with /light or /dark at its
// end.
INSTANTIATE_TEST_SUITE_P(Themes, ClockGraphViews, ::testing::Values(false, true),
    [](const auto &info) { return info.param ? "dark" : "light"; });

// --- the editor ---------------------------------------------------------------------------------

class ClockGraphEditorTest : public ClockGraphStoreTest
{
protected:
    // The editor goes first because its callback writes into this fixture. The jobs are drained
    // before the registry lets the controllers go.
    void TearDown() override
    {
        editor.reset();
        BackgroundWork::instance().drain();
        QCoreApplication::processEvents();
        registry.clear();
        ClockGraphStoreTest::TearDown();
    }
    // Opens the editor on a document and collects each document it reports in "emitted". The
    // readers are registered first, as the controller is obtained from that same registry. Without
    // a loader the list of integrations has nothing to offer but "All".
    void open(const VelmoraWidgetSpecV2 &doc, ActiveIntegrationsLoader loader = {})
    {
        registerMetricQueryReaders(registry, readers);
        loadUiFonts();
        editor = std::make_unique<ClockGraphEditor>(
            obtainClockGraphController(registry, doc), WidgetEditorServices::fromRegistry(registry),
            doc, [this](const VelmoraWidgetSpecV2 &w) { emitted.push_back(w); }, loader);
        editor->resize(600, 900);
        editor->show();
        QCoreApplication::processEvents();
    }
    // Picks an entry as a person would, by clicking to open the pop-up and then triggering the
    // action at the index. trigger() does not close the menu by itself, so it is closed here. A
    // failed ASSERT leaves only this helper, and the test goes on.
    template<typename T> static void choose(VelmoraDropdownButton<T> *dropdown, int index)
    {
        QTest::mouseClick(dropdown, Qt::LeftButton);
        QMenu *menu = dropdown->openMenu();
        ASSERT_NE(menu, nullptr);
        menu->actions()[index]->trigger();
        menu->close();
    }
    // Reads the newest document, so the editor must have reported at least one before this is
    // called.
    ClockGraphPresentation last() const { return currentClockGraphPresentation(emitted.back()); }

    ServiceRegistry registry;
    std::unique_ptr<ClockGraphEditor> editor;
    std::vector<VelmoraWidgetSpecV2> emitted;
};

// Makes one choice after another on the same editor. After each one the earlier choices must still
// be in the document, which shows that the editor changes single fields and does not write a new
// presentation.
TEST_F(ClockGraphEditorTest, ChoicesAreWrittenIntoTheDocument)
{
    auto doc = clockWidget("ed", std::nullopt);
    auto p = std::make_shared<ClockGraphPresentation>();
    // The twelve-hour format is set in advance as a marker: none of the choices below touches it,
    // so it must survive them all.
    p->clockFormat = ClockFormat::hour12;
    doc = doc.copyWith({.presentation = p});
    // This loader answers at once, within the call, so the integrations are already in the
    // dropdown when open() returns.
    ActiveIntegrationsLoader loader
        = [](QObject *, std::function<void(std::vector<IntegrationWithMethod>)> done) {
              done({{QStringLiteral("oura")}, {QStringLiteral("polar")}});
          };
    open(doc, loader);
    // Without a view mode the list shows "Sleep Start & End Times".
    EXPECT_EQ(editor->viewModeDropdown()->shownText(), "Sleep Start & End Times");
    // The order counts too, because choose() picks by position: index 3 is "Sleep Phases".
    EXPECT_EQ(editor->viewModeDropdown()->itemLabels(),
        (QStringList {"Sleep Start Time", "Sleep End Time", "Sleep Start & End Times",
            "Sleep Phases", "Deep Sleep", "REM Sleep", "Light Sleep", "Sleep Disruptions"}));
    EXPECT_EQ(editor->displayModeDropdown()->itemLabels(),
        (QStringList {"Circular (Radial)", "Linear (Cartesian)"}));
    // The ids are shown by their display names, so "polar" reads "Polar Flow". "All" comes first,
    // which puts Oura at index 1.
    EXPECT_EQ(
        editor->integrationDropdown()->itemLabels(), (QStringList {"All", "Oura", "Polar Flow"}));
    EXPECT_EQ(editor->integrationDropdown()->shownText(), "All");
    grabTo(editor.get(), "editor-600");
    editor->resize(420, 900);
    QCoreApplication::processEvents();
    grabTo(editor.get(), "editor-420");
    editor->resize(600, 900); // the desktop form of the dropdowns, which choose from a pop-up
    QCoreApplication::processEvents();
    // The editor works on the controller registered under the document's id, not on one of its
    // own.
    EXPECT_EQ(editor->controller(), registry.tryFind<AbstractVelmoraWidgetController>("ed"));

    choose(editor->viewModeDropdown(), 3);
    // Exactly one document: opening and resizing the editor reported nothing, and one choice is
    // reported once.
    ASSERT_EQ(emitted.size(), 1u);
    EXPECT_EQ(last().viewMode, ClockGraphViewMode::sleepPhases);
    EXPECT_EQ(last().clockFormat, ClockFormat::hour12); // kept

    choose(editor->displayModeDropdown(), 1);
    EXPECT_EQ(last().displayMode, ClockGraphDisplayMode::linear);
    EXPECT_EQ(last().viewMode, ClockGraphViewMode::sleepPhases);

    choose(editor->integrationDropdown(), 1);
    EXPECT_EQ(last().selectedIntegration, "oura");
    EXPECT_EQ(editor->integrationDropdown()->shownText(), "Oura");
    choose(editor->integrationDropdown(), 0); // "All" removes it
    EXPECT_FALSE(last().selectedIntegration);
    // The key is gone from the stored map, not kept with an empty value, so "All" is stored as the
    // absence of a choice.
    EXPECT_FALSE(emitted.back().presentation()->toMap().contains(u"selectedIntegration"));
    EXPECT_EQ(last().displayMode, ClockGraphDisplayMode::linear);
    EXPECT_EQ(last().clockFormat, ClockFormat::hour12);
    EXPECT_TRUE(last().showAverages);

    const VelmoraTimeRange week(
        std::nullopt, std::nullopt, VelmoraTimeRangeQuickSelection::pastRolling7days);
    editor->saveTimeRange(week);
    // The range and the filters are read back through the query scope of the document, not from
    // the presentation.
    EXPECT_EQ(resolveWidgetQueryScope(emitted.back()).timeRange, week);
    const VelmoraFilter f("sleep.duration", QuerableItemFilterComparison::moreThan, {3600}, "f1");
    editor->saveFilters({f});
    EXPECT_EQ(resolveWidgetQueryScope(emitted.back()).filters, std::vector<VelmoraFilter> {f});
    // Saving a range and a filter has left the presentation as the dropdowns made it.
    EXPECT_EQ(last().viewMode, ClockGraphViewMode::sleepPhases);
}

// Opens the editor without a loader, and then hands it a changed document whose range is a rolling
// one.
TEST_F(ClockGraphEditorTest, WithoutAUserOnlyAllAndANewDocumentShowsConcreteDates)
{
    const auto doc
        = clockWidget("ed2", ClockGraphViewMode::sleepEndTime, ClockGraphDisplayMode::circular,
            VelmoraTimeRange(
                std::nullopt, std::nullopt, VelmoraTimeRangeQuickSelection::pastRolling7days));
    open(doc); // no sign-in holder
    EXPECT_EQ(editor->integrationDropdown()->itemLabels(), QStringList {"All"});
    EXPECT_TRUE(activeIntegrationsLoaderFromRegistry(registry) == nullptr);
    EXPECT_EQ(editor->viewModeDropdown()->shownText(), "Sleep End Time");
    // The controller's date range is compared below, so its first fetch must have ended.
    ASSERT_TRUE(waitUntil([&] { return !editor->controller()->isLoading(); }));

    auto changed = doc.copyWith({.title = "Wake-up times"});
    // The controller gets the changed document before the editor does, because the editor's range
    // is then expected to match the controller's dates.
    editor->controller()->updateWidget(changed);
    editor->setWidget(changed);
    // The document still says "past rolling 7 days", but the editor now shows a custom range with
    // the start and end that the controller worked out from it.
    EXPECT_EQ(editor->timeRange().type(), VelmoraTimeRangeQuickSelection::custom);
    EXPECT_EQ(editor->timeRange().start(), editor->controller()->dateRange().start);
    EXPECT_EQ(editor->timeRange().end(), editor->controller()->dateRange().end);
}

} // namespace velmora::test
