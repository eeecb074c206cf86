/*
 * Drives a real session map widget, alone or beside the graph and the elevation profile, and
 * checks its state, its pixels and its requests to a loopback tile server. The fixture puts a tile
 * source and a tile cache into a registry, and the map is built from that registry, the session
 * and, in most tests, a shared selection notifier. Selections travel through the notifier, so one
 * made on either view can be checked on the other. Posted events are run by settle(), while tiles
 * and pictures made in the background need waitUntil(). Pixel checks come after both, since a grab
 * shows what has landed by then.
 */
#include "core/foundation/common/background_work.h"
#include "core/foundation/registry/service_registry.h"
#include "kit/shell_kit/window/velmora_window_manager_controller.h"
#include "kit/ui_kit/dropdown/velmora_dropdown_button.h"
#include "kit/ui_kit/slippy_map/slippy_map_widget.h"
#include "kit/ui_kit/slippy_map/tile_cache.h"
#include "kit/ui_kit/slippy_map/tile_loader.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "kit/ui_kit/theme/ui_fonts.h"
#include "kit/ui_kit/theme/velmora_theme_provider.h"
#include "kit/ui_kit/velmora_widgets/session_map/controls/map_control_widgets.h"
#include "map_session_fixture.h"
#include "support/grab_folder.h"
#include "support/loopback_tile_server.h"
#include "support/wait_until.h"
#include "views/session_graph/controller/session_selection_notifier.h"
#include "views/session_graph/controller/training_session_details_controller.h"
#include "views/session_graph/graph/graph_settings_notifier.h"
#include "views/session_graph/graph/session_graph_rules.h"
#include "views/session_graph/graph/session_sample_chart.h"
#include "views/session_graph/graph/training_multi_value_graph.h"
#include "views/session_map/elevation_profile_graph.h"
#include "views/session_map/training_session_map.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velmora {
namespace {

using test::LoopbackTileServer;
using test::trackSession;
using test::waitUntil;

const QString kPngDir = velmora::test::grabFolder(QStringLiteral("hw-map"));

class TrainingSessionMapTest : public ::testing::Test
{
protected:
    // The registry receives a copy of tiles, so the addresses have to be filled in before the put:
    // a later change to the member would not reach the map. Both services must be registered
    // before a test builds a map, because that is when fromRegistry() reads them.
    void SetUp() override
    {
        loadUiFonts();
        tiles.darkUrlTemplate = server.urlTemplate(QStringLiteral("dark"));
        tiles.lightUrlTemplate = server.urlTemplate(QStringLiteral("light"));
        tiles.attributionUrl = QUrl(QStringLiteral("https://attribution.example/copyright"));
        registry.put<TileSource>(std::make_shared<TileSource>(tiles));
        registry.put<TileCache>(std::make_shared<TileCache>(dir.path()));
        session = std::make_shared<const TrainingSession>(trackSession(3, 400, 5));
    }
    // The order matters. The widgets go before the services they were built from, then the posted
    // events are run and the background work is drained while the server, the folder and the
    // session still exist, as members are destroyed only after this returns. The dark theme is put
    // back last because it is shared by the whole application.
    void TearDown() override
    {
        window.reset();
        registry.clear();
        QApplication::processEvents();
        BackgroundWork::instance().drain();
        applyApplicationTheme(true);
    }

    // Applies the theme before building anything, so the map starts in that theme instead of
    // seeing a change to it. The zero margins make the map as large as the window, which lets a
    // test compute the expected camera from the size it passes in. The returned map belongs to
    // window and dies with it.
    TrainingSessionMap *open(bool dark, QSize size = {800, 500})
    {
        applyApplicationTheme(dark);
        window = std::make_unique<QWidget>();
        window->resize(size);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        selection = new SessionSelectionNotifier(window.get());
        map = new TrainingSessionMap(
            TrainingSessionMapServices::fromRegistry(registry), session, window.get());
        map->setSelectionNotifier(selection);
        map->setLapColors(TrainingSessionDetailsController::lapColorsFor(*session));
        layout->addWidget(map);
        window->show();
        settle();
        return map;
    }

    // One round is not enough, because handling an event can post another: a layout request leads
    // to a resize, and that to a repaint. This does not wait for workers or the network.
    static void settle()
    {
        for (int i = 0; i < 4; ++i)
            QApplication::processEvents();
    }

    // The pixel holds for the camera and size of this moment. Any selection that reframes the map
    // moves it, so call this again just before each tap or pixel check.
    QPoint screenOf(const LatLng &p) const
    {
        return screenFromLatLng(map->map()->camera(), QSizeF(map->map()->size()), p).toPoint();
    }
    // Matches the sample's time exactly and does not interpolate. A second without a sample gives
    // a default LatLng instead of a failure, so ask only for seconds inside the track.
    LatLng positionAt(int seconds) const
    {
        for (const auto &[t, p] : sessionPositions(*session))
            if (t == session->startTime.add(Duration::seconds(seconds)))
                return p;
        return {};
    }
    DateTime timeAt(int seconds) const
    {
        return session->startTime.add(Duration::seconds(seconds));
    }
    // The point is in the coordinates of the inner map widget, the same ones screenOf() returns.
    // Settling here lets a camera move caused by the tap finish before the caller measures
    // anything.
    void tap(const QPoint &at)
    {
        QTest::mouseClick(map->map(), Qt::LeftButton, {}, at);
        settle();
    }
    void save(QWidget *w, const QString &name)
    {
        QDir().mkpath(kPngDir);
        w->grab().save(kPngDir + QLatin1Char('/') + name);
    }

