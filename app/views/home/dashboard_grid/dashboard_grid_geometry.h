#pragma once

#include "models/widget_models/widget_spec_v2/velmora_widget_spec_v2.h"

#include <QRect>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace velmora {

/// One tile's place on the grid, in slots.
struct GridSlotLayout
{
    int64_t x = 0;
    int64_t y = 0;
    int64_t width = 1;
    int64_t height = 1;
    bool operator==(const GridSlotLayout &) const = default;
};

/// Columns of the grid: 2 on a mobile size; else by the whole window's width W:
/// max(8, ⌊W / 110⌋) from 850 up, max(6, ⌊W / 100⌋) below.
int dashboardGridColumns(int windowWidth, bool isMobile);

/// Keeps the column count while the grid's own width moves by 20 px or less from the width of the
/// last computation, so small resizes rebuild nothing.
class GridColumnTracker
{
public:
    /// The column count for a grid offered gridWidth inside a window of windowWidth.
    int columnsFor(double gridWidth, int windowWidth, bool isMobile);
    std::optional<double> recordedWidth() const { return m_width; }

private:
    std::optional<double> m_width;
    std::optional<int> m_columns;
};

/// Slot height by the widgets' views and the grid's width.
double dashboardGridSlotHeight(const std::vector<VelmoraWidgetSpecV2> &widgets, double gridWidth);

/// (width, height) for a widget: width clamped to 1 … columns, height unchanged.
std::pair<int64_t, int64_t> responsiveDimensions(const VelmoraWidgetSpecV2 &widget, int columns);

/// Keeps a tile inside the columns: width clamped to 1 … columns, x moved left so the tile
/// ends at the last column, y at least 0; height unchanged.
GridSlotLayout validateGridPosition(
    int64_t height, int columns, int64_t width, int64_t x, int64_t y);

/// The layout a tile is shown with: a position the grid reported earlier wins, then the
/// small-screen values (mobile only), then the stored layout.
GridSlotLayout gridItemLayout(const VelmoraWidgetSpecV2 &widget,
    const std::optional<GridSlotLayout> &stored, int columns, bool isMobile);

/// Equal lengths and equal documents at every index; false without a previous list.
bool dashboardWidgetsEqual(const std::optional<std::vector<VelmoraWidgetSpecV2>> &previous,
    const std::vector<VelmoraWidgetSpecV2> &current);

/// The document a reported layout writes back: the small-screen fields on a mobile size, else
/// x, y, width and height.
VelmoraWidgetSpecV2 withReportedLayout(
    const VelmoraWidgetSpecV2 &widget, const GridSlotLayout &layout, bool isMobile);

/// Pixel metrics of the grid.
struct GridPixelMetrics
{
    int columns = 1;
    double width = 0; // the grid's whole width
    double slotHeight = 75;
    double spacing = 8;
    double padding = 8; // left, top and right
    double bottomPadding = 8;

    double columnWidth() const;
    QRect rectFor(const GridSlotLayout &layout) const;
    /// The slot layout whose top-left is nearest a pixel position, keeping the size, inside the
    /// columns.
    GridSlotLayout moveTo(const GridSlotLayout &layout, QPoint topLeft) const;
    /// The size whose bottom-right is nearest a pixel position, at least 1 × 1, inside the columns.
    GridSlotLayout resizeTo(const GridSlotLayout &layout, QPoint bottomRight) const;
    /// The height of everything: the lowest tile's bottom plus the bottom padding.
    int contentHeight(const std::vector<GridSlotLayout> &layouts) const;
};

bool gridLayoutsOverlap(const GridSlotLayout &a, const GridSlotLayout &b);

/// After one tile took a new place, pushes every tile it now overlaps down below it, and those
/// in turn; the moved tile stays. Answers only the tiles whose layout changed, the moved one
/// first.
std::vector<std::pair<QString, GridSlotLayout>> resolveGridCollisions(
    const std::map<QString, GridSlotLayout> &layouts, const QString &movedId);

/// Tiles as a grid shows them: each in list order keeps its place unless it overlaps one placed
/// before it; then it moves down below that one until it is free. Stored layouts written for
/// more columns than the window has overlap once they are moved inside the columns.
std::vector<GridSlotLayout> placeWithoutOverlaps(const std::vector<GridSlotLayout> &layouts);

} // namespace velmora
