/*
 * Drives a real map widget with synthetic mouse, wheel and touch events and a tile server on the
 * loopback interface, then checks camera, loader counters and pixels. Tiles and line layers arrive
 * asynchronously, so a test first waits for a condition with waitUntil and then looks at the
 * picture. A paint is what requests a line layer, which is why grab and repaint appear before
 * waits as well as after them. Each test opens its own map, with a tile folder inside the test's
 * temporary directory. Helper classes hold requests back or record paints, where the outcome
 * depends on what happens in between.
 */
#include "core/foundation/common/background_work.h"
#include "core/foundation/http/cancel_token.h"
#include "core/foundation/http/http_client.h"
#include "kit/ui_kit/slippy_map/slippy_map_widget.h"
#include "kit/ui_kit/slippy_map/tile_cache.h"
#include "kit/ui_kit/slippy_map/tile_loader.h"
#include "support/held_workers.h"
#include "support/loopback_tile_server.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPaintEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <future>
#include <memory>

namespace velmora {
namespace {

using test::LoopbackTileServer;
using test::waitUntil;

/// A slippy map of a given size over the loopback tile server, caching in a fresh folder.
class SlippyMapTileTest : public test::TempDirTest
{
protected:
    // Camera and template are set before the map is shown, so its first paint already has the
    // wanted view. The single round of events delivers what showing the widget has queued. An
    // empty template gives a map with no tiles, and passing a cache lets a test choose the one it
    // reads from.
    std::unique_ptr<SlippyMapWidget> open(QSize size, MapCamera camera, const QString &urlTemplate,
        std::shared_ptr<TileCache> cache = nullptr)
    {
        if (!cache)
            cache = std::make_shared<TileCache>(path(QStringLiteral("tiles")));
        auto map = std::make_unique<SlippyMapWidget>(nullptr, cache);
        map->resize(size);
        map->moveTo(camera.center, camera.zoom);
        map->setUrlTemplate(urlTemplate);
        map->show();
        QApplication::processEvents();
        return map;
    }

    // A set in the server's key type, so it can be compared directly with what was requested. A
    // tile listed twice counts once.
    static std::set<LoopbackTileServer::Key> keysOf(const SlippyMapWidget &map)
    {
        std::set<LoopbackTileServer::Key> keys;
        for (const VisibleTile &t : map.visibleTileList())
            keys.insert({t.key.z, t.key.x, t.key.y});
        return keys;
    }

    // True once the loader holds an image for each tile of the view. That says nothing about
    // painting, so tests grab or repaint before they look at pixels. With no visible tiles it is
    // true at once.
    static bool allShown(const SlippyMapWidget &map)
    {
        for (const VisibleTile &t : map.visibleTileList())
            if (!map.tileLoader()->tile(t.key))
                return false;
        return true;
    }

