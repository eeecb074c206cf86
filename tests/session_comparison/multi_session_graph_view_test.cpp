/*
 * Drives the comparison graph inside a test workbench that also holds a provider and a map. Most
 * tests open the bench, wait until a chart is drawn, change the provider and wait for the new data
 * to land before they look at the graph. Hover tests send positions both ways between chart and
 * map and check that neither side repeats what it was told. Several tests also save pictures of
 * the window.
 */
#include "comparison_fixture.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "kit/ui_kit/velmora_widgets/session_map/session_map_widget.h"
#include "support/grab_folder.h"
#include "support/wait_until.h"
#include "test_workbench.h"
#include "views/session_comparison/multi_session_chart.h"
#include "views/session_comparison/session_route_adapter.h"

#include <QAbstractAxis>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QGraphicsEffect>
#include <QLabel>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace velmora {
namespace {

using test::waitUntil;

const QString kGraphPngDir = velmora::test::grabFolder(QStringLiteral("session-comparison"));

// A stored 1 Hz session with heart rate, speed, pace and a track around a loop.
TrainingSessionWithTags storedSession(const QString &id, const DateTime &start, double lat,
    double lng, double hrBase, int seconds = 4000)
{
    // One sample is stored per second from the start, so index i in a series is also second i. The
    // tests rely on this when they pick points[3725] or points[250].
    TrainingSessionWithTags s = test::routeSession(id, lat, lng, start, seconds);
    Lap &lap = s.trainingSession.sessions[0].laps[0];
    for (int i = 0; i < seconds; ++i) {
        const DateTime t = start.add(Duration::seconds(i));
        // Swings by up to 20 around the base and is cut to a whole number: a base of 140 stays
        // within 120 to 160.
        lap.hrSamples[t] = int64_t(hrBase + 20 * std::sin(i / 300.0));
        lap.speedSamples[t] = 10.0 + 2 * std::cos(i / 200.0);
        lap.paceSamples[t] = 5.5;
    }
    return s;
}

// The window owns the workbench as its parent, so the plain pointer is valid as long as the Bench
// keeps its window.
struct Bench
{
    std::unique_ptr<QWidget> window;
    test::TestWorkbench *workbench = nullptr;
};

Bench openWorkbench(int width = 1000, bool dark = false)
{
    // The theme applies to the whole application and outlives the bench, so a test that turns it
    // dark has to set it back to light.
    applyApplicationTheme(dark);
    // a and b run at the same place on the same day, while c is elsewhere, a day later and 1000
    // seconds shorter. The sessions therefore differ in clock time but overlap when counted from
    // the start.
    std::vector<TrainingSessionWithTags> sessions {
        storedSession("a", test::at(8), 60.17, 24.94, 140),
        storedSession("b", test::at(18, 30), 60.17, 24.94, 150),
        storedSession("c", test::at(7, 15, 0, 4), 60.25, 25.05, 130, 3000)};
    std::vector<ValueMap> maps;
    for (const auto &s : sessions)
        maps.push_back(s.trainingSession.toMapDomainPrefixed());
    Bench b;
    b.window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(b.window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    b.workbench = new test::TestWorkbench(sessions, maps,
        {{"a", QColor(0xFF2196F3)}, {"b", QColor(0xFFE91E63)}, {"c", QColor(0xFF4CAF50)}},
        b.window.get());
    layout->addWidget(b.workbench);
    b.window->resize(width, 900);
    b.window->show();
    return b;
}

bool drawn(test::TestWorkbench &w)
{
    // The "charts" state alone is not enough: the plot area can still be empty before layout, and
    // pixel positions could not be worked out from it. The emptiness test has to come before
    // front().
    return w.graph()->shownState() == "charts" && !w.graph()->charts().empty()
        && !w.graph()->charts().front()->chart()->plotArea().isEmpty();
}

void waitDrawn(test::TestWorkbench &w)
{
    // A failure here ends this helper only; the calling test goes on.
    ASSERT_TRUE(waitUntil([&] { return drawn(w); }, 10000))
        << w.graph()->shownState().toStdString();
    QApplication::processEvents();
}

template<typename F> void changeAndWait(test::TestWorkbench &w, F f)
{
    // The count is read before the change, so a generation that lands quickly is still noticed.
    // The change must make the provider generate anew, otherwise the wait runs into its limit.
    const int before = w.provider()->generationsLanded();
    f(*w.provider());
    ASSERT_TRUE(waitUntil([&] { return w.provider()->generationsLanded() > before; }, 10000));
    waitDrawn(w);
}

void grab(QWidget *w, const QString &name)
{
    QDir().mkpath(kGraphPngDir);
    QApplication::processEvents();
    w->grab().save(kGraphPngDir + u'/' + name + QStringLiteral(".png"));
}

TEST(MultiSessionGraphView, draws_three_sessions_in_both_layouts_and_modes)
{
    for (bool dark : {false, true}) {
        Bench b = openWorkbench(1000, dark);
        test::TestWorkbench &w = *b.workbench;
        waitDrawn(w);
        const QString theme = dark ? "dark" : "light";
        EXPECT_EQ(w.graph()->toolbarForm(), "menubar");
        // Heart rate is selected from the start, so this makes two variables.
        changeAndWait(w, [](auto &p) { p.toggleVariable("speed"); });
        changeAndWait(
            w, [](auto &p) { p.setVariableAxisSide("speed", TrainingGraphYAxisSide::right); });
        changeAndWait(w, [](auto &p) { p.toggleShowAverages(); });
        // Three sessions times two variables give 6 series, and one average per variable adds 2,
        // making 8.
        EXPECT_EQ(w.provider()->chartSeries().size(), 3u * 2 + 2);
        grab(b.window.get(), "single_from_start_" + theme);
        changeAndWait(w, [](auto &p) { p.setXAxisMode(TrainingGraphXAxisDisplayMode::timeOfDay); });
        grab(b.window.get(), "single_time_of_day_" + theme);
        changeAndWait(w, [](auto &p) { p.toggleMultipleGraphs(); });
        // One chart for each selected variable, heart rate and speed.
        EXPECT_EQ(w.graph()->charts().size(), 2u);
        grab(b.window.get(), "multiple_time_of_day_" + theme);
        changeAndWait(
            w, [](auto &p) { p.setXAxisMode(TrainingGraphXAxisDisplayMode::timeFromStart); });
        EXPECT_EQ(w.graph()->chartIdentities(),
            (QStringList {"chart_hr_TrainingGraphXAxisDisplayMode.timeFromStart",
                "chart_speed_TrainingGraphXAxisDisplayMode.timeFromStart"}));
        grab(b.window.get(), "multiple_from_start_" + theme);
    }
    // Leaves the light theme in place for the tests that run after this one.
    applyApplicationTheme(false);
}

TEST(MultiSessionGraphView, chart_identity_changes_with_mode_selection_and_right_axis)
{
    Bench b = openWorkbench();
    test::TestWorkbench &w = *b.workbench;
    waitDrawn(w);
    const QString fromStart = "TrainingGraphXAxisDisplayMode.timeFromStart";
    // The identity joins the axis mode, the selected variables and, last, whether there is a right
    // axis.
    EXPECT_EQ(
        w.graph()->chartIdentities(), QStringList {"single_chart_" + fromStart + "_hr_false"});
    QPointer<MultiSessionChart> first = w.graph()->charts().front();

    changeAndWait(w, [](auto &p) { p.toggleShowAverages(); });
    EXPECT_EQ(w.graph()->charts().front(), first.data()) << "averages keep the chart";

    struct Step
    {
        const char *what;
        std::function<void(TrainingMultiSessionGraphProvider &)> change;
        QString identity;
    };
    // The steps build on each other, so their order matters: speed is added, moved to the right,
    // seen in the other mode and then removed. The last identity still ends in true although no
    // variable is left on the right.
    const std::vector<Step> steps {
        {"selection", [](auto &p) { p.toggleVariable("speed"); },
            "single_chart_" + fromStart + "_hr_speed_false"},
        {"right axis",
            [](auto &p) { p.setVariableAxisSide("speed", TrainingGraphYAxisSide::right); },
            "single_chart_" + fromStart + "_hr_speed_true"},
        {"mode", [](auto &p) { p.setXAxisMode(TrainingGraphXAxisDisplayMode::timeOfDay); },
            "single_chart_TrainingGraphXAxisDisplayMode.timeOfDay_hr_speed_true"},
        {"removed right variable keeps the axis", [](auto &p) { p.toggleVariable("speed"); },
            "single_chart_TrainingGraphXAxisDisplayMode.timeOfDay_hr_true"},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        // A QPointer turns null when its object is destroyed. Comparing raw addresses could
        // mislead, as a new chart may be given the old one's address.
        QPointer<MultiSessionChart> before = w.graph()->charts().front();
        changeAndWait(w, s.change);
        EXPECT_EQ(w.graph()->chartIdentities(), QStringList {s.identity});
        QApplication::processEvents();
        EXPECT_TRUE(before.isNull()) << "a fresh chart";
    }
    QStringList axes;
    // Looks at the chart itself, since the identity text could say true without an axis being
    // there.
    for (const QAbstractAxis *axis : w.graph()->charts().front()->chart()->axes())
        axes << axis->objectName();
    EXPECT_TRUE(axes.contains("secondary_y_axis")) << axes.join(",").toStdString();
}

TEST(MultiSessionGraphView, tooltip_shows_elapsed_and_real_time_and_pace_as_minutes)
{
    Bench b = openWorkbench();
    test::TestWorkbench &w = *b.workbench;
    waitDrawn(w);
    changeAndWait(w, [](auto &p) { p.toggleVariable("pace"); });
    MultiSessionChart *chart = w.graph()->charts().front();
    const MultiSessionSeries &first = chart->series().front();
    ASSERT_EQ(first.key, "series_a_hr_0");
    // 3725 seconds is 1 h 2 min 5 s, hence "01:02:05". Session a starts at 08:00, which makes the
    // real time 09:02:05. The stored pace of 5.5 minutes reads 05:30.
    const auto px = chart->viewPositionOf(first.key, 3725, first.points[3725].value);
    ASSERT_TRUE(px);
    chart->showTrackballAtPixel(*px);
    ASSERT_TRUE(chart->trackballVisible());
    const QStringList lines = chart->tooltipTexts();
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], "01:02:05");
    EXPECT_EQ(lines[1], "(09:02:05)");
    EXPECT_TRUE(lines.contains("Running 1 - Pace: 05:30")) << lines.join(" | ").toStdString();
    grab(b.window.get(), "tooltip_light");

