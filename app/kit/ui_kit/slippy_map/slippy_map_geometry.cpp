/*
 * Does the map's arithmetic without a widget: projection, camera moves, fling motion, tile choice,
 * line simplification and hit tests. Positions go from degrees to a unit square, then to world
 * pixels at a zoom, then to screen pixels by subtracting the view's origin; the way back runs in
 * reverse. Camera functions return a new camera, and nothing is remembered between calls.
 * makeSimplifiedLine() boxes a line in runs that hitTestPolylines() walks with the same stride, so
 * the two must change together.
 */
#include "kit/ui_kit/slippy_map/slippy_map_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velmora {

bool isDrawablePosition(const LatLng &position)
{
    return std::isfinite(position.latitude) && std::isfinite(position.longitude)
        && std::abs(position.latitude) <= 90 && std::abs(position.longitude) <= 180;
}

double clampMapZoom(double zoom)
{
    // std::clamp would let a NaN through. Infinity also ends at the minimum zoom, not the maximum.
    if (!std::isfinite(zoom))
        return kMapMinZoom;
    return std::clamp(zoom, kMapMinZoom, kMapMaxZoom);
}

double worldSizePx(double zoom)
{
    return kTileSizePx * std::exp2(zoom);
}

QPointF projectToUnit(const LatLng &position)
{
    // Towards the poles the logarithm below runs to infinity. At the limit y reaches 0 in the
    // north and 1 in the south, and 0°, 0° lands on (0.5, 0.5).
    const double lat = std::clamp(position.latitude, -kMercatorMaxLatitude, kMercatorMaxLatitude);
    const double phi = lat * std::numbers::pi / 180.0;
    const double x = (position.longitude + 180.0) / 360.0;
    const double y
        = 0.5 - std::log(std::tan(std::numbers::pi / 4 + phi / 2)) / (2 * std::numbers::pi);
    return {x, y};
}

LatLng unprojectFromUnit(const QPointF &unit)
{
    // Not wrapped: an x outside 0..1 gives a longitude beyond ±180, which the camera functions
    // bring back into range.
    const double lng = unit.x() * 360.0 - 180.0;
    const double n = std::numbers::pi * (1 - 2 * unit.y());
    const double lat = std::atan(std::sinh(n)) * 180.0 / std::numbers::pi;
    return {lat, lng};
}

QPointF projectToWorldPx(const LatLng &position, double zoom)
{
    return projectToUnit(position) * worldSizePx(zoom);
}

LatLng unprojectFromWorldPx(const QPointF &worldPx, double zoom)
{
    return unprojectFromUnit(worldPx / worldSizePx(zoom));
}

QPointF viewOriginWorldPx(const MapCamera &camera, const QSizeF &viewSize)
{
    return projectToWorldPx(camera.center, camera.zoom)
        - QPointF(viewSize.width() / 2, viewSize.height() / 2);
}

QPointF screenFromLatLng(const MapCamera &camera, const QSizeF &viewSize, const LatLng &position)
{
    return projectToWorldPx(position, camera.zoom) - viewOriginWorldPx(camera, viewSize);
}

LatLng latLngFromScreen(const MapCamera &camera, const QSizeF &viewSize, const QPointF &screenPx)
{
    return unprojectFromWorldPx(viewOriginWorldPx(camera, viewSize) + screenPx, camera.zoom);
}

MapCamera panCamera(const MapCamera &camera, const QSizeF &viewSize, const QPointF &deltaPx)
{
    const QSizeF half = viewSize / 2;
    // Content dragged to the right brings what was on the left to the middle. In a view 400 wide,
    // a drag of 100 makes the position at x = 100 the new centre.
    const QPointF newCenter = QPointF(half.width(), half.height()) - deltaPx;
    LatLng center = latLngFromScreen(camera, viewSize, newCenter);
    center.latitude = std::clamp(center.latitude, -kMercatorMaxLatitude, kMercatorMaxLatitude);
    // Longitude wraps so that panning across the date line goes on.
    center.longitude = std::remainder(center.longitude, 360.0);
    // The remainder lies within ±180, so 190 has become -170.
    return {center, camera.zoom};
}

