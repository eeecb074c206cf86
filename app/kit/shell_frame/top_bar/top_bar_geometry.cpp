/*
 * Computes the rectangles of the top bar's two rows, what a point in the first row hits and where
 * the sync panel opens, as plain functions that keep no state. The first row's right end is built
 * inwards from the edge, each part taking its place from the one before. topBarHitAt() tests those
 * same rectangles, so placing and hit testing agree.
 */
#include "kit/shell_frame/top_bar/top_bar_geometry.h"

#include <algorithm>

namespace velmora {

double topBarLeftOffset(bool hasSidebarToggle, bool isSidebarExpanded)
{
    if (!hasSidebarToggle)
        return 0;
    return isSidebarExpanded ? 250 : 56;
}

TopBarFirstRowLayout topBarFirstRowLayout(
    double rowWidth, double leftOffset, QSizeF syncStatusSize, QSizeF buttonSize)
{
    const double top = kTopBarRowPaddingPx;
    // 46 less twice the padding of 4 leaves 38 px, so the 26 px search box starts at y = 4 + (38 -
    // 26) / 2 = 10.
    const double contentHeight = kTopBarFirstRowHeightPx - 2 * kTopBarRowPaddingPx;
    const auto centred = [&](double x, QSizeF size) {
        return QRectF(x, top + (contentHeight - size.height()) / 2, size.width(), size.height());
    };
    TopBarFirstRowLayout l;
    // The inner max keeps the upper bound at 0 or more, which std::clamp needs.
    const double offset = std::clamp(leftOffset, 0.0, std::max(0.0, rowWidth));
    l.leftDragArea = QRectF(offset, top, std::max(0.0, rowWidth - offset), contentHeight);
    l.searchBox = centred((rowWidth - kTopBarSearchBoxSize.width()) / 2, kTopBarSearchBoxSize);
    l.theme = centred(rowWidth - 16 - buttonSize.width(), buttonSize);
    l.help = centred(l.theme.left() - 8 - buttonSize.width(), buttonSize);
    // In a 1000 px row with 32 px buttons theme starts at 952, help at 912 and a 20 px indicator
    // at 884; a zero-wide one sits at 904.
    l.syncStatus = centred(l.help.left() - 8 - syncStatusSize.width(), syncStatusSize);
    l.rightDragArea = QRectF(0, top, std::max(0.0, l.syncStatus.left()), contentHeight);
    return l;
}

TopBarHit topBarHitAt(const TopBarFirstRowLayout &l, QPointF p)
{
    // Top layer first: the right end's buttons, then (through the right drag area) the search
    // box, then the drag areas themselves.
    if (l.theme.contains(p))
        return TopBarHit::theme;
    if (l.help.contains(p))
        return TopBarHit::help;
    if (!l.syncStatus.isEmpty() && l.syncStatus.contains(p))
        return TopBarHit::syncStatus;
    if (l.searchBox.contains(p))
        return TopBarHit::searchBox;
    if (l.rightDragArea.contains(p) || l.leftDragArea.contains(p))
        return TopBarHit::windowDrag;
    return TopBarHit::none;
}

TopBarSecondRowLayout topBarSecondRowLayout(
    double rowWidth, double leftOffset, bool hasSidebarButton, QSizeF buttonSize)
{
    TopBarSecondRowLayout l;
    if (hasSidebarButton)
        l.sidebarButton
            = QRectF(kSidebarButtonLeftPx, (kTopBarSecondRowHeightPx - buttonSize.height()) / 2,
                buttonSize.width(), buttonSize.height());
    const double left = leftOffset + 8;
    l.pageActions = QRectF(left, 0, std::max(0.0, rowWidth - left), kTopBarSecondRowHeightPx);
    return l;
}

QPointF syncPanelTopLeft(const QRectF &indicator, double windowWidth)
{
    // With the indicator at 884 to 904 in a 1000 px window, 884 + 400 passes the edge, so the
    // panel starts at 904 - 400 = 504.
    double left = indicator.left();
    if (indicator.left() + kSyncPanelMaxWidthPx > windowWidth)
        left = indicator.left() + indicator.width() - kSyncPanelMaxWidthPx;
    // The window's minimum width keeps this range non-empty; a narrower one keeps the left
    // margin.
    left = std::max(8.0, std::min(left, windowWidth - kSyncPanelMaxWidthPx - 8));
    return QPointF(left, indicator.bottom() + 4);
}

} // namespace velmora