    // Members are destroyed in reverse order, so the server and the cache folder outlive the
    // registry, whose services use them.
    LoopbackTileServer server;
    QTemporaryDir dir;
    TileSource tiles;
    ServiceRegistry registry;
    std::shared_ptr<const TrainingSession> session;
    std::unique_ptr<QWidget> window;
    // Both are owned by window through Qt parenting. They dangle once window is reset or replaced,
    // and a test that does not call open() has to set the ones it uses.
    SessionSelectionNotifier *selection = nullptr;
    TrainingSessionMap *map = nullptr;
};

TEST_F(TrainingSessionMapTest, the_theme_picks_the_tile_style_and_a_change_refetches)
{
    open(false);
    EXPECT_EQ(map->tileStyle(), TileStyle::light);
    EXPECT_EQ(map->map()->urlTemplate(), tiles.lightUrlTemplate);
    // The request reaches the server some time after the map is shown. Waiting for a light tile
    // first gives meaning to the next check, that no dark one was asked for.
    ASSERT_TRUE(waitUntil([&] { return !server.requestedTiles("light").empty(); }));
    EXPECT_TRUE(server.requestedTiles("dark").empty());
    for (const QString &agent : server.userAgents())
        EXPECT_TRUE(agent.contains(QStringLiteral("com.velmora"))) << agent.toStdString();

    // The user picks light on purpose; the theme turning dark still wins.
    map->setTileStyle(TileStyle::light);
    applyApplicationTheme(true);
    settle();
    EXPECT_EQ(map->tileStyle(), TileStyle::dark);
    EXPECT_EQ(map->map()->urlTemplate(), tiles.darkUrlTemplate);
    ASSERT_TRUE(waitUntil([&] { return !server.requestedTiles("dark").empty(); }));
    // A request seen by the server does not mean that the tile can be drawn yet. The grab below
    // needs the loader to hold the image of the first visible tile.
    ASSERT_TRUE(waitUntil([&] {
        const auto &visible = map->map()->visibleTileList();
        return !visible.empty() && map->map()->tileLoader()->tile(visible.front().key) != nullptr;
    }));
    const QImage shot = map->map()->grab().toImage();
    const VisibleTile &centre = map->map()->visibleTileList().front();
    // A corner of the centre tile away from the track shows the dark tile colour.
    EXPECT_EQ(shot.pixelColor(centre.screenRect.topLeft().toPoint() + QPoint(3, 3)).rgb(),
        LoopbackTileServer::colorOf("dark").rgb());

    // Picking a style from the control swaps the layer.
    map->setTileStyle(TileStyle::light);
    // Checked without settling: the address changes inside setTileStyle() itself. The choice made
    // by hand holds here because no theme change follows it.
    EXPECT_EQ(map->map()->urlTemplate(), tiles.lightUrlTemplate);
}

TEST_F(TrainingSessionMapTest, a_failing_tile_leaves_its_square_blank_and_the_track_drawn)
{
    const QSize size(800, 500);
    // The opening camera is computed before any widget exists, so the server can be told which
    // tile to spoil before the first request for it arrives.
    const MapCamera fitted = sessionOpeningCamera(*session, QSizeF(size));
    const VisibleTile centre = visibleTiles(fitted, QSizeF(size)).front();
    server.setNotAnImage({centre.key.z, centre.key.x, centre.key.y});
    open(true, size);
    // The tile key and screen rectangle taken from fitted describe the widget only once its own
    // camera is the same one.
    ASSERT_TRUE(waitUntil([&] { return map->map()->camera() == fitted; }));
    ASSERT_TRUE(waitUntil([&] { return map->map()->tileLoader()->failedCount() >= 1; }));
    const auto &visible = map->map()->visibleTileList();
    const VisibleTile *other = nullptr;
    for (const VisibleTile &t : visible)
        if (t.key != centre.key && map->map()->tileLoader()->tile(t.key))
            other = &t;
    ASSERT_TRUE(waitUntil([&] {
        for (const VisibleTile &t : map->map()->visibleTileList())
            if (t.key != centre.key && map->map()->tileLoader()->tile(t.key))
                return true;
        return false;
    }));
    // Searched again after the wait, because other points into the map's list of visible tiles and
    // has to name one that is loaded now.
    for (const VisibleTile &t : map->map()->visibleTileList())
        if (t.key != centre.key && map->map()->tileLoader()->tile(t.key))
            other = &t;
    ASSERT_NE(other, nullptr);
    map->map()->update();
    settle();
    const QImage shot = map->map()->grab().toImage();
    // A tile may reach past the widget's edge, and a pixel read outside the grabbed image would be
    // meaningless, so the square is cut to the visible part.
    const QRect blank = centre.screenRect.toAlignedRect().intersected(map->map()->rect());
    // Some pixel of the failed tile's square is the plain background; the other tile is coloured.
    bool sawBackground = false;
    // Looks at every seventh pixel, starting two pixels in to stay off the tile's border. One
    // match is enough, since the track and the markers may cover other parts of the square.
    for (int y = blank.top() + 2; y < blank.bottom() && !sawBackground; y += 7)
        for (int x = blank.left() + 2; x < blank.right() && !sawBackground; x += 7)
            sawBackground = shot.pixelColor(x, y).rgb() == QColor::fromRgba(0xFFE0E0E0).rgb();
    EXPECT_TRUE(sawBackground);
    const QRect tinted = other->screenRect.toAlignedRect().intersected(map->map()->rect());
    bool sawTile = false;
    for (int y = tinted.top() + 2; y < tinted.bottom() && !sawTile; y += 7)
        for (int x = tinted.left() + 2; x < tinted.right() && !sawTile; x += 7)
            sawTile = shot.pixelColor(x, y).rgb() == LoopbackTileServer::colorOf("dark").rgb();
    EXPECT_TRUE(sawTile);
    // The track (white on dark) crosses the blank square.
    int white = 0;
    // Smoothed edges and markers can tint a point of the line, so the check asks for at least one
    // purely white pixel inside the square rather than for all of them.
    for (const QPointF &p : map->map()->screenPointsOfLine(0))
        if (blank.contains(p.toPoint())
            && shot.pixelColor(p.toPoint()).rgb() == QColor(Qt::white).rgb())
            ++white;
    EXPECT_GT(white, 0);
}

TEST_F(TrainingSessionMapTest, two_taps_select_on_the_shared_notifier_and_the_graph_draws_the_band)
{
    // Built by hand instead of through open(), because the map and the graph must share one window
    // and one notifier for a selection to pass between them.
    applyApplicationTheme(true);
    window = std::make_unique<QWidget>();
    window->resize(1000, 1000);
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto manager = std::make_shared<VelmoraWindowManagerController>();
    registry.put<VelmoraWindowManagerController>(manager);
    selection = new SessionSelectionNotifier(window.get());
    auto *settings
        = new GraphSettingsNotifier(session_graph::availableVariables(*session), window.get());
    auto *details = new TrainingSessionDetailsController(*session, {}, {}, window.get());
    // Run before lapColors() is read below. The map and the graph then take the same colours from
    // this one controller.
    details->onInit();
    map = new TrainingSessionMap(
        TrainingSessionMapServices::fromRegistry(registry), session, window.get());
    map->setSelectionNotifier(selection);
    map->setLapColors(details->lapColors());
    // Takes half of the 1000 pixel window, which leaves the graph room to lay out its charts.
    map->setMapHeight(500);
    TrainingMultiValueGraphConfig config;
    config.session = session;
    config.lapColors = details->lapColors();
    config.detailsController = details;
    config.graphId = QStringLiteral("map_test");
    auto *graph
        = new TrainingMultiValueGraph(config, settings, selection, &registry, {}, window.get());
    layout->addWidget(map);
    layout->addWidget(graph);
    window->show();
    // The band is looked for on the graph's charts, so its rows have to be ready before the first
    // tap.
    ASSERT_TRUE(waitUntil([&] { return graph->rowsReady() && graph->isSetUp(); }, 20000));
    settle();

    // The second tap lies before the first along the track: the range still runs forward.
    const LatLng first = positionAt(700), second = positionAt(300);
    tap(screenOf(first));
    EXPECT_TRUE(map->isMapSelecting());
    ASSERT_TRUE(map->selectionStartPoint());
    EXPECT_FALSE(map->selectionEndPoint());
    EXPECT_TRUE(selection->isSelecting());
    EXPECT_EQ(selection->selectionStart(), timeAt(700));
    // Worked out after the first tap and before the second. Completing the selection reframes the
    // camera, and the same position then falls on another pixel.
    const QPoint secondPx = screenOf(second);
    tap(secondPx);
    EXPECT_FALSE(map->isMapSelecting());
    EXPECT_FALSE(selection->isSelecting());
    ASSERT_TRUE(selection->hasSelection());
    // The notifier's range is put in time order, 300 to 700, although the taps came as 700 and
    // then 300. The map's end marker still belongs to the second tap, so it stands near 300 s
    // while the selection's end is 700 s.
    EXPECT_EQ(selection->selectionStart(), timeAt(300));
    EXPECT_EQ(selection->selectionEnd(), timeAt(700));
    // The markers stand where the taps were (the tap's pixel, not the sample).
    EXPECT_LT(std::abs(map->selectionEndPoint()->latitude - second.latitude), 1e-4);
    ASSERT_FALSE(graph->charts().empty());
    EXPECT_EQ(graph->charts().front()->overlayItems(QStringLiteral("selection_band")).size(), 1u);

    // The map highlights the stretch on top and frames it.
    const auto inside = positionsInside(*session, timeAt(300), timeAt(700));
    // Lines are drawn in list order, so the highlight comes last in order to lie over the track.
    EXPECT_EQ(map->polylines().back().points->size(), inside.size());
    // The comparison is exact, so the expected camera has to be computed with the inner map's
    // current size and the same padding of 0.10.
    EXPECT_EQ(
        map->map()->camera(), *fitCameraToPositions(inside, 0.10, QSizeF(map->map()->size())));
    const QImage shot = map->map()->grab().toImage();
    // Six pixels left of the end marker's centre, where its fill is expected to show.
    const QPoint bAt = screenOf(*map->selectionEndPoint()) + QPoint(-6, 0);
    EXPECT_EQ(shot.pixelColor(bAt).rgb(), QColor::fromRgba(0xFFB5D6FF).rgb());
    save(window.get(), QStringLiteral("map_and_graph_selection_dark.png"));

    // A new first tap clears the finished selection and both markers.
    tap(screenOf(positionAt(100)));
    EXPECT_TRUE(map->selectionStartPoint());
    EXPECT_FALSE(map->selectionEndPoint());
    EXPECT_TRUE(selection->isSelecting());
    EXPECT_EQ(selection->selectionStart(), timeAt(100));
    // Completes the pair, so that both markers stand and no map selection is pending when the
    // graph starts its own.
    tap(screenOf(positionAt(150)));

    // A selection made on the graph: highlighted and framed on the map, "A" and "B" kept.
    graph->onSelectionStart(timeAt(900));
    graph->onSelectionUpdate(timeAt(1000));
    graph->onSelectionEnd();
    settle();
    const auto fromGraph = positionsInside(*session, timeAt(900), timeAt(1000));
    EXPECT_EQ(map->polylines().back().points->size(), fromGraph.size());
    EXPECT_EQ(
        map->map()->camera(), *fitCameraToPositions(fromGraph, 0.10, QSizeF(map->map()->size())));
    EXPECT_TRUE(map->selectionStartPoint());
    // The graph clears the shared notifier and the map hears of it there, which removes the
    // markers along with the highlight.
    graph->clearSelection();
    settle();
    EXPECT_FALSE(map->selectionStartPoint());
    EXPECT_FALSE(map->selectionEndPoint());
    // The window goes first, so the map, the graph and the controllers parented to it are gone
    // before the test lets go of the window manager. The reset in TearDown then finds nothing to
    // do.
    window.reset();
    manager.reset();
}

TEST_F(TrainingSessionMapTest, a_selection_made_elsewhere_is_highlighted_and_framed)
{
    open(true);
    QApplication::processEvents();
    // Speaks to the notifier directly, as any other view would. The map has to react to the
    // notifier alone, with no tap of its own.
    selection->startSelection(timeAt(900));
    selection->updateSelection(timeAt(1000));
    selection->endSelection();
    settle();
    const auto inside = positionsInside(*session, timeAt(900), timeAt(1000));
    // The range excludes both of its ends: with a sample each second, 900 to 1000 leaves 901 to
    // 999, which is 99 positions.
    ASSERT_EQ(inside.size(), 99u);
    EXPECT_EQ(map->polylines().back().points->size(), 99u);
    EXPECT_EQ(map->polylines().back().strokeWidthPx, 6);
    EXPECT_EQ(
        map->map()->camera(), *fitCameraToPositions(inside, 0.10, QSizeF(map->map()->size())));
    // Markers come from taps on the map, so a selection made elsewhere highlights its stretch
    // without placing any.
    EXPECT_FALSE(map->selectionStartPoint());

    // Map points survive a change that keeps a start; a cleared selection drops them.
    tap(screenOf(positionAt(50)));
    ASSERT_TRUE(map->selectionStartPoint());
    // No settling before the next check: the map drops its points while the notifier is still
    // reporting the change.
    selection->clearSelection();
    EXPECT_FALSE(map->selectionStartPoint());
    const size_t plainLines = map->polylines().size();
    EXPECT_EQ(plainLines, 5u); // three laps and two connectors
}

TEST_F(TrainingSessionMapTest, controls_markers_and_the_attribution)
{
    open(true);
    auto *sources
        = map->findChild<VelmoraDropdownButton<IntensitySource> *>("intensitySourceSelector");
    ASSERT_NE(sources, nullptr);
    EXPECT_EQ(sources->itemLabels(), (QStringList {"None", "Heart Rate", "Pace", "Altitude"}));
    EXPECT_EQ(sources->placeholder(), "Intensity Source");
    auto *styles = map->findChild<VelmoraDropdownButton<TileStyle> *>("sessionTileStyleSelector");
    ASSERT_NE(styles, nullptr);
    EXPECT_EQ(styles->itemLabels(), (QStringList {"Dark", "Light"}));
    EXPECT_EQ(map->controls()->pos(), QPoint(16, 16));
    // A fixed height overrides the layout, and an empty value gives the height back to it, so the
    // map returns to the window's 500 pixels.
    map->setMapHeight(200); // the quick trim view's height
    settle();
    EXPECT_EQ(map->height(), 200);
    map->setMapHeight(std::nullopt);
    settle();
    EXPECT_EQ(map->height(), 500); // the parent's full height again

    map->setIntensitySource(IntensitySource::heartRate);
    // Each lap's 400 samples make 399 coloured pieces, one between each pair of neighbours, so
    // three laps give 1197. The count leaves no room for the two connectors that the plain track
    // has.
    EXPECT_EQ(map->polylines().size(), 3u * 399u);

    // Full screen only with both the flag and the action.
    auto *fullScreen = map->findChild<QWidget *>("mapFullScreenButton");
    ASSERT_NE(fullScreen, nullptr);
    EXPECT_FALSE(fullScreen->isVisible());
    int opened = 0;
    map->setFullScreenAction([&] { ++opened; }, false);
    EXPECT_FALSE(fullScreen->isVisible());
    map->setFullScreenAction([&] { ++opened; }, true);
    settle();
    EXPECT_TRUE(fullScreen->isVisible());
    auto *button = fullScreen->findChild<MapControlButton *>();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(opened, 1);

    // One step is one zoom level, capped at 18. From 14, for example, the step in gives 15 and the
    // two steps out give 13, one below the start. The last check needs a start of 17 or less,
    // because the cap would swallow the step in from 18.
    const double zoom = map->map()->zoom();
    map->zoomIn();
    EXPECT_DOUBLE_EQ(map->map()->zoom(), std::min(18.0, zoom + 1));
    map->zoomOut();
    map->zoomOut();
    EXPECT_DOUBLE_EQ(map->map()->zoom(), zoom - 1);

    // The current time's marker at the first sample within 5 s; the position marker from the host.
    map->fitCameraToSessionBounds();
    // Remembers the address of the shared points rather than their contents. Equal points in a new
    // list would fail the checks below, which is intended: rebuilding the track on each hover
    // would also throw away its projections.
    const void *trackBefore = map->polylines().front().points.get();
    // The time asked for is 204, yet the marker is looked for at 200. The first sample close
    // enough wins, not the nearest, which would be 204 itself.
    map->setCurrentTime(timeAt(204), positionAt(500));
    settle();
    // Hovering and selecting keep the track's lines (and the map's projections of them).
    EXPECT_EQ(map->polylines().front().points.get(), trackBefore);
    selection->startSelection(timeAt(10));
    selection->updateSelection(timeAt(20));
    selection->endSelection();
    EXPECT_EQ(map->polylines().front().points.get(), trackBefore);
    // A selection adds two lines to the 1197 of the track, making 1199, and leaves the existing
    // ones alone.
    EXPECT_EQ(map->polylines().size(), 3u * 399u + 2u);
    selection->clearSelection();
    // The selection had framed its own ten seconds. The whole track has to be in view again before
    // pixels are read at 200 s and at the lap changes.
    map->fitCameraToSessionBounds();
    settle();
    QImage shot = map->map()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(screenOf(positionAt(200))).rgb(), QColor(Qt::black).rgb());
    int ring = 0; // the white ring between the black centre and the black border
    // Takes the brightest of five pixels, so the check does not depend on where smoothing puts the
    // ring exactly.
    for (int dx = 5; dx <= 9; ++dx)
        ring = std::max(
            ring, shot.pixelColor(screenOf(positionAt(200)) + QPoint(dx, 0)).lightness());
    EXPECT_GT(ring, 200);
    save(map, QStringLiteral("map_heart_rate_dark.png"));

