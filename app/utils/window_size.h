#pragma once

#include <cmath>

namespace velmora {

/// Below this window width (logical pixels) pages open as pushed pages and settings show their
/// compact list.
inline constexpr double kMobileWidthLimitPx = 850.0;

/// True when the window is narrower than 850 logical pixels; an undefined width (NaN) is the
/// desktop layout.
inline bool isMobileSize(double windowWidthPx)
{
    return !std::isnan(windowWidthPx) && windowWidthPx < kMobileWidthLimitPx;
}

} // namespace velmora
