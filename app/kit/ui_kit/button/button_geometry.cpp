/*
 * Works out button sizes, paddings, tooltip choice and icon colours from the button kind, the
 * mobile flag, the enabled state and the theme. The functions keep no state, and the colour ones
 * share withAlpha for fading.
 */
#include "kit/ui_kit/button/button_geometry.h"

namespace velmora {

// The tightest fit is the mobile destructive button: 2 * 12 + 13 = 37 of 40, so its padding stays.
// A label of 17 would make 41 and drop it.
ButtonMetrics buttonMetrics(ButtonKind kind, bool mobile)
{
    ButtonMetrics m;
    // The kit-based buttons share one default padding; the outlined ones pad 12 sideways only.
    m.padding = mobile ? QMargins(16, 12, 16, 12) : QMargins(12, 0, 12, 0);
    switch (kind) {
    case ButtonKind::primary:
        m.heightPx = mobile ? 44 : 30;
        m.labelPx = mobile ? 14 : 11;
        m.iconPx = mobile ? 18 : 16;
        break;
    case ButtonKind::destructive:
        m.heightPx = mobile ? 40 : 30;
        m.labelPx = mobile ? 13 : 11;
        m.iconPx = mobile ? 16 : 14;
        break;
    case ButtonKind::text:
        m.heightPx = mobile ? 44 : 30;
        m.labelPx = mobile ? 14 : 12;
        m.iconPx = mobile ? 18 : 16;
        break;
    case ButtonKind::textIcon:
        m.heightPx = mobile ? 44 : 30;
        m.labelPx = mobile ? 14 : 12;
        m.iconPx = mobile ? 18 : 16;
        break;
    case ButtonKind::outlined:
        // Sets no icon size, so iconPx keeps the default of ButtonMetrics.
        m.heightPx = mobile ? 40 : 30;
        m.labelPx = mobile ? 13 : 11;
        m.padding = QMargins(12, 0, 12, 0);
        break;
    case ButtonKind::outlinedIcon:
        m.heightPx = mobile ? 44 : 30;
        m.labelPx = mobile ? 13 : 11;
        m.iconPx = 16;
        m.padding = QMargins(12, 0, 12, 0);
        break;
    }
    // The vertical padding never pushes the label out of the fixed height.
    if (m.padding.top() * 2 + m.labelPx > m.heightPx)
        m.padding.setTop(0), m.padding.setBottom(0);
    return m;
}

// An outlinedIcon button shows its tooltip even when disabled.
bool buttonShowsTooltip(ButtonKind kind, bool mobile, bool enabled)
{
    switch (kind) {
    case ButtonKind::primary:
        return !mobile && enabled;
    case ButtonKind::outlinedIcon:
        return true;
    default:
        return false;
    }
}

IconButtonMetrics iconButtonMetrics(int baseSizePx, bool mobile)
{
    IconButtonMetrics m;
    // The mobile square ignores the base size. The icon grows by 2 above 16 and is 20 otherwise:
    // 24 gives 26, 14 gives 20.
    if (mobile) {
        m.squarePx = 38;
        m.iconPx = baseSizePx > 16 ? baseSizePx + 2 : 20;
        m.paddingPx = 12;
    } else {
        m.squarePx = baseSizePx + 10;
        m.iconPx = baseSizePx;
        m.paddingPx = 4;
    }
    return m;
}

// Multiplies the alpha the colour already has: 0.5 faded by 0.5 gives 0.25.
QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(color.alphaF() * alpha));
    return color;
}

QColor iconButtonIconColor(
    const AppTheme &theme, bool enabled, std::optional<QColor> color, bool destructive)
{
    // Disabled wins over the caller's colour, and that wins over the destructive one.
    if (!enabled)
        return withAlpha(theme.scheme.onSurface, 0.5);
    if (color)
        return *color;
    return destructive ? theme.scheme.error : theme.scheme.onSurface;
}

QColor iconButtonHoverColor(const AppTheme &theme, bool destructive)
{
    return destructive ? withAlpha(theme.scheme.error, 0.1) : theme.hoverColor;
}

} // namespace velmora