    // Calls the text builder directly for cases the stored sessions do not produce: a missing
    // value gives N/A, an unnamed series is called by its index, here 1 for the second row, and
    // 4.25 is rounded to 4.3. No real time is passed, so none comes back.
    const auto tip = multiSessionTooltip(TrainingGraphXAxisDisplayMode::timeFromStart, 5, {},
        {{"Running 1 - Pace", std::nullopt}, {"", 4.25}});
    EXPECT_EQ(tip.rows, (QStringList {"Running 1 - Pace: N/A", "Series 1: 4.3"}));
    EXPECT_FALSE(tip.realTime);
}

TEST(MultiSessionGraphView, toolbar_is_a_more_button_below_520_px)
{
    Bench b = openWorkbench(900);
    test::TestWorkbench &w = *b.workbench;
    waitDrawn(w);
    struct Case
    {
        int width;
        const char *form;
    };
    // 519 and 520 sit on either side of the switch. Going back down to 400 checks that the menu
    // bar gives way again, and leaves the graph in its narrow form for the overflow menu below.
    for (const Case &c : {Case {519, "more"}, Case {520, "menubar"}, Case {400, "more"}}) {
        SCOPED_TRACE(c.width);
        b.window->resize(c.width, 900);
        // The resize reaches the graph through the layout, so its own width is awaited before the
        // toolbar is read.
        ASSERT_TRUE(waitUntil([&] { return w.graph()->width() == c.width; }, 10000));
        EXPECT_EQ(w.graph()->toolbarForm(), c.form);
        if (QString(c.form) == "more") {
            EXPECT_NE(w.graph()->findChild<QWidget *>("multi_session_more"), nullptr);
            grab(b.window.get(), QStringLiteral("toolbar_%1_light").arg(c.width));
        }
    }
    const auto more = w.graph()->overflowMenu();
    ASSERT_EQ(more.size(), 4u);
    EXPECT_EQ(more.back().label, "Show Averages") << "three sessions: averages in the popup";
}

