/*
 * Drives a real graph window for the multi-value session chart and checks what it draws and how it
 * answers mouse, menu, toolbar and sheet input. Each test case gives a window width and a theme.
 * The harness builds the window with its notifiers, controller and window manager, records the
 * graph's callbacks in vectors and swaps its timers for hand-moved ones. Tests open a session
 * first, act on the notifiers or send events, let Qt settle, then read the chart's geometry,
 * overlays or pixels. The window must go before the registry and manager are cleared, and
 * background work is drained last.
 */
#include "core/foundation/common/background_work.h"
#include "core/foundation/registry/service_registry.h"
#include "kit/shell_kit/window/velmora_window_manager_controller.h"
#include "kit/ui_kit/chart_painter/chart_picture_view.h"
#include "kit/ui_kit/snackbar/toast_timer.h"
#include "kit/ui_kit/theme/app_theme.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "kit/ui_kit/theme/ui_fonts.h"
#include "session_graph_fixture.h"
#include "support/grab_folder.h"
#include "support/wait_until.h"
#include "views/session_graph/controller/session_selection_notifier.h"
#include "views/session_graph/controller/training_session_details_controller.h"
#include "views/session_graph/graph/graph_settings_notifier.h"
#include "views/session_graph/graph/multi_value_graph_menus.h"
#include "views/session_graph/graph/multi_value_graph_mobile.h"
#include "views/session_graph/graph/training_multi_value_graph.h"
#include "views/session_graph/graph/training_session_samples_graph.h"

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>

namespace velmora {
namespace {

using namespace session_graph;

// Computed once during static initialization, before any test runs. The folder itself is created
// in savePng().
const QString kPngDir = velmora::test::grabFolder(QStringLiteral("session-graph"));

// The parameter of every test here. The width decides between the full and the compact graph
// modes, and the flag picks the theme.
struct GraphCase
{
    int widthPx;
    bool dark;
};

// Builds the suffix of a test's name, such as "1200_dark". GoogleTest accepts only letters, digits
// and underscores here and needs a different name for each case.
std::string caseName(const ::testing::TestParamInfo<GraphCase> &info)
{
    return std::to_string(info.param.widthPx) + (info.param.dark ? "_dark" : "_light");
}

/// A chart's timer that the test keeps moving after the chart is gone.
class SharedTimer final : public ToastTimer
{
public:
    explicit SharedTimer(std::shared_ptr<ManualToastTimer> timer) : m_timer(std::move(timer)) { }
    // The harness keeps its own reference to the manual timer, so the timer outlives the chart.
    // Stopping it here keeps a later advance() from running a callback into a destroyed chart.
    ~SharedTimer() override { m_timer->stop(); }
    void start(int ms, std::function<void()> onTimeout) override
    {
        m_timer->start(ms, std::move(onTimeout));
    }
    void stop() override { m_timer->stop(); }

private:
    // Shared with the harness's timers list, which is how advance() reaches a timer that a chart
    // owns through this wrapper.
    std::shared_ptr<ManualToastTimer> m_timer;
};

/// A window of a chosen width holding one multi-value graph, its two notifiers, a details
/// controller with the default athlete settings and timers the test moves.
class GraphHarness : public ::testing::TestWithParam<GraphCase>
{
protected:
    // Must run before a test touches window, graph or the notifiers. The trim arguments are
    // optional, and leaving them empty gives a graph without trim bounds. The function returns
    // void because ASSERT_TRUE needs that.
    void open(std::shared_ptr<const TrainingSession> session, int widthPx, bool dark,
        std::optional<DateTime> trimStart = {}, std::optional<DateTime> trimEnd = {})
    {
        // Fonts and theme are applied before the first widget is created, so the widgets are built
        // and measured with them in place.
        loadUiFonts();
        applyApplicationTheme(dark);
        m_dark = dark;
        window = std::make_unique<QWidget>();
        window->setObjectName(QStringLiteral("VelmoraPage"));
        window->setAttribute(Qt::WA_StyledBackground);
        window->resize(widthPx, 900);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        // The notifiers, the controller and the graph are given the window as parent, so the raw
        // pointers stay valid only until the window is reset. The settings offer just the
        // variables this session has.
        settings = new GraphSettingsNotifier(availableVariables(*session), window.get());
        selection = new SessionSelectionNotifier(window.get());
        details = new TrainingSessionDetailsController(*session, {}, {}, window.get());
        details->onInit(); // no loader: the default settings
        manager = std::make_shared<VelmoraWindowManagerController>();
        // The graph receives the registry below, so the manager has to be in it before a test
        // opens a detail window. Keeping the pointer lets tests count the windows.
        registry.put<VelmoraWindowManagerController>(manager);
        TrainingMultiValueGraphConfig config;
        config.session = session;
        config.lapColors = TrainingSessionDetailsController::lapColorsFor(*session);
        // The callbacks only record, and tests compare the recorded values afterwards. They
        // capture the fixture, which outlives the graph because TearDown() destroys the window
        // first.
        config.onTimeHovered = [this](const DateTime &t) { hovered.push_back(t); };
        config.onTrim = [this](const TrainingSession &, const DateTime &a, const DateTime &b) {
            trims.emplace_back(a, b);
        };
        config.trimStart = trimStart;
        config.trimEnd = trimEnd;
        config.detailsController = details;
        config.graphId = QStringLiteral("session_1");
        config.showFullScreenOption = true;
        config.onFullScreen = [this] { ++fullScreens; };
        // The last but one argument is a timer factory. Each call stores the manual timer in the
        // timers list and hands the graph a wrapper around it, so timed behaviour moves only when
        // a test calls advance().
        graph = new TrainingMultiValueGraph(
            config, settings, selection, &registry,
            [this]() -> std::unique_ptr<ToastTimer> {
                auto timer = std::make_shared<ManualToastTimer>();
                timers.push_back(timer);
                return std::make_unique<SharedTimer>(timer);
            },
            window.get());
        layout->addWidget(graph);
        // The stretch takes the height the graph does not use and keeps the graph at the top of
        // the window.
        layout->addStretch();
        window->show();
        // Rows and charts become ready some time after construction, so this polls both flags for
        // up to 20 seconds. Tests can read rows() and charts() straight after open().
        ASSERT_TRUE(
            test::waitUntil([this] { return graph->rowsReady() && graph->isSetUp(); }, 20000));
        QApplication::processEvents();
    }

