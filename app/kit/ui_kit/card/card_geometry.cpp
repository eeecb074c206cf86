/*
 * Picks a card's border: highlighted hover outranks selection, selection outranks the kit's plain
 * border, and mobile doubles the width.
 */
#include "kit/ui_kit/card/card_geometry.h"

namespace velmora {

QColor cardBorderColor(const CardState &state, const AppTheme &theme, const ComponentKitTheme &kit)
{
    if (state.hoverHighlight && state.hovered)
        return theme.outlineColor;
    if (state.selected)
        return theme.scheme.primary;
    return kit.border;
}

int cardBorderWidth(bool mobile)
{
    return mobile ? 2 : 1;
}

} // namespace velmora
