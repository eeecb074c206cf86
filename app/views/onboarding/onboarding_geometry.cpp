/*
 * Divides a width into equal segments with fixed gaps between them.
 */
#include "views/onboarding/onboarding_geometry.h"

#include <algorithm>

namespace velmora {

std::vector<QRectF> progressSegmentRects(double width, double top, int count)
{
    std::vector<QRectF> rects;
    if (count <= 0)
        return rects;
    // Six segments have five gaps: a width of 630 gives (630 - 30) / 6 = 100 each.
    const double segment = std::max(0.0, (width - kProgressSegmentSpacingPx * (count - 1)) / count);
    for (int i = 0; i < count; ++i)
        rects.emplace_back(
            i * (segment + kProgressSegmentSpacingPx), top, segment, kProgressSegmentHeightPx);
    return rects;
}

} // namespace velmora
