/*
 * Holds the arithmetic behind context menus: which form to show, how rows and sections look at a
 * moment of their animation, and where a menu's rectangle goes. The functions keep no state and
 * touch no widgets. A row's look comes from menuItemValue, whose result feeds menuRowFrame.
 */
#include "kit/ui_kit/context_menu/context_menu_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velmora {

// The desktop form ignores mobilePresentation. On mobile an unset choice means the bottom sheet,
// and only the anchored form needs a position.
Result<MenuPresentation> chooseMenuPresentation(
    bool mobile, std::optional<VelmoraMobileMenuPresentation> mobilePresentation, bool hasPosition)
{
    if (!mobile) {
        if (!hasPosition)
            return Result<MenuPresentation>::failure(
                QStringLiteral("position is required for desktop context menu"),
                FailureKind::invalidArgument);
        return MenuPresentation::desktop;
    }
    switch (mobilePresentation.value_or(VelmoraMobileMenuPresentation::bottomSheet)) {
    case VelmoraMobileMenuPresentation::anchored:
        if (!hasPosition)
            return Result<MenuPresentation>::failure(
                QStringLiteral("position is required for anchored mobile context menu"),
                FailureKind::invalidArgument);
        return MenuPresentation::anchored;
    case VelmoraMobileMenuPresentation::actionSheet:
        return MenuPresentation::actionSheet;
    case VelmoraMobileMenuPresentation::bottomSheet:
        break;
    }
    return MenuPresentation::bottomSheet;
}

// Runs from 0 at t = 0 to 1 at t = 1 and passes 1 on the way: t = 0.5 gives about 1.088.
double easeOutBack(double t)
{
    constexpr double c1 = 1.70158;
    constexpr double c3 = c1 + 1;
    const double u = t - 1;
    return 1 + c3 * u * u * u + c1 * u * u;
}

double easeInOut(double t)
{
    return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
}

// Row 2 animates from 0.1 to 0.4. From row 15 on the end is cut at 1, so the stretch shortens, and
// from row 20 it is empty.
std::pair<double, double> menuItemInterval(int index)
{
    const double start = std::clamp(0.05 * index, 0.0, 1.0);
    const double end = std::clamp(0.05 * index + 0.3, 0.0, 1.0);
    return {start, end};
}

double menuItemValue(int index, double t)
{
    const auto [start, end] = menuItemInterval(index);
    // An empty stretch starts and ends at 1, so those rows jump to 1 when the entrance completes;
    // without this case they would stay at 0. The division below is reached only when end is
    // greater than start.
    if (t <= start)
        return end <= start && t >= end ? 1.0 : 0.0;
    if (t >= end)
        return 1.0;
    return easeOutBack((t - start) / (end - start));
}

// Only opacity is clamped, so the overshoot shows in the movement: v = 1.088 puts the row about
// 1.8 px above its place at scale 1.018.
MenuRowFrame menuRowFrame(double v)
{
    return {std::clamp(v, 0.0, 1.0), 20 * (1 - v), 0.8 + 0.2 * v};
}

SectionFrame sectionFrame(double v, double childrenHeightPx)
{
    return {v * childrenHeightPx, v, 10 * (1 - v), 0.5 * v * std::numbers::pi};
}

// The pointers lead into the given vector, which must outlive them unchanged. A disabled parent
// hides its sub-items as well.
std::vector<const VelmoraMenuItem *> actionSheetEntries(const std::vector<VelmoraMenuItem> &items)
{
    std::vector<const VelmoraMenuItem *> entries;
    for (const VelmoraMenuItem &item : items) {
        if (!item.enabled)
            continue;
        if (!item.hasSubItems()) {
            entries.push_back(&item);
            continue;
        }
        for (const VelmoraMenuItem &sub : item.subItems)
            if (sub.enabled)
                entries.push_back(&sub);
    }
    return entries;
}

// In a 360 by 640 window, position (300, 600) with a wanted size of 240 by 200 gives x = 120 and y
// = 440. The max with 0 keeps std::clamp's upper bound from dropping below its lower one.
QRect anchoredMenuRect(QSize window, QPoint position, int wantedWidth, int wantedHeight)
{
    const int w = std::clamp(wantedWidth, 220, 260);
    const int h = std::min(wantedHeight, window.height());
    const int x = std::clamp(position.x(), 0, std::max(0, window.width() - w));
    const int y = std::clamp(position.y() + 6, 0, std::max(0, window.height() - h));
    return QRect(x, y, w, h);
}

QRect cascadeRect(QSize window, QRect row, QSize wanted)
{
    const int w = std::min(wanted.width(), window.width());
    const int h = std::min(wanted.height(), window.height());
    // QRect::right() is the last column inside the row, so one more is the first free column. For
    // a row from 600 to 749 in an 800 wide window, a 200 wide cascade would end at 950, so it
    // flips to x = 400.
    int x = row.right() + 1;
    if (x + w > window.width())
        x = row.left() - w;
    x = std::clamp(x, 0, std::max(0, window.width() - w));
    const int y = std::clamp(row.top(), 0, std::max(0, window.height() - h));
    return QRect(x, y, w, h);
}

} // namespace velmora
