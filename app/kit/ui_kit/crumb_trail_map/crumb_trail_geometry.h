#pragma once

#include "core/foundation/types/crumb_trail_location.h"

#include <QPointF>
#include <QSizeF>

#include <vector>

namespace velmora {

/// The track projected into a canvas, north up, degrees of latitude and longitude on one scale.
struct CrumbTrailProjection
{
    double scale = 0; // pixels per degree; 0 when every point is the same
    std::vector<QPointF> points;
    /// Where the start (green) and end (red) dots go; both the centre for a single position.
    QPointF start;
    QPointF end;
    bool isEmpty() const { return points.empty(); }
};

/// s = 0.8 × min(W / lonSpan, H / latSpan), the spans that are zero left out of the min; the
/// track is centred in the other direction. A track of one position lies at the centre.
CrumbTrailProjection projectCrumbTrail(
    const std::vector<CrumbTrailLocation> &locations, QSizeF canvas);

inline constexpr double kCrumbTrailFill = 0.8;
inline constexpr double kCrumbTrailDotRadius = 6;

} // namespace velmora