    // Hovering a lap-change marker shows the lap's summary above it.
    const auto laps = lapChangeMarkers(*session);
    // Three laps have two changes between them. The second lies between laps 2 and 3 and describes
    // lap 2, whose 400 seconds read as 6:40.
    ASSERT_EQ(laps.size(), 2u);
    // The first move stops one pixel away, so the second is a real change of position and arrives
    // as a move event even if the pointer was already there.
    QTest::mouseMove(map->map(), screenOf(laps[1].position) + QPoint(1, 1));
    QTest::mouseMove(map->map(), screenOf(laps[1].position));
    auto *tooltip = map->findChild<QLabel *>("lapChangeTooltip");
    ASSERT_NE(tooltip, nullptr);
    EXPECT_TRUE(tooltip->isVisible());
    EXPECT_TRUE(tooltip->text().startsWith("Lap 2\nTime: 6:40\nPace: 4:30/km\nHR: 140 bpm"));
    EXPECT_LT(tooltip->geometry().bottom(), screenOf(laps[1].position).y() - 12);
    EXPECT_EQ(map->map()->cursor().shape(), Qt::PointingHandCursor);
    save(map, QStringLiteral("map_lap_tooltip_dark.png"));
    QTest::mouseMove(map->map(), screenOf(laps[1].position) + QPoint(60, 60));
    EXPECT_FALSE(tooltip->isVisible());

