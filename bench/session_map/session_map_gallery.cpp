/*
 * Renders the session map once for each theme, width and state, 2 × 2 × 3 = 12 pictures, and saves
 * them as PNGs. Each picture gets a new widget with its own tile cache, while the four generated
 * rides and the loopback tile server serve the whole run. A scene is built and shown, waited on
 * until its tiles are in or the time is up, hovered if its state asks for it, and then grabbed.
 */
#include "kit/ui_kit/slippy_map/slippy_map_widget.h"
#include "kit/ui_kit/slippy_map/tile_cache.h"
#include "kit/ui_kit/slippy_map/tile_loader.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "kit/ui_kit/theme/ui_fonts.h"
#include "kit/ui_kit/velmora_widgets/session_map/session_map_widget.h"
#include "session_map_rides.h"
#include "support/loopback_tile_server.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

// Writes the session map as the user sees it: light and dark, 800 and 400 wide, with routes, a
// hover and a selection, and the empty state.
int main(int argc, char **argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so the variable has to be
    // set first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    velmora::loadUiFonts();
    velmora::test::LoopbackTileServer server;
    auto routes = velmora::bench::sixHourRides(4, 2400);
    for (bool dark : {false, true}) {
        velmora::applyApplicationTheme(dark);
        for (int width : {800, 400}) {
            for (const QString &state :
                {QStringLiteral("routes"), QStringLiteral("hover"), QStringLiteral("empty")}) {
                velmora::TileSource tiles;
                tiles.darkUrlTemplate = server.urlTemplate("dark");
                tiles.lightUrlTemplate = server.urlTemplate("light");
                velmora::SessionMapParameters p;
                if (state != QLatin1String("empty"))
                    p.routes = routes;
                // The hover picture also carries the selection: ride 0 is selected here and ride 2
                // is hovered below, so the two highlights fall on different rides.
                if (state == QLatin1String("hover"))
                    p.selectedRoute = routes[0];
                velmora::SessionMapWidget map(
                    p, tiles, nullptr, std::make_shared<velmora::TileCache>(QString()));
                map.resize(width, 500);
                map.show();
                if (dark != (map.tileStyle() == velmora::TileStyle::dark))
                    map.setTileStyle(dark ? velmora::TileStyle::dark : velmora::TileStyle::light);
                // A timeout is not an error: after 5 s the picture is saved with whatever tiles
                // have arrived.
                velmora::test::waitUntil(
                    [&] {
                        for (const auto &t : map.map()->visibleTileList())
                            if (!map.map()->tileLoader()->tile(t.key))
                                return false;
                        // With no routes there is nothing to zoom to, so the empty state waits for
                        // tiles alone.
                        return map.hasAppliedInitialZoom() || p.routes.empty();
                    },
                    5000);
                QApplication::processEvents();
                // The target is computed from the camera, so this must come after the wait, once
                // the initial zoom has been applied. Point 1200 of 2400 is halfway along the ride.
                if (state == QLatin1String("hover")) {
                    const auto &pt = routes[2].points[1200];
                    const QPoint at = velmora::screenFromLatLng(
                        map.map()->camera(), QSizeF(map.map()->size()), pt)
                                          .toPoint();
                    // Starting one pixel away makes the second call a real change of position.
                    QTest::mouseMove(map.map(), at + QPoint(1, 1));
                    QTest::mouseMove(map.map(), at);
                    QApplication::processEvents();
                }
                const QString name
                    = QStringLiteral("%1/session_map_%2_%3_%4.png")
                          .arg(out, state, QString::number(width),
                              dark ? QStringLiteral("dark") : QStringLiteral("light"));
                map.grab().save(name);
            }
        }
    }
    return 0;
}