TEST(MultiSessionGraphView, trades_hover_positions_with_the_map_without_echo)
{
    Bench b = openWorkbench();
    test::TestWorkbench &w = *b.workbench;
    waitDrawn(w);
    MultiSessionChart *chart = w.graph()->charts().front();
    const MultiSessionSeries &a = chart->series().front();

    // The pointer on the graph: reported as the session and its time, and shown on the map.
    chart->showTrackballAtPixel(*chart->viewPositionOf(a.key, 100, a.points[100].value));
    ASSERT_FALSE(w.graphHovers().empty());
    EXPECT_EQ(w.graphHovers().back(),
        (GraphHoverPosition {"a", test::at(8).add(Duration::seconds(100))}));
    ASSERT_TRUE(w.mapHover());
    EXPECT_EQ(w.mapHover()->time, test::at(8).add(Duration::seconds(100)));
    ASSERT_TRUE(w.map()->map()->parameters().externalHoverPosition);
    EXPECT_EQ(*w.map()->map()->parameters().externalHoverSessionId, "a");

    // A position on the map: shown on the graph's trackball and not reported back.
    const size_t hovers = w.graphHovers().size();
    chart->hideTrackball();
    // Built with the same arguments as session b in openWorkbench(), so point 250 is exactly where
    // the graph's own b was at second 250.
    const auto bRoute = SessionRouteAdapter::toSessionRoute(
        storedSession("b", test::at(18, 30), 60.17, 24.94, 150));
    w.handleMapHover({"b", bRoute.points[250]});
    EXPECT_TRUE(chart->trackballVisible());
    EXPECT_EQ(chart->trackballX(), 250);
    EXPECT_EQ(w.graphHovers().size(), hovers) << "the map's position is not echoed";
    // The mark that holds back the echo must be used up by now, or the next genuine pointer move
    // would go unreported.
    EXPECT_FALSE(w.graph()->suppressesNextTrackballChange());

    // A position far from every sample hides nothing and shows nothing.
    w.handleMapHover({"b", LatLng {10, 10}});
    EXPECT_FALSE(chart->trackballVisible());
}

