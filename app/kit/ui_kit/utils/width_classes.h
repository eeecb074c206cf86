#pragma once

class QWidget;

namespace velmora {

/// The two narrow-window tests, both on the logical width of the main window. Each view names the
/// one it uses: the kit's controls, dialogs and menus take their compact form below 600; the
/// shell pushes pages instead of opening windows, and picks narrow frames, below 850.
inline constexpr double kKitMobileWidthLimitPx = 600.0;

/// The UI kit's test: narrower than 600 logical pixels.
bool isMobileSize(double windowWidthPx);
bool isMobileSize(const QWidget *widget);

/// The shell's test: narrower than 850 logical pixels (see utils/window_size.h).
bool isShellMobileSize(const QWidget *widget);

} // namespace velmora
