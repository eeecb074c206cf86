/*
 * Checks the arithmetic under the slippy map without opening a window: projection, camera moves,
 * tile choice, line simplification, hit testing, pinch and fling. Most tests walk a table of named
 * rows, so a failure prints the row it came from. Camera tests share one pattern: take the
 * coordinate under a screen point, move the camera, then project that coordinate again and see
 * where it landed. The tile source tests cover which addresses are accepted and how a template
 * becomes a URL. The tests keep no state between them and can run in any order.
 */
#include "kit/ui_kit/slippy_map/slippy_map_geometry.h"
#include "kit/ui_kit/slippy_map/tile_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velmora {
namespace {

// The world is a square of 256 × 2^zoom pixels with its origin in the north-west corner. At zoom 3
// that is 2048 pixels a side, so latitude 0, longitude 0 lands on 1024, 1024.
struct ProjectionCase
{
    const char *name;
    LatLng position;
    double zoom;
    QPointF worldPx;
};

TEST(SlippyMapProjection, web_mercator_world_pixels)
{
    const ProjectionCase cases[] = {
        {"origin at zoom 0", {0, 0}, 0, {128, 128}},
        {"date line west, top edge", {kMercatorMaxLatitude, -180}, 0, {0, 0}},
        {"south-east corner", {-kMercatorMaxLatitude, 180}, 0, {256, 256}},
        {"origin at zoom 3", {0, 0}, 3, {1024, 1024}},
        // Helsinki lies in tile 2331/1185 at zoom 12, about three quarters across and halfway down.
        {"Helsinki at 12", {60.1699, 24.9384}, 12, {2331.74 * 256, 1185.60 * 256}},
    };
    for (const auto &c : cases) {
        const QPointF px = projectToWorldPx(c.position, c.zoom);
        // The Helsinki row gives its tile position to two decimals, so the projection is compared
        // to within 0.02 of a tile, about 5 px.
        EXPECT_NEAR(px.x(), c.worldPx.x(), 0.02 * 256) << c.name;
        EXPECT_NEAR(px.y(), c.worldPx.y(), 0.02 * 256) << c.name;
        // The way back starts from the computed pixel, not the rounded one in the table, so the
        // round trip can be held to 1e-9 degrees.
        const LatLng back = unprojectFromWorldPx(px, c.zoom);
        EXPECT_NEAR(back.latitude, c.position.latitude, 1e-9) << c.name;
        EXPECT_NEAR(back.longitude, c.position.longitude, 1e-9) << c.name;
    }
}

TEST(SlippyMapProjection, latitudes_beyond_mercator_clamp_to_the_edge)
{
    // The Mercator ordinate grows without bound towards the poles. Latitudes past the limit must
    // therefore give the same y as the limit itself, in the north and in the south.
    EXPECT_DOUBLE_EQ(projectToUnit({89.9, 0}).y(), projectToUnit({kMercatorMaxLatitude, 0}).y());
    EXPECT_DOUBLE_EQ(projectToUnit({-90, 0}).y(), projectToUnit({-kMercatorMaxLatitude, 0}).y());
}

TEST(SlippyMapProjection, drawable_positions)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The ranges are inclusive: 90 and 180 are drawable although 90 lies beyond the Mercator
    // limit, where projection clamps. A longitude of 180.5 is refused, not wrapped round, and
    // neither NaN nor an infinity of either sign passes.
    const std::pair<LatLng, bool> cases[]
        = {{{0, 0}, true}, {{90, 180}, true}, {{-90, -180}, true}, {{90.0001, 0}, false},
            {{0, 180.5}, false}, {{nan, 0}, false}, {{0, inf}, false}, {{-inf, 0}, false}};
    for (const auto &[p, drawable] : cases)
        EXPECT_EQ(isDrawablePosition(p), drawable) << p.latitude << "," << p.longitude;
}