    LoopbackTileServer server;
    const MapCamera helsinki {{60.17, 24.94}, 12};
};

TEST_F(SlippyMapTileTest, fetches_the_tiles_of_the_view_with_the_velmora_user_agent)
{
    auto map = open({600, 400}, helsinki, server.urlTemplate("dark"));
    ASSERT_TRUE(waitUntil([&] { return allShown(*map); }));
    // Equality of the sets means that no tile of the view is left out and none beyond it is
    // requested.
    EXPECT_EQ(server.requestedTiles("dark"), keysOf(*map));
    // A view of 600 × 400 spans more than two tiles across and more than one down, so at least 3 ×
    // 2 are needed.
    EXPECT_GE(keysOf(*map).size(), 6u);
    for (const QString &agent : server.userAgents())
        EXPECT_TRUE(agent.contains("velmora")) << agent.toStdString();
    const QImage shot = map->grab().toImage();
    EXPECT_EQ(shot.pixelColor(300, 200), LoopbackTileServer::colorOf("dark"));
    // Each fetched tile is kept on disk.
    EXPECT_EQ(QDir(path("tiles")).entryList(QDir::Files).size(), qsizetype(keysOf(*map).size()));
}

TEST_F(SlippyMapTileTest, nothing_is_fetched_without_a_template)
{
    auto map = open({600, 400}, helsinki, QString());
    // A paint asks for the view's tiles; a fetch asked is in flight at once and has reached the
    // server once the tiles' workers have run what they were given.
    const QImage shot = map->grab().toImage();
    EXPECT_EQ(map->tileLoader()->inFlightCount(), 0);
    ASSERT_TRUE(test::waitForEarlierBackgroundWork(TileLoader::tileWork()));
    EXPECT_EQ(server.requestCount(), 0);
    // With no tile and no line to draw, the plain background grey is left.
    EXPECT_EQ(shot.pixelColor(300, 200), QColor(0xE0, 0xE0, 0xE0));
}

TEST_F(SlippyMapTileTest, a_reply_that_is_no_image_leaves_the_background)
{
    // The list is ordered from the centre, so its front is the middle tile. It is computed for the
    // same size and camera as the map below, before the map exists, so that the server is set up
    // ahead of the first request.
    const auto centre = visibleTiles(helsinki, QSizeF(600, 400)).front();
    server.setNotAnImage({centre.key.z, centre.key.x, centre.key.y});
    auto map = open({600, 400}, helsinki, server.urlTemplate("dark"));
    // allShown can never become true here, as the middle tile gets no image. The end is reached
    // when one fetch has failed and none is running.
    ASSERT_TRUE(waitUntil([&] {
        return map->tileLoader()->inFlightCount() == 0 && map->tileLoader()->failedCount() == 1;
    }));
    EXPECT_EQ(map->tileLoader()->tile(centre.key), nullptr);
    // One file fewer than the view has tiles: a reply that cannot be decoded is not written to
    // disk either.
    EXPECT_EQ(
        QDir(path("tiles")).entryList(QDir::Files).size(), qsizetype(keysOf(*map).size() - 1));
    const QImage shot = map->grab().toImage();
    EXPECT_EQ(shot.pixelColor(centre.screenRect.center().toPoint()), QColor(0xE0, 0xE0, 0xE0));
    const QPoint corner(2, 2);
    // The corner pixel tells something about the other tiles only when the failed one does not
    // reach that far.
    if (!centre.screenRect.contains(corner)) {
        EXPECT_EQ(shot.pixelColor(corner), LoopbackTileServer::colorOf("dark"));
    }
}

TEST_F(SlippyMapTileTest, tiles_left_behind_by_a_fast_pan_are_cancelled_and_never_drawn)
{
    // The delay keeps the first requests unanswered while the map is moved away below.
    server.setDelay(std::chrono::milliseconds(400));
    auto map = open({512, 512}, helsinki, server.urlTemplate("dark"));
    const auto first = map->visibleTileList();
    EXPECT_EQ(map->tileLoader()->inFlightCount(), TileLoader::kMaxConcurrent);
    // Far away at once: nothing of the first view is shown any more.
    map->moveTo({48.85, 2.35}, 12);
    // No events are processed between the move and this check, so moveTo itself has to cancel the
    // fetches.
    EXPECT_GE(map->tileLoader()->cancelledCount(), TileLoader::kMaxConcurrent);
    ASSERT_TRUE(waitUntil([&] { return allShown(*map); }, 10000));
    // repaint draws at once, so the painted tiles asked about below are those of the new view.
    map->repaint();
    for (const VisibleTile &t : first) {
        EXPECT_FALSE(map->hasPaintedTile(t.key));
        EXPECT_EQ(map->tileLoader()->tile(t.key), nullptr);
    }
}

TEST_F(SlippyMapTileTest, the_disk_cache_serves_a_new_map_without_the_network)
{
    {
        // The inner scope destroys the first map before the second one opens.
        auto map = open({512, 512}, helsinki, server.urlTemplate("light"));
        ASSERT_TRUE(waitUntil([&] { return allShown(*map); }));
    }
    server.clearRequests();
    // A second cache object over the same folder, so the tiles have to come from the files the
    // first map left there.
    auto fresh = std::make_shared<TileCache>(path(QStringLiteral("tiles")));
    auto map = open({512, 512}, helsinki, server.urlTemplate("light"), fresh);
    ASSERT_TRUE(waitUntil([&] { return allShown(*map); }));
    EXPECT_EQ(server.requestCount(), 0);
}

/// A name server that never answers: the exchange waits, as in the resolver, until the request
/// is cancelled.
class NeverResolves : public HttpInterceptor
{
public:
    // Blocks the thread that carries the request until its cancel token fires. The counter goes up
    // before the wait, so the test can see how many requests are held, and it never goes down.
    void onRequest(HttpRequest &request) override
    {
        ++waiting;
        // Without a token nothing could end the wait, so such a request passes straight through.
        if (!request.cancelToken)
            return;
        std::promise<void> cancelled;
        const int id = request.cancelToken->subscribe([&cancelled] { cancelled.set_value(); });
        cancelled.get_future().wait();
        // The callback refers to the promise on this stack frame, so it is removed before the
        // function returns.
        request.cancelToken->unsubscribe(id);
    }
    // Raised on the threads that carry requests and read on the test's own, hence atomic.
    std::atomic<int> waiting {0};
};

TEST_F(SlippyMapTileTest, tiles_that_never_arrive_hold_none_of_the_shared_workers)
{
    // As few shared workers as a laptop's two cores give, each tile of the view waiting on the
    // network: the map's own line layer, drawn on the shared workers, still lands.
    struct Case
    {
        const char *name;
        bool silentHost;
    };
    for (const Case &c : {Case {"a host that takes the connection and never answers", true},
             Case {"a name that never resolves", false}}) {
        SCOPED_TRACE(c.name);
        // Restores the shared pool in its destructor, so later tests get their threads back even
        // when an ASSERT leaves this one early.
        struct Narrowed
        {
            QThreadPool &pool = BackgroundWork::instance().pool();
            // Members are initialised in the order they are declared: the pool must come first,
            // and the old limit is read before the constructor body lowers it.
            const int threads = pool.maxThreadCount();
            Narrowed() { pool.setMaxThreadCount(2); }
            ~Narrowed() { pool.setMaxThreadCount(threads); }
        } narrowed;
        test::SilentServer silent;
        auto neverResolves = std::make_shared<NeverResolves>();
        std::shared_ptr<HttpClient> http = TileLoader::sharedHttpClient();
        QString urlTemplate = silent.baseUrl() + QStringLiteral("/{z}/{x}/{y}.png");
        // Here the address is that of the working server, but the interceptor holds each request
        // before it is sent. That is why the server must have counted no requests at the end.
        if (!c.silentHost) {
            http = std::make_shared<HttpClient>(HttpClient::Options {});
            http->addInterceptor(neverResolves);
            urlTemplate = server.urlTemplate("dark");
        }
        {
            // The map lives in an inner scope and goes before the servers, the interceptor and the
            // narrowed pool. Each row gets a cache folder of its own.
            SlippyMapWidget map(http, std::make_shared<TileCache>(path(c.name)));
            map.resize(512, 512);
            map.moveTo(helsinki.center, helsinki.zoom);
            map.setUrlTemplate(urlTemplate);
            // The lines are drawn on the very pool that was cut to two threads; if the stalled
            // tiles occupied it, the layer could not land.
            map.setLineLayerWork(&BackgroundWork::instance());
            const LatLng a {60.165, 24.925}, b {60.175, 24.955};
            map.setPolylines({{std::make_shared<const std::vector<LatLng>>(std::vector {a, b}), 6,
                QColor(255, 0, 0), 0}});
            map.show();
            map.grab(); // the paint asks for the line layer
            // The check means something only once as many fetches are stuck as the loader allows,
            // counted at the silent server or in the interceptor.
            ASSERT_TRUE(waitUntil([&] {
                return (c.silentHost ? silent.acceptedCount() : neverResolves->waiting.load())
                    == TileLoader::kMaxConcurrent;
            })) << "the tiles' fetches did not all start";
            // A fetch ends by itself only at its time limit: the layer lands before that.
            EXPECT_TRUE(waitUntil(
                [&] { return !map.isLineLayerPending() || map.tileLoader()->failedCount() > 0; }));
            // The wait also ends when a fetch fails, so these lines tell the two endings apart:
            // the layer has landed while no fetch has failed and all of them are still held.
            EXPECT_FALSE(map.isLineLayerPending());
            EXPECT_EQ(map.tileLoader()->failedCount(), 0);
            EXPECT_EQ(map.tileLoader()->inFlightCount(), TileLoader::kMaxConcurrent);
            EXPECT_EQ(server.requestCount(), 0);
        }
    }
}

TEST_F(SlippyMapTileTest, lines_and_markers_at_their_projected_pixels)
{
    auto map = open({400, 300}, {{60.17, 24.94}, 14}, QString());
    const QSizeF view(400, 300);
    const LatLng a {60.165, 24.925}, b {60.175, 24.955};
    auto points = std::make_shared<const std::vector<LatLng>>(std::vector<LatLng> {a, b});
    map->setPolylines({{points, 6, QColor(255, 0, 0), 0}});
    // The marker is 14 px across with a blue fill and a black border 3 px wide. The last value, 7,
    // is what a tap on it reports. It sits on the line's first point, so it has to be drawn over
    // the line.
    map->setMarkerLayers({{{a, 14, QColor(0, 0, 255), QColor(Qt::black), 3, false, 7}}});
    QApplication::processEvents();
    const auto drawn = map->screenPointsOfLine(0);
    ASSERT_EQ(drawn.size(), 2u);
    const QPointF pa = screenFromLatLng(map->camera(), view, a);
    const QPointF pb = screenFromLatLng(map->camera(), view, b);
    EXPECT_NEAR(drawn[0].x(), pa.x(), 1e-6);
    EXPECT_NEAR(drawn[1].y(), pb.y(), 1e-6);
    const QImage shot = map->grab().toImage();
    // Halfway along the line is about 200 px from the marker, so the pixel there shows the line's
    // own colour.
    const QPointF mid = (pa + pb) / 2;
    EXPECT_EQ(shot.pixelColor(mid.toPoint()), QColor(255, 0, 0));
    EXPECT_EQ(shot.pixelColor(pa.toPoint()), QColor(0, 0, 255));
    EXPECT_EQ(shot.pixelColor((pa + QPointF(6, 0)).toPoint()), QColor(Qt::black)); // the border

    QSignalSpy taps(map.get(), &SlippyMapWidget::markerTapped);
    // The press and release at one place make a tap, and the signal has to carry the marker's
    // number.
    QTest::mouseClick(map.get(), Qt::LeftButton, {}, pa.toPoint());
    ASSERT_EQ(taps.size(), 1);
    EXPECT_EQ(taps.front().front().toInt(), 7);
}

TEST_F(SlippyMapTileTest, a_line_layer_drawn_on_a_worker_matches_the_one_drawn_at_once)
{
    // Declared before the maps, so it is still there when they are destroyed.
    BackgroundWork work;
    const LatLng a {60.165, 24.925}, b {60.175, 24.955}, c {60.168, 24.96};
    auto points = std::make_shared<const std::vector<LatLng>>(std::vector<LatLng> {a, b, c});
    auto atOnce = open({400, 300}, {{60.17, 24.94}, 14}, QString());
    auto onWorker = open({400, 300}, {{60.17, 24.94}, 14}, QString());
    onWorker->setLineLayerWork(&work);
    // The geometry stays the same and only the colour changes. In the first round the worker's map
    // has no layer yet; in the second it still has the red one, so an outdated picture is
    // recognised by its colour.
    for (const QColor &color : {QColor(255, 0, 0), QColor(0, 160, 0)}) {
        SCOPED_TRACE(color.name().toStdString());
        atOnce->setPolylines({{points, 6, color, 0}});
        onWorker->setPolylines({{points, 6, color, 0}});
        const QImage expected = atOnce->grab().toImage();
        const QPoint mid = ((screenFromLatLng(atOnce->camera(), QSizeF(400, 300), a)
                                + screenFromLatLng(atOnce->camera(), QSizeF(400, 300), b))
            / 2)
                               .toPoint();
        // Makes sure the sampled point really is on the line, without which the comparison for the
        // other map would prove nothing.
        ASSERT_EQ(expected.pixelColor(mid), color);
        // The paint asks for the layer and shows the previous one meanwhile.
        const QImage meanwhile = onWorker->grab().toImage();
        EXPECT_NE(meanwhile.pixelColor(mid), color);
        ASSERT_TRUE(waitUntil([&] { return !onWorker->isLineLayerPending(); }, 10000));
        EXPECT_EQ(onWorker->grab().toImage(), expected);
    }
    // A zoom while a layer is drawn: the older layer is not shown at the new zoom and a new one
    // is drawn for it.
    onWorker->moveTo(onWorker->camera().center, 15);
    atOnce->moveTo(atOnce->camera().center, 15);
    // This paint asks for the layer at zoom 15, and the map is back at 14 before that layer has
    // been waited for.
    onWorker->grab();
    onWorker->moveTo(onWorker->camera().center, 14);
    atOnce->moveTo(atOnce->camera().center, 14);
    const QImage expected = atOnce->grab().toImage();
    // The picture is taken inside the condition on purpose: each grab paints, and a paint asks for
    // the layer if the current zoom lacks one.
    ASSERT_TRUE(waitUntil(
        [&] { return !onWorker->isLineLayerPending() && onWorker->grab().toImage() == expected; },
        10000));
}

/// The paints of a map and of a control laid over its corner, as the frosted ones are.
class PaintWatch : public QObject
{
public:
    // Watches both widgets through event filters and owns neither.
    PaintWatch(QWidget *map, QWidget *control) : m_map(map), m_control(control)
    {
        map->installEventFilter(this);
        control->installEventFilter(this);
    }
    void clear()
    {
        mapPainted = QRegion();
        controlPaints = 0;
    }
    // Grows with each paint since the last clear, so several small repaints add up to one region.
    QRegion mapPainted;
    int controlPaints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            if (watched == m_map)
                mapPainted += static_cast<QPaintEvent *>(event)->region();
            else if (watched == m_control)
                ++controlPaints;
        }
        // Returning false lets the paint go on to the widget; true would swallow it and leave the
        // place undrawn.
        return false;
    }

private:
    QWidget *m_map;
    QWidget *m_control;
};

