// The UI kit: themes, colours and the shared widgets, every folder of ui_library but the widget
// models below the stores and the metric graph. The lowest target that may link Qt6::Widgets.
#pragma once

#include "kit/ui_kit/theme/app_theme.h"

#include <QColor>
#include <QMargins>

#include <optional>

namespace velmora {

/// The kit's buttons; each has its own sizes per form.
enum class ButtonKind { primary, destructive, text, textIcon, outlined, outlinedIcon };

/// Heights and text sizes grow on the mobile form for touch.
struct ButtonMetrics
{
    int heightPx = 30;
    int labelPx = 11;
    int iconPx = 0; // 0: the kind takes no icon
    QMargins padding;
    int iconGapPx = 8;
};

ButtonMetrics buttonMetrics(ButtonKind kind, bool mobile);

/// Whether a button of the kind shows its tooltip in a form and enabled state.
bool buttonShowsTooltip(ButtonKind kind, bool mobile, bool enabled);

/// The square button around one glyph.
struct IconButtonMetrics
{
    int squarePx = 26;
    int iconPx = 16;
    int paddingPx = 4; // borderless form
};

IconButtonMetrics iconButtonMetrics(int baseSizePx, bool mobile);

/// Disabled: on-surface at alpha 0.5; enabled: the given colour, else error when destructive,
/// else on-surface.
QColor iconButtonIconColor(
    const AppTheme &theme, bool enabled, std::optional<QColor> color, bool destructive);
QColor iconButtonHoverColor(const AppTheme &theme, bool destructive);

/// A colour with its alpha multiplied by a factor (the themes' "at alpha 0.8").
QColor withAlpha(QColor color, double alpha);

} // namespace velmora