TEST(SlippyMapCamera, screen_and_map_positions_agree)
{
    // A fractional zoom makes the scale something other than a power of two. The camera's centre
    // must still fall on half the view, 600 and 400.
    const MapCamera camera {{60.17, 24.94}, 12.3};
    const QSizeF view(1200, 800);
    EXPECT_NEAR(screenFromLatLng(camera, view, camera.center).x(), 600, 1e-6);
    EXPECT_NEAR(screenFromLatLng(camera, view, camera.center).y(), 400, 1e-6);
    // A point off both axes, with unlike x and y, shows up a swapped axis or a wrong sign that the
    // centre would hide.
    const QPointF corner(17, 733);
    const QPointF again = screenFromLatLng(camera, view, latLngFromScreen(camera, view, corner));
    EXPECT_NEAR(again.x(), corner.x(), 1e-6);
    EXPECT_NEAR(again.y(), corner.y(), 1e-6);
}

TEST(SlippyMapCamera, a_drag_moves_the_content_with_the_pointer)
{
    const MapCamera camera {{60.17, 24.94}, 14};
    const QSizeF view(800, 600);
    // The coordinate is taken before the pan. After a drag by 50, -30 it must sit at 300 + 50 and
    // 200 - 30, so a positive offset moves the content right and down, and the camera's centre the
    // other way.
    const LatLng under = latLngFromScreen(camera, view, {300, 200});
    const MapCamera moved = panCamera(camera, view, {50, -30});
    const QPointF now = screenFromLatLng(moved, view, under);
    EXPECT_NEAR(now.x(), 350, 1e-6);
    EXPECT_NEAR(now.y(), 170, 1e-6);
    EXPECT_EQ(moved.zoom, 14);
}

TEST(SlippyMapCamera, zoom_keeps_the_anchor_and_stays_within_3_to_18)
{
    const MapCamera camera {{60.17, 24.94}, 12};
    const QSizeF view(800, 600);
    const QPointF anchor(100, 500);
    const LatLng under = latLngFromScreen(camera, view, anchor);
    const struct
    {
        // Requests outside the range are clamped to its ends, and NaN has to come out as the
        // lowest level. NaN equals nothing, itself included, so the comparison below would fail if
        // it came through. The anchor must hold for clamped requests too.
        double requested, expected;
    } cases[] = {{13, 13}, {12.5, 12.5}, {30, 18}, {-4, 3}, {std::nan(""), 3}};
    for (const auto &c : cases) {
        const MapCamera zoomed = zoomCameraAround(camera, view, c.requested, anchor);
        EXPECT_EQ(zoomed.zoom, c.expected);
        const QPointF at = screenFromLatLng(zoomed, view, under);
        EXPECT_NEAR(at.x(), anchor.x(), 1e-4) << c.requested;
        EXPECT_NEAR(at.y(), anchor.y(), 1e-4) << c.requested;
    }
}

TEST(SlippyMapTiles, the_tiles_of_a_view_cover_it_centre_first)
{
    struct Case
    {
        // A row with expectedCount 0 leaves the number of tiles open; its other checks still run
        // on whatever tiles come back.
        const char *name;
        MapCamera camera;
        QSizeF view;
        int expectedZoom;
        size_t expectedCount;
    };
    // From a tile corner, 600 px to each side takes three tiles and 400 px up or down takes two,
    // hence 6 * 4. In the second row the view coincides with one tile, and neighbours that merely
    // touch its edge do not count. At zoom 12.6 the tiles come from level 13 and are drawn
    // smaller, at about 194 px.
    const Case cases[] = {
        // 1200 × 800 centred on a tile corner: 5 columns of 256 reach ±640, 4 rows reach ±512.
        {"1200x800 at 12 on a corner", {unprojectFromWorldPx({2330 * 256.0, 1185 * 256.0}, 12), 12},
            {1200, 800}, 12, 6 * 4},
        {"256x256 on one tile", {unprojectFromWorldPx({2330.5 * 256, 1185.5 * 256}, 12), 12},
            {256, 256}, 12, 1},
        {"fractional zoom rounds", {{0, 0}, 12.6}, {512, 512}, 13, 0},
        {"empty view", {{0, 0}, 12}, {0, 0}, 12, 0},
    };
    for (const auto &c : cases) {
        const auto tiles = visibleTiles(c.camera, c.view);
        if (c.expectedCount) {
            EXPECT_EQ(tiles.size(), c.expectedCount) << c.name;
        }
        const QRectF view(QPointF(0, 0), c.view);
        QRectF covered;
        for (const auto &t : tiles) {
            EXPECT_EQ(t.key.z, c.expectedZoom) << c.name;
            EXPECT_TRUE(t.screenRect.intersects(view)) << c.name;
            // united gives the bounding rectangle, so this measures how far the tiles reach on
            // each side of the view.
            covered = covered.united(t.screenRect);
        }
        if (!tiles.empty()) {
            // The margin of a thousandth of a pixel absorbs rounding in the tile rectangles, whose
            // edges can coincide with those of the view.
            EXPECT_TRUE(covered.adjusted(-1e-3, -1e-3, 1e-3, 1e-3).contains(view)) << c.name;
            const QPointF mid = view.center();
            // With the view centred on a tile corner, four tiles are equally near the middle. The
            // centre of each is 128 + 128 = 256 px away in Manhattan length, so any of them may
            // come first.
            EXPECT_TRUE(tiles.front().screenRect.contains(mid)
                || (tiles.front().screenRect.center() - mid).manhattanLength() <= 256)
                << c.name;
        }
    }
}

