/*
 * Checks the layout rules of a dashboard as a wide grid, as a narrow list and as lanes. The
 * helpers build widgets that differ in what a rule reads, such as cell, view or small-screen
 * fields, and the tests pass them through one group of functions each, many of them as tables of
 * cases. The same layout fields serve all forms: x and y are column and row in the grid, but lane
 * and section in the lane tests, where z gives the order within a section.
 */
#include "dashboard_test_support.h"

#include "features/dashboards/home/utils/widget_placement_rules.h"

#include <gtest/gtest.h>

namespace velmora::test {
namespace {

VelmoraWidgetSpecV2 sized(const QString &id, int64_t x, int64_t y, int64_t w, int64_t h)
{
    return noteWidget(id, cell(x, y, w, h));
}

VelmoraWidgetSpecV2 ofView(WidgetView view, bool circular = false, WidgetLayout layout = {})
{
    WidgetPresentationPtr presentation;
    switch (view) {
    case WidgetView::progressBar: {
        auto bar = std::make_shared<ProgressBarPresentation>();
        bar->circular = circular;
        presentation = bar;
        break;
    }
    case WidgetView::table:
        presentation = std::make_shared<TablePresentation>();
        break;
    case WidgetView::sessionMap:
        presentation = std::make_shared<SessionMapPresentation>();
        break;
    case WidgetView::clockGraph:
        presentation = std::make_shared<ClockGraphPresentation>();
        break;
    case WidgetView::basicCalendar:
        presentation = std::make_shared<BasicCalendarPresentation>();
        break;
    case WidgetView::progressCalendar:
        presentation = std::make_shared<ProgressCalendarPresentation>();
        break;
    case WidgetView::statCard:
        presentation = std::make_shared<StatCardPresentation>();
        break;
    case WidgetView::trainingSessionSamples:
        presentation = std::make_shared<TrainingSessionSamplesPresentation>();
        break;
    case WidgetView::recentSleep:
        presentation = RecentSleepPresentation::shared();
        break;
    case WidgetView::readiness:
        presentation = ReadinessPresentation::shared();
        break;
    // A view without a case above becomes a note. A new row in the table of lane heights needs its
    // case here first, or it measures the note instead of the view it names.
    default:
        presentation = NotePresentation::shared();
    }
    return VelmoraWidgetSpecV2("v", "V", WidgetKind::visualization, layout,
        StaticContentData::shared(), presentation, VelmoraTimeRange());
}

TEST(WidgetPlacement, ColumnCountByWindowWidth)
{
    // Between 849 and 850 the count jumps from 2 to 8. From 900 up the expected counts equal width
    // / 110 rounded down: 1000 / 110 = 9.09 gives 9 and 2200 gives 20. At 850 that quotient is
    // 7.7, yet 8 is expected. A missing width counts as 12 columns.
    const std::vector<std::pair<std::optional<int>, int>> cases
        = {{std::nullopt, 12}, {849, 2}, {850, 8}, {900, 8}, {1000, 9}, {1320, 12}, {2200, 20}};
    for (const auto &[width, columns] : cases)
        EXPECT_EQ(gridColumnCount(width), columns) << (width ? *width : -1);
}

TEST(WidgetPlacement, FirstFreeCell)
{
    struct Case
    {
        const char *label;
        std::vector<VelmoraWidgetSpecV2> existing;
        int64_t w, h;
        int columns;
        GridPosition expected;
    };
    // Fills row 1 across all 8 columns, so the gap at columns 2 and 3 of row 0 takes a widget one
    // row high but not one of two rows.
    const auto fullRow1 = sized("r1", 0, 1, 8, 1);
    // The expected cell is the first fit, row by row from the top and left to right within a row.
    // When nothing fits, the widget goes to column 0 below the lowest bottom edge: in the 2-column
    // case the edges are 0 + 3 = 3 and 3 + 2 = 5, so row 5.
    const std::vector<Case> cases = {
        {"empty grid", {}, 4, 4, 8, {0, 0}},
        {"beside the first", {sized("a", 0, 0, 4, 4)}, 4, 4, 8, {4, 0}},
        {"under both", {sized("a", 0, 0, 4, 4), sized("b", 4, 0, 4, 4)}, 4, 4, 8, {0, 4}},
        {"too wide for 2 columns goes to the bottom",
            {sized("a", 0, 0, 2, 3), sized("b", 0, 3, 1, 2)}, 4, 1, 2, {0, 5}},
        {"gap in row 0", {sized("a", 0, 0, 2, 1), sized("b", 4, 0, 4, 1), fullRow1}, 2, 1, 8,
            {2, 0}},
        {"gap too low for 2 rows", {sized("a", 0, 0, 2, 1), sized("b", 4, 0, 4, 1), fullRow1}, 2, 2,
            8, {0, 2}},
        {"no room in 100 rows", {sized("tall", 0, 0, 8, 100)}, 1, 1, 8, {0, 100}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // The new widget's own position does not count.
        EXPECT_EQ(findOptimalPositionForWidget(sized("new", 7, 7, c.w, c.h), c.existing, c.columns),
            c.expected);
    }
    EXPECT_EQ(findBestPositionForWidget({}), (GridPosition {0, 0}));
}

TEST(WidgetPlacement, NarrowListOrder)
{
    auto withSmall = [](const QString &id, int64_t y, std::optional<int64_t> smallY,
                         std::optional<int64_t> smallX = {}, int64_t z = 0) {
        WidgetLayout l = cell(0, y, 1, 1, z);
        l.smallScreenY = smallY;
        l.smallScreenX = smallX;
        return noteWidget(id, l);
    };
    EXPECT_EQ(nextMobileListOrderIndex({}), 0);
    // The next index is one past the highest in use. Widget b counts as 3, not as its grid row 9,
    // so the answer is 4 and not 10.
    EXPECT_EQ(nextMobileListOrderIndex(
                  {withSmall("a", 0, {}), withSmall("b", 9, 3), withSmall("c", 1, {})}),
        4);

    // The row decides first, taken from smallScreenY if set and from y if not: s1 counts as 1
    // despite its y of 5, and y2 as 2. Within row 0 the small-screen x comes before z, so x1 with
    // z 0 still follows tieZ1 with z 1.
    const auto ordered = mobileListOrderedWidgets({withSmall("y2", 2, {}), withSmall("s1", 5, 1),
        withSmall("tieZ1", 0, 0, 0, 1), withSmall("tieZ0", 0, 0, 0, 0), withSmall("x1", 0, 0, 1)});
    QStringList ids;
    for (const auto &w : ordered)
        ids << w.id();
    EXPECT_EQ(ids, QStringList({"tieZ0", "tieZ1", "x1", "s1", "y2"}));

    const auto normal = normalizeWidgetForMobileList(ofView(WidgetView::table), 7);
    EXPECT_EQ(normal.layout().smallScreenX, 0);
    EXPECT_EQ(normal.layout().smallScreenY, 7);
    EXPECT_EQ(normal.layout().smallScreenWidth, 2);
    EXPECT_EQ(normal.layout().smallScreenHeight,
        VelmoraWidgetSpecV2::getDefaultDimensions(WidgetView::table).smallScreenHeight);
    WidgetLayout own;
    own.smallScreenHeight = 5;
    EXPECT_EQ(normalizeWidgetForMobileList(noteWidget("n", own), 0).layout().smallScreenHeight, 5);
}

TEST(WidgetPlacement, ReorderNarrowList)
{
    const std::vector<VelmoraWidgetSpecV2> three
        = {noteWidget("a", cell(0, 0)), noteWidget("b", cell(0, 1)), noteWidget("c", cell(0, 2))};
    struct Case
    {
        int from, to;
        QStringList order; // empty: ignored
    };
    // The target is an insertion point in the list before the move, so it may equal the size: 0 ->
    // 3 puts a behind c. The source must name an existing entry, so 3 is refused there. A move
    // onto itself still returns a list.
    const std::vector<Case> cases = {{0, 3, {"b", "c", "a"}}, {2, 0, {"c", "a", "b"}},
        {1, 1, {"a", "b", "c"}}, {3, 0, {}}, {0, 4, {}}, {-1, 0, {}}, {0, -1, {}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 -> %2").arg(c.from).arg(c.to).toStdString());
        const auto moved = reorderMobileList(three, c.from, c.to);
        if (c.order.isEmpty()) {
            EXPECT_FALSE(moved);
            continue;
        }
        ASSERT_TRUE(moved);
        // Stored order kept; the list order is the new small-screen numbering.
        ASSERT_EQ(moved->size(), size_t(3));
        EXPECT_EQ((*moved)[0].id(), QStringLiteral("a"));
        EXPECT_EQ((*moved)[2].id(), QStringLiteral("c"));
        for (const auto &w : *moved) {
            EXPECT_EQ(w.layout().smallScreenY, c.order.indexOf(w.id()));
            EXPECT_EQ(w.layout().smallScreenX, 0);
            EXPECT_EQ(w.layout().smallScreenWidth, 2);
            EXPECT_EQ(w.layout().smallScreenHeight,
                VelmoraWidgetSpecV2::getDefaultDimensions(WidgetView::note).smallScreenHeight);
            EXPECT_EQ(w.layout().y,
                three[size_t(QStringList({"a", "b", "c"}).indexOf(w.id()))].layout().y);
        }
    }
}

TEST(WidgetPlacement, GridScrollOffsets)
{
    WidgetLayout small = cell(0, 2, 1, 3);
    small.smallScreenY = 1;
    small.smallScreenHeight = 2;
    struct Case
    {
        const char *label;
        WidgetLayout layout;
        bool narrow;
        double viewport;
        double expected;
    };
    // The offset brings the widget's middle to the middle of the viewport, (T + B) / 2 - viewport
    // / 2, and is cut off at 0. For the first case (228 + 582) / 2 = 405, less 300, gives 105. For
    // the small-screen row (188 + 564) / 2 = 376, less 200, gives 176.
    const std::vector<Case> cases = {
        {"wide, row 2, height 3: T 228, B 582", cell(0, 2, 1, 3), false, 600, 105},
        {"never negative", cell(0, 0, 1, 1), false, 600, 0},
        {"narrow uses the small-screen row: T 188, B 564", small, true, 400, 176},
        {"narrow without small-screen fields uses y: T 368, B 932", cell(0, 2, 1, 3), true, 600,
            350},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(WidgetPositionCalculator::calculateGridScrollOffset(
                             noteWidget("a", c.layout), c.narrow, c.viewport),
            c.expected)
            << c.label;
}

TEST(WidgetPlacement, LaneScrollOffsetsAndHeights)
{
    auto chartLike = ofView(WidgetView::progressCalendar, false, cell(0, 0, 1, 1, 0)); // 400 high
    // First in lane 0, section 0, wide: S = 76 + 200 = 276; viewport 800 gives 0.
    EXPECT_DOUBLE_EQ(
        WidgetPositionCalculator::calculateLaneScrollOffset(chartLike, {chartLike}, false, 800), 0);
    // S is the widget's middle, 76 plus half its height of 400. Half the viewport comes off it:
    // 276 - 100 = 176 here, while 276 - 400 above is cut to 0.
    EXPECT_DOUBLE_EQ(
        WidgetPositionCalculator::calculateLaneScrollOffset(chartLike, {chartLike}, false, 200),
        176);
    // Lane 1, section 2, after a 200-high widget at z 0, narrow: 300 + 300 + 76 + 208 + 175.
    const auto before = noteWidget("n", cell(1, 2, 1, 1, 0));
    const auto other = noteWidget("o", cell(0, 2, 1, 1, 0)); // another lane: not counted
    const auto target = ofView(WidgetView::table, false, cell(1, 2, 1, 1, 1));
    // The z value decides what lies above, not the list order: before stands behind target in the
    // list but has the lower z, so its 200 plus 8 is added. The last term is half the table's
    // height of 350, and a viewport of 0 takes nothing off.
    EXPECT_DOUBLE_EQ(WidgetPositionCalculator::calculateLaneScrollOffset(
                         target, {other, target, before}, true, 0),
        300 + 300 + 76 + 208 + 175);

    const std::vector<std::pair<VelmoraWidgetSpecV2, double>> heights = {
        {noteWidget("n"), 200},
        {ofView(WidgetView::progressBar, true), 250},
        {ofView(WidgetView::progressBar, false), 200},
        {ofView(WidgetView::trainingSessionSamples), 400},
        {ofView(WidgetView::progressCalendar), 400},
        {ofView(WidgetView::statCard), 200},
        {ofView(WidgetView::recentSleep), 200},
        {ofView(WidgetView::table), 350},
        {ofView(WidgetView::sessionMap), 400},
        {ofView(WidgetView::basicCalendar), 500},
        {ofView(WidgetView::clockGraph), 300},
        {ofView(WidgetView::readiness), 200},
    };
    for (const auto &[widget, height] : heights)
        EXPECT_DOUBLE_EQ(WidgetPositionCalculator::getWidgetHeightForLane(widget), height)
            << widget.toString().toStdString();
}

TEST(WidgetPlacement, LaneSectionsAndEmptyIndices)
{
    const std::vector<VelmoraWidgetSpecV2> lane
        = {noteWidget("a", cell(0, 0, 1, 1, 0)), noteWidget("b", cell(0, 0, 1, 1, 4)),
            noteWidget("c", cell(0, 2, 1, 1, 0)), noteWidget("d", cell(1, 0, 1, 1, 9))};
    // One past the highest z in the section, 4 + 1 = 5, and not the number of widgets, 2. The 9 of
    // d belongs to lane 1 and does not count.
    EXPECT_EQ(findNextZValueForSection(lane, 0, 0), 5);
    EXPECT_EQ(findNextZValueForSection(lane, 0, 1), 0);
    // Makes room at z 4: in lane 0, section 0, b moves from 4 to 5 and a stays below. The vector
    // keeps its order, so the checks can index it.
    const auto shifted = shiftWidgetsInSection(lane, 0, 0, 4);
    EXPECT_EQ(shifted[0].layout().z, 0);
    EXPECT_EQ(shifted[1].layout().z, 5);
    EXPECT_EQ(shifted[3].layout().z, 9);
    // New sections and lanes go one past the highest index, whether a widget uses it or the last
    // argument names it. The hole at section 1 is not filled.
    EXPECT_EQ(nextEmptySectionIndex(lane, 0, {}), 3);
    EXPECT_EQ(nextEmptySectionIndex(lane, 0, {3}), 4);
    EXPECT_EQ(nextEmptySectionIndex(lane, 5, {}), 0);
    EXPECT_EQ(nextEmptyLaneIndex(lane, {}), 2);
    EXPECT_EQ(nextEmptyLaneIndex({}, {}), 0);
    EXPECT_EQ(nextEmptyLaneIndex({}, {4}), 5);
}

} // namespace
} // namespace velmora::test