    QUrl openedUrl;
    // Replaces the opener so that the click is recorded instead of starting a browser. Returning
    // true reports the address as handled.
    map->map()->setUrlOpener([&](const QUrl &url) {
        openedUrl = url;
        return true;
    });
    QTest::mouseClick(
        map->map(), Qt::LeftButton, {}, map->map()->attributionBox().center().toPoint());
    EXPECT_EQ(openedUrl, tiles.attributionUrl);
}

TEST_F(TrainingSessionMapTest, the_user_theme_colours_the_route)
{
    applyApplicationTheme(false);
    window = std::make_unique<QWidget>();
    window->resize(800, 500);
    auto *layout = new QVBoxLayout(window.get());
    auto *provider = new VelmoraThemeProvider(window.get());
    layout->addWidget(provider);
    auto *inner = new QVBoxLayout(provider);
    // The provider is the map's parent, which puts the map inside the part of the widget tree that
    // the theme applies to. open() has no such layer, so the window is built here.
    map = new TrainingSessionMap(
        TrainingSessionMapServices::fromRegistry(registry), session, provider);
    // A red lap colour is set on purpose: the checks below expect the route's lines to ignore it.
    map->setLapColors({Qt::red});
    inner->addWidget(map);
    window->show();
    settle();
    // Without a theme colour: black at alpha 0xDD on a light theme.
    EXPECT_EQ(map->polylines().front().color.rgba(), 0xDD000000u);
    VelmoraTheme theme;
    // The colour is written as ARGB with full alpha. It does not fit a signed 32-bit integer,
    // hence the 64-bit cast.
    theme.metricColors = {{QStringLiteral("training.route"), qint64(0xFF123456)}};
    provider->setActiveTheme(theme);
    settle();
    EXPECT_EQ(map->polylines().front().color.rgba(), 0xFF123456u);
    EXPECT_EQ(map->polylines()[1].color.rgba(), 0xFF123456u); // the connector too
}