// The tooltip goes when the pointer leaves, when the page goes (no leave comes then) and after a
// map position with no point near it, which used to swallow the next report of the pointer.
TEST(MultiSessionGraphView, the_tooltip_leaves_with_the_pointer_and_with_the_page)
{
    Bench b = openWorkbench();
    test::TestWorkbench &w = *b.workbench;
    waitDrawn(w);
    MultiSessionChart *chart = w.graph()->charts().front();
    QWidget *viewport = chart->chartView()->viewport();
    const MultiSessionSeries &a = chart->series().front();
    const QPoint at = chart->viewPositionOf(a.key, 100, a.points[100].value)->toPoint();
    // The move is sent straight to the viewport at a fixed point over second 100 of session a, so
    // the real mouse cursor plays no part.
    auto hover = [&] {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), viewport->mapToGlobal(QPointF(at)),
            Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    };
    const struct
    {
        const char *name;
        std::function<void()> away;
    } cases[] = {
        {"the pointer leaves",
            [&] {
                QEvent leave(QEvent::Leave);
                QApplication::sendEvent(viewport, &leave);
            }},
        {"the page goes and comes back",
            [&] {
                b.window->hide();
                QApplication::processEvents();
                b.window->show();
                QApplication::processEvents();
            }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a visible tooltip and a point on the map, so their absence
        // afterwards is due to the case's own action.
        hover();
        ASSERT_TRUE(chart->trackballVisible());
        ASSERT_TRUE(w.mapHover());
        c.away();
        EXPECT_FALSE(chart->trackballVisible());
        EXPECT_FALSE(chart->chartView()->findChild<QLabel *>("multiSessionTooltip")->isVisible());
        EXPECT_FALSE(w.mapHover()) << "the map still shows the point";
    }

    // A time no sample of the session is near: nothing is shown, and nothing held back.
    w.graph()->setExternalHoverPosition(GraphHoverPosition {"b", test::at(2)});
    EXPECT_FALSE(chart->trackballVisible());
    EXPECT_FALSE(w.graph()->suppressesNextTrackballChange());
    // The same pointer move as before must add exactly one report. A leftover suppression mark
    // would leave the count unchanged.
    const size_t reported = w.graphHovers().size();
    hover();
    EXPECT_EQ(w.graphHovers().size(), reported + 1) << "the pointer's move was swallowed";
}

