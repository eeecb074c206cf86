#pragma once

#include "kit/ui_kit/theme/app_theme.h"

#include <QColor>
#include <QFlags>
#include <QFont>
#include <QMarginsF>

#include <functional>
#include <memory>

namespace velmora {

/// The interaction states of a sidebar item: up to three at once.
enum class FSidebarItemState : unsigned { selected = 1, hovered = 2, pressed = 4 };
Q_DECLARE_FLAGS(FSidebarItemStates, FSidebarItemState)
Q_DECLARE_OPERATORS_FOR_FLAGS(FSidebarItemStates)

/// Size and colour of a glyph (the item's icon, the fold arrow).
struct FSidebarIconLook
{
    int sizePx = 16;
    QColor color;
};

/// Font and colour of the item's label.
struct FSidebarTextLook
{
    QFont font;
    QColor color;
};

/// A value chosen by the item's current states.
template<typename T> using FSidebarStateMap = std::function<T(FSidebarItemStates)>;

/// The look of one sidebar item. Shared as an immutable object: a new object means a new look.
struct FSidebarItemStyle
{
    QMarginsF insets;
    FSidebarStateMap<QColor> backgroundColor;
    double borderRadius = 6;
    double iconGap = 12;
    FSidebarStateMap<FSidebarIconLook> iconLook;
    FSidebarStateMap<FSidebarTextLook> textStyle;
    double arrowGap = 8;
    FSidebarStateMap<FSidebarIconLook> arrowLook;
    QMarginsF subEntryInsets;
    double subEntryGap = 2;
    int foldDurationMs = 200;

    /// The fallback look, from the theme's colour roles.
    static std::shared_ptr<const FSidebarItemStyle> fromTheme(const AppTheme &theme);
};

struct FSidebarGroupStyle
{
    QMarginsF insets;
    std::shared_ptr<const FSidebarItemStyle> itemStyle;

    static std::shared_ptr<const FSidebarGroupStyle> fromTheme(const AppTheme &theme);
};

/// The sidebar's look, made by its owner; groups and items inherit its group style.
struct FSidebarStyle
{
    std::shared_ptr<const FSidebarGroupStyle> groupStyle;
};

/// A font for a theme text slot (sizes are logical pixels).
QFont sidebarFontOf(const TextStyle &style, int weight);

} // namespace velmora