TEST_F(TrainingSessionMapTest, a_session_without_positions_shows_nothing)
{
    TrainingSession bare = trackSession(2, 10);
    // Only the positions are removed, so the session still has its laps. It must replace the
    // fixture's session before open(), which hands that one to the map.
    for (auto &lap : bare.sessions[0].laps)
        lap.positionSamples.clear();
    session = std::make_shared<const TrainingSession>(bare);
    open(true);
    EXPECT_TRUE(map->isEmptySession());
    EXPECT_EQ(map->height(), 0);
    EXPECT_FALSE(map->controls()->isVisible());
    EXPECT_TRUE(map->polylines().empty());
}

TEST_F(TrainingSessionMapTest, the_elevation_profile_reports_the_time_under_the_pointer)
{
    // An empty entry stands for the pointer having left the profile, so a test can tell "no time"
    // from "not called".
    std::vector<std::optional<DateTime>> reported;
    open(false, {800, 500});
    map->showElevationProfile([&](std::optional<DateTime> t) { reported.push_back(t); });
    settle();
    ElevationProfileGraph *profile = map->elevationProfile();
    ASSERT_NE(profile, nullptr);
    EXPECT_TRUE(profile->isVisible());
    // The profile takes the lowest 120 of the map's 500 pixels, hence a top of 380.
    EXPECT_EQ(profile->geometry(), QRect(0, 380, 800, 120));

    // The area is drawn on a worker and shown once it lands.
    ASSERT_TRUE(waitUntil([&] { return profile->isAreaCurrent(); }));
    // The drawn area follows the samples' pixels: filled just under each, clear a little above
    // the highest sample of its column (the gaps between laps included).
    const QImage drawn = profile->grab().toImage();
    const std::vector<ElevationPoint> samples = elevationPoints(*session);
    ASSERT_GT(samples.size(), size_t(100));
    // Spreads about nine probes over the ride. With 1200 samples the step is 133, giving indices
    // 7, 140 and so on up to 1071.
    for (size_t i = 7; i < samples.size(); i += samples.size() / 9) {
        const auto px = profile->pixelOf(samples[i].time, samples[i].altitude);
        ASSERT_TRUE(px) << i;
        const int x = int(px->x());
        double top = px->y();
        // Several samples can share a pixel column, and the area reaches up to the highest of
        // them. The pixel above has to be clear of that one, not just of the probed sample.
        for (const ElevationPoint &other : samples) {
            const auto o = profile->pixelOf(other.time, other.altitude);
            if (o && std::abs(o->x() - px->x()) <= 1.5)
                top = std::min(top, o->y());
        }
        // Three pixels below and four above keep the probes off the smoothed edge. Probes that
        // would fall outside the image are skipped.
        if (px->y() + 3 < drawn.height()) {
            EXPECT_GT(qAlpha(drawn.pixel(x, int(px->y() + 3))), 0) << i;
        }
        if (top - 4 >= 0) {
            EXPECT_EQ(qAlpha(drawn.pixel(x, int(top - 4))), 0) << i;
        }
    }

    QTest::mouseMove(profile, QPoint(400, 60));
    ASSERT_FALSE(reported.empty());
    ASSERT_TRUE(reported.back());
    EXPECT_EQ(*reported.back(), *profile->timeAtX(400));
    ASSERT_TRUE(profile->hoverElevation());
    EXPECT_TRUE(profile->hoverPixel());
    save(map, QStringLiteral("map_with_elevation_light.png"));

    // Sent by hand because moving the test's pointer elsewhere need not deliver a leave event to
    // this widget.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(profile, &leave);
    EXPECT_FALSE(reported.back());
    EXPECT_FALSE(profile->hoverElevation());
    EXPECT_FALSE(profile->hoverPixel());

    // Nearest sample within a day, the earlier on a tie; labels in whole metres.
    const std::vector<ElevationPoint> points {
        {timeAt(0), 10}, {timeAt(4), 123.5}, {timeAt(6), 123.4}};
    // Second 3 is nearest to 4. Second 5 lies midway between 4 and 6 and takes 4, and second 2
    // lies midway between 0 and 4 and takes 0. Exactly 24 hours after the last sample is already
    // too far.
    EXPECT_EQ(elevationAtTime(points, timeAt(3)), 123.5);
    EXPECT_EQ(elevationAtTime(points, timeAt(5)), 123.5);
    EXPECT_EQ(elevationAtTime(points, timeAt(2)), 10);
    EXPECT_FALSE(elevationAtTime(points, timeAt(6).add(Duration::hours(24))));
    EXPECT_EQ(elevationLabel(123.5), "124m");
    EXPECT_EQ(elevationLabel(123.4), "123m");
    // The range is widened at both ends by a tenth of its span: 123.5 - 10 is 113.5, so 11.35 is
    // added, giving -1.35 to 134.85.
    const auto range = elevationRange(points);
    ASSERT_TRUE(range);
    EXPECT_NEAR(range->first, 10 - 11.35, 1e-9);
    EXPECT_NEAR(range->second, 123.5 + 11.35, 1e-9);
}

