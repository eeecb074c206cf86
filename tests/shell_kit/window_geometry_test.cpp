/*
 * Checks the pure arithmetic behind the floating windows: the workspace of a screen size, centred,
 * cascaded, tiled and snapped rectangles, limits on dragging and resizing, and the small rules for
 * titles, tab looks, frame style and resize handles. Most tests walk a table of inputs and
 * expected results, and no widget is created. The placement tests build on each other's functions:
 * the workspace feeds the centred rectangle, which feeds the cascade, which tiling falls back on.
 * Expected numbers are worked out by hand for a 1440 × 900 screen, so a changed margin or gap
 * shows up in several tests at once.
 */
#include "kit/shell_kit/window/window_geometry.h"

#include <gtest/gtest.h>

#include <ostream>

namespace velmora {

// Found by googletest through argument-dependent lookup, so it has to stay in this namespace and
// outside the unnamed one below. Without it a failed comparison of rectangles would not print
// readable sides.
void PrintTo(const WindowRect &r, std::ostream *os)
{
    *os << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
}

namespace {

// Sizes come from products such as 0.72 × 1387, which binary doubles do not hold exactly, so sides
// are compared within this tolerance.
constexpr double kEps = 1e-6;

// Compares side by side with non-fatal checks, so one run reports each side that is off. Each
// message carries the whole actual rectangle, because a failure is located here and not at the
// table row that caused it.
void expectRect(const WindowRect &actual, const WindowRect &expected)
{
    EXPECT_NEAR(actual.left, expected.left, kEps) << ::testing::PrintToString(actual);
    EXPECT_NEAR(actual.top, expected.top, kEps) << ::testing::PrintToString(actual);
    EXPECT_NEAR(actual.right, expected.right, kEps) << ::testing::PrintToString(actual);
    EXPECT_NEAR(actual.bottom, expected.bottom, kEps) << ::testing::PrintToString(actual);
}

const QSizeF k1440 {1440, 900};

// The workspace starts at (4, 34) and is 53 narrower and 118 lower than the screen: 1440 - 53 =
// 1387 gives the right side 1391, and 900 - 118 = 782 gives the bottom 816.
TEST(WindowWorkspace, SizesAndTheirFloors)
{
    struct Case
    {
        QSizeF size;
        WindowRect expected;
    } cases[] = {
        {k1440, {4, 34, 1391, 816}},
        {{860, 800}, {4, 34, 4 + 807, 34 + 682}},
        // Tiny and empty sizes keep a 1 × 1 workspace instead of a negative one.
        {{10, 10}, {4, 34, 5, 35}},
        {{0, -5}, {4, 34, 5, 35}},
    };
    for (const auto &c : cases)
        expectRect(workspaceRectForScreen(c.size), c.expected);
}

// Centring splits the spare room evenly: (1387 - 998.64) / 2 = 194.18, plus the workspace's left
// 4, gives 198.18. The cascade then shifts that rectangle by 30 right and down per index and
// pushes it back inside without changing its size.
TEST(WindowPlacement, CentredCascadeAndClamp)
{
    const WindowRect ws = workspaceRectForScreen(k1440);
    // The first window of a 1440 × 900 main window: 998.64 × 688.16.
    expectRect(
        centeredRect(ws, 0.72 * ws.width(), 0.88 * ws.height()), {198.18, 80.92, 1196.82, 769.08});
    // Sizes clamp to [200, workspace].
    expectRect(
        centeredRect(ws, 50, 5000), WindowRect::fromLTWH(4 + (1387 - 200) / 2.0, 34, 200, 782));
    // A workspace under 200 pixels wins over the minimum: the window stays inside it.
    const WindowRect small = WindowRect::fromLTWH(4, 34, 150, 120);
    expectRect(centeredRect(small, 500, 500), small);

    const WindowRect base = centeredRect(ws, 0.72 * ws.width(), 0.88 * ws.height());
    struct Case
    {
        int index;
        WindowRect expected;
    } cascades[] = {
        {0, base},
        {1, {228.18, 110.92, 1226.82, 799.08}},
        // 60 down would pass the workspace bottom (816): pushed back to it.
        {2, {258.18, 816 - 688.16, 1256.82, 816}},
        {3, {288.18, 816 - 688.16, 1286.82, 816}},
        {20, {1391 - 998.64, 816 - 688.16, 1391, 816}},
    };
    // Index 20 shifts by 600, to a left side of 798.18. That passes the limit on both axes, so the
    // window ends in the bottom right corner of the workspace.
    for (const auto &c : cascades)
        expectRect(cascadeRectForIndex(base, c.index, ws), c.expected);
}

// A column must be at least 360 wide with gaps of 8 between columns. Three windows drop to two
// columns when three do not fit: (1095 - 16) / 3 is about 359.7. No value means that tiling does
// not apply, as for one window, for four at any tested width, or when even two columns are too
// narrow.
TEST(WindowTiling, ColumnsByCountAndWidth)
{
    struct Case
    {
        int n;
        double width;
        std::optional<int> columns;
    } cases[] = {
        {1, 1387, std::nullopt},
        {2, 1387, 2},
        {2, 728, 2}, // (728 - 8) / 2 = 360 exactly
        {2, 727, std::nullopt},
        {3, 1387, 3},
        {3, 1096, 3}, // (1096 - 16) / 3 = 360
        {3, 1095, 2},
        {3, 1000, 2},
        {3, 727, std::nullopt},
        {4, 3000, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tileColumnCount(c.n, c.width), c.columns) << c.n << " windows, " << c.width;
}

TEST(WindowTiling, RectanglesOfTheWorkedExamples)
{
    const WindowRect ws = workspaceRectForScreen(k1440);
    // Each column is (1387 - 8) / 2 = 689.5 wide, and the second starts at 4 + 689.5 + 8 = 701.5.
    auto two = tiledRects(ws, 2);
    ASSERT_EQ(two.size(), 2u);
    expectRect(two[0], WindowRect::fromLTWH(4, 34, 689.5, 782));
    expectRect(two[1], WindowRect::fromLTWH(701.5, 34, 689.5, 782));

    auto three = tiledRects(ws, 3);
    ASSERT_EQ(three.size(), 3u);
    // Columns of (1387 - 16) / 3 = 457 repeat every 465, the width plus the gap.
    const double lefts[] = {4, 469, 934};
    for (int i = 0; i < 3; ++i)
        expectRect(three[size_t(i)], WindowRect::fromLTWH(lefts[i], 34, 457, 782));

    // A 1000-wide workspace: two columns, the third window lies exactly on the first.
    const WindowRect narrow = WindowRect::fromLTWH(4, 34, 1000, 700);
    auto wrapped = tiledRects(narrow, 3);
    expectRect(wrapped[0], WindowRect::fromLTWH(4, 34, 496, 700));
    expectRect(wrapped[1], WindowRect::fromLTWH(508, 34, 496, 700));
    // Compared exactly, not within the tolerance: the wrapped window must get the very same
    // rectangle as the first.
    EXPECT_EQ(wrapped[2], wrapped[0]);

    // Four windows cascade from the centred rectangle by 0, 30, 60, 90, clamped inside.
    const WindowRect base = centeredRect(ws, 0.72 * ws.width(), 0.88 * ws.height());
    auto four = tiledRects(ws, 4);
    ASSERT_EQ(four.size(), 4u);
    for (int i = 0; i < 4; ++i)
        expectRect(four[size_t(i)], cascadeRectForIndex(base, i, ws));
    // The fourth window is shifted by 90. Its bottom is held at the workspace's 816, while its
    // left side still has room for the full shift.
    EXPECT_DOUBLE_EQ(four[3].bottom, 816);
    EXPECT_DOUBLE_EQ(four[3].left, base.left + 90);

    // A single window is not tiled but gets the centred rectangle, and no windows give an empty
    // list.
    expectRect(tiledRects(ws, 1).front(), base);
    EXPECT_TRUE(tiledRects(ws, 0).empty());
}

// Halves and quarters are 714 wide with 3 between left and right; quarters are 414 high with 8
// between top and bottom. The full screen rectangle is 1392 × 786, slightly larger than the
// workspace of the same screen, so neither can stand in for the other.
TEST(WindowSnap, PositionsOnA1440By900Window)
{
    struct Case
    {
        SnapPosition position;
        WindowRect expected;
    } cases[] = {
        {SnapPosition::fullScreen, {4, 34, 1396, 820}},
        {SnapPosition::leftHalf, {4, 34, 718, 896}},
        {SnapPosition::rightHalf, {721, 34, 1435, 896}},
        {SnapPosition::topLeft, {4, 34, 718, 448}},
        {SnapPosition::topRight, {721, 34, 1435, 448}},
        {SnapPosition::bottomLeft, {4, 456, 718, 870}},
        {SnapPosition::bottomRight, {721, 456, 1435, 870}},
    };
    for (const auto &c : cases)
        expectRect(snapRect(c.position, k1440), c.expected);
    // The name is spelled like the enumerator; the words shown to the user come from a separate
    // function, tested next.
    EXPECT_EQ(snapPositionName(SnapPosition::bottomLeft), QStringLiteral("bottomLeft"));
}

TEST(WindowSnap, TheMenuShowsWordsNotTheValuesNames)
{
    const std::pair<SnapPosition, const char *> cases[]
        = {{SnapPosition::fullScreen, "Full screen"}, {SnapPosition::leftHalf, "Left half"},
            {SnapPosition::rightHalf, "Right half"}, {SnapPosition::topLeft, "Top left"},
            {SnapPosition::topRight, "Top right"}, {SnapPosition::bottomLeft, "Bottom left"},
            {SnapPosition::bottomRight, "Bottom right"}};
    for (const auto &[position, label] : cases)
        EXPECT_EQ(snapPositionLabel(position).toStdString(), label);
}

// Dragging moves the window without resizing it. The left side stays within [100 - 600, 1440 -
// 100] = [-500, 1340] and the top within [30, 900 - 60] = [30, 840].
TEST(WindowDrag, KeepsAHundredPixelsAndTheTitleBarInside)
{
    const WindowRect r = WindowRect::fromLTWH(300, 200, 600, 400);
    struct Case
    {
        double dx, dy;
        WindowRect expected;
    } cases[] = {
        {10, -20, WindowRect::fromLTWH(310, 180, 600, 400)},
        {-5000, 0, WindowRect::fromLTWH(-500, 200, 600, 400)}, // 100 px stay on the left
        {5000, 0, WindowRect::fromLTWH(1340, 200, 600, 400)}, // and on the right
        {0, -5000, WindowRect::fromLTWH(300, 30, 600, 400)},
        {0, 5000, WindowRect::fromLTWH(300, 840, 600, 400)},
    };
    for (const auto &c : cases)
        expectRect(dragRect(r, c.dx, c.dy, k1440), c.expected);
}

// Each direction moves only its own sides. For this window the left side may lie in [8, 900 - 200]
// = [8, 700] and the top in [28, 600 - 200] = [28, 400]. When a window's position makes such a
// range empty, the side stays where it is instead of jumping to a limit.
TEST(WindowResize, EdgesMoveWithinTheirLimits)
{
    const WindowRect r {300, 200, 900, 600}; // 600 × 400
    using D = ResizeDirection;
    struct Case
    {
        const char *name;
        WindowRect from;
        double dx, dy;
        D direction;
        WindowRect expected;
    } cases[] = {
        {"left grows", r, -50, 0, D::left, {250, 200, 900, 600}},
        {"left stops at 200 wide", r, 1000, 0, D::left, {700, 200, 900, 600}},
        {"left stops 8 from the edge", r, -1000, 0, D::left, {8, 200, 900, 600}},
        {"right stops 8 before the edge", r, 5000, 0, D::right, {300, 200, 1432, 600}},
        {"right stops at 200 wide", r, -5000, 0, D::right, {300, 200, 500, 600}},
        {"top stops at 28", r, 0, -5000, D::top, {300, 28, 900, 600}},
        {"top stops at 200 high", r, 0, 5000, D::top, {300, 400, 900, 600}},
        {"bottom stops 8 above", r, 0, 5000, D::bottom, {300, 200, 900, 892}},
        {"top-left grows to the pointer", r, -40, -30, D::topLeft, {260, 170, 900, 600}},
        {"top-right", r, 40, -30, D::topRight, {300, 170, 940, 600}},
        {"bottom-left", r, -40, 30, D::bottomLeft, {260, 200, 900, 630}},
        {"bottom-right", r, 40, 30, D::bottomRight, {300, 200, 940, 630}},
        // Pushed mostly off the left: the left rule's range [8, R - 200] is empty, so the
        // left side stays; the right side of the same window still moves.
        {"empty left range keeps the edge", {-400, 200, 150, 600}, 30, 0, D::left,
            {-400, 200, 150, 600}},
        {"empty right range keeps the edge", {1300, 200, 1500, 600}, 30, 0, D::right,
            {1300, 200, 1500, 600}},
        {"empty top range keeps the edge", {300, 100, 900, 220}, 0, -30, D::top,
            {300, 100, 900, 220}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        expectRect(resizeRect(c.from, c.dx, c.dy, c.direction, k1440), c.expected);
    }
}

// The first window of a title keeps it bare; later ones get their count among equal titles, so the
// third "Run" is "Run 3" although "Sleep" stands between.
TEST(WindowTitles, NumberedByCreationOrder)
{
    const std::vector<QString> titles {"Run", "Sleep", "Run", "Run", "Sleep"};
    const std::vector<QString> expected {"Run", "Sleep", "Run 2", "Run 3", "Sleep 2"};
    EXPECT_EQ(numberedTitles(titles), expected);
    EXPECT_TRUE(numberedTitles({}).empty());
}

// Selection matters only for a hidden window: the first two rows differ in it and look the same.
// Both hidden looks share one tooltip.
TEST(WindowTabs, LooksAndTooltips)
{
    struct Case
    {
        bool visible, top, selected;
        TabLook look;
        const char *tooltip;
    } cases[] = {
        {true, true, true, TabLook::visibleActive, "Visible (active)"},
        {true, true, false, TabLook::visibleActive, "Visible (active)"},
        {true, false, true, TabLook::visible, "Visible"},
        {false, false, true, TabLook::hiddenSelected, "Hidden"},
        {false, false, false, TabLook::hidden, "Hidden"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(tabLook(c.visible, c.top, c.selected), c.look);
        EXPECT_EQ(tabTooltip(c.look), QString::fromUtf8(c.tooltip));
    }
}

// Being busy decides width, opacity and shadow strength, and overrides the active values there.
// Spread and blur follow the active flag alone, so the last row is busy yet keeps 1 and 8.
TEST(WindowFrame, BorderAndShadowByState)
{
    using C = WindowFrameStyle::Colour;
    struct Case
    {
        bool active, busy;
        double width;
        C colour;
        double alpha, shadowAlpha, spread, blur;
    } cases[] = {
        {false, false, 1, C::border, 1, 0.1, 1, 8},
        {true, false, 1.5, C::primary, 0.4, 0.1, 2, 10},
        {true, true, 2, C::primary, 0.8, 0.2, 2, 10},
        {false, true, 2, C::primary, 0.8, 0.2, 1, 8},
    };
    for (const auto &c : cases) {
        const auto s = windowFrameStyle(c.active, c.busy);
        EXPECT_DOUBLE_EQ(s.borderWidth, c.width);
        EXPECT_EQ(s.borderColour, c.colour);
        EXPECT_DOUBLE_EQ(s.borderAlpha, c.alpha);
        EXPECT_DOUBLE_EQ(s.shadowAlpha, c.shadowAlpha);
        EXPECT_DOUBLE_EQ(s.shadowSpread, c.spread);
        EXPECT_DOUBLE_EQ(s.shadowBlur, c.blur);
    }
}

TEST(WindowHandles, StripsCornersAndGrip)
{
    // The order of the list is part of what is checked: index 1 is the strip at the right edge, 2
    // the top one and 8 the grip.
    const auto handles = resizeHandleRects(400, 300);
    ASSERT_EQ(handles.size(), 9u);
    // The top strip runs between the corners, 8 in from each end.
    EXPECT_EQ(handles[2].direction, ResizeDirection::top);
    // For a width of 400 the top strip is 400 - 2 × 8 = 384 wide, and the right one starts at 400
    // - 8 = 392 and runs the full height.
    EXPECT_DOUBLE_EQ(handles[2].x, 8);
    EXPECT_DOUBLE_EQ(handles[2].width, 384);
    EXPECT_DOUBLE_EQ(handles[1].x, 392);
    EXPECT_DOUBLE_EQ(handles[1].height, 300);
    EXPECT_TRUE(handles[8].isGrip);
    EXPECT_EQ(handles[8].direction, ResizeDirection::bottomRight);
    // The grip is 16 wide and ends at the right edge: 400 - 16 = 384. It resizes in the same
    // direction as the bottom right corner.
    EXPECT_DOUBLE_EQ(handles[8].x, 384);
    EXPECT_DOUBLE_EQ(handles[8].width, 16);
}

} // namespace
} // namespace velmora
