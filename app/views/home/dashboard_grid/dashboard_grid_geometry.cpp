/*
 * Turns stored widget layouts into tile positions, first in slots and then in pixels, and turns
 * pixel positions from a drag or resize back into slots. gridItemLayout picks a tile's values and
 * has validateGridPosition fit them into the columns; GridPixelMetrics does the pixel side.
 * Fitting tiles into fewer columns can make them overlap, so placeWithoutOverlaps separates a
 * whole list, while resolveGridCollisions clears the way for one moved tile. Only
 * GridColumnTracker keeps state between calls.
 */
#include "views/home/dashboard_grid/dashboard_grid_geometry.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace velmora {

int dashboardGridColumns(int windowWidth, bool isMobile)
{
    if (isMobile)
        return 2;
    // A width of 850 gives max(8, 7) = 8 columns, and the ninth comes at 990. Below 850 the count
    // is 6 up to 699, then 7, and 8 from 800.
    if (windowWidth >= 850)
        return std::max(8, windowWidth / 110);
    return std::max(6, std::max(0, windowWidth) / 100);
}

int GridColumnTracker::columnsFor(double gridWidth, int windowWidth, bool isMobile)
{
    // The comparison is with the width of the last count, not of the last call, so small steps add
    // up: after a count at 1000, 1015 keeps it and 1021 counts again. windowWidth and isMobile are
    // read only when a count is made.
    if (!m_width || std::abs(gridWidth - *m_width) > 20) {
        m_width = gridWidth;
        m_columns = dashboardGridColumns(windowWidth, isMobile);
    }
    return m_columns ? *m_columns : dashboardGridColumns(windowWidth, isMobile);
}

double dashboardGridSlotHeight(const std::vector<VelmoraWidgetSpecV2> &widgets, double gridWidth)
{
    auto any = [&widgets](std::initializer_list<WidgetView> views) {
        return std::any_of(widgets.begin(), widgets.end(), [views](const VelmoraWidgetSpecV2 &w) {
            return std::find(views.begin(), views.end(), w.view()) != views.end();
        });
    };
    const bool wide = gridWidth > 500;
    double height;
    // The first match decides for the whole grid: a single chart gives every slot the chart
    // height, whatever the other widgets are.
    if (any({WidgetView::chart}))
        height = wide ? 110 : 220;
    else if (any({WidgetView::clockGraph, WidgetView::sessionMap, WidgetView::progressCalendar}))
        height = wide ? 90 : 170;
    else
        height = wide ? 75 : 120;
    // With five widgets on a narrow grid 220 becomes 209 and 170 becomes 161.5; the plain 120 ends
    // at 140 either way, through the clamp below.
    if (!wide && widgets.size() > 4)
        height *= 0.95;
    return wide ? std::clamp(height, 60.0, 125.0) : std::clamp(height, 140.0, 300.0);
}

std::pair<int64_t, int64_t> responsiveDimensions(const VelmoraWidgetSpecV2 &widget, int columns)
{
    // std::clamp needs its lower bound not above its upper one, hence max(1, columns) for a column
    // count of zero.
    return {std::clamp<int64_t>(widget.layout().width, 1, std::max(1, columns)),
        widget.layout().height};
}

GridSlotLayout validateGridPosition(
    int64_t height, int columns, int64_t width, int64_t x, int64_t y)
{
    const int64_t cols = std::max(1, columns);
    const int64_t w = std::clamp<int64_t>(width, 1, cols);
    int64_t left;
    // A tile that sticks out keeps its width and moves left: x 6 and width 3 in 8 columns gives 9
    // > 8, so x becomes 5.
    if (x + w > cols)
        left = std::clamp<int64_t>(cols - w, 0, cols - 1);
    else
        left = std::clamp<int64_t>(x, 0, cols - w);
    return {left, std::max<int64_t>(y, 0), w, height};
}

GridSlotLayout gridItemLayout(const VelmoraWidgetSpecV2 &widget,
    const std::optional<GridSlotLayout> &stored, int columns, bool isMobile)
{
    const WidgetLayout &l = widget.layout();
    const auto [rw, rh] = responsiveDimensions(widget, columns);
    GridSlotLayout chosen;
    if (isMobile) {
        chosen.x = stored ? stored->x : l.smallScreenX.value_or(l.x);
        chosen.y = stored ? stored->y : l.smallScreenY.value_or(l.y);
        chosen.width = stored ? stored->width : l.smallScreenWidth.value_or(rw);
        chosen.height = stored ? stored->height : l.smallScreenHeight.value_or(rh);
    } else {
        chosen.x = stored ? stored->x : l.x;
        chosen.y = stored ? stored->y : l.y;
        chosen.width = stored ? stored->width : rw;
        chosen.height = stored ? stored->height : rh;
    }
    // Stored values are checked again too, since they may come from a time when the grid had more
    // columns.
    return validateGridPosition(chosen.height, columns, chosen.width, chosen.x, chosen.y);
}

bool dashboardWidgetsEqual(const std::optional<std::vector<VelmoraWidgetSpecV2>> &previous,
    const std::vector<VelmoraWidgetSpecV2> &current)
{
    return previous && *previous == current;
}

VelmoraWidgetSpecV2 withReportedLayout(
    const VelmoraWidgetSpecV2 &widget, const GridSlotLayout &layout, bool isMobile)
{
    if (isMobile)
        return widget.copyWithLayout({.smallScreenX = layout.x,
            .smallScreenY = layout.y,
            .smallScreenWidth = layout.width,
            .smallScreenHeight = layout.height});
    return widget.copyWithLayout(
        {.x = layout.x, .y = layout.y, .width = layout.width, .height = layout.height});
}