// A 6-hour ride has twenty samples to each pixel column: its area, drawn from fewer points,
// fills the pixels that the area through every sample fills, lone spikes and dips included.
TEST_F(TrainingSessionMapTest, the_elevation_profile_of_a_long_ride_fills_what_every_sample_would)
{
    TrainingSession ride = trackSession(2, 10800);
    int step = 0;
    for (Lap &lap : ride.sessions.front().laps)
        for (auto &[time, altitude] : lap.altitudeSamples) {
            // Scatters the outliers evenly. 101 is prime and does not divide 7919, so each
            // remainder occurs once in any 101 steps in a row: spikes fall at steps 0, 101, 202
            // and dips at 69, 170, 271. Each is a single sample, the kind that thinning could
            // lose.
            const int kind = (step * 7919) % 101;
            altitude = 200 + 40 * std::sin(step / 900.0) + 3 * std::sin(step / 7.0)
                + (kind == 0        ? 35
                        : kind == 1 ? -30
                                    : 0);
            ++step;
        }
    const auto shared = std::make_shared<const TrainingSession>(std::move(ride));
    // The fill's opacity differs between the themes, and with it the alpha that counts as solid
    // below.
    for (const bool dark : {false, true}) {
        applyApplicationTheme(dark);
        QWidget window;
        window.resize(981, 120);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *profile = new ElevationProfileGraph(shared, {}, &window);
        layout->addWidget(profile);
        window.show();
        settle();
        ASSERT_EQ(profile->size(), QSize(981, 120));
        ASSERT_TRUE(waitUntil([&] { return profile->isAreaCurrent(); }));
        const QImage drawn
            = profile->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);

        // The reference picture: the same area drawn through every sample with the widget's own
        // pixelOf(), so any difference comes from the reduced point list and not from the scaling.
        QImage every(drawn.size(), QImage::Format_ARGB32_Premultiplied);
        every.fill(Qt::transparent);
        QPainter painter(&every);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath area;
        for (const ElevationPoint &sample : elevationPoints(*shared)) {
            const auto px = profile->pixelOf(sample.time, sample.altitude);
            ASSERT_TRUE(px);
            // The path starts on the bottom edge under the first sample and returns to it under
            // the last, so closing it makes an area rather than a band between its ends.
            if (area.elementCount() == 0)
                area.moveTo(px->x(), every.height());
            area.lineTo(*px);
        }
        area.lineTo(area.currentPosition().x(), every.height());
        area.closeSubpath();
        QColor fill = QColor::fromRgba(0xFF2196F3);
        fill.setAlphaF(dark ? 0.2f : 0.15f);
        painter.fillPath(area, fill);
        painter.end();

        // Per column: the highest pixel touched and the highest from which the area is solid
        // down to its foot, within a pixel or two. Pixels between them take their share of the
        // column's curve, which its dropped samples change by a little.
        const int solid = fill.alpha();
        // Scans upwards from the foot. touched ends at the topmost pixel with any paint, even
        // above a gap, while full advances only as long as the solid run is unbroken. With paint
        // solid from 119 up to 80 and a pale pixel at 79, the result is 79 and 80. An empty column
        // gives the image height for both.
        const auto edges = [&](const QImage &image, int x) {
            int touched = image.height(), full = image.height();
            for (int y = image.height() - 1; y >= 0; --y) {
                const int a = qAlpha(image.pixel(x, y));
                if (a > 0)
                    touched = y;
                // The allowance of 2 absorbs rounding in the blended alpha, where solid is 51 in
                // the dark theme and 38 in the light one.
                if (full == y + 1 && a >= solid - 2)
                    full = y;
            }
            return std::pair {touched, full};
        };
        int columns = 0;
        for (int x = 0; x < every.width(); ++x) {
            const auto [touched, full] = edges(drawn, x);
            const auto [everyTouched, everyFull] = edges(every, x);
            EXPECT_NEAR(touched, everyTouched, 1) << x << " dark " << dark;
            EXPECT_NEAR(full, everyFull, 2) << x << " dark " << dark;
            // Counts the columns in which the reference has a solid foot. Without the final check,
            // two empty pictures would agree and pass.
            columns += everyFull < every.height();
        }
        EXPECT_EQ(columns, every.width());
    }
}

} // namespace
} // namespace velmora

