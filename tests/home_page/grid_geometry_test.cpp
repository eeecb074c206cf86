/*
 * Checks the arithmetic behind the dashboard grid without a window: the number of columns, slot
 * heights, tile positions, pixel conversion and the handling of overlaps. A GridSlotLayout is
 * written as x, y, width and height in slots. Stored layouts are first fitted to the columns, then
 * pixels are derived from slots, and a drag or resize turns pixels back into slots. Two different
 * functions deal with overlaps: one after a tile is moved, the other when a layout is placed on
 * fewer columns.
 */
#include "home_test_support.h"

#include "views/home/dashboard_grid/dashboard_grid_geometry.h"

#include <gtest/gtest.h>

namespace velmora::test {
namespace {

TEST(GridGeometry, ColumnsByWindowWidth)
{
    struct Case
    {
        int window;
        bool mobile;
        int columns;
    };
    // The flag decides before the width does: mobile gives 2 columns at 500 and at 1920 alike. On
    // the desktop the count does not fall below 6 in these cases, even at 400.
    const Case cases[] = {{600, false, 6}, {800, false, 8}, {849, false, 8}, {850, false, 8},
        {1280, false, 11}, {1310, false, 11}, {1325, false, 12}, {1920, false, 17}, {400, false, 6},
        {1920, true, 2}, {500, true, 2}};
    for (const Case &c : cases)
        EXPECT_EQ(dashboardGridColumns(c.window, c.mobile), c.columns) << c.window << c.mobile;
}

TEST(GridGeometry, ColumnsKeepWithinTwentyPixelsOfTheLastComputation)
{
    GridColumnTracker tracker;
    // The arguments are the grid's width, the window's width and the mobile flag. The first call
    // has nothing to compare with, so it computes and records 1050.
    EXPECT_EQ(tracker.columnsFor(1050, 1310, false), 11);
    // The window grows to 1325 (12 columns alone) but the grid only 15 px.
    EXPECT_EQ(tracker.columnsFor(1065, 1325, false), 11);
    EXPECT_EQ(tracker.columnsFor(1070, 1330, false), 11); // still 20 from 1050
    EXPECT_EQ(tracker.columnsFor(1071, 1331, false), 12); // 21: computed again
    EXPECT_EQ(tracker.recordedWidth(), 1071);
    // Shrinking counts the same way, against the width of the last computation.
    EXPECT_EQ(tracker.columnsFor(1052, 1100, false), 12);
    EXPECT_EQ(tracker.columnsFor(1050, 1100, false), 10);
}

TEST(GridGeometry, SlotHeightByViewsAndWidth)
{
    const auto chart = widgetOf(WidgetView::chart);
    const auto map = widgetOf(WidgetView::sessionMap);
    const auto note = widgetOf(WidgetView::note);
    struct Case
    {
        std::vector<VelmoraWidgetSpecV2> widgets;
        double width;
        double height;
    };
    // The tallest need in the list decides on wide grids: a chart beside a note gives 110, a map
    // 90, and notes alone 75, the same as an empty list. The narrow rules still hold at 500 and no
    // longer at 501.
    const Case cases[] = {
        {{chart, note}, 900, 110},
        {{map, note}, 900, 90},
        {{note}, 900, 75},
        {{}, 900, 75},
        {{chart}, 500, 220},
        {{chart, note, note, note, note}, 400, 209},
        {{map}, 500, 170},
        {{note}, 300, 140}, // 120 clamped up
        {{note, note, note, note, note}, 300, 140},
        {{widgetOf(WidgetView::clockGraph)}, 501, 90},
        {{widgetOf(WidgetView::progressCalendar)}, 450, 170},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(dashboardGridSlotHeight(c.widgets, c.width), c.height)
            << c.widgets.size() << " " << c.width;
}

TEST(GridGeometry, PositionCheckKeepsTilesInsideTheColumns)
{
    struct Case
    {
        int64_t height;
        int columns;
        int64_t width, x, y;
        GridSlotLayout expected;
    };
    // Width is limited first, to between 1 and the number of columns, and then x so that the tile
    // ends inside. With 8 columns, width 12 becomes 8 and x 3 then has to become 0; width 4 at x
    // 10 moves to x 4. A negative y becomes 0.
    const Case cases[] = {
        {2, 8, 4, 10, 0, {4, 0, 4, 2}},
        {2, 8, 12, 3, 1, {0, 1, 8, 2}},
        {2, 8, 0, 3, 1, {3, 1, 1, 2}},
        {2, 8, 2, 1, -4, {1, 0, 2, 2}},
        {0, 8, 2, 1, 0, {1, 0, 2, 0}}, // height handed on as it is
        {-1, 8, 2, 1, 0, {1, 0, 2, -1}},
        {1, 8, 2, -3, 0, {0, 0, 2, 1}},
        {1, 8, 8, 0, 0, {0, 0, 8, 1}},
        {1, 2, 3, 1, 0, {0, 0, 2, 1}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(validateGridPosition(c.height, c.columns, c.width, c.x, c.y), c.expected)
            << c.width << "@" << c.x << "," << c.y << " on " << c.columns;
}

TEST(GridGeometry, ReportedPositionsWinThenSmallScreenValuesThenTheLayout)
{
    WidgetLayout layout = slot(3, 4, 5, 2);
    WidgetLayout small = layout;
    small.smallScreenX = 1;
    small.smallScreenY = 9;
    small.smallScreenWidth = 1;
    small.smallScreenHeight = 3;
    const auto plain = widgetOf(WidgetView::note, "a", layout);
    const auto withSmall = widgetOf(WidgetView::note, "b", small);
    const GridSlotLayout stored {0, 7, 2, 1};
    struct Case
    {
        VelmoraWidgetSpecV2 widget;
        std::optional<GridSlotLayout> stored;
        int columns;
        bool mobile;
        GridSlotLayout expected;
    };
    // On 2 columns the plain layout's width 5 is cut to 2, which leaves 0 as the only possible x;
    // its y of 4 and height of 2 are kept.
    const Case cases[] = {
        {plain, std::nullopt, 11, false, {3, 4, 5, 2}},
        {plain, stored, 11, false, {0, 7, 2, 1}},
        {withSmall, std::nullopt, 11, false, {3, 4, 5, 2}}, // wide windows ignore them
        {withSmall, std::nullopt, 2, true, {1, 9, 1, 3}},
        {withSmall, stored, 2, true, {0, 7, 2, 1}},
        // No small-screen values: desktop x and y, width clamped to the 2 columns.
        {plain, std::nullopt, 2, true, {0, 4, 2, 2}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(gridItemLayout(c.widget, c.stored, c.columns, c.mobile), c.expected)
            << c.widget.id().toStdString() << c.mobile << bool(c.stored);
}

TEST(GridGeometry, WriteBackTouchesTheDesktopOrTheSmallScreenFields)
{
    const auto w = widgetOf(WidgetView::note, "a", slot(1, 2, 3, 4));
    const GridSlotLayout moved {5, 6, 2, 3};
    // Each mode writes its own fields and leaves the others as they were, so arranging tiles on a
    // small screen does not disturb the desktop layout.
    const auto desktop = withReportedLayout(w, moved, false).layout();
    EXPECT_EQ(desktop.x, 5);
    EXPECT_EQ(desktop.y, 6);
    EXPECT_EQ(desktop.width, 2);
    EXPECT_EQ(desktop.height, 3);
    EXPECT_FALSE(desktop.smallScreenX);
    const auto mobile = withReportedLayout(w, moved, true).layout();
    EXPECT_EQ(mobile.x, 1);
    EXPECT_EQ(mobile.width, 3);
    EXPECT_EQ(mobile.smallScreenX, 5);
    EXPECT_EQ(mobile.smallScreenY, 6);
    EXPECT_EQ(mobile.smallScreenWidth, 2);
    EXPECT_EQ(mobile.smallScreenHeight, 3);
}

TEST(GridGeometry, WidgetListsCompareByValue)
{
    const auto a = widgetOf(WidgetView::note, "a", slot(0, 0));
    // No previous list is not the same as an empty one, so a first comparison reports a change
    // even when there are no widgets.
    EXPECT_FALSE(dashboardWidgetsEqual(std::nullopt, {}));
    EXPECT_TRUE(
        dashboardWidgetsEqual(std::vector {a}, {widgetOf(WidgetView::note, "a", slot(0, 0))}));
    EXPECT_FALSE(dashboardWidgetsEqual(std::vector {a}, {a, a}));
    EXPECT_FALSE(
        dashboardWidgetsEqual(std::vector {a}, {widgetOf(WidgetView::note, "a", slot(1, 0))}));
}

TEST(GridGeometry, PixelsAndSlotsConvertBothWays)
{
    GridPixelMetrics m;
    m.columns = 8;
    // Eight columns of 100, seven gaps of 8 and a margin of 8 on both sides make 872. One step is
    // therefore 108 across and 83 down, the slot plus its gap.
    m.width = 8 * 100 + 7 * 8 + 16; // columns of exactly 100
    m.slotHeight = 75;
    EXPECT_DOUBLE_EQ(m.columnWidth(), 100);
    EXPECT_EQ(m.rectFor({0, 0, 1, 1}), QRect(8, 8, 100, 75));
    // Column 2 starts at 8 + 2 * 108 and row 1 at 8 + 83. Three columns span 3 * 100 + 2 * 8 =
    // 316, since the gaps inside a tile belong to it; two rows span 2 * 75 + 8 = 158.
    EXPECT_EQ(m.rectFor({2, 1, 3, 2}), QRect(8 + 216, 8 + 83, 316, 158));
    // A drop snaps to the nearest slot and stays inside the columns.
    EXPECT_EQ(m.moveTo({0, 0, 2, 1}, QPoint(8 + 216 + 40, 8 + 83 * 3 - 30)),
        (GridSlotLayout {2, 3, 2, 1}));
    EXPECT_EQ(m.moveTo({0, 0, 2, 1}, QPoint(2000, -300)), (GridSlotLayout {6, 0, 2, 1}));
    // The point is the bottom right corner of column 3 in row 1. The tile starts in column 1, so
    // it covers columns 1 to 3 and rows 0 to 1.
    EXPECT_EQ(m.resizeTo({1, 0, 1, 1}, QPoint(8 + 108 * 3 + 100, 8 + 83 + 75)),
        (GridSlotLayout {1, 0, 3, 2}));
    // Starting at column 6 of 8, the width stops at 2 however far the pointer goes, and the height
    // stays at least 1.
    EXPECT_EQ(m.resizeTo({6, 0, 1, 1}, QPoint(5000, 0)), (GridSlotLayout {6, 0, 2, 1}));
    EXPECT_EQ(m.contentHeight({{0, 0, 1, 2}}), 8 + 158 + 8);
}

TEST(GridGeometry, AMovedTilePushesTheTilesItCoversDown)
{
    const std::map<QString, GridSlotLayout> layouts {
        {"a", {0, 0, 4, 2}}, {"b", {0, 2, 4, 1}}, {"c", {0, 3, 2, 1}}, {"d", {6, 0, 2, 2}}};
    // "d" moves onto "a": "a" goes under it, "b" under "a", "c" under "b".
    auto moved = layouts;
    moved["d"] = {0, 0, 2, 2};
    // "a" lands on rows 2 and 3, where "b" and "c" are. Row 4 can take only one of them, as they
    // share columns 0 and 1, so "b" gets it and "c" goes to row 5.
    const auto changed = resolveGridCollisions(moved, "d");
    ASSERT_EQ(changed.size(), 4u);
    // The moved tile comes first and keeps the place it was dropped on; the others give way to it.
    EXPECT_EQ(changed[0], (std::pair<QString, GridSlotLayout> {"d", {0, 0, 2, 2}}));
    std::map<QString, GridSlotLayout> after(changed.begin(), changed.end());
    EXPECT_EQ(after["a"], (GridSlotLayout {0, 2, 4, 2}));
    EXPECT_EQ(after["b"], (GridSlotLayout {0, 4, 4, 1}));
    EXPECT_EQ(after["c"], (GridSlotLayout {0, 5, 2, 1}));
    // A move into free space changes only the moved tile.
    auto free = layouts;
    free["d"] = {6, 5, 2, 2};
    EXPECT_EQ(resolveGridCollisions(free, "d").size(), 1u);
    // An unknown id moves nothing, so nothing is reported as changed.
    EXPECT_TRUE(resolveGridCollisions(layouts, "missing").empty());
}

TEST(GridGeometry, TilesMovedInsideTheColumnsDoNotOverlapOnScreen)
{
    struct Case
    {
        std::vector<GridSlotLayout> asked;
        std::vector<GridSlotLayout> shown;
    };
    // Tiles are placed in list order and an earlier one keeps its place. In the third case the
    // second tile drops from row 0 to 2, and the last one, asked for at row 1, ends at row 4 below
    // both. A tile of height 0 covers no row and so pushes nothing.
    const Case cases[] = {
        {{{0, 0, 4, 2}, {4, 0, 4, 2}}, {{0, 0, 4, 2}, {4, 0, 4, 2}}},
        // A 12-column layout on 10 columns: the right tile was moved left onto its neighbour.
        {{{4, 0, 4, 3}, {6, 0, 4, 3}, {0, 3, 2, 1}}, {{4, 0, 4, 3}, {6, 3, 4, 3}, {0, 3, 2, 1}}},
        {{{0, 0, 2, 2}, {0, 0, 2, 2}, {0, 1, 2, 1}}, {{0, 0, 2, 2}, {0, 2, 2, 2}, {0, 4, 2, 1}}},
        {{{0, 0, 2, 0}, {0, 0, 2, 2}}, {{0, 0, 2, 0}, {0, 0, 2, 2}}},
        {{}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(placeWithoutOverlaps(c.asked), c.shown) << c.asked.size();
}

} // namespace
} // namespace velmora::test