TEST(MultiSessionGraphView, chart_is_painted_from_a_picture_made_again_only_on_chart_changes)
{
    Bench b = openWorkbench();
    test::TestWorkbench &w = *b.workbench;
    waitDrawn(w);
    MultiSessionChart *chart = w.graph()->charts().front();
    QWidget *port = chart->chartView()->viewport();
    const auto shot = [&] {
        QApplication::processEvents();
        return port->grab().toImage();
    };
    const QImage bare = shot();
    // The first shot has already made the picture, so this count is the baseline that moving the
    // trackball must not raise.
    const int made = chart->picturesMade();
    ASSERT_GT(made, 0);

    // The trackball moves over the picture: its line is drawn, the series are not.
    const MultiSessionSeries &a = chart->series().front();
    for (int i : {100, 900, 2500}) {
        SCOPED_TRACE(i);
        const QPointF px = *chart->viewPositionOf(a.key, i, a.points[size_t(i)].value);
        chart->showTrackballAtPixel(px);
        const QImage moved = shot();
        const int x = int(std::lround(px.x()));
        // Counts the changed pixels in the one column under the trackball. More than half the plot
        // height must differ, which a marker or a tooltip edge alone would hardly reach.
        int changed = 0;
        for (int y = 0; y < bare.height(); ++y)
            changed += moved.pixel(x, y) != bare.pixel(x, y);
        EXPECT_GT(changed, chart->chart()->plotArea().height() / 2) << "the trackball line";
        EXPECT_EQ(chart->picturesMade(), made);
    }
    chart->hideTrackball();
    EXPECT_EQ(shot(), bare) << "no line or tooltip left behind";

    // A theme, a size and the series change the chart: the picture is made again.
    applyApplicationTheme(true);
    const QImage dark = shot();
    EXPECT_GT(chart->picturesMade(), made);
    EXPECT_LT(dark.pixelColor(2, 2).lightnessF(), 0.5);
    applyApplicationTheme(false);
    // Light again: the light picture, not the dark one (text may hint a shade apart).
    const QImage light = shot();
    ASSERT_EQ(light.size(), bare.size());
    // Counts pixels whose red, green and blue differences add up to more than 96 of a possible
    // 765. The comparison binds last, so each pixel adds 0 or 1. Fewer than 100 such pixels pass
    // as text hinting.
    int apart = 0;
    for (int y = 0; y < light.height(); ++y)
        for (int x = 0; x < light.width(); ++x) {
            const QColor p = light.pixelColor(x, y), q = bare.pixelColor(x, y);
            apart += std::abs(p.red() - q.red()) + std::abs(p.green() - q.green())
                    + std::abs(p.blue() - q.blue())
                > 96;
        }
    EXPECT_LT(apart, 100);
    // Taken again after the theme changes, which made pictures of their own, so that only the
    // resize can raise it.
    int before = chart->picturesMade();
    const int wide = port->width();
    b.window->resize(800, 900);
    ASSERT_TRUE(waitUntil([&] { return port->width() < wide; }, 10000));
    const QImage narrower = shot();
    EXPECT_GT(chart->picturesMade(), before);
    EXPECT_EQ(narrower.width(), port->width());
    before = chart->picturesMade();
    // Averages keep the chart (its identity) and give it new series.
    changeAndWait(w, [](auto &p) { p.toggleShowAverages(); });
    // The same chart object must remain, otherwise the count below would belong to a new chart and
    // prove nothing about redrawing.
    ASSERT_EQ(w.graph()->charts().front(), chart);
    const QImage withAverages = shot();
    EXPECT_GT(chart->picturesMade(), before);
    EXPECT_NE(withAverages, narrower);
}