MapCamera zoomCameraAround(
    const MapCamera &camera, const QSizeF &viewSize, double zoom, const QPointF &anchorPx)
{
    // Clamped before the anchor is used. With the unclamped zoom, the centre would be worked out
    // for a scale the map never reaches and the map would slide at the zoom limits.
    const double target = clampMapZoom(zoom);
    // Read with the old camera, because this is the position that must stay under the pointer.
    const LatLng anchor = latLngFromScreen(camera, viewSize, anchorPx);
    // The anchor's world pixel at the new zoom minus its offset from the centre is the new centre.
    const QPointF anchorWorld = projectToWorldPx(anchor, target);
    const QPointF centerWorld
        = anchorWorld - (anchorPx - QPointF(viewSize.width() / 2, viewSize.height() / 2));
    LatLng center = unprojectFromWorldPx(centerWorld, target);
    // Near the north and south edges this limit wins over the anchor, which may then move on
    // screen.
    center.latitude = std::clamp(center.latitude, -kMercatorMaxLatitude, kMercatorMaxLatitude);
    center.longitude = std::remainder(center.longitude, 360.0);
    return {center, target};
}

MapCamera pinchCamera(const MapCamera &start, const QSizeF &viewSize, const QPointF &startA,
    const QPointF &startB, const QPointF &a, const QPointF &b)
{
    const QPointF startMid = (startA + startB) / 2;
    const QPointF mid = (a + b) / 2;
    const double startDistance = std::hypot(startB.x() - startA.x(), startB.y() - startA.y());
    const double distance = std::hypot(b.x() - a.x(), b.y() - a.y());
    // The pan puts the position from the first midpoint under the present one, and the zoom around
    // that same point then leaves it there. Everything is worked out from the start camera, so
    // rounding does not pile up over a gesture.
    const MapCamera panned = panCamera(start, viewSize, mid - startMid);
    // With the fingers nearly together the ratio is meaningless, and a distance of 0 would give an
    // infinite logarithm, so only the pan counts.
    if (startDistance < 1 || distance < 1)
        return panned;
    // Fingers going from 100 to 200 pixels apart add one level, and going from 100 to 50 takes one
    // away.
    return zoomCameraAround(
        panned, viewSize, start.zoom + std::log2(distance / startDistance), mid);
}

std::optional<QPointF> releaseVelocity(const std::vector<PointerSample> &samples, qint64 releaseMs)
{
    constexpr qint64 kWindowMs = 100;
    constexpr qint64 kRestMs = 50;
    // Samples must be in time order, oldest first, since the last one is taken as the newest.
    if (samples.empty() || releaseMs - samples.back().timeMs >= kRestMs)
        return std::nullopt;
    const PointerSample &last = samples.back();
    auto first = samples.end() - 1;
    // The window reaches back from the last sample, not from the release.
    while (first != samples.begin() && last.timeMs - (first - 1)->timeMs <= kWindowMs)
        --first;
    const qint64 spanMs = last.timeMs - first->timeMs;
    // A single sample, or several with the same time, has no span to divide by.
    if (spanMs <= 0)
        return std::nullopt;
    // 30 pixels in 60 ms give 500 px/s.
    QPointF v = (last.position - first->position) * (1000.0 / double(spanMs));
    const double speed = std::hypot(v.x(), v.y());
    // Scales both components alike, so the cap keeps the direction.
    if (speed > Fling::kMaxSpeed)
        v *= Fling::kMaxSpeed / speed;
    return v;
}

bool Fling::isWorthRunning() const
{
    return std::hypot(velocityPxPerS.x(), velocityPxPerS.y()) >= kMinStartSpeed;
}