    // Also runs when SetUp() skipped the test. The window and manager are null then, and resetting
    // them does nothing.
    void TearDown() override
    {
        // The widgets go first, while the manager and the registry they were given still exist.
        window.reset();
        manager.reset();
        registry.clear();
        QApplication::processEvents();
        // Waits out the work that is still queued, so a job started by this test does not run on
        // into the next one.
        BackgroundWork::instance().drain();
        // Theme state is application-wide, so each test leaves the dark theme behind whatever its
        // own case used.
        applyApplicationTheme(true);
    }

    void advance(int ms)
    {
        // The copy also holds references, so a timer stays alive while it fires. Timers created
        // during this step are not moved by it and start counting with the next call.
        const auto all = timers; // a firing timer may rebuild charts and add timers
        for (const auto &t : all)
            t->advance(ms);
    }

    static void settle()
    {
        // Handling one event can post another, such as a layout request followed by a paint, so a
        // single pass may stop halfway.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    /// Waits for every chart's picture from its worker.
    void settlePictures()
    {
        // Pending changes are delivered first. Otherwise a chart that is about to be redrawn could
        // still report its old picture as current, and the wait would end too early.
        settle();
        EXPECT_TRUE(test::waitUntil([this] {
            // Hidden charts are skipped so that they cannot hold up the wait. The list is searched
            // again on each poll because charts may have been replaced in between.
            for (auto *c : window->findChildren<SessionSampleChart *>())
                if (c->isVisible() && !c->isPictureCurrent())
                    return false;
            return true;
        }));
    }

    // Saves the window for viewing, and no check reads the file back. The name joins the given
    // name, the theme and the window's width, as in "ride_single_dark_1200.png".
    void savePng(const QString &name)
    {
        settlePictures();
        QDir().mkpath(kPngDir);
        window->grab().save(kPngDir + u'/' + name
            + (m_dark ? QStringLiteral("_dark") : QStringLiteral("_light"))
            + QStringLiteral("_%1.png").arg(window->width()));
    }

    // Turns a share of the plot's width into a pixel at half the plot's height. With a plot
    // starting at x = 60 and 1000 wide, 0.2 gives x = 260. Working in fractions keeps the tests
    // independent of the axis widths.
    static QPoint viewPoint(SessionSampleChart *chart, double fraction)
    {
        const QRectF plot = chart->plotArea();
        return QPointF(plot.left() + plot.width() * fraction, plot.center().y()).toPoint();
    }

    /// The time under a view point: the visible range spread over the plot's width.
    static DateTime timeUnder(SessionSampleChart *chart, const QPoint &viewPos)
    {
        const QRectF plot = chart->plotArea();
        const auto [lo, hi] = chart->visibleTimeRange();
        // Points beside the plot count as its nearest edge. A point a quarter of the way across a
        // visible range of 0 to 400000 ms gives f = 0.25 and so 100000 ms, rounded to a whole
        // millisecond.
        const double f = (std::clamp(double(viewPos.x()), plot.left(), plot.right()) - plot.left())
            / plot.width();
        return DateTime::fromMillisecondsSinceEpoch(qint64(std::llround(lo + f * (hi - lo))));
    }

    // Delivers an enter event directly, without moving the real cursor. The fixed point (5, 5) is
    // only a placeholder, since the tests send a mouse move with the wanted position next.
    static void enter(QWidget *viewport)
    {
        QEnterEvent event(QPointF(5, 5), viewport->mapToGlobal(QPointF(5, 5)),
            viewport->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(viewport, &event);
    }

    // Sent synchronously, so the chart has handled the leave when this returns and a hide timer
    // can be advanced at once.
    static void leave(QWidget *viewport)
    {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(viewport, &event);
    }

    static int countOf(SessionSampleChart *chart, const char *kind)
    {
        // The size is narrowed to int so that it compares with plain integer literals without a
        // signedness mismatch.
        return int(chart->overlayItems(QString::fromLatin1(kind)).size());
    }

    /// What a reader needs of the chart's annotations: lap badges apart from each other, the
    /// first lap's among them, and every time label inside the chart's view.
    static void expectReadableAnnotations(SessionSampleChart *chart)
    {
        // Every pair of badges is compared once, with j starting after i. Twenty badges would give
        // 190 comparisons, which is cheap enough for a test.
        std::vector<QRectF> badges;
        bool firstLap = false;
        for (const ChartMark &mark : chart->overlayItems(QStringLiteral("lap_label"))) {
            badges.push_back(mark.rect);
            firstLap = firstLap || mark.text == u"Lap 1";
        }
        for (std::size_t i = 0; i < badges.size(); ++i)
            for (std::size_t j = i + 1; j < badges.size(); ++j)
                EXPECT_FALSE(badges[i].intersects(badges[j]))
                    << "badges " << i << " and " << j << " overlap";
        // A chart without badges passes. Once there is at least one, the first lap must be among
        // them, so thinning may drop others but not "Lap 1".
        EXPECT_TRUE(badges.empty() || firstLap);
        const QRect inView = chart->chartView()->rect();
        int labels = 0;
        for (const ChartMark &mark : chart->overlayItems(QStringLiteral("time_label"))) {
            ++labels;
            // Widens the label to the smallest whole-pixel rectangle that contains it, so a
            // fraction of a pixel outside the view also counts.
            const QRect r = mark.rect.toAlignedRect();
            EXPECT_GE(r.left(), inView.left()) << mark.text.toStdString();
            // QRect::right() is left + width - 1. The extra pixel allows for a label that ends
            // exactly on the view's edge.
            EXPECT_LE(r.right(), inView.right() + 1);
        }
        // At least two labels are needed to read a scale. This also makes the check fail when no
        // label was drawn and the loop had nothing to test.
        EXPECT_GT(labels, 1);
    }

    ServiceRegistry registry;
    std::shared_ptr<VelmoraWindowManagerController> manager;
    std::unique_ptr<QWidget> window;
    // Non-owning pointers into the window's object tree. A test that resets the window must call
    // open() again before it uses them.
    GraphSettingsNotifier *settings = nullptr;
    SessionSelectionNotifier *selection = nullptr;
    TrainingSessionDetailsController *details = nullptr;
    TrainingMultiValueGraph *graph = nullptr;
    // Holds every timer handed out since the test began, including those whose chart is gone.
    // Their wrappers have stopped them, so advancing them is harmless.
    std::vector<std::shared_ptr<ManualToastTimer>> timers;
    std::vector<DateTime> hovered;
    // Start and end in the order the graph passed them, so a test can check that they were sorted.
    std::vector<std::pair<DateTime, DateTime>> trims;
    int fullScreens = 0;
    bool m_dark = false;
};

class SixHourRideTest : public GraphHarness
{
protected:
    // Skips when the builder returns null instead of failing. The lap count is asserted because
    // the test indexes laps up to 27 and derives its band count from 30 laps.
    void SetUp() override
    {
        ride = test::sixHourRide();
        if (!ride)
            GTEST_SKIP() << "the FIT ride builder is not part of this build";
        ASSERT_EQ(ride->getLaps().size(), 30u);
    }
    std::shared_ptr<const TrainingSession> ride;
};

TEST_P(SixHourRideTest, SingleAndMultipleModesDrawTheirSeriesBandsAndZones)
{
    const auto laps = ride->getLaps();
    // Keeps laps 3 to 28 of 30, so two laps are cut off at each end. That gives one trim band at
    // the start and one at the end.
    const DateTime trimStart = laps[2]->startTime, trimEnd = laps[27]->endTime;
    open(ride, GetParam().widthPx, GetParam().dark, trimStart, trimEnd);
    ASSERT_EQ(graph->modeName(), "single");
    ASSERT_EQ(graph->charts().size(), 1u);
    SessionSampleChart *chart = graph->charts().front();
    // Default selection: heart rate and speed, speed on the right.
    EXPECT_EQ(settings->selectedMetrics(), (QStringList {"hr", "speed"}));
    ASSERT_TRUE(chart->hasSeries("hr"));
    ASSERT_TRUE(chart->hasSeries("speed"));
    EXPECT_FALSE(chart->hasSeries("power"));
    ASSERT_NE(chart->secondaryAxis(), nullptr);
    EXPECT_EQ(chart->seriesOnRightAxis("speed"), true);
    EXPECT_EQ(chart->seriesOnRightAxis("hr"), false);
    // The line keeps the extremes of the rows, in at most four points per pixel column.
    int points = 0;
    // The starting values lie outside any heart rate, so the first point replaces them. If nothing
    // was drawn, the point count below fails.
    double top = 0, bottom = 1e9, rowsTop = 0, rowsBottom = 1e9;
    for (const chart::Polyline &piece : chart->drawnPoints("hr")) {
        points += int(piece.size());
        for (const QPointF &p : piece) {
            top = std::max(top, p.y());
            bottom = std::min(bottom, p.y());
        }
    }
    // Rows without a heart rate return an empty value and are left out, so gaps do not pull the
    // minimum down.
    for (const ChartRow &r : *graph->rows())
        if (const auto v = r.value("hr")) {
            rowsTop = std::max(rowsTop, *v);
            rowsBottom = std::min(rowsBottom, *v);
        }
    EXPECT_GT(points, 1000);
    // A part column counts as a full one: a plot 1000.5 pixels wide allows 4 * 1001 + 2 = 4006
    // points.
    EXPECT_LE(points, 4 * int(std::ceil(chart->plotArea().width())) + 2);
    // Compared exactly, because reducing the line must pick real row values. An averaged peak
    // would be lower than the highest row and fail.
    EXPECT_DOUBLE_EQ(top, rowsTop);
    EXPECT_DOUBLE_EQ(bottom, rowsBottom);
    // Value ticks at round steps, labelled as whole numbers.
    EXPECT_GE(chart->primaryAxis().scale.ticks.size(), 3u);
    EXPECT_EQ(
        chart->primaryAxis().labels.size(), qsizetype(chart->primaryAxis().scale.ticks.size()));
    EXPECT_FALSE(chart->primaryAxis().labels.front().contains(u'.'));

    // 30 lap lines and 2 trim bands, 30 labels, 2 trim lines.
    EXPECT_EQ(countOf(chart, "time_band"), 32);
    expectReadableAnnotations(chart);
    // Only a lower bound, since the number of badges shown depends on how many fit beside each
    // other.
    EXPECT_GT(countOf(chart, "lap_label"), 1);
    EXPECT_EQ(countOf(chart, "trim_line"), 2);
    EXPECT_EQ(countOf(chart, "value_band"), 0);

    // Reads the colour the chart shows at a time and value. It waits for the pictures first,
    // because a grab taken during a redraw would show the previous state.
    auto pixelAt = [&](double time, double value, bool right) {
        settlePictures();
        const auto p = chart->viewPositionOf(
            DateTime::fromMillisecondsSinceEpoch(qint64(time)), value, right);
        return chart->chartView()->grab().toImage().pixelColor(p->toPoint());
    };
    // Sums the differences of the three channels, so the result runs from 0 to 765. The colours
    // (10, 20, 30) and (20, 20, 10) are 10 + 0 + 20 = 30 apart.
    auto distance = [](const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green())
            + std::abs(a.blue() - b.blue());
    };
    // The trimmed-away start shows the primary colour's band: the nearest of a few places.
    const QColor primary
        = (GetParam().dark ? velmoraThemeDark() : velmoraThemeLight()).scheme.primary;
    const QColor bg = window->palette().color(QPalette::Window);
    // The expected colour of the band: 60 percent primary over 40 percent window background. A
    // channel of 200 over 50 gives 120 + 20 = 140.
    const QColor blend(int(0.6 * primary.red() + 0.4 * bg.red()),
        int(0.6 * primary.green() + 0.4 * bg.green()), int(0.6 * primary.blue() + 0.4 * bg.blue()));
    // Starts above the largest possible distance of 765, so any sample replaces it.
    int nearestTrim = 1000;
    // Tries 21 places: seven times from 100 to 700 seconds after the start, each at three heights.
    // Taking the closest match lets single places be covered by the curve, a lap line or a label.
    for (int k = 1; k < 8; ++k)
        for (double v : {112.0, 150.0, 178.0})
            nearestTrim = std::min(nearestTrim,
                distance(pixelAt(double(laps[0]->startTime.millisecondsSinceEpoch() + k * 100000),
                             v, false),
                    blend));
    EXPECT_LT(nearestTrim, 90);

    // Heart-rate zones: five bands on the primary axis; zone 5 tints the plot.
    const double mid = double(laps[15]->startTime.millisecondsSinceEpoch() + 200000);
    // The sample lies 200 seconds into lap 16, well inside the part that is kept, so no trim band
    // tints it.
    const double zone5 = 176;
    // Has to be read before the zones are switched on, since it is the reference for the tint.
    const QColor before = pixelAt(mid, zone5, false);
    settings->toggleHRZones(true);
    settle();
    EXPECT_EQ(countOf(chart, "value_band"), 5);
    EXPECT_EQ(graph->charts().front(), chart); // zones change bands, not the chart
    const QColor after = pixelAt(mid, zone5, false);
    EXPECT_NE(before, after);
    // A threshold line at 170 bpm is drawn in its own colour.
    settings->toggleHRZones(false);
    // The zones are off again at this point, so the threshold is the only value band left. It sits
    // at 110 on the heart-rate axis, the same value that is looked up below.
    settings->addThresholdLine({"t1", "LT", 110, 0xFFEF4444, "hr", false, LineStyle::solid});
    settle();
    EXPECT_EQ(countOf(chart, "value_band"), 1);
    const auto lineAt
        = chart->viewPositionOf(DateTime::fromMillisecondsSinceEpoch(qint64(mid)), 110);
    ASSERT_TRUE(lineAt.has_value());
    settlePictures();
    const QImage image = chart->chartView()->grab().toImage();
    // Scans ten columns, four pixels apart, over three rows around the expected spot. Rounding or
    // smoothing can shift a thin line by a pixel and the curve may cross it, so one close match is
    // enough.
    int best = 1000;
    for (int dx = 0; dx < 40; dx += 4)
        for (int dy = -1; dy <= 1; ++dy)
            best = std::min(best,
                distance(image.pixelColor(
                             QPoint(lineAt->toPoint().x() + dx, lineAt->toPoint().y() + dy)),
                    QColor(0xFFEF4444)));
    EXPECT_LT(best, 120);
    savePng(QStringLiteral("ride_single"));

    // Multiple mode: one chart per selected variable, cross-faded in, with the same time bands.
    settings->toggleVariable("power");
    // The fade and the mode are checked without settling first, so the graph must switch within
    // this call. Power was selected just before and therefore comes last in the chart order.
    settings->toggleMultiGraphMode(true);
    EXPECT_TRUE(graph->isCrossFading());
    ASSERT_EQ(graph->modeName(), "multiple");
    QStringList ids;
    for (SessionSampleChart *c : graph->charts())
        ids << c->chartId();
    EXPECT_EQ(ids, (QStringList {"multi_graph_hr", "multi_graph_speed", "multi_graph_power"}));
    settle();
    for (SessionSampleChart *c : graph->charts()) {
        // Each stacked chart repeats the 30 lap lines and 2 trim bands, while the lap badges are
        // left out in this mode.
        EXPECT_EQ(countOf(c, "time_band"), 32);
        EXPECT_EQ(countOf(c, "lap_label"), 0);
    }
    // Saving during the fade would mix the old and the new charts in one picture.
    EXPECT_TRUE(test::waitUntil([this] { return !graph->isCrossFading(); }));
    settle();
    savePng(QStringLiteral("ride_multiple"));
}

INSTANTIATE_TEST_SUITE_P(Themes, SixHourRideTest,
    ::testing::Values(GraphCase {1200, false}, GraphCase {1200, true}), caseName);

class SmallSessionGraphTest : public GraphHarness
{
protected:
    // The shape sets the laps, their length and the available metrics. A caller names only the
    // fields it cares about and the rest keep their defaults.
    void openSmall(int widthPx, bool dark, test::SmallSessionShape shape = {})
    {
        // The fixed local start of 10:00 makes titles predictable, which the snapshot checks rely
        // on. The member keeps the session available for computing times later in a test.
        session = std::make_shared<const TrainingSession>(
            test::smallSession(shape, DateTime::local(2024, 5, 1, 10, 0)));
        open(session, widthPx, dark);
    }
    std::shared_ptr<const TrainingSession> session;
};

TEST_P(SmallSessionGraphTest, DragOnAZoomedPannedChartSelectsWhatIsUnderThePointer)
{
    openSmall(
        GetParam().widthPx, GetParam().dark, {.laps = 3, .secondsPerLap = 600, .distance = true});
    SessionSampleChart *chart = graph->charts().front();
    // Zoom into the middle third, then pan a little to the right.
    chart->zoomToViewRange(viewPoint(chart, 0.33).x(), viewPoint(chart, 0.66).x());
    // Zooming and panning leave the visible range different from the full one. A drag that mapped
    // pixels over the full session would then select the wrong times.
    chart->panBy(-40);
    settle();
    EXPECT_TRUE(chart->isZoomed());
    EXPECT_TRUE(graph->isZoomed()); // by gesture, with the level still 1.0

    QWidget *viewport = chart->chartView();
    const QPoint from = viewPoint(chart, 0.8), to = viewPoint(chart, 0.2);
    // Taken from the zoomed and panned range before the drag begins. The drag runs from 0.8 back
    // to 0.2, so the expected start is later than the expected end.
    const DateTime expectedStart = timeUnder(chart, from), expectedEnd = timeUnder(chart, to);
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    EXPECT_TRUE(graph->isSelectingFlag());
    QTest::mouseMove(viewport, to);
    // While the button is down the start stays at the press point, even though the end is earlier.
    // The two are swapped only on release.
    EXPECT_EQ(selection->selectionStart()->millisecondsSinceEpoch(),
        expectedStart.millisecondsSinceEpoch());
    EXPECT_EQ(
        selection->selectionEnd()->millisecondsSinceEpoch(), expectedEnd.millisecondsSinceEpoch());
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    settle();
    // Dragged right to left: the release puts the ends in order.
    EXPECT_EQ(selection->selectionStart()->millisecondsSinceEpoch(),
        expectedEnd.millisecondsSinceEpoch());
    EXPECT_EQ(selection->selectionEnd()->millisecondsSinceEpoch(),
        expectedStart.millisecondsSinceEpoch());
    EXPECT_FALSE(graph->isSelectingFlag());
    EXPECT_EQ(countOf(chart, "selection_band"), 1);

    // The card's figures: a direct computation over the rows strictly inside.
    const DateTime lo = *selection->selectionStart(), hi = *selection->selectionEnd();
    // Reads the selection after the release, when its ends are in order. The loop below would find
    // no row between reversed ends.
    double hrSum = 0, hrMax = 0;
    int count = 0;
    for (const ChartRow &r : *graph->rows()) {
        // Both ends are excluded: a row exactly at the start or the end does not count. The
        // comparison uses microseconds so that no precision is lost.
        if (!(r.timestamp.microsecondsSinceEpoch() > lo.microsecondsSinceEpoch()
                && r.timestamp.microsecondsSinceEpoch() < hi.microsecondsSinceEpoch()))
            continue;
        hrSum += *r.value("hr");
        hrMax = std::max(hrMax, *r.value("hr"));
        ++count;
    }
    ASSERT_GT(count, 0);
    const Statistics stats = graph->currentStatistics();
    ASSERT_GE(stats.size(), 4u);
    // The mean is rounded once, at the end. A sum of 1001 over 7 rows is 143, while 1005 over 7 is
    // 143.57 and shows as 144.
    EXPECT_EQ(
        stats[0], (Statistic {"Avg HR", QString::number(std::llround(hrSum / count)), "bpm"}));
    EXPECT_EQ(stats[1], (Statistic {"Max HR", QString::number(std::llround(hrMax)), "bpm"}));
    EXPECT_EQ(stats.back().label, "Duration");
    ASSERT_NE(graph->statsCard(), nullptr);
    ASSERT_NE(graph->miniChart(), nullptr);
    // The small chart must hold exactly the rows that went into the figures, so the two cannot
    // disagree about the ends.
    EXPECT_EQ(graph->miniChart()->setup().rows->size(), size_t(count));
    ASSERT_TRUE(graph->actionBar()->isVisible());
    savePng(QStringLiteral("selection"));

    // "Trim selection" hands the ordered range over and ends the selection.
    graph->actionBar()->findChild<QWidget *>("Trim selection")->setFocus();
    // The action buttons are found by object name, which equals their label here. Renaming a
    // button's object makes findChild() return null.
    QTest::mouseClick(graph->actionBar()->findChild<QWidget *>("Trim selection"), Qt::LeftButton);
    ASSERT_EQ(trims.size(), 1u);
    EXPECT_TRUE(trims[0].first.isBefore(trims[0].second));
    EXPECT_EQ(trims[0].first, lo);
    EXPECT_FALSE(selection->hasSelection());
    EXPECT_FALSE(graph->actionBar()->isVisible());
}

TEST_P(SmallSessionGraphTest, ViewInDetailOpensTheSamplesGraphAndClosingRemovesItsController)
{
    openSmall(GetParam().widthPx, GetParam().dark);
    SessionSampleChart *chart = graph->charts().front();
    QWidget *viewport = chart->chartView();
    QTest::mousePress(viewport, Qt::LeftButton, {}, viewPoint(chart, 0.2));
    QTest::mouseMove(viewport, viewPoint(chart, 0.4));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, viewPoint(chart, 0.4));
    settle();
    ASSERT_TRUE(selection->hasSelection());
    const QString title = graph->selectionTitle();
    EXPECT_TRUE(title.startsWith("Snapshot - 10:"));
    QTest::mouseClick(graph->actionBar()->findChild<QWidget *>("View in detail"), Qt::LeftButton);
    settle();
    // Opening the detail window also ends the selection in the graph.
    EXPECT_FALSE(selection->hasSelection());
    ASSERT_EQ(manager->windowCount(), 1);
    EXPECT_EQ(manager->windows()[0].title, "Snapshot 10:00 - Cycling");
    auto *wrapper = qobject_cast<SamplesGraphWrapper *>(manager->windows()[0].content.data());
    ASSERT_NE(wrapper, nullptr);
    // Read while the window is still open, because the graph that supplies the tag is destroyed
    // when the window is removed.
    const QString tag = wrapper->graph()->registrationTag();
    EXPECT_TRUE(registry.isRegistered<TrainingSessionSamplesGraphController>(tag));
    // The window starts with the graph's sides: speed on the right.
    EXPECT_EQ(wrapper->graph()->controller()->sideOf("speed"), YAxisSide::right);
    EXPECT_EQ(wrapper->graph()->chipLabels(), (QStringList {"hr", "speed"}));
    manager->removeDetailViewWindow(0);
    // An object passed to deleteLater() is destroyed only when its DeferredDelete event is
    // delivered. Sending those events now lets the destructor run before the registry is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(registry.isRegistered<TrainingSessionSamplesGraphController>(tag));