TEST(SlippyMapTiles, columns_wrap_at_the_date_line_and_rows_stop_at_the_poles)
{
    // Level 3 has 8 × 8 tiles, 2048 px across. The centre is almost on the date line, so half of
    // the 800 px width lies beyond it and must wrap to column 0. It is also some 63 px below the
    // top edge, so much of the view's upper half has no row to show.
    const auto tiles = visibleTiles({{84, 179.99}, 3}, {800, 600});
    for (const auto &t : tiles) {
        EXPECT_GE(t.key.x, 0);
        EXPECT_LT(t.key.x, 8);
        EXPECT_GE(t.key.y, 0);
        EXPECT_LT(t.key.y, 8);
    }
    bool east = false, west = false;
    for (const auto &t : tiles) {
        east = east || t.key.x == 7;
        west = west || t.key.x == 0;
    }
    EXPECT_TRUE(east && west);
}

TEST(SlippyMapTiles, urls_from_templates)
{
    // Placeholders are filled by name wherever they stand, in the path or in the query.
    EXPECT_EQ(tileUrl("https://t.example/dark/{z}/{x}/{y}.png", {12, 2330, 1185}),
        "https://t.example/dark/12/2330/1185.png");
    EXPECT_EQ(tileUrl("http://127.0.0.1:9/t?z={z}&x={x}&y={y}", {3, 1, 2}),
        "http://127.0.0.1:9/t?z=3&x=1&y=2");
    EXPECT_EQ(tileStyleText(TileStyle::dark), "TileStyle.dark");
    EXPECT_EQ(tileStyleText(TileStyle::light), "TileStyle.light");
}

TEST(SlippyMapTiles, build_templates_must_be_https_with_placeholders)
{
    // A refused template comes back as an empty string. Both conditions are needed: the second row
    // has the placeholders but not the scheme, the third the scheme but no placeholders.
    const std::pair<const char *, bool> cases[] = {
        {"https://tiles.example/{z}/{x}/{y}.png", true},
        {"http://tiles.example/{z}/{x}/{y}.png", false},
        {"https://tiles.example/static.png", false},
        {"file:///etc/{z}/{x}/{y}", false},
        {"", false},
    };
    for (const auto &[setting, accepted] : cases)
        EXPECT_EQ(!TileSource::acceptedBuildTemplate(setting).isEmpty(), accepted) << setting;
    EXPECT_TRUE(TileSource::offline().isOffline());
}

