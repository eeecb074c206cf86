#pragma once

#include <QRectF>

#include <utility>

namespace velmora {

/// The track of a two-thumb slider: the thumbs' centres run from left + radius to
/// right - radius, so a thumb at either end stays inside the widget.
struct RangeSliderTrack
{
    double left = 0;
    double right = 0;
    double centreY = 0;
};

enum class RangeSliderThumb { none, start, end };

RangeSliderTrack rangeSliderTrack(const QRectF &bounds, double thumbRadius);
/// The x of a fraction (0 to 1, clamped) on the track.
double rangeSliderX(const RangeSliderTrack &track, double fraction);
/// The fraction (clamped to 0 to 1) of an x on the track.
double rangeSliderFraction(const RangeSliderTrack &track, double x);
/// The thumb a press at x takes: the nearer one; on a tie (both thumbs at one place) the one
/// that can move towards the press, so two thumbs at an end never lock.
RangeSliderThumb rangeSliderThumbAt(
    const RangeSliderTrack &track, std::pair<double, double> range, double x);
/// The range after the thumb moved to the fraction; a thumb stops at the other one.
std::pair<double, double> rangeSliderMove(
    std::pair<double, double> range, RangeSliderThumb thumb, double fraction);

} // namespace velmora