namespace velmora {
namespace {

// Pictures of the map in each theme and tile style with a selection, the markers and the
// profile, for a person to look at.
TEST_F(TrainingSessionMapTest, pictures)
{
    for (const bool dark : {true, false}) {
        for (const TileStyle style : {TileStyle::dark, TileStyle::light}) {
            open(dark, {900, 560});
            map->setFullScreenAction([] {}, true);
            map->showElevationProfile([](std::optional<DateTime>) {});
            // Pairs the heart rate colouring with the light tiles, so the four pictures show both
            // ways of drawing the track in each theme.
            if (style == TileStyle::light)
                map->setIntensitySource(IntensitySource::heartRate);
            // Set after open(), because the map takes its tile style from the theme when it is
            // built.
            map->setTileStyle(style);
            ASSERT_TRUE(waitUntil([&] {
                const auto &v = map->map()->visibleTileList();
                return !v.empty() && map->map()->tileLoader()->tile(v.front().key);
            }));
            map->fitCameraToSessionBounds();
            tap(screenOf(positionAt(250)));
            tap(screenOf(positionAt(520)));
            map->setCurrentTime(timeAt(400), positionAt(400));
            QTest::mouseMove(map->elevationProfile(), QPoint(450, 60));
            settle();
            ASSERT_TRUE(waitUntil([&] { return map->elevationProfile()->isAreaCurrent(); }));
            // The two taps reframed the map and brought other tiles into view, so this waits for
            // every visible one and not just the first.
            ASSERT_TRUE(waitUntil([&] {
                for (const VisibleTile &t : map->map()->visibleTileList())
                    if (!map->map()->tileLoader()->tile(t.key))
                        return false;
                return true;
            }));
            map->map()->update();
            settle();
            save(window.get(),
                QStringLiteral("map_%1_theme_%2_tiles.png")
                    .arg(dark ? "dark" : "light", style == TileStyle::dark ? "dark" : "light"));
            // Closes this round's window before the next round changes the theme, so the old map
            // does not react to it and fetch tiles again.
            window.reset();
        }
    }
}

} // namespace
} // namespace velmora