    // A click without a drag: nothing inside, the card is an empty box and nothing opens.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, viewPoint(chart, 0.5));
    // Press and release at one point give a selection whose start equals its end. With both ends
    // excluded, no row can lie inside it.
    settle();
    ASSERT_TRUE(selection->hasSelection());
    EXPECT_TRUE(graph->currentStatistics().empty());
    EXPECT_TRUE(graph->actionBar()->isVisible());
    QTest::mouseClick(graph->actionBar()->findChild<QWidget *>("View in detail"), Qt::LeftButton);
    EXPECT_EQ(manager->windowCount(), 0);
    // The button still ends the selection, even though there was nothing to open.
    EXPECT_FALSE(selection->hasSelection());
}

TEST_P(SmallSessionGraphTest, StackedTrackballsFollowAndHideAfterTheLastChartIsLeft)
{
    openSmall(GetParam().widthPx, GetParam().dark, {.power = true});
    settings->toggleVariable("power");
    settings->toggleMultiGraphMode(true);
    settle();
    // A copy of the chart list, so indices 0 to 2 refer to the same charts for the whole test.
    const auto charts = graph->charts();
    ASSERT_EQ(charts.size(), 3u);
    QWidget *a = charts[0]->chartView();
    QWidget *b = charts[1]->chartView();
    enter(a);
    QTest::mouseMove(a, viewPoint(charts[0], 0.5));
    settle();
    ASSERT_TRUE(charts[0]->trackballVisible());
    // All three trackballs move, but the times are reported once. If the following charts reported
    // too, a single move would give three entries.
    ASSERT_EQ(hovered.size(), 1u); // only the chart under the pointer reports
    EXPECT_EQ(*charts[0]->trackballTime(), hovered.back());
    for (size_t i = 1; i < charts.size(); ++i) {
        ASSERT_TRUE(charts[i]->trackballVisible()) << i;
        EXPECT_EQ(*charts[i]->trackballTime(), hovered.back());
    }

    // Leaving every chart hides every trackball 100 ms later.
    leave(a);
    // Just short of the limit: 99 ms leaves the trackballs up, and the next millisecond completes
    // the 100 and hides them.
    advance(99);
    EXPECT_TRUE(charts[1]->trackballVisible());
    advance(1);
    for (SessionSampleChart *c : charts)
        EXPECT_FALSE(c->trackballVisible());

    // From one chart straight into the next: the second one keeps its trackball.
    enter(a);
    QTest::mouseMove(a, viewPoint(charts[0], 0.3));
    settle();
    leave(a);
    // Entering the second chart comes before any time has passed, so the pending hide has to be
    // cancelled. The 200 ms advanced below would otherwise be enough to hide its trackball.
    enter(b);
    QTest::mouseMove(b, viewPoint(charts[1], 0.6));
    settle();
    advance(200);
    EXPECT_TRUE(charts[1]->trackballVisible());
    // One entry from the first move and two from the moves in this part.
    EXPECT_EQ(hovered.size(), 3u);
}

TEST_P(SmallSessionGraphTest, MenusChangeTheOneSettingsNotifierAndZoomEveryChart)
{
    openSmall(GetParam().widthPx, GetParam().dark, {.power = true});
    // Finds an entry by its slash-separated labels, requires that it is enabled, and runs it as a
    // click would.
    auto tap = [&](const QString &path) {
        // The menus are built anew for each tap, because labels, check marks and enabled states
        // depend on the settings at that moment.
        const auto menus = buildMultiValueGraphMenus(*graph, *settings);
        const VelmoraMenuItem *item = findMenuEntry(menus, path);
        ASSERT_NE(item, nullptr) << path.toStdString();
        ASSERT_TRUE(item->enabled) << path.toStdString();
        item->onTap();
        settle();
    };
    // Gives the menus as text lines with their indentation, check marks and disabled marks. The
    // leading spaces in the expected strings are therefore part of the match.
    auto outline = [&] { return menuOutline(buildMultiValueGraphMenus(*graph, *settings)); };
    EXPECT_TRUE(outline().contains("    ✓ Right")); // speed starts on the right
    tap("Variables/Power/Right");
    EXPECT_TRUE(settings->isSelected("power"));
    EXPECT_EQ(graph->axisSides()["power"], YAxisSide::right);
    EXPECT_EQ(graph->charts().front()->seriesOnRightAxis("power"), true);
    tap("Variables/Power/None");
    // With power and speed gone only heart rate is left, which sets up the next tap: removing the
    // last metric has no effect in single mode.
    tap("Variables/Speed/None");
    EXPECT_EQ(settings->selectedMetrics(), QStringList {"hr"});
    tap("Variables/Hr/None"); // the last one stays
    EXPECT_EQ(settings->selectedMetrics(), QStringList {"hr"});

    tap("Zones/Power Zones/Left");
    EXPECT_TRUE(settings->showPowerZones());
    // Showing the power zones selects power as well, since it was deselected above. Hiding them
    // again leaves the metric selected.
    EXPECT_TRUE(settings->isSelected("power"));
    tap("Zones/Power Zones/None");
    EXPECT_FALSE(settings->showPowerZones());
    EXPECT_TRUE(settings->isSelected("power"));
    tap("Zones/HR Zones/Right");
    EXPECT_TRUE(settings->showHRZones());
    // The zones have their own side under "hr_zones", separate from the side of the heart-rate
    // line.
    EXPECT_EQ(graph->axisSides()["hr_zones"], YAxisSide::right);
    tap("Zones/Show Optimal HR Zone");
    EXPECT_TRUE(settings->showOptimalHRZone());
    // The entry changes its label with the state, so the Hide form can be found only after the
    // optimal zone was switched on.
    EXPECT_NE(
        findMenuEntry(buildMultiValueGraphMenus(*graph, *settings), "Zones/Hide Optimal HR Zone"),
        nullptr);
    EXPECT_EQ(
        findMenuEntry(buildMultiValueGraphMenus(*graph, *settings), "Zones/Pace Zones"), nullptr);

    EXPECT_EQ(findMenuEntry(buildMultiValueGraphMenus(*graph, *settings), "Thresholds/Clear All"),
        nullptr);
    EXPECT_NE(findMenuEntry(
                  buildMultiValueGraphMenus(*graph, *settings), "Thresholds/Manage Thresholds (0)"),
        nullptr);
    tap("Thresholds/Hide Threshold Lines");
    EXPECT_FALSE(settings->showThresholdLines());
    tap("Thresholds/Show Threshold Lines");
    tap("Options/Full Screen");
    EXPECT_EQ(fullScreens, 1);

    // Zoom In and Out apply the level to the charts' time axis.
    SessionSampleChart *chart = graph->charts().front();
    // Stored before zooming, as the reference for the widths after Zoom In and Zoom Out.
    const auto [fullLo, fullHi] = chart->visibleTimeRange();
    EXPECT_TRUE(outline().contains("  Reset Zoom (disabled)"));
    tap("View/Zoom In");
    EXPECT_DOUBLE_EQ(graph->zoomLevel(), 1.5);
    EXPECT_TRUE(outline().contains("  ✓ Zoom: 150% (disabled)"));
    // 150 percent is the highest level, so one step already disables the entry.
    EXPECT_TRUE(outline().contains("  Zoom In (disabled)"));
    chart = graph->charts().front();
    // Only the width of the range is compared, not its position. A range of 1800000 ms becomes
    // 1200000 ms at level 1.5, with 2 ms allowed for rounding.
    EXPECT_NEAR(chart->visibleTimeRange().second - chart->visibleTimeRange().first,
        (fullHi - fullLo) / 1.5, 2);
    tap("View/Zoom Out");
    EXPECT_DOUBLE_EQ(graph->zoomLevel(), 1.0);
    EXPECT_NEAR(
        chart->visibleTimeRange().second - chart->visibleTimeRange().first, fullHi - fullLo, 2);
    // A gesture zoom enables Reset at level 1.0, and Reset restores the full range.
    chart->zoomToViewRange(viewPoint(chart, 0.4).x(), viewPoint(chart, 0.5).x());
    // The tap itself requires an enabled entry, so it also proves that a gesture zoom turns Reset
    // on.
    tap("View/Reset Zoom");
    EXPECT_FALSE(chart->isZoomed());

    tap("Options/Multiple Graphs");
    EXPECT_TRUE(settings->multiGraphMode());
    EXPECT_TRUE(outline().contains("  ✓ Single Graph"));
    // The same tap left heart rate selected in single mode above.
    tap("Variables/Hr/None"); // multiple mode lets every metric go
    EXPECT_FALSE(settings->isSelected("hr"));
}

TEST_P(SmallSessionGraphTest, ThePaceChartRunsDownwardsFromZeroUnderMinuteLabels)
{
    // Pace has to be part of the session for the variable to be offered. Multiple mode then gives
    // it a chart of its own, which is found by its id.
    openSmall(GetParam().widthPx, GetParam().dark, {.pace = true});
    settings->toggleVariable("pace");
    settings->toggleMultiGraphMode(true);
    settle();
    SessionSampleChart *pace = nullptr;
    for (SessionSampleChart *c : graph->charts())
        if (c->chartId() == u"multi_graph_pace")
            pace = c;
    ASSERT_NE(pace, nullptr);
    // The default metric pace zones give a fixed 0 to 21 minutes, inverted, ticked at round
    // minutes inside it and labelled "<n>:00".
    const SampleAxis &axis = pace->primaryAxis();
    EXPECT_TRUE(axis.inverted);
    EXPECT_EQ(axis.scale.min, 0);
    EXPECT_EQ(axis.scale.max, 21);
    // The next step would be 25, which lies beyond the maximum of 21, so the ticks stop at 20 and
    // the axis ends between two ticks.
    EXPECT_EQ(axis.scale.ticks, (std::vector<double> {0, 5, 10, 15, 20}));
    EXPECT_EQ(axis.labels, (QStringList {"0:00", "5:00", "10:00", "15:00", "20:00"}));
    // Fast paces are high on the chart.
    const DateTime t = session->startTime.add(Duration::seconds(300));
    const auto fast = pace->viewPositionOf(t, 0), slow = pace->viewPositionOf(t, 21);
    ASSERT_TRUE(fast && slow);
    // View coordinates grow downwards, so the value 0 belongs at the plot's top edge and 21 at its
    // bottom edge.
    EXPECT_DOUBLE_EQ(fast->y(), pace->plotArea().top());
    EXPECT_DOUBLE_EQ(slow->y(), pace->plotArea().bottom());
    EXPECT_TRUE(test::waitUntil([this] { return !graph->isCrossFading(); }));
    savePng(QStringLiteral("pace_multiple"));
}

TEST_P(SmallSessionGraphTest, ToolbarFormFollowsTheWidth)
{
    openSmall(GetParam().widthPx, GetParam().dark);
    // The toolbar measures the graph's own width; the window stays wide.
    graph->setFixedWidth(759);
    settle();
    EXPECT_NE(graph->toolbar()->findChild<QWidget *>("graph_more"), nullptr);
    graph->setFixedWidth(760);
    settle();
    EXPECT_NE(graph->toolbar()->findChild<QWidget *>("graph_menu_Variables"), nullptr);
    EXPECT_EQ(graph->toolbar()->findChild<QWidget *>("graph_more"), nullptr);
}

// Covers every TEST_P of this suite, including the one defined after it, because GoogleTest
// combines tests and parameters only when the program starts.
INSTANTIATE_TEST_SUITE_P(Themes, SmallSessionGraphTest,
    ::testing::Values(GraphCase {1200, false}, GraphCase {1200, true}), caseName);

TEST_P(SmallSessionGraphTest, DenseLapsThinToReadableBadgesAndTimeLabelsStayInView)
{
    struct Case
    {
        const char *name;
        test::SmallSessionShape shape;
    };
    // The lengths are laps times seconds: 37 * 65 is about 40 minutes, 37 * 200 a little over two
    // hours, and 6 * 3600 six hours. Crowded badges and narrow axes are the two conditions under
    // test.
    const Case cases[] {
        {"37 short laps", {.laps = 37, .secondsPerLap = 65}},
        {"37 laps over two hours", {.laps = 37, .secondsPerLap = 200}},
        {"3 long laps", {.laps = 3, .secondsPerLap = 1500}},
        // Two-digit values leave a narrow axis beside the first label.
        {"speed alone", {.laps = 3, .secondsPerLap = 1500, .hr = false}},
        {"a long ride, speed alone", {.laps = 6, .secondsPerLap = 3600, .hr = false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Five shapes at two widths open ten windows per theme, so this loop sets the widths
        // itself and takes only the theme from the parameter.
        for (const int widthPx : {1200, 900}) {
            SCOPED_TRACE(widthPx);
            // Removes the previous window before the session and theme are set again, so the old
            // graph does not react to them.
            window.reset();
            openSmall(widthPx, GetParam().dark, c.shape);
            settle();
            ASSERT_EQ(graph->modeName(), "single");
            expectReadableAnnotations(graph->charts().front());
            // The file name holds only the laps and seconds. The three long laps with heart rate
            // would get the same name as the speed-alone case, and are not saved.
            if (c.shape.laps == 37 || !c.shape.hr)
                savePng(QStringLiteral("laps_%1x%2").arg(c.shape.laps).arg(c.shape.secondsPerLap));
        }
    }

    // One-digit values give the narrowest value axis: the first rotated label still fits.
    window.reset();
    openSmall(900, GetParam().dark, {.laps = 2, .secondsPerLap = 240});
    SampleChartSetup setup = graph->charts().front()->setup();
    // A range of 0 to 5 makes the value labels one digit wide. Everything else is copied from the
    // graph's own chart, so only the axis width differs.
    setup.primaryRange = std::make_pair(0.0, 5.0);
    auto *narrow = new SessionSampleChart(setup);
    narrow->setMinimumHeight(300);
    // Adding the chart to the layout makes it a child of the window, which deletes it later. The
    // minimum height keeps it usable next to the graph above it.
    window->layout()->addWidget(narrow);
    settle();
    expectReadableAnnotations(narrow);
    savePng(QStringLiteral("narrow_value_axis"));
}

// Parameters are attached to a suite, so a separate class lets these tests run at 800 pixels only
// while reusing the helpers.
class CompactGraphTest : public SmallSessionGraphTest
{
};

TEST_P(CompactGraphTest, BelowTheShellWidthTheCompactModesHaveNoDragSelection)
{
    openSmall(GetParam().widthPx, GetParam().dark);
    EXPECT_EQ(graph->modeName(), "single_compact");
    SessionSampleChart *chart = graph->charts().front();
    QWidget *viewport = chart->chartView();
    // The same press, move and release that selects a range in the wide layout must leave both the
    // selection and the zoom untouched here.
    QTest::mousePress(viewport, Qt::LeftButton, {}, viewPoint(chart, 0.2));
    QTest::mouseMove(viewport, viewPoint(chart, 0.6));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, viewPoint(chart, 0.6));
    EXPECT_FALSE(selection->hasSelection());
    EXPECT_FALSE(graph->isZoomed());
    EXPECT_NE(graph->toolbar()->findChild<QWidget *>("graph_mobile_settings"), nullptr);
    // A selection from another view still shows its card, without the action bar.
    const DateTime start = session->startTime;
    // Drives the notifier directly, as another view would. The calls keep the order of a drag:
    // start, update, end. The range runs from one to five minutes into the session.
    selection->startSelection(start.add(Duration::seconds(60)));
    selection->updateSelection(start.add(Duration::seconds(300)));
    selection->endSelection();
    settle();
    EXPECT_NE(graph->statsCard(), nullptr);
    EXPECT_FALSE(graph->actionBar()->isVisible());
    savePng(QStringLiteral("compact_single"));
    settings->toggleMultiGraphMode(true);
    settle();
    EXPECT_EQ(graph->modeName(), "multiple_compact");

    // The variable sheet edits the same notifier.
    graph->openVariableSheet();
    settle();
    // The sheet is looked up under the window by its object name, since opening it returns nothing
    // the test could use.
    auto *sheet = window->findChild<VariableSelectionSheet *>(VariableSelectionSheet::kObjectName);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->rowLabels(),
        (QStringList {"Heart Rate", "Axis", "Speed", "Axis", "Show HR Zones",
            "Show Threshold Lines", "Multiple Graphs", "Manage Thresholds (0)"}));
    // Multiple mode is switched off first, because the rule that the last metric stays applies
    // only outside it. With speed removed next, the tap on heart rate has to change nothing.
    sheet->toggleRow("Multiple Graphs");
    EXPECT_FALSE(settings->multiGraphMode());
    sheet->toggleRow("Show HR Zones");
    EXPECT_TRUE(settings->showHRZones());
    sheet->toggleRow("Speed");
    EXPECT_FALSE(settings->isSelected("speed"));
    sheet->toggleRow("Heart Rate"); // the last selected stays outside multiple mode
    EXPECT_TRUE(settings->isSelected("hr"));
    sheet->chooseSide("hr", YAxisSide::right);
    EXPECT_EQ(graph->axisSides()["hr"], YAxisSide::right);
    savePng(QStringLiteral("compact_sheet"));
}

// At 800 pixels the graph picks its compact modes, and the names become "800_light" and
// "800_dark".
INSTANTIATE_TEST_SUITE_P(Themes, CompactGraphTest,
    ::testing::Values(GraphCase {800, false}, GraphCase {800, true}), caseName);

} // namespace
} // namespace velmora