TEST_F(SlippyMapTileTest, landed_tiles_and_line_layers_repaint_only_their_place)
{
    BackgroundWork work;
    auto map = open({600, 400}, helsinki, server.urlTemplate("dark"));
    map->setLineLayerWork(&work);
    // The map is the parent and deletes the control with itself. As it overlaps the map, a repaint
    // of the map beneath would paint it too, which is what its counter shows.
    auto *control = new QWidget(map.get());
    control->setGeometry(10, 10, 80, 30);
    control->show();
    PaintWatch watch(map.get(), control);
    // What the window shows, against the map drawn whole: a place a change left unpainted
    // shows what was there before.
    const auto showsTheMap = [&] {
        const QImage shown = map->screen()
                                 ->grabWindow(map->winId())
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        // Both pictures are brought to the same format without alpha, so that only colours decide
        // the comparison.
        return shown == map->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    ASSERT_TRUE(waitUntil([&] { return allShown(*map) && !map->isLineLayerPending(); }));
    EXPECT_TRUE(waitUntil(showsTheMap));

    // Lines in the lower right quarter, far from the control; then moved to the lower left.
    const QSizeF view(600, 400);
    // Turns a place in the window into a coordinate for the current camera, so the lines can be
    // laid out in pixels.
    const auto at = [&](QPointF p) { return latLngFromScreen(map->camera(), view, p); };
    // The midpoints are 450, 330 and 185, 330, the two pixels checked after the loop.
    const std::vector<std::pair<QPointF, QPointF>> lines {
        {{380, 300}, {520, 360}}, {{120, 300}, {250, 360}}};
    for (const auto &[from, to] : lines) {
        SCOPED_TRACE(from.x());
        auto points
            = std::make_shared<const std::vector<LatLng>>(std::vector<LatLng> {at(from), at(to)});
        map->setPolylines({{points, 6, QColor(255, 0, 0), 0}});
        // The paint for the new lines asks for the layer; what its landing repaints is watched.
        map->repaint();
        ASSERT_TRUE(map->isLineLayerPending());
        // Cleared after the repaint above, so only what the landing layer causes is recorded.
        watch.clear();
        ASSERT_TRUE(waitUntil([&] { return !map->isLineLayerPending(); }, 10000));
        EXPECT_TRUE(
            waitUntil([&] { return watch.mapPainted.contains(((from + to) / 2).toPoint()); }));
        // A point near the top, well away from both lines: a landing layer that repainted the
        // whole map would include it.
        EXPECT_FALSE(watch.mapPainted.contains(QPoint(300, 20)));
        EXPECT_EQ(watch.controlPaints, 0);
        // (The picture drawn whole for the comparison paints everything: watched before it.)
        EXPECT_TRUE(waitUntil(showsTheMap));
    }
    // The old line's place was repainted too: no red is left there.
    const QImage shown = map->screen()->grabWindow(map->winId()).toImage();
    EXPECT_NE(shown.pixelColor(450, 330), QColor(255, 0, 0));
    EXPECT_EQ(shown.pixelColor(185, 330), QColor(255, 0, 0));

    // Tiles landing one by one after a move: each repaints its own square, and the window ends
    // up showing every one of them.
    server.setDelay(std::chrono::milliseconds(30));
    map->moveTo({60.20, 24.99}, 12);
    QApplication::processEvents();
    ASSERT_TRUE(waitUntil([&] { return allShown(*map); }, 10000));
    EXPECT_TRUE(showsTheMap());
}

TEST_F(SlippyMapTileTest, bad_coordinates_are_left_out_of_the_line)
{
    auto map = open({400, 300}, {{60.17, 24.94}, 14}, QString());
    // The NaN latitude and the longitude of 400 are dropped one by one, and the two good points
    // remain as a line.
    auto points = std::make_shared<const std::vector<LatLng>>(std::vector<LatLng> {
        {60.165, 24.925}, {std::nan(""), 24.93}, {60.17, 400}, {60.175, 24.955}});
    map->setPolylines({{points, 4, QColor(255, 0, 0), 0}});
    EXPECT_EQ(map->screenPointsOfLine(0).size(), 2u);
    map->grab(); // paints without a fault
}

TEST_F(SlippyMapTileTest, drag_wheel_and_double_click_move_the_camera)
{
    auto map = open({400, 300}, helsinki, QString());
    // The drag goes from 100, 100 to 160, 140 in two steps, and the coordinate first under the
    // pointer must end up under it.
    const LatLng under = latLngFromScreen(map->camera(), QSizeF(400, 300), {100, 100});
    QTest::mousePress(map.get(), Qt::LeftButton, {}, {100, 100});
    QTest::mouseMove(map.get(), {130, 120});
    QTest::mouseMove(map.get(), {160, 140});
    QTest::mouseRelease(map.get(), Qt::LeftButton, {}, {160, 140});
    const QPointF now = screenFromLatLng(map->camera(), QSizeF(400, 300), under);
    EXPECT_NEAR(now.x(), 160, 1e-6);
    EXPECT_NEAR(now.y(), 140, 1e-6);

    QTest::mouseDClick(map.get(), Qt::LeftButton, {}, {200, 150});
    EXPECT_DOUBLE_EQ(map->zoom(), 13);
    // A wheel notch is 120 units, so -240 is two notches towards the user. They take the map from
    // 13 to 12, half a level each.
    QWheelEvent wheel(QPointF(200, 150), map->mapToGlobal(QPointF(200, 150)), {}, {0, -240},
        Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(map.get(), &wheel);
    EXPECT_DOUBLE_EQ(map->zoom(), 12);
    // moveTo limits the zoom as well, so setting the camera directly cannot pass the last level.
    map->moveTo(map->camera().center, 40);
    EXPECT_DOUBLE_EQ(map->zoom(), 18);
}

TEST_F(SlippyMapTileTest, a_quick_drag_flings_on_and_a_press_stops_it)
{
    auto map = open({400, 300}, helsinki, QString());
    const QSizeF view(400, 300);
    const LatLng under = latLngFromScreen(map->camera(), view, {100, 150});
    // 60 px in 60 ms of event time: 1000 px/s to the right at the release.
    QTest::mousePress(map.get(), Qt::LeftButton, {}, {100, 150});
    // The last argument is a delay in milliseconds that moves the event's time on. The speed at
    // the release is worked out from these times.
    QTest::mouseMove(map.get(), {120, 150}, 20);
    QTest::mouseMove(map.get(), {140, 150}, 20);
    QTest::mouseMove(map.get(), {160, 150}, 20);
    QTest::mouseRelease(map.get(), Qt::LeftButton, {}, {160, 150});
    ASSERT_TRUE(map->isFlinging());
    ASSERT_TRUE(waitUntil([&] { return !map->isFlinging(); }, 5000));
    const Fling expected {QPointF(1000, 0)};
    const QPointF settled = screenFromLatLng(map->camera(), view, under);
    // The drag leaves the point at x 160 and the fling adds its full run. The expected distance
    // comes from the same Fling the geometry tests cover, with half a pixel allowed.
    EXPECT_NEAR(settled.x(), 160 + expected.offsetAt(expected.durationMs()).x(), 0.5);
    EXPECT_NEAR(settled.y(), 150, 1e-6);

    // A drag that rests before the release does not fling.
    QTest::mousePress(map.get(), Qt::LeftButton, {}, {200, 150});
    QTest::mouseMove(map.get(), {260, 150}, 20);
    // The 80 ms pause means the pointer had come to rest, so no speed is left to carry on.
    QTest::mouseRelease(map.get(), Qt::LeftButton, {}, {260, 150}, 80);
    EXPECT_FALSE(map->isFlinging());

    // A press during a fling holds the map where it is.
    QTest::mousePress(map.get(), Qt::LeftButton, {}, {100, 150});
    QTest::mouseMove(map.get(), {140, 150}, 20);
    QTest::mouseRelease(map.get(), Qt::LeftButton, {}, {140, 150});
    ASSERT_TRUE(map->isFlinging());
    const MapCamera released = map->camera();
    // Waits until the fling has really moved the map, so that the press below stops it in motion
    // and not before its first step.
    ASSERT_TRUE(waitUntil([&] { return !(map->camera() == released); })) << "the fling stood";
    QTest::mousePress(map.get(), Qt::LeftButton, {}, {300, 100});
    EXPECT_FALSE(map->isFlinging());
    const MapCamera held = map->camera();
    // With the fling's timer stopped nothing else moves it: the queue drained, it is where the
    // press held it.
    QCoreApplication::processEvents();
    EXPECT_EQ(map->camera(), held);
    QTest::mouseRelease(map.get(), Qt::LeftButton, {}, {300, 100});
}

TEST_F(SlippyMapTileTest, two_fingers_pinch_and_one_finger_pans_or_taps)
{
    auto map = open({400, 300}, helsinki, QString());
    const QSizeF view(400, 300);
    QPointingDevice *screen = QTest::createTouchDevice();
    const LatLng underMidpoint = latLngFromScreen(map->camera(), view, {200, 150});
    // Each touchEvent statement sends its points together when it ends. The fingers go from 100 to
    // 200 px apart around the same midpoint: one level more, with the place between them unmoved.
    QTest::touchEvent(map.get(), screen).press(0, {150, 150}).press(1, {250, 150});
    QTest::touchEvent(map.get(), screen).move(0, {100, 150}).move(1, {300, 150});
    QTest::touchEvent(map.get(), screen).release(0, {100, 150}).release(1, {300, 150});
    EXPECT_NEAR(map->zoom(), 13, 1e-9);
    const QPointF mid = screenFromLatLng(map->camera(), view, underMidpoint);
    EXPECT_NEAR(mid.x(), 200, 1e-6);
    EXPECT_NEAR(mid.y(), 150, 1e-6);

    // A single finger moves the map by 40, 30, and the zoom reached by the pinch must stay as it
    // is.
    const LatLng underFinger = latLngFromScreen(map->camera(), view, {100, 100});
    QTest::touchEvent(map.get(), screen).press(0, {100, 100});
    QTest::touchEvent(map.get(), screen).move(0, {140, 130});
    QTest::touchEvent(map.get(), screen).release(0, {140, 130});
    const QPointF moved = screenFromLatLng(map->camera(), view, underFinger);
    EXPECT_NEAR(moved.x(), 140, 1e-6);
    EXPECT_NEAR(moved.y(), 130, 1e-6);
    EXPECT_NEAR(map->zoom(), 13, 1e-9);

    // The spy starts after the pan, so it counts just the press and release at one spot.
    QSignalSpy taps(map.get(), &SlippyMapWidget::mapTapped);
    QTest::touchEvent(map.get(), screen).press(0, {200, 150});
    QTest::touchEvent(map.get(), screen).release(0, {200, 150});
    EXPECT_EQ(taps.count(), 1);
}

TEST_F(SlippyMapTileTest, the_attribution_opens_its_address_only_when_given)
{
    auto map = open({400, 300}, helsinki, QString());
    QList<QUrl> opened;
    // Takes the place of the real opener: the address is recorded and no browser starts.
    map->setUrlOpener([&](const QUrl &url) {
        opened.append(url);
        return true;
    });
    // With an empty address the text is still shown, but a click on it opens nothing.
    map->setAttribution("OpenStreetMap contributors", QUrl());
    QTest::mouseClick(map.get(), Qt::LeftButton, {}, map->attributionBox().center().toPoint());
    EXPECT_TRUE(opened.isEmpty());
    map->setAttribution(
        "OpenStreetMap contributors", QUrl("https://attribution.example/copyright"));
    // A click that opens the address is used up by the attribution and must not also count as a
    // tap on the map.
    QSignalSpy taps(map.get(), &SlippyMapWidget::mapTapped);
    QTest::mouseClick(map.get(), Qt::LeftButton, {}, map->attributionBox().center().toPoint());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.front().host(), "attribution.example");
    EXPECT_EQ(taps.size(), 0);
    // The box belongs in the lower right corner of the 400 × 300 map: in the right half and within
    // the bottom 50 px.
    EXPECT_GT(map->attributionBox().left(), 200);
    EXPECT_GT(map->attributionBox().top(), 250);
}

} // namespace
} // namespace velmora