qint64 Fling::durationMs() const
{
    const double speed = std::hypot(velocityPxPerS.x(), velocityPxPerS.y());
    // At or below the stop speed the logarithm would be zero, negative or infinite.
    if (speed <= kStopSpeed)
        return 0;
    // Solves speed × exp(-t / 0.3) = 20 for t: a fling of 400 px/s runs for 0.3 × ln 20 seconds,
    // rounded up to 899 ms.
    return qint64(std::ceil(kTimeConstantS * std::log(speed / kStopSpeed) * 1000));
}

QPointF Fling::offsetAt(qint64 elapsedMs) const
{
    // Limiting the time keeps the offset at its end value for late calls and at zero for negative
    // times.
    const double t = double(std::clamp<qint64>(elapsedMs, 0, durationMs())) / 1000;
    // The integral of the decaying speed. A start at 1000 px/s ends after about 294 pixels, just
    // short of the 300 it would approach without a stop.
    return velocityPxPerS * (kTimeConstantS * (1 - std::exp(-t / kTimeConstantS)));
}

int tileZoomFor(double zoom)
{
    return int(std::lround(clampMapZoom(zoom)));
}

std::vector<VisibleTile> visibleTiles(const MapCamera &camera, const QSizeF &viewSize)
{
    std::vector<VisibleTile> tiles;
    if (viewSize.width() <= 0 || viewSize.height() <= 0)
        return tiles;
    const int z = tileZoomFor(camera.zoom);
    // Rounding the zoom keeps the scale between about 0.71 and 1.41: zoom 12.5 draws level 13
    // tiles at about 181 pixels a side.
    const double scale = std::exp2(camera.zoom - z);
    const double sidePx = kTileSizePx * scale;
    const QPointF origin = viewOriginWorldPx(camera, viewSize);
    const int count = 1 << z;
    // A hair inside the view: a tile that would show for a rounding error is not fetched.
    constexpr double kHairPx = 1e-6;
    // Columns are not limited to the world, as the map repeats east and west, and they may be
    // negative. Rows are cut to the world because nothing lies north or south of it.
    const int firstCol = int(std::floor((origin.x() + kHairPx) / sidePx));
    const int lastCol = int(std::ceil((origin.x() + viewSize.width() - kHairPx) / sidePx)) - 1;
    const int firstRow = std::max(0, int(std::floor((origin.y() + kHairPx) / sidePx)));
    const int lastRow = std::min(
        count - 1, int(std::ceil((origin.y() + viewSize.height() - kHairPx) / sidePx)) - 1);
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int col = firstCol; col <= lastCol; ++col) {
            // C++ keeps the sign in %, hence the added count: with 8 columns, column -1 becomes 7.
            const int wrapped = ((col % count) + count) % count;
            // Placed by the unwrapped column, so each repeat of the world gets its own spot. A
            // view wider than the world therefore lists the same key more than once.
            const QRectF rect(col * sidePx - origin.x(), row * sidePx - origin.y(), sidePx, sidePx);
            tiles.push_back({{z, wrapped, row}, rect});
        }
    }
    const QPointF mid(viewSize.width() / 2, viewSize.height() / 2);
    // Squared distances sort the same as real ones, and tiles equally far away stay in row order.
    std::stable_sort(tiles.begin(), tiles.end(), [&](const VisibleTile &a, const VisibleTile &b) {
        const QPointF da = a.screenRect.center() - mid;
        const QPointF db = b.screenRect.center() - mid;
        return QPointF::dotProduct(da, da) < QPointF::dotProduct(db, db);
    });
    return tiles;
}

