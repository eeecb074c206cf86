/*
 * Builds the fallback look of sidebar items and groups from a theme, along with the font their
 * labels use. The group style holds an item style made from the same theme, so items inheriting it
 * get a complete look. Colours and text settings are copied into the state functions, so a
 * finished style does not follow later theme changes; a new one must be built.
 */
#include "kit/shell_kit/sidebar/f_sidebar_style.h"

#include "kit/ui_kit/color/color_mappings.h"

#include <algorithm>
#include <cmath>

namespace velmora {

QFont sidebarFontOf(const TextStyle &style, int weight)
{
    QFont font(style.family);
    // Qt rejects pixel sizes of zero or below, hence the floor of 1 after rounding: 13.5 gives 14,
    // 0.3 gives 1.
    font.setPixelSize(std::max(1, int(std::lround(style.sizePt))));
    font.setWeight(QFont::Weight(weight));
    if (style.letterSpacing != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, style.letterSpacing);
    return font;
}

std::shared_ptr<const FSidebarItemStyle> FSidebarItemStyle::fromTheme(const AppTheme &theme)
{
    const ColorScheme &s = theme.scheme;
    // A scheme without container roles falls back to the plain primary pair.
    const QColor container = s.primaryContainer.isValid() ? s.primaryContainer : s.primary;
    const QColor onContainer = s.onPrimaryContainer.isValid() ? s.onPrimaryContainer : s.onPrimary;
    const QColor onSurface = s.onSurface;
    const TextStyle body = theme.bodyMedium;

    auto style = std::make_shared<FSidebarItemStyle>();
    style->insets = QMarginsF(12, 8, 12, 8);
    // Selected is tested before hovered, so a selected item keeps its container colour under the
    // pointer. Pressed alone stays transparent. Captures are by value because the function
    // outlives this call.
    style->backgroundColor = [container, onSurface](FSidebarItemStates states) {
        if (states.testFlag(FSidebarItemState::selected))
            return container;
        if (states.testFlag(FSidebarItemState::hovered))
            return colorWithAlpha(onSurface, 0.08);
        return QColor(Qt::transparent);
    };
    style->borderRadius = 6;
    style->iconGap = 12;
    style->iconLook = [onSurface, onContainer](FSidebarItemStates states) {
        return FSidebarIconLook {16,
            states.testFlag(FSidebarItemState::selected) ? onContainer
                                                         : colorWithAlpha(onSurface, 0.7)};
    };
    style->textStyle = [body, onSurface, onContainer](FSidebarItemStates states) {
        const bool selected = states.testFlag(FSidebarItemState::selected);
        return FSidebarTextLook {
            sidebarFontOf(body, selected ? 600 : 400), selected ? onContainer : onSurface};
    };
    style->arrowGap = 8;
    style->arrowLook = [onSurface](FSidebarItemStates) {
        return FSidebarIconLook {16, colorWithAlpha(onSurface, 0.6)};
    };
    // Order is left, top, right, bottom: sub-entries are indented by 16 on the left only.
    style->subEntryInsets = QMarginsF(16, 0, 0, 0);
    style->subEntryGap = 2;
    style->foldDurationMs = 200;
    return style;
}

std::shared_ptr<const FSidebarGroupStyle> FSidebarGroupStyle::fromTheme(const AppTheme &theme)
{
    auto style = std::make_shared<FSidebarGroupStyle>();
    style->insets = QMarginsF(16, 0, 16, 0);
    style->itemStyle = FSidebarItemStyle::fromTheme(theme);
    return style;
}

} // namespace velmora