TEST(SlippyMapTiles, a_basemap_server_gives_both_styles_and_must_be_https_or_loopback)
{
    // The right column is the normalised server, empty when refused. Surrounding blanks and the
    // final slash are dropped and a bare host gets https. Plain http passes for the loopback hosts
    // alone, and a query or user name rules an address out.
    const std::pair<const char *, const char *> cases[] = {
        {"https://{s}.basemaps.cartocdn.com", "https://{s}.basemaps.cartocdn.com"},
        {"  https://{s}.basemaps.cartocdn.com/ ", "https://{s}.basemaps.cartocdn.com"},
        {"tiles.example", "https://tiles.example"},
        {"http://127.0.0.1:8123", "http://127.0.0.1:8123"},
        {"http://localhost:8123", "http://localhost:8123"},
        {"http://tiles.example", ""},
        {"file:///etc", ""},
        {"https://tiles.example/?key=1", ""},
        {"https://user:pw@tiles.example", ""},
        {"", ""},
    };
    for (const auto &[setting, taken] : cases)
        EXPECT_EQ(TileSource::acceptedServer(QString::fromUtf8(setting)), QString::fromUtf8(taken))
            << setting;
    const TileSource carto = TileSource::fromServer(QString::fromLatin1(kDefaultTileServer));
    EXPECT_EQ(carto.lightUrlTemplate,
        QStringLiteral("https://{s}.basemaps.cartocdn.com/light_all/{z}/{x}/{y}{r}.png"));
    EXPECT_EQ(carto.darkUrlTemplate,
        QStringLiteral("https://{s}.basemaps.cartocdn.com/dark_all/{z}/{x}/{y}{r}.png"));
    EXPECT_EQ(carto.attributionText, QString::fromUtf8("OpenStreetMap contributors © CARTO"));
    EXPECT_EQ(
        carto.attributionUrl, QUrl(QStringLiteral("https://www.openstreetmap.org/copyright")));
    // Two further placeholders are filled here: {s} turns into a subdomain, c for this tile, and
    // {r} into nothing.
    EXPECT_EQ(tileUrl(carto.lightUrlTemplate, {12, 2330, 1185}),
        QStringLiteral("https://c.basemaps.cartocdn.com/light_all/12/2330/1185.png"));
    const TileSource own = TileSource::fromServer(QStringLiteral("https://tiles.example"));
    EXPECT_EQ(own.attributionText, QStringLiteral("OpenStreetMap contributors"));
    // An empty or refused server yields an offline source, so a caller gets a usable value either
    // way.
    EXPECT_TRUE(TileSource::fromServer(QString()).isOffline());
    EXPECT_TRUE(TileSource::fromServer(QStringLiteral("http://tiles.example")).isOffline());
}

// Points one pixel apart in x whose y alternates between 0 and the amplitude, starting at 0.
std::vector<QPointF> zigzag(int n, double amplitudePx)
{
    std::vector<QPointF> pts;
    for (int i = 0; i < n; ++i)
        pts.emplace_back(i * 1.0, (i % 2) ? amplitudePx : 0.0);
    return pts;
}

// Takes the distance from each point to its nearest simplified segment and returns the largest.
// The simplified line needs two points or more: with fewer there is no segment to measure and the
// result stays at the largest double.
double maxDeviation(const std::vector<QPointF> &original, const std::vector<QPointF> &simplified)
{
    double worst = 0;
    for (const QPointF &p : original) {
        double best = std::numeric_limits<double>::max();
        for (size_t i = 1; i < simplified.size(); ++i)
            best = std::min(best, distanceToSegmentPx(p, simplified[i - 1], simplified[i]));
        worst = std::max(worst, best);
    }
    return worst;
}

TEST(SlippyMapSimplification, keeps_the_shape_within_the_tolerance)
{
    struct Case
    {
        const char *name;
        std::vector<QPointF> points;
        size_t maxKept;
        size_t minKept;
    };
    std::vector<QPointF> straight;
    for (int i = 0; i < 1000; ++i)
        straight.emplace_back(i * 0.05, i * 0.05);
    // With an amplitude of 0.2 each point stays within 0.2 px of the chord between the ends, so
    // two points suffice. With 3 px no point can be dropped and all 50 stay.
    const Case cases[] = {
        {"a straight dense line keeps its ends", straight, 2, 2},
        {"wiggles below 0.3 px vanish", zigzag(200, 0.2), 2, 2},
        {"wiggles above 0.3 px stay", zigzag(50, 3), 50, 50},
        {"two points stay", {{0, 0}, {5, 5}}, 2, 2},
        {"one point stays", {{3, 4}}, 1, 1},
    };
    for (const auto &c : cases) {
        const auto out = simplifyPolyline(c.points, kSimplifyTolerancePx);
        EXPECT_LE(out.size(), c.maxKept) << c.name;
        EXPECT_GE(out.size(), c.minKept) << c.name;
        EXPECT_EQ(out.front(), c.points.front()) << c.name;
        EXPECT_EQ(out.back(), c.points.back()) << c.name;
        if (out.size() > 1) {
            // A single point has no segment to measure against, so that row skips this check.
            EXPECT_LE(maxDeviation(c.points, out), kSimplifyTolerancePx * 2 + 1e-9) << c.name;
        }
    }
}

