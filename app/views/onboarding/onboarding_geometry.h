#pragma once

#include <QRectF>

#include <vector>

namespace velmora {

inline constexpr int kProgressLabelHeightPx = 18;
inline constexpr int kProgressGapPx = 8;
inline constexpr int kProgressSegmentHeightPx = 6;
inline constexpr int kProgressSegmentSpacingPx = 6;

/// The progress header's equal segments across width, their tops at top.
std::vector<QRectF> progressSegmentRects(double width, double top, int count);

} // namespace velmora
