/*
 * Converts between fractions and pixels on a two-thumb track, and decides which thumb a press
 * takes and how far it may go. It holds no state; the slider passes in its track and range each
 * time.
 */
#include "kit/ui_kit/input/range_slider_geometry.h"

#include <algorithm>
#include <cmath>

namespace velmora {

RangeSliderTrack rangeSliderTrack(const QRectF &bounds, double thumbRadius)
{
    const double left = bounds.left() + thumbRadius;
    // A widget narrower than two radii gets a track of zero width rather than a reversed one, and
    // rangeSliderFraction then returns 0 instead of dividing by it.
    return {left, std::max(left, bounds.right() - thumbRadius), bounds.center().y()};
}

double rangeSliderX(const RangeSliderTrack &track, double fraction)
{
    return track.left + std::clamp(fraction, 0.0, 1.0) * (track.right - track.left);
}

double rangeSliderFraction(const RangeSliderTrack &track, double x)
{
    const double width = track.right - track.left;
    if (width <= 0)
        return 0;
    return std::clamp((x - track.left) / width, 0.0, 1.0);
}

RangeSliderThumb rangeSliderThumbAt(
    const RangeSliderTrack &track, std::pair<double, double> range, double x)
{
    const double a = rangeSliderX(track, range.first), b = rangeSliderX(track, range.second);
    const double da = std::abs(x - a), db = std::abs(x - b);
    if (da < db)
        return RangeSliderThumb::start;
    if (db < da)
        return RangeSliderThumb::end;
    // With both thumbs at the right end, a press to their left takes start, as end could not move
    // that way.
    return x < a ? RangeSliderThumb::start : RangeSliderThumb::end;
}

std::pair<double, double> rangeSliderMove(
    std::pair<double, double> range, RangeSliderThumb thumb, double fraction)
{
    // Moving start to 0.8 in the range 0.2 to 0.6 stops it at 0.6; the thumb none leaves the range
    // as it is.
    const double f = std::clamp(fraction, 0.0, 1.0);
    if (thumb == RangeSliderThumb::start)
        range.first = std::min(f, range.second);
    else if (thumb == RangeSliderThumb::end)
        range.second = std::max(f, range.first);
    return range;
}

} // namespace velmora