TEST(SlippyMapHitTest, topmost_line_within_ten_pixels_first)
{
    auto line = [](std::vector<QPointF> pts) {
        return std::make_shared<const SimplifiedLine>(makeSimplifiedLine(std::move(pts)));
    };
    const auto horizontal = line({{0, 100}, {1000, 100}});
    const auto vertical = line({{500, 0}, {500, 1000}});
    // Small steps in y between 300 and 306 give a long line of 1001 points that is not straight,
    // so its height at a given x has to come from the nearby segments.
    std::vector<QPointF> longRun;
    for (int i = 0; i <= 1000; ++i)
        longRun.emplace_back(i, 300 + (i % 7));
    const auto wiggly = line(longRun);
    // The first is a halo under its own line: both carry the same value.
    const std::vector<HitPolyline> lines {
        {horizontal, 7, 1}, {horizontal, 4, 1}, {vertical, 4, 2}, {wiggly, 30, 3}};
    struct Case
    {
        const char *name;
        QPointF at;
        std::vector<int> hits;
    };
    // Thin strokes are hit up to 10 px away, more than half their width. The 30 px stroke reaches
    // 15: at x 699 the line is at y 306, so the point 700, 319 is about 13 px off and counts. At
    // the crossing halo and line are both struck, yet their shared value appears once.
    const Case cases[] = {
        {"on the horizontal line", {200, 100}, {1}},
        {"10 px off still hits", {200, 110}, {1}},
        {"10.5 px off misses", {200, 110.5}, {}},
        {"crossing: later line first", {500, 100}, {2, 1}},
        {"a wide stroke hits within half its width", {700, 319}, {3}},
        {"far away", {900, 900}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(hitTestPolylines(lines, c.at), c.hits) << c.name;
}

TEST(SlippyMapHitTest, a_segment_across_two_runs_is_found)
{
    std::vector<QPointF> pts;
    for (int i = 0; i < 200; ++i)
        pts.emplace_back(i * 10.0, 0);
    pts[kHitChunkPoints] = {kHitChunkPoints * 10.0, 400}; // a spike at a run boundary
    const auto l = std::make_shared<const SimplifiedLine>(makeSimplifiedLine(pts));
    // Halfway between the last point of one run and the spike that follows it. Only the segment
    // joining the two passes here, so a search that looked at each run's own points alone would
    // miss it.
    const QPointF onSpikeSide((kHitChunkPoints - 0.5) * 10.0, 200);
    EXPECT_EQ(hitTestPolylines({{l, 4, 9}}, onSpikeSide), std::vector<int> {9});
}

TEST(SlippyMapCamera, a_pinch_follows_the_midpoint_and_zooms_a_level_per_doubling)
{
    const QSizeF view(400, 300);
    const MapCamera start {{60.17, 24.94}, 12};
    struct Case
    {
        const char *name;
        QPointF a, b;
        double zoom;
    };
    const QPointF startA(150, 150), startB(250, 150);
    // The zoom changes by the base-2 logarithm of the spread ratio. The fingers start 100 px
    // apart: 200 gives one level more and 50 one less. In the last row 25600 / 100 is 2^8, which
    // would lead to level 20 and is capped.
    const Case cases[] = {
        {"fingers still", startA, startB, 12},
        {"spread to twice the distance", {100, 150}, {300, 150}, 13},
        {"pinched to half", {175, 150}, {225, 150}, 11},
        {"moved together", {180, 170}, {280, 170}, 12},
        {"spread far beyond the last level", {0, 150}, {400 * 64, 150}, kMapMaxZoom},
    };
    const LatLng underMidpoint = latLngFromScreen(start, view, (startA + startB) / 2);
    for (const Case &c : cases) {
        const MapCamera camera = pinchCamera(start, view, startA, startB, c.a, c.b);
        EXPECT_NEAR(camera.zoom, c.zoom, 1e-9) << c.name;
        // The capped row is checked for its zoom alone; its midpoint is at x 12800, far outside
        // the 400 px view.
        if (c.zoom < kMapMaxZoom) {
            const QPointF now = screenFromLatLng(camera, view, underMidpoint);
            EXPECT_NEAR(now.x(), ((c.a + c.b) / 2).x(), 1e-6) << c.name;
            EXPECT_NEAR(now.y(), ((c.a + c.b) / 2).y(), 1e-6) << c.name;
        }
    }
}

TEST(SlippyMapFling, release_velocity_from_the_last_moments_of_a_drag)
{
    struct Case
    {
        const char *name;
        std::vector<PointerSample> samples;
        qint64 releaseMs;
        std::optional<QPointF> velocity;
    };
    // In the second row 50 px in the last 50 ms make 1000 px/s, where the whole drag would average
    // 500. In the last, 30, 40 in one millisecond is 50000 px/s; the cap shortens it to 8000 and
    // keeps the direction, giving 4800, 6400.
    const Case cases[] = {
        {"steady 1000 px/s", {{0, {0, 0}}, {20, {20, 0}}, {40, {40, 0}}, {60, {60, 0}}}, 61,
            QPointF(1000, 0)},
        {"only the last 100 ms count",
            {{0, {0, 0}}, {100, {0, 0}}, {150, {0, 50}}, {200, {0, 100}}}, 201, QPointF(0, 1000)},
        {"rested 50 ms before the release", {{0, {0, 0}}, {20, {40, 0}}}, 70, std::nullopt},
        {"one sample tells nothing", {{0, {0, 0}}}, 1, std::nullopt},
        {"capped at 8000 px/s", {{0, {0, 0}}, {1, {30, 40}}}, 2, QPointF(4800, 6400)},
    };
    for (const Case &c : cases) {
        const auto v = releaseVelocity(c.samples, c.releaseMs);
        // Stops the test on a mismatch, since the lines below read both optionals once one is
        // known to hold a value.
        ASSERT_EQ(v.has_value(), c.velocity.has_value()) << c.name;
        if (v) {
            EXPECT_NEAR(v->x(), c.velocity->x(), 1e-6) << c.name;
            EXPECT_NEAR(v->y(), c.velocity->y(), 1e-6) << c.name;
        }
    }
}

TEST(SlippyMapFling, slows_down_and_stops_short_of_its_limit)
{
    const Fling fling {QPointF(1000, -500)};
    EXPECT_TRUE(fling.isWorthRunning());
    // The speed of 30, 30 is about 42 px/s, too slow to start a fling.
    EXPECT_FALSE((Fling {QPointF(30, 30)}.isWorthRunning()));
    const qint64 end = fling.durationMs();
    EXPECT_GT(end, 500);
    EXPECT_LT(end, 2000);
    double last = 0;
    for (qint64 t = 0; t <= end; t += 50) {
        const QPointF offset = fling.offsetAt(t);
        EXPECT_GE(offset.x(), last) << t; // always onwards, never back
        EXPECT_NEAR(offset.y(), -offset.x() / 2, 1e-9) << t; // along the release direction
        last = offset.x();
    }
    // Past its end it stays put, short of velocity × time constant.
    EXPECT_EQ(fling.offsetAt(end + 1000), fling.offsetAt(end));
    EXPECT_LT(fling.offsetAt(end).x(), 1000 * Fling::kTimeConstantS);
    // By the end of its run the fling must have covered over nine tenths of that limit, so it does
    // not visibly break off early.
    EXPECT_GT(fling.offsetAt(end).x(), 0.9 * 1000 * Fling::kTimeConstantS);
}

} // namespace
} // namespace velmora