TEST(MultiSessionGraphView, tooltip_is_laid_out_as_a_rich_text_label_would_be)
{
    Bench b = openWorkbench();
    test::TestWorkbench &w = *b.workbench;
    waitDrawn(w);
    changeAndWait(w, [](auto &p) { p.toggleVariable("pace"); });
    MultiSessionChart *chart = w.graph()->charts().front();
    // Looked up before the loop creates its reference label, which has the same object name and
    // the same parent and could be found instead.
    auto *tip = chart->chartView()->findChild<QLabel *>("multiSessionTooltip");
    ASSERT_NE(tip, nullptr);
    const MultiSessionSeries &a = chart->series().front();
    for (int i : {5, 3725}) {
        SCOPED_TRACE(i);
        chart->showTrackballAtPixel(*chart->viewPositionOf(a.key, i, a.points[size_t(i)].value));
        QApplication::processEvents();
        // The shared parent and object name let inherited styles and name selectors apply to both
        // labels alike. The label lives on the stack and is gone before the next pass.
        QLabel reference(chart->chartView());
        reference.setObjectName("multiSessionTooltip");
        reference.setTextFormat(Qt::RichText);
        reference.setStyleSheet(tip->styleSheet());
        reference.setText(chart->tooltipHtml());
        reference.adjustSize();
        EXPECT_EQ(tip->size(), reference.size());
        // The effect would alter the grabbed picture and the reference has none, so it is off for
        // the comparison and switched on again afterwards.
        tip->graphicsEffect()->setEnabled(false);
        EXPECT_EQ(tip->grab().toImage(), reference.grab().toImage());
        tip->graphicsEffect()->setEnabled(true);
    }
}

TEST(MultiSessionGraphView, empty_and_no_data_states)
{
    // Declared before the graph that holds a pointer to it, so it is destroyed after the graph.
    TrainingMultiSessionGraphProvider p;
    TrainingMultiSessionGraph graph(&p, {}, {});
    graph.resize(600, 400);
    graph.show();
    p.initialize({}, {});
    EXPECT_EQ(graph.shownState(), "no_sessions");
    EXPECT_EQ(
        graph.findChild<QLabel *>("multi_session_no_sessions")->text(), "No sessions to display.");

    p.initialize(
        {test::sessionMap("a", test::at(8), {test::regular("hr", 5, [](int) { return 1.0; })})},
        {});
    // Read straight after initialize(), before events are processed, while the generated data is
    // still on its way.
    EXPECT_EQ(graph.shownState(), "loading");
    ASSERT_TRUE(waitUntil([&] { return graph.shownState() == "charts"; }, 10000));
    const int landed = p.generationsLanded();
    // Heart rate is the only variable selected, so switching it off leaves nothing to draw. The
    // session is still there, which is why the state is "empty_state" and not "no_sessions".
    p.toggleVariable("hr");
    ASSERT_TRUE(waitUntil([&] { return p.generationsLanded() > landed; }, 10000));
    QApplication::processEvents();
    EXPECT_EQ(graph.shownState(), "empty_state");
    EXPECT_EQ(graph.findChild<QLabel *>("empty_state")->text(), "Select variables to display.");
}

} // namespace
} // namespace velmora
