#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace velmora {

/// A position in degrees.
struct LatLng
{
    double latitude = 0;
    double longitude = 0;

    friend bool operator==(const LatLng &, const LatLng &) = default;
};

/// True for finite degrees within ±90 latitude and ±180 longitude; other points are not drawn.
bool isDrawablePosition(const LatLng &position);

inline constexpr double kTileSizePx = 256;
inline constexpr double kMapMinZoom = 3;
inline constexpr double kMapMaxZoom = 18;
/// Web Mercator's latitude limit: the square world ends here.
inline constexpr double kMercatorMaxLatitude = 85.05112877980659;

double clampMapZoom(double zoom);
/// The side of the whole world in pixels at a zoom: 256 × 2^zoom.
double worldSizePx(double zoom);

/// A position in Web Mercator's unit square (x east, y south, both 0..1). Independent of zoom,
/// so a route is projected once and scaled for each zoom.
QPointF projectToUnit(const LatLng &position);
LatLng unprojectFromUnit(const QPointF &unit);
/// The position's world pixel at a zoom.
QPointF projectToWorldPx(const LatLng &position, double zoom);
LatLng unprojectFromWorldPx(const QPointF &worldPx, double zoom);

/// What the map looks at: the centre and a fractional zoom (rotation is always 0).
struct MapCamera
{
    LatLng center;
    double zoom = kMapMinZoom;

    friend bool operator==(const MapCamera &, const MapCamera &) = default;
};

/// The world pixel at the view's top-left corner.
QPointF viewOriginWorldPx(const MapCamera &camera, const QSizeF &viewSize);
QPointF screenFromLatLng(const MapCamera &camera, const QSizeF &viewSize, const LatLng &position);
LatLng latLngFromScreen(const MapCamera &camera, const QSizeF &viewSize, const QPointF &screenPx);
/// The camera after the content moved by deltaPx on screen (a drag).
MapCamera panCamera(const MapCamera &camera, const QSizeF &viewSize, const QPointF &deltaPx);
/// The camera at zoom (clamped) that keeps the position under anchorPx where it is.
MapCamera zoomCameraAround(
    const MapCamera &camera, const QSizeF &viewSize, double zoom, const QPointF &anchorPx);

/// The camera of a two-finger pinch: the map position under the fingers' first midpoint follows
/// the midpoint, and the zoom grows by one level each time the fingers' distance doubles.
MapCamera pinchCamera(const MapCamera &start, const QSizeF &viewSize, const QPointF &startA,
    const QPointF &startB, const QPointF &a, const QPointF &b);

/// A pointer position at a time, for the release velocity of a drag.
struct PointerSample
{
    qint64 timeMs = 0;
    QPointF position;
};

/// The drag's velocity in pixels per second at release: over the samples of the last 100 ms,
/// none when the pointer rested 50 ms or more before the release or moved too little to tell.
/// Capped at 8000 px/s.
std::optional<QPointF> releaseVelocity(const std::vector<PointerSample> &samples, qint64 releaseMs);

/// A fling that slows exponentially: its offset from the release point after elapsedMs, and how
/// long it runs until its speed falls below 20 px/s. Slower than 50 px/s is no fling.
struct Fling
{
    QPointF velocityPxPerS;

    static constexpr double kTimeConstantS = 0.3;
    static constexpr double kMinStartSpeed = 50;
    static constexpr double kStopSpeed = 20;
    static constexpr double kMaxSpeed = 8000;

    bool isWorthRunning() const;
    qint64 durationMs() const;
    QPointF offsetAt(qint64 elapsedMs) const;
};

/// One raster tile: zoom level and column/row.
struct TileKey
{
    int z = 0;
    int x = 0;
    int y = 0;

    friend bool operator==(const TileKey &, const TileKey &) = default;
    friend auto operator<=>(const TileKey &, const TileKey &) = default;
};

/// A tile the view shows, and where: columns beyond the date line wrap to the same tile.
struct VisibleTile
{
    TileKey key;
    QRectF screenRect;
};

/// The whole-number zoom whose tiles a view at zoom draws (scaled by 2^(zoom − level)).
int tileZoomFor(double zoom);
/// The tiles covering the view, nearest the centre first so that the middle fills in first.
std::vector<VisibleTile> visibleTiles(const MapCamera &camera, const QSizeF &viewSize);

/// Ramer–Douglas–Peucker after a radial pass: drops points that lie within tolerancePx of the
/// simplified line. The first and last points are always kept.
std::vector<QPointF> simplifyPolyline(const std::vector<QPointF> &pointsPx, double tolerancePx);

/// Shortest distance from p to the segment a–b.
double distanceToSegmentPx(const QPointF &p, const QPointF &a, const QPointF &b);

/// A simplified line in world pixels at one zoom, with a box per run of points so that the hit
/// test skips runs far from the pointer.
struct SimplifiedLine
{
    std::vector<QPointF> pointsPx;
    std::vector<QRectF> chunkBoundsPx; // one per kHitChunkPoints points (overlapping by one)
    QRectF boundsPx;
};
inline constexpr int kHitChunkPoints = 64;
inline constexpr double kMinHitboxPx = 10;
inline constexpr double kSimplifyTolerancePx = 0.3;

SimplifiedLine makeSimplifiedLine(std::vector<QPointF> pointsPx);

/// A drawn line as the hit test sees it.
struct HitPolyline
{
    std::shared_ptr<const SimplifiedLine> line;
    double strokeWidthPx = 0;
    int hitValue = -1;
};

/// The hit values of the lines within max(10, stroke/2) pixels of pointPx (world pixels),
/// topmost (last drawn) first, each value once.
std::vector<int> hitTestPolylines(const std::vector<HitPolyline> &lines, const QPointF &pointPx,
    double minHitboxPx = kMinHitboxPx);

/// The screen box of a marker circle of a diameter at a position.
QRectF markerScreenRect(
    const MapCamera &camera, const QSizeF &viewSize, const LatLng &position, double diameterPx);

/// The attribution text's box: bottom right, 4 pixels in from the edges.
QRectF attributionRect(const QSizeF &viewSize, const QSizeF &textSize);

/// The box of the positions, or none when there is no drawable one.
struct GeoBounds
{
    double minLatitude = 0, maxLatitude = 0, minLongitude = 0, maxLongitude = 0;
};
std::optional<GeoBounds> boundsOf(const std::vector<LatLng> &positions);

} // namespace velmora