namespace velmora {

TEST_F(TrainingSessionMapTest, a_first_layout_at_a_sliver_still_frames_the_track_at_its_real_size)
{
    // A details window lays its page out narrow before its real width: the track must not stay
    // framed for that sliver (a dot at a world-wide zoom), and the zoom buttons move the camera.
    open(false, {120, 40});
    // The window grows after the map has already framed the track for 120 by 40 pixels. Nothing
    // has been moved by hand yet, so the resize has to frame it again.
    window->resize(1200, 400);
    settle();
    const MapCamera framed = sessionOpeningCamera(*session, QSizeF(map->map()->size()));
    EXPECT_DOUBLE_EQ(map->map()->zoom(), framed.zoom);
    // A guard beside the comparison above, which would also hold if both zooms were wrong in the
    // same way.
    EXPECT_GT(map->map()->zoom(), 10.0);
    auto *zoomIn = map->findChild<MapControlButton *>("mapZoomIn");
    ASSERT_NE(zoomIn, nullptr);
    // The click counts as a camera move by the user, and this is what makes the next resize keep
    // the zoom instead of framing the track again.
    QTest::mouseClick(zoomIn, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(map->map()->zoom(), framed.zoom + 1);
    // Once the user moved the camera a resize leaves it where it is.
    window->resize(1000, 400);
    settle();
    EXPECT_DOUBLE_EQ(map->map()->zoom(), framed.zoom + 1);
}

} // namespace velmora
