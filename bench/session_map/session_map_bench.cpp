#include "kit/ui_kit/slippy_map/slippy_map_widget.h"
#include "kit/ui_kit/slippy_map/tile_cache.h"
#include "kit/ui_kit/slippy_map/tile_loader.h"
#include "kit/ui_kit/velmora_widgets/session_map/session_map_rules.h"
#include "kit/ui_kit/velmora_widgets/session_map/session_map_widget.h"
#include "session_map_rides.h"
#include "support/loopback_tile_server.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <random>

namespace velmora {
namespace {

const std::vector<SessionRoute> &rides()
{
    static const auto all = bench::sixHourRides(20);
    return all;
}

std::unique_ptr<SessionMapWidget> openMap(double zoom)
{
    SessionMapParameters p;
    p.routes = rides();
    auto map = std::make_unique<SessionMapWidget>(
        p, TileSource::offline(), nullptr, std::make_shared<TileCache>(QString()));
    map->resize(1200, 800);
    map->show();
    QApplication::processEvents();
    QApplication::processEvents();
    map->map()->moveTo({60.19, 24.96}, zoom);
    return map;
}

// Every route re-simplified at 0.3 px for a new zoom (a wheel notch).
void BM_SimplifyAfterZoomChange(benchmark::State &state)
{
    auto map = openMap(12);
    bool odd = false;
    for (auto _ : state) {
        odd = !odd;
        map->map()->moveTo({60.19, 24.96}, odd ? 12.5 : 12);
    }
}
BENCHMARK(BM_SimplifyAfterZoomChange)->Unit(benchmark::kMillisecond);

// One frame of a drag: a camera step and the whole map painted.
void BM_PanFrame(benchmark::State &state)
{
    auto map = openMap(12);
    QImage frame(map->size(), QImage::Format_ARGB32_Premultiplied);
    double lng = 24.96;
    for (auto _ : state) {
        lng += 0.0005;
        map->map()->moveTo({60.19, lng}, 12);
        // The whole widget: the frosted controls blur the part of the map under them.
        QPainter painter(&frame);
        map->render(&painter);
    }
}
BENCHMARK(BM_PanFrame)->Unit(benchmark::kMillisecond);

// One pointer move: the hit test, the hover rules and the layers they restyle.
void BM_HitTestPerPointerMove(benchmark::State &state)
{
    auto map = openMap(14);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> x(0, 1200), y(0, 800);
    for (auto _ : state) {
        const QPointF at(x(random), y(random));
        QMouseEvent move(QEvent::MouseMove, at, map->map()->mapToGlobal(at), Qt::NoButton,
            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(map->map(), &move);
    }
}
BENCHMARK(BM_HitTestPerPointerMove)->Unit(benchmark::kMicrosecond);

// A 1200 × 800 view at zoom 12 until every tile is shown, from the loopback server.
void BM_AllTilesOfAView(benchmark::State &state)
{
    test::LoopbackTileServer server;
    for (auto _ : state) {
        auto cache = std::make_shared<TileCache>(QString()); // memory only: every tile fetched
        SlippyMapWidget map(nullptr, cache);
        map.resize(1200, 800);
        map.moveTo({60.17, 24.94}, 12);
        map.setUrlTemplate(server.urlTemplate("dark"));
        const bool shown = test::waitUntil(
            [&] {
                for (const VisibleTile &t : map.visibleTileList())
                    if (!map.tileLoader()->tile(t.key))
                        return false;
                return true;
            },
            10000);
        if (!shown)
            state.SkipWithError("tiles did not arrive");
    }
}
BENCHMARK(BM_AllTilesOfAView)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace velmora

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
