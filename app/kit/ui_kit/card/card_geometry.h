#pragma once

#include "kit/ui_kit/theme/app_theme.h"

#include <QColor>

namespace velmora {

struct CardState
{
    bool hoverHighlight = false;
    bool hovered = false;
    bool selected = false;
};

/// Outline variant while hovered with highlight on; else primary when selected; else the
/// component kit's border.
QColor cardBorderColor(const CardState &state, const AppTheme &theme, const ComponentKitTheme &kit);
/// 1 on desktop, 2 on mobile.
int cardBorderWidth(bool mobile);

} // namespace velmora
