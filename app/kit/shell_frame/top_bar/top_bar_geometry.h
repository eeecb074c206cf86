#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace velmora {

inline constexpr double kTopBarFirstRowHeightPx = 46;
inline constexpr double kTopBarRowPaddingPx = 4;
inline constexpr double kTopBarSecondRowHeightPx = 40;
inline constexpr QSizeF kTopBarSearchBoxSize {320, 26};
inline constexpr int kTopBarOffsetAnimationMs = 280;
inline constexpr double kSidebarButtonLeftPx = 13;

/// The left offset that lines the bar up with the sidebar: none without a sidebar button,
/// else 250 expanded and 56 collapsed.
double topBarLeftOffset(bool hasSidebarToggle, bool isSidebarExpanded);

/// The first row's rectangles, in the row's coordinates. Three layers lie over each other: the
/// left drag area (from the offset to the right edge), the search box centred in the row, and
/// at the right end the right drag area (from the left edge up to the sync indicator), the sync
/// indicator, 8 px, help, 8 px, theme and 16 px to the edge.
struct TopBarFirstRowLayout
{
    QRectF leftDragArea;
    QRectF searchBox;
    QRectF rightDragArea;
    QRectF syncStatus; // zero-wide while no sync runs
    QRectF help;
    QRectF theme;
};

TopBarFirstRowLayout topBarFirstRowLayout(
    double rowWidth, double leftOffset, QSizeF syncStatusSize, QSizeF buttonSize);

/// What a press at a point of the first row reaches. The drag areas let the pointer through to
/// what lies below them, so the search box under the right-hand layer still takes its taps;
/// only a point that reaches nothing else moves the window.
enum class TopBarHit { none, windowDrag, searchBox, syncStatus, help, theme };
TopBarHit topBarHitAt(const TopBarFirstRowLayout &layout, QPointF point);

/// The second row: the sidebar button 13 px from the left, centred in height, and the page
/// actions 8 px after the offset area, filling the rest.
struct TopBarSecondRowLayout
{
    QRectF sidebarButton; // empty without a sidebar button
    QRectF pageActions;
};
TopBarSecondRowLayout topBarSecondRowLayout(
    double rowWidth, double leftOffset, bool hasSidebarButton, QSizeF buttonSize);

inline constexpr double kSyncPanelMaxWidthPx = 400;
inline constexpr double kSyncPanelMinWidthPx = 250;

/// The sync panel's top-left corner in window coordinates, for the indicator's rectangle in
/// window coordinates: below it by 4 px, at its left edge, or ending at its right edge when a
/// panel of the greatest width would pass the window's right edge; never closer than 8 px to the
/// left edge nor further right than 408 px from the right edge.
QPointF syncPanelTopLeft(const QRectF &indicator, double windowWidth);

} // namespace velmora