namespace {

double squaredDistanceToSegment(const QPointF &p, const QPointF &a, const QPointF &b)
{
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    double x = a.x();
    double y = a.y();
    const double lengthSq = dx * dx + dy * dy;
    // When both ends coincide there is no direction to project on, and the distance is measured to
    // a. Otherwise t is limited to 0..1, so points past an end measure to that end.
    if (lengthSq > 0) {
        const double t
            = std::clamp(((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / lengthSq, 0.0, 1.0);
        x += dx * t;
        y += dy * t;
    }
    const double ex = p.x() - x;
    const double ey = p.y() - y;
    return ex * ex + ey * ey;
}

} // namespace

double distanceToSegmentPx(const QPointF &p, const QPointF &a, const QPointF &b)
{
    return std::sqrt(squaredDistanceToSegment(p, a, b));
}

std::vector<QPointF> simplifyPolyline(const std::vector<QPointF> &pointsPx, double tolerancePx)
{
    // Written as a negation so that a NaN tolerance also returns the points unchanged.
    if (pointsPx.size() <= 2 || !(tolerancePx > 0))
        return pointsPx;
    const double toleranceSq = tolerancePx * tolerancePx;

    // The radial pass drops the dense runs cheaply (a 1 Hz ride at a city zoom has several
    // points per pixel), so the recursive pass sees few points.
    std::vector<QPointF> radial;
    radial.reserve(pointsPx.size());
    radial.push_back(pointsPx.front());
    for (size_t i = 1; i + 1 < pointsPx.size(); ++i) {
        // Measured from the last kept point, not the previous one, so many tiny steps add up until
        // one is kept.
        const QPointF d = pointsPx[i] - radial.back();
        if (QPointF::dotProduct(d, d) > toleranceSq)
            radial.push_back(pointsPx[i]);
    }
    radial.push_back(pointsPx.back());
    if (radial.size() <= 2)
        return radial;

    std::vector<char> keep(radial.size(), 0);
    keep.front() = keep.back() = 1;
    // An explicit stack of index ranges replaces recursion, so a long track cannot exhaust the
    // call stack. The order of the ranges does not matter, since they only set marks in keep.
    std::vector<std::pair<size_t, size_t>> stack {{0, radial.size() - 1}};
    while (!stack.empty()) {
        const auto [first, last] = stack.back();
        stack.pop_back();
        // Starting at the tolerance means index moves only for a point farther out than that. 0
        // can stand for "none" because inner points start at 1.
        double maxSq = toleranceSq;
        size_t index = 0;
        for (size_t i = first + 1; i < last; ++i) {
            // The distance is to the segment, not the endless line, so a track that doubles back
            // keeps its turning point. It also works for a closed loop, whose ends coincide.
            const double sq = squaredDistanceToSegment(radial[i], radial[first], radial[last]);
            if (sq > maxSq) {
                maxSq = sq;
                index = i;
            }
        }
        if (index != 0) {
            keep[index] = 1;
            stack.push_back({first, index});
            stack.push_back({index, last});
        }
    }
    std::vector<QPointF> out;
    out.reserve(radial.size());
    for (size_t i = 0; i < radial.size(); ++i)
        if (keep[i])
            out.push_back(radial[i]);
    return out;
}

SimplifiedLine makeSimplifiedLine(std::vector<QPointF> pointsPx)
{
    SimplifiedLine line;
    line.pointsPx = std::move(pointsPx);
    const auto &pts = line.pointsPx;
    // 150 points give runs over the indices 0 to 64, 64 to 128 and 128 to 149.
    for (size_t start = 0; start < pts.size(); start += kHitChunkPoints) {
        // Each run also holds the first point of the next so that no segment falls between.
        const size_t end = std::min(pts.size(), start + kHitChunkPoints + 1);
        double minX = pts[start].x(), maxX = minX, minY = pts[start].y(), maxY = minY;
        for (size_t i = start + 1; i < end; ++i) {
            minX = std::min(minX, pts[i].x());
            maxX = std::max(maxX, pts[i].x());
            minY = std::min(minY, pts[i].y());
            maxY = std::max(maxY, pts[i].y());
        }
        const QRectF box(QPointF(minX, minY), QPointF(maxX, maxY));
        line.chunkBoundsPx.push_back(box);
        // A box without width and height is replaced rather than joined. That loses nothing, as
        // the next run starts on the same point.
        line.boundsPx = line.boundsPx.isNull() ? box : line.boundsPx.united(box);
    }
    return line;
}

std::vector<int> hitTestPolylines(
    const std::vector<HitPolyline> &lines, const QPointF &pointPx, double minHitboxPx)
{
    std::vector<int> hits;
    // Walked backwards because later lines are drawn on top.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        if (!it->line || it->line->pointsPx.empty())
            continue;
        // Lines may share a value, and once it is reported the others need no test.
        if (std::find(hits.begin(), hits.end(), it->hitValue) != hits.end())
            continue;
        const SimplifiedLine &line = *it->line;
        // A thin line is still easy to hit: a stroke of 4 gets a radius of 10, a stroke of 30 gets
        // 15.
        const double radius = std::max(minHitboxPx, it->strokeWidthPx / 2);
        const double radiusSq = radius * radius;
        // The boxes hold only the points, so they are widened by the radius; otherwise a hit just
        // beside a line's edge would be lost. pointPx must be in world pixels of the same zoom as
        // the lines.
        if (!line.boundsPx.adjusted(-radius, -radius, radius, radius).contains(pointPx))
            continue;
        bool hit = false;
        // A single point has no segment, so the loop below would not find it.
        if (line.pointsPx.size() == 1) {
            const QPointF d = pointPx - line.pointsPx.front();
            hit = QPointF::dotProduct(d, d) <= radiusSq;
        }
        for (size_t c = 0; !hit && c < line.chunkBoundsPx.size(); ++c) {
            if (!line.chunkBoundsPx[c].adjusted(-radius, -radius, radius, radius).contains(pointPx))
                continue;
            const size_t start = c * kHitChunkPoints;
            // Includes the next run's first point, as the boxes do, so the segment joining two
            // runs is tested.
            const size_t end = std::min(line.pointsPx.size(), start + kHitChunkPoints + 1);
            for (size_t i = start + 1; i < end; ++i) {
                if (squaredDistanceToSegment(pointPx, line.pointsPx[i - 1], line.pointsPx[i])
                    <= radiusSq) {
                    hit = true;
                    break;
                }
            }
        }
        if (hit)
            hits.push_back(it->hitValue);
    }
    return hits;
}

QRectF markerScreenRect(
    const MapCamera &camera, const QSizeF &viewSize, const LatLng &position, double diameterPx)
{
    const QPointF c = screenFromLatLng(camera, viewSize, position);
    return {c.x() - diameterPx / 2, c.y() - diameterPx / 2, diameterPx, diameterPx};
}

QRectF attributionRect(const QSizeF &viewSize, const QSizeF &textSize)
{
    constexpr double kMarginPx = 4;
    constexpr double kPadPx = 3;
    const double w = textSize.width() + 2 * kPadPx;
    const double h = textSize.height() + 2 * kPadPx;
    // A text of 100 × 12 in a view of 400 × 300 gets a box of 106 × 18 at (290, 278).
    return {viewSize.width() - kMarginPx - w, viewSize.height() - kMarginPx - h, w, h};
}

std::optional<GeoBounds> boundsOf(const std::vector<LatLng> &positions)
{
    std::optional<GeoBounds> box;
    for (const LatLng &p : positions) {
        if (!isDrawablePosition(p))
            continue;
        // The first drawable position starts the box. Starting from zeros would stretch it to 0°,
        // 0°.
        if (!box) {
            box = GeoBounds {p.latitude, p.latitude, p.longitude, p.longitude};
            continue;
        }
        box->minLatitude = std::min(box->minLatitude, p.latitude);
        box->maxLatitude = std::max(box->maxLatitude, p.latitude);
        box->minLongitude = std::min(box->minLongitude, p.longitude);
        box->maxLongitude = std::max(box->maxLongitude, p.longitude);
    }
    return box;
}

} // namespace velmora
