#pragma once

#include <cmath>

namespace velmora {

/// Below this window width (logical pixels) pages open as pushed pages and settings show their
/// compact list.
inline constexpr double kShellMobileWidthLimitPx = 850.0;

/// The shell's narrow-window test: narrower than 850 logical pixels; an undefined width (NaN) is
/// the desktop layout. The UI kit's own test (600) is `isMobileSize` in ui_library/utils.
inline bool isShellMobileSize(double windowWidthPx)
{
    return !std::isnan(windowWidthPx) && windowWidthPx < kShellMobileWidthLimitPx;
}

} // namespace velmora