double GridPixelMetrics::columnWidth() const
{
    // The gaps lie only between columns: 800 wide with 8 columns, padding 8 and spacing 8 leaves
    // 800 - 16 - 56 = 728, so 91 each. The lower limit of 1 covers a grid that has no width yet.
    const double inner = width - 2 * padding - spacing * (columns - 1);
    return std::max(1.0, inner / std::max(1, columns));
}

QRect GridPixelMetrics::rectFor(const GridSlotLayout &l) const
{
    const double cw = columnWidth();
    const double left = padding + double(l.x) * (cw + spacing);
    const double top = padding + double(l.y) * (slotHeight + spacing);
    // A tile also covers the gaps between its own slots: 3 columns of 91 with spacing 8 make 273 +
    // 16 = 289.
    const double w = double(std::max<int64_t>(l.width, 1)) * cw
        + double(std::max<int64_t>(l.width - 1, 0)) * spacing;
    const double h = double(std::max<int64_t>(l.height, 1)) * slotHeight
        + double(std::max<int64_t>(l.height - 1, 0)) * spacing;
    return QRect(
        int(std::lround(left)), int(std::lround(top)), int(std::lround(w)), int(std::lround(h)));
}

GridSlotLayout GridPixelMetrics::moveTo(const GridSlotLayout &l, QPoint topLeft) const
{
    // One step is a column plus its gap. With 91 + 8 = 99, a left edge at 260 gives 252 / 99 =
    // 2.55, so column 3. Results outside the grid are pulled in by validateGridPosition.
    const int64_t x = std::llround((topLeft.x() - padding) / (columnWidth() + spacing));
    const int64_t y = std::llround((topLeft.y() - padding) / (slotHeight + spacing));
    return validateGridPosition(l.height, columns, l.width, x, y);
}

GridSlotLayout GridPixelMetrics::resizeTo(const GridSlotLayout &l, QPoint bottomRight) const
{
    const QRect at = rectFor(l);
    // n slots are n steps less one gap, so the gap is added before dividing: 289 + 8 = 297, and
    // 297 / 99 = 3.
    const int64_t w
        = std::llround((bottomRight.x() - at.left() + spacing) / (columnWidth() + spacing));
    const int64_t h = std::llround((bottomRight.y() - at.top() + spacing) / (slotHeight + spacing));
    GridSlotLayout out = l;
    // The left edge stays where it is, so the width ends at the last column instead of moving the
    // tile.
    out.width = std::clamp<int64_t>(w, 1, std::max<int64_t>(1, columns - l.x));
    out.height = std::max<int64_t>(1, h);
    return out;
}

int GridPixelMetrics::contentHeight(const std::vector<GridSlotLayout> &layouts) const
{
    // Starting at the padding gives an empty grid a height too. QRect::bottom() is the last row
    // inside the rectangle, hence the + 1 below.
    int bottom = int(padding);
    for (const GridSlotLayout &l : layouts)
        bottom = std::max(bottom, rectFor(l).bottom() + 1);
    return bottom + int(bottomPadding);
}

bool gridLayoutsOverlap(const GridSlotLayout &a, const GridSlotLayout &b)
{
    // Edges that only touch do not count: a tile at y 0 with height 2 and one at y 2 are free of
    // each other.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height
        && b.y < a.y + a.height;
}

std::vector<std::pair<QString, GridSlotLayout>> resolveGridCollisions(
    const std::map<QString, GridSlotLayout> &layouts, const QString &movedId)
{
    std::map<QString, GridSlotLayout> current = layouts;
    std::vector<std::pair<QString, GridSlotLayout>> changed;
    auto moved = current.find(movedId);
    if (moved == current.end())
        return changed;
    changed.emplace_back(movedId, moved->second);
    std::deque<QString> queue {movedId};
    // Each push moves a tile strictly down, so the walk ends.
    while (!queue.empty()) {
        const QString id = queue.front();
        queue.pop_front();
        const GridSlotLayout pusher = current[id];
        for (auto &[otherId, other] : current) {
            // The moved tile is skipped as a target, so it keeps the place the user gave it.
            if (otherId == id || otherId == movedId || !gridLayoutsOverlap(pusher, other))
                continue;
            other.y = pusher.y + pusher.height;
            // A tile pushed more than once keeps its one entry, updated to the last layout, so
            // callers see each id once.
            auto it = std::find_if(changed.begin(), changed.end(),
                [&otherId](const auto &entry) { return entry.first == otherId; });
            if (it == changed.end())
                changed.emplace_back(otherId, other);
            else
                it->second = other;
            // Its new place may cover further tiles, so it becomes a pusher in turn.
            queue.push_back(otherId);
        }
    }
    return changed;
}

std::vector<GridSlotLayout> placeWithoutOverlaps(const std::vector<GridSlotLayout> &layouts)
{
    std::vector<GridSlotLayout> placed;
    placed.reserve(layouts.size());
    // Passes repeat until one finds no overlap, because a move can land on a tile already checked.
    // With placed tiles at y 2 and y 0, both of height 2, a tile at y 0 goes to 2 in the first
    // pass and to 4 in the second.
    for (GridSlotLayout l : layouts) {
        // Every step moves the tile strictly down, past one placed tile.
        for (bool moved = true; moved;) {
            moved = false;
            for (const GridSlotLayout &p : placed)
                if (gridLayoutsOverlap(l, p) && p.height > 0) {
                    l.y = p.y + p.height;
                    moved = true;
                }
        }
        // One result per input, in the same order, so indexes still match.
        placed.push_back(l);
    }
    return placed;
}

} // namespace velmora
