/*
 * Fits a track of latitude and longitude into a canvas by finding its bounds, choosing one scale
 * for both axes and centring the result. The points keep the order of the locations, so the first
 * and last become start and end.
 */
#include "kit/ui_kit/crumb_trail_map/crumb_trail_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora {

CrumbTrailProjection projectCrumbTrail(
    const std::vector<CrumbTrailLocation> &locations, QSizeF canvas)
{
    CrumbTrailProjection out;
    if (locations.empty())
        return out;
    double latMin = std::numeric_limits<double>::infinity(), latMax = -latMin;
    double lonMin = latMin, lonMax = -latMin;
    for (const auto &l : locations) {
        latMin = std::min(latMin, l.latitude);
        latMax = std::max(latMax, l.latitude);
        lonMin = std::min(lonMin, l.longitude);
        lonMax = std::max(lonMax, l.longitude);
    }
    const double latSpan = latMax - latMin;
    const double lonSpan = lonMax - lonMin;
    const double w = canvas.width();
    const double h = canvas.height();
    // A zero span puts no bound on the scale; both zero: one position, drawn at the centre.
    double fit = std::numeric_limits<double>::infinity();
    if (lonSpan > 0)
        fit = std::min(fit, w / lonSpan);
    if (latSpan > 0)
        fit = std::min(fit, h / latSpan);
    // On a 100 by 50 canvas, spans of 2 degrees longitude and 1 latitude give a fit of 50 and a
    // scale of 40. The track is then 80 by 40, with x from 10 to 90 and y from 45 in the south to
    // 5 in the north.
    const double s = std::isfinite(fit) ? kCrumbTrailFill * fit : 0;
    out.scale = s;
    out.points.reserve(locations.size());
    for (const auto &l : locations) {
        const double x = (l.longitude - lonMin) * s + (w - lonSpan * s) / 2;
        const double y = h - ((l.latitude - latMin) * s + (h - latSpan * s) / 2);
        out.points.emplace_back(x, y);
    }
    out.start = out.points.front();
    out.end = out.points.back();
    return out;
}

} // namespace velmora
