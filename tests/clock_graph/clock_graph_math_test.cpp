// The clock graph's pure maths: density curves, typical times and half-hour clusters on the
// circular minute of the day, and the dial and time-axis geometry the painters draw.
#include "kit/ui_kit/velmora_widgets/clock_graph/clock_graph_kde.h"
#include "kit/ui_kit/velmora_widgets/clock_graph/clock_graph_painters.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velmora {
namespace {

// All times fall in March 2024. Day 5 is the default; a range that crosses midnight passes day 4
// for its evening or day 6 for its morning.
DateTime at(int hour, int minute, int second = 0, int day = 5)
{
    return DateTime::local(2024, 3, day, hour, minute, second);
}

// Colour and label are fixed, so points made here belong to one series unless a test changes the
// label.
ClockGraphPoint point(int hour, int minute, int second = 0)
{
    return {at(hour, minute, second), 0xFF2196F3, QStringLiteral("Start")};
}

// Samples are 15 minutes apart from midnight, so 23:00 is 1380 / 15 = 92. For a 12-hour curve pass
// the folded hour: 11:00 gives 44, within its 48 samples, while 23:00 would run past the end.
int sampleIndex(int hour, int minute)
{
    return (hour * 60 + minute) / 15;
}

// A case fills either points or ranges. The loop uses the ranges when there are some and ignores
// the points then.
struct CurveCase
{
    const char *name;
    std::vector<ClockGraphPoint> points;
    std::vector<ClockGraphRange> ranges;
    ClockFormat format;
    size_t samples;
    std::vector<std::pair<int, double>> densities; // sample index, expected scaled density
    QString average;
};

TEST(ClockGraphKDE, CurvesAndTheirTypicalTimes)
{
    // The expected kernel is exp(-0.5 * (d / 30)^2) with d in minutes. Half an hour from a lone
    // point gives exp(-0.5), about 0.607, and a full hour gives exp(-2), about 0.135.
    const double half = std::exp(-0.5);
    const double two = std::exp(-2.0);
    // The sample at 23:45 is 5 minutes from 23:50 and 25 from 00:10 across midnight; the one at
    // 00:15 has the same distances swapped. The sum is about 1.693.
    const double nearMidnight
        = std::exp(-0.5 * (5.0 / 30) * (5.0 / 30)) + std::exp(-0.5 * (25.0 / 30) * (25.0 / 30));
    // At 00:00 both points are 10 minutes away, which makes the peak about 1.892. Densities are
    // scaled by the peak, so the neighbours should read about 0.895.
    const double peakPair = 2 * std::exp(-0.5 * (10.0 / 30) * (10.0 / 30));
    // In the range case the three counted times lie four hours, or eight bandwidths, apart, so
    // each peak is 1.0 well within the tolerance. Midnight is two hours from both 22:00 and 02:00,
    // four bandwidths, which gives 2 * exp(-8), about 0.00067.
    const std::vector<CurveCase> cases {
        {"one point at 23:00", {point(23, 0)}, {}, ClockFormat::hour24, 96,
            {{sampleIndex(23, 0), 1.0}, {sampleIndex(22, 30), half}, {sampleIndex(23, 30), half},
                {sampleIndex(0, 0), two}, {sampleIndex(22, 0), two}},
            "23:00"},
        {"23:50 and 00:10 are 20 minutes apart", {point(23, 50), point(0, 10)}, {},
            ClockFormat::hour24, 96,
            {{sampleIndex(0, 0), 1.0}, {sampleIndex(23, 45), nearMidnight / peakPair},
                {sampleIndex(0, 15), nearMidnight / peakPair}},
            "00:00"},
        {"23:00 on a 12-hour dial folds onto 11:00", {point(23, 0)}, {}, ClockFormat::hour12, 48,
            {{sampleIndex(11, 0), 1.0}, {sampleIndex(10, 30), half}}, "11:00"},
        {"seconds are ignored", {point(23, 0, 59)}, {}, ClockFormat::hour24, 96,
            {{sampleIndex(23, 0), 1.0}}, "23:00"},
        {"a 22:00-06:00 range counts 22:00, 02:00 and 06:00", {},
            {{at(22, 0, 0, 4), at(6, 0), false, std::nullopt, 0xFF1E40AF, "Deep Sleep"}},
            ClockFormat::hour24, 96,
            {{sampleIndex(22, 0), 1.0}, {sampleIndex(2, 0), 1.0}, {sampleIndex(6, 0), 1.0},
                {sampleIndex(0, 0), 2 * std::exp(-0.5 * 16)}},
            "02:00"},
    };
    for (const CurveCase &c : cases) {
        // Puts the case name into each failure message. A failed ASSERT still ends the whole test,
        // so the cases after it do not run.
        SCOPED_TRACE(c.name);
        const std::vector<ClockGraphKDECurve> curves = c.ranges.empty()
            ? ClockGraphKDE::calculateFromPoints(c.points, c.format)
            : ClockGraphKDE::calculateFromRanges(c.ranges, c.format);
        ASSERT_EQ(curves.size(), 1u);
        const ClockGraphKDECurve &curve = curves.front();
        ASSERT_EQ(curve.samples.size(), c.samples);
        // Exact equality is meant: the largest sample divided by itself is exactly 1.
        EXPECT_EQ(curve.maxDensity, 1.0);
        EXPECT_EQ(curve.variable, curve.label);
        // Samples carry a fixed date, 1 January 2024, although the input is from March. Only their
        // time of day has meaning.
        EXPECT_EQ(curve.samples.front().time, DateTime::local(2024, 1, 1));
        for (const auto &[index, density] : c.densities)
            EXPECT_NEAR(curve.samples[size_t(index)].density, density, 1e-9) << "sample " << index;
        const auto markers = ClockGraphKDE::calculateAverages({curve});
        ASSERT_EQ(markers.size(), 1u);
        EXPECT_EQ(clockGraphHourMinuteText(markers.front().time), c.average);
    }
    // The two samples beside midnight are equal to each other, not merely close.
    const auto pair
        = ClockGraphKDE::calculateFromPoints({point(23, 50), point(0, 10)}, ClockFormat::hour24);
    // Samples 95 and 1 are 23:45 and 00:15. Exact equality holds only if distances across midnight
    // come out the same in both directions; the two kernel terms may be added in either order
    // without changing the sum.
    EXPECT_EQ(pair[0].samples[95].density, pair[0].samples[1].density);
    EXPECT_LT(pair[0].samples[95].density, 1.0);
}

// Both End points go into one curve although their colours differ. The curve takes the colour of
// the first, and the curves follow the order in which their labels first appear. Empty input gives
// empty lists, not a flat curve.
TEST(ClockGraphKDE, SeriesKeepTheirOrderAndColours)
{
    std::vector<ClockGraphPoint> points {{at(7, 0), 0xFFFF9800, "End"},
        {at(23, 0), 0xFF2196F3, "Start"}, {at(7, 30), 0xFF000000, "End"}};
    const auto curves = ClockGraphKDE::calculateFromPoints(points, ClockFormat::hour24);
    ASSERT_EQ(curves.size(), 2u);
    EXPECT_EQ(curves[0].label, "End");
    EXPECT_EQ(curves[0].color, 0xFFFF9800u);
    EXPECT_EQ(curves[1].label, "Start");
    EXPECT_TRUE(ClockGraphKDE::calculateFromPoints({}, ClockFormat::hour24).empty());
    EXPECT_TRUE(ClockGraphKDE::calculateAverages({}).empty());
}

// This form takes the raw items and a current time. The mean supplies only the time of day; the
// date comes from now, so points from March yield a marker on 1 June.
TEST(ClockGraphKDE, AveragesWithoutCurvesAreCircularMeansOnToday)
{
    const DateTime now = DateTime::local(2024, 6, 1, 12, 0);
    const ClockGraphDataList points {point(23, 50), point(0, 10)};
    const auto markers = ClockGraphKDE::calculateAverages(points, now);
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0].time, DateTime::local(2024, 6, 1, 0, 0));
    // A range's midpoint: 22:00-06:00 is 02:00.
    const ClockGraphDataList ranges {
        ClockGraphRange {at(22, 0, 0, 4), at(6, 0), false, {}, 1, "Awake"}};
    // The single range makes the mean equal its midpoint: eight hours from 22:00, halved, is four
    // hours on, at 02:00.
    EXPECT_EQ(
        ClockGraphKDE::calculateAverages(ranges, now)[0].time, DateTime::local(2024, 6, 1, 2, 0));
    // Clusters and markers alone give no marker.
    const ClockGraphDataList clusters {
        ClockGraphCluster {at(1, 0), at(1, 0), at(1, 0), 1, 1, "time_points", 1, "x"}};
    EXPECT_TRUE(ClockGraphKDE::calculateAverages(clusters, now).empty());
}

TEST(ClockGraphKDE, CircularMeans)
{
    // A plain average of 1410 and 30 would be 720, which is noon. Midnight must come back as 0,
    // not 1440, since results are minutes within one day. An empty list also gives 0, so a caller
    // that must tell it from midnight has to check for emptiness first.
    const std::vector<std::pair<std::vector<int>, int>> cases {
        {{23 * 60 + 30, 30}, 0}, // 23:30 and 00:30 meet at midnight, not noon
        {{0, 12 * 60}, 360}, // opposite times: S is about 6e-17 and C is 0
        {{}, 0},
        {{600}, 600},
    };
    for (const auto &[minutes, mean] : cases)
        EXPECT_EQ(ClockGraphKDE::circularMeanMinute(minutes), mean);
}

TEST(ClockGraphClustering, HalfHourSlotsAcrossSeries)
{
    // Slots are 30 minutes counted from midnight: 22:05 and 22:20 are minutes 1325 and 1340, both
    // in slot 44, while 23:10 is minute 1390 in slot 46. Slot 45 is empty and yields no cluster.
    std::vector<ClockGraphPoint> points {point(22, 5), point(22, 20), point(23, 10)};
    points[1].label = "End"; // labels play no part
    const auto clusters = ClockGraphClustering::clusterTimePoints(points);
    ASSERT_EQ(clusters.size(), 2u);
    EXPECT_EQ(clusters[0].count, 2);
    // Intensity is the cluster's share of all the points passed in, here two of three, so the
    // values of one call add up to 1.
    EXPECT_DOUBLE_EQ(clusters[0].intensity, 2.0 / 3);
    EXPECT_EQ(clusters[0].time, at(22, 13)); // 22:12.5 rounds to 22:13
    EXPECT_EQ(clusters[0].minTime, at(22, 5));
    EXPECT_EQ(clusters[0].maxTime, at(22, 20));
    EXPECT_EQ(clusters[0].variable, "time_points");
    // The cluster takes the label of its first point, even though the second one says End.
    EXPECT_EQ(clusters[0].label, "Start");
    EXPECT_EQ(clusters[1].count, 1);
    EXPECT_DOUBLE_EQ(clusters[1].intensity, 1.0 / 3);

    // 10:59:59 is minute 659 (slot 21), 11:00:00 minute 660 (slot 22): seconds never round up.
    const auto edge = ClockGraphClustering::clusterTimePoints({point(10, 59, 59), point(11, 0)});
    ASSERT_EQ(edge.size(), 2u);
    // The seconds are dropped from the reported time as well, so 10:59:59 shows as 10:59.
    EXPECT_EQ(edge[0].time, at(10, 59));
    EXPECT_EQ(edge[1].time, at(11, 0));

    const auto ranges = ClockGraphClustering::clusterTimeRanges(
        {{at(23, 10), at(23, 50), false, {}, 1, "Awake"}});
    // The ends, 23:10 and 23:50, lie in different slots (46 and 47), so a single cluster shows
    // that a range is counted once rather than once per end.
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0].variable, "time_ranges");
    EXPECT_TRUE(ClockGraphClustering::clusterTimePoints({}).empty());
}

TEST(ClockGraphGeometry, DialAnglesAndSweeps)
{
    struct Case
    {
        DateTime time;
        ClockFormat format;
        double angle;
    };
    // An hour is 15 degrees on the 24-hour dial and 30 on the 12-hour one, where 13:30 and 01:30
    // coincide. Seconds do count here, unlike in the density curves: 18:00:36 is 18.01 hours, and
    // 18.01 * 15 = 270.15.
    const std::vector<Case> angles {
        {at(13, 30), ClockFormat::hour12, 45},
        {at(1, 30), ClockFormat::hour12, 45},
        {at(0, 0), ClockFormat::hour24, 0},
        {at(6, 0), ClockFormat::hour24, 90},
        {at(12, 0), ClockFormat::hour12, 0},
        {at(18, 0, 36), ClockFormat::hour24, 270.15},
    };
    for (const Case &c : angles)
        EXPECT_NEAR(clockGraphAngle(c.time, c.format), c.angle, 1e-9)
            << c.time.toString().toStdString();
    const QPointF top = clockGraphPointAt({100, 100}, 0, 50);
    EXPECT_NEAR(top.x(), 100, 1e-9);
    EXPECT_NEAR(top.y(), 50, 1e-9); // midnight at the top, y downwards
    // An angle of 90 lies to the right of the centre, so angles grow clockwise.
    EXPECT_NEAR(clockGraphPointAt({100, 100}, 90, 50).x(), 150, 1e-9);

    // 23:00 to 01:00: 30 degrees on a 24-hour dial, 60 on a 12-hour one, with or without the flag.
    for (bool wraps : {true, false}) {
        // The start is at 345 degrees and the end at 15. The difference of -330 gains a full turn
        // and becomes 30, so a negative difference has to wrap even when the flag is false.
        EXPECT_DOUBLE_EQ(clockGraphRangeSweep(clockGraphAngle(at(23, 0), ClockFormat::hour24),
                             clockGraphAngle(at(1, 0), ClockFormat::hour24), wraps),
            30);
        EXPECT_DOUBLE_EQ(clockGraphRangeSweep(clockGraphAngle(at(23, 0), ClockFormat::hour12),
                             clockGraphAngle(at(1, 0), ClockFormat::hour12), wraps),
            60);
    }
    EXPECT_DOUBLE_EQ(clockGraphRangeSweep(30, 90, false), 60);
}

TEST(ClockGraphGeometry, HourNumbersBySide)
{
    struct Case
    {
        double side;
        ClockFormat format;
        size_t count;
        QString first;
        QString second;
    };
    // The smaller dial shows every second number. The 12-hour dial starts with 12 in place of 0,
    // and both formats begin at the top.
    const std::vector<Case> cases {
        {500, ClockFormat::hour24, 24, "0", "1"},
        {400, ClockFormat::hour24, 12, "0", "2"},
        {500, ClockFormat::hour12, 12, "12", "1"},
        {400, ClockFormat::hour12, 6, "12", "2"},
    };
    for (const Case &c : cases) {
        const auto numbers = clockGraphDialNumbers({c.side, c.side}, c.format);
        ASSERT_EQ(numbers.size(), c.count) << c.side;
        EXPECT_EQ(numbers[0].text, c.first);
        EXPECT_EQ(numbers[1].text, c.second);
        // The dial radius is 0.8 of half the side and the numbers sit at 1.15 times that, outside
        // the circle. For side 500 the radius is 200, and the first number is centred at y = 250 -
        // 230 = 20.
        const double r = c.side / 2 * 0.8;
        EXPECT_NEAR(numbers[0].center.y(), c.side / 2 - 1.15 * r, 1e-9);
    }
}

TEST(ClockGraphGeometry, DashesAlongAContour)
{
    struct Case
    {
        double length;
        std::vector<std::pair<double, double>> pieces;
    };
    // A dash of 5 is followed by a gap of 3, so dashes start at 0, 8 and 16. On a line of 20 the
    // third would reach 21 and stops at 20; a line shorter than one dash stays whole.
    const std::vector<Case> cases {
        {20, {{0, 5}, {8, 13}, {16, 20}}}, // the last piece is cut at the end
        {10, {{0, 5}, {8, 10}}},
        {4, {{0, 4}}},
    };
    for (const Case &c : cases) {
        QPainterPath line;
        line.moveTo(0, 0);
        line.lineTo(c.length, 0);
        // Each dash is its own subpath, so the polygons can be matched with the expected pieces
        // one by one.
        const auto contours = clockGraphDashedPath(line).toSubpathPolygons();
        ASSERT_EQ(contours.size(), c.pieces.size()) << c.length;
        for (size_t i = 0; i < c.pieces.size(); ++i) {
            EXPECT_NEAR(contours[qsizetype(i)].first().x(), c.pieces[i].first, 1e-9);
            EXPECT_NEAR(contours[qsizetype(i)].last().x(), c.pieces[i].second, 1e-9);
        }
    }
}

TEST(ClockGraphGeometry, DisplayRangeAndLabels)
{
    const auto day = ClockGraphKDE::calculateFromPoints({point(23, 0)}, ClockFormat::hour24);
    const ClockGraphDisplayRange range = clockGraphDisplayRange(day);
    // Hours run on past midnight instead of restarting: 37.2 is 13:12 on the following day. The
    // range spans 26.4 hours with 24.0 in its centre, and the 12-hour range below is centred there
    // too.
    EXPECT_NEAR(range.startHour, 10.8, 1e-12);
    EXPECT_NEAR(range.endHour, 37.2, 1e-12);
    EXPECT_TRUE(range.spansOvernight);
    EXPECT_EQ(range.midnightCrossings, std::vector<double> {24.0});
    const auto twelve = ClockGraphKDE::calculateFromPoints({point(23, 0)}, ClockFormat::hour12);
    EXPECT_NEAR(clockGraphDisplayRange(twelve).startHour, 11.075, 1e-12);
    EXPECT_NEAR(clockGraphDisplayRange(twelve).endHour, 36.925, 1e-12);
    // With no curves the axis falls back to 18:00 until 06:00, so it never has zero width.
    EXPECT_EQ(clockGraphDisplayRange({}).startHour, 18.0);
    EXPECT_EQ(clockGraphDisplayRange({}).endHour, 30.0);

    auto texts = [&](double width) {
        QStringList out;
        for (double h : clockGraphLabelPositions(range, width))
            out << clockGraphAxisLabel(h);
        return out;
    };
    // At this width only the two ends and the midnight crossing get a label.
    EXPECT_EQ(texts(120), (QStringList {"10:48", "00:00", "13:12"}));
    // Width 240: the first half gets one more label, the second two (1.5 falls either side).
    const auto wide = clockGraphLabelPositions(range, 240);
    ASSERT_EQ(wide.size(), 6u);
    // The label at exactly 24.0 satisfies neither comparison: two before it, three after it and
    // midnight itself make the six.
    EXPECT_EQ(std::count_if(wide.begin(), wide.end(), [](double h) { return h < 24; }), 2);
    EXPECT_EQ(std::count_if(wide.begin(), wide.end(), [](double h) { return h > 24; }), 3);
    EXPECT_EQ(clockGraphAxisLabel(wide.front()), "10:48");
    EXPECT_EQ(clockGraphAxisLabel(wide.back()), "13:12");

    // Hours from 24 on wrap to the next day. Truncation shows in 10.99, whose 59.4 minutes read
    // 59, and in 25.999, which stays at 01:59 instead of becoming 02:00.
    const std::vector<std::pair<double, QString>> labels {
        {37.2, "13:12"}, {10.8, "10:48"}, {10.99, "10:59"}, {24.0, "00:00"}, {25.999, "01:59"}};
    for (const auto &[hours, text] : labels)
        EXPECT_EQ(clockGraphAxisLabel(hours), text) << hours; // minutes truncated, not rounded
}

TEST(ClockGraphGeometry, TimeAxisPositions)
{
    ClockGraphDisplayRange range;
    range.startHour = 10.8;
    range.endHour = 37.2;
    const double left = 10, right = 274; // 26.4 hours over 264 px: 10 px an hour
    // 11:00 could stand at hour 11 or hour 35, as both lie inside the range; the unshifted one
    // wins, 0.2 hours from the left edge. 10:30 lies before the start at 10.8, so it moves a day
    // on to 34.5, or 237 px from the edge.
    EXPECT_NEAR(clockGraphTimeToX(at(11, 0), range, left, right), 12, 1e-9); // not shifted
    EXPECT_NEAR(clockGraphTimeToX(at(10, 30), range, left, right), 247, 1e-9); // 34.5 h
    EXPECT_NEAR(clockGraphTimeToX(at(0, 0), range, left, right), 142, 1e-9);
    const DateTime today = DateTime::local(2024, 6, 1, 15, 0);
    struct Case
    {
        double x;
        QString time;
    };
    // The way back from pixel to time. Positions outside the plot are clamped to its ends, and 147
    // is 13.7 hours past 10.8, which is 24.5 or 00:30.
    const std::vector<Case> cases {{10, "10:48"}, {142, "00:00"}, {274, "13:12"}, {-50, "10:48"},
        {900, "13:12"}, {147, "00:30"}};
    for (const Case &c : cases) {
        const DateTime t = clockGraphXToTime(range, c.x, left, right, today);
        EXPECT_EQ(clockGraphHourMinuteText(t), c.time) << c.x;
        // The date stays that of today even for hours beyond 24, so the result is a time of day
        // and not a moment on the axis.
        EXPECT_EQ(t.date(), today.date());
    }
    EXPECT_EQ(clockGraphTickStep(26.4), 4);
    EXPECT_EQ(clockGraphTickStep(12), 1);
    EXPECT_EQ(clockGraphTickStep(2), 0.25);
    // Ticks sit on multiples of the step, not at the start plus steps: the first multiple of 4
    // after 10.8 is 12 and the last before 37.2 is 36.
    EXPECT_EQ(clockGraphTickHours(range), (std::vector<double> {12, 16, 20, 24, 28, 32, 36}));
}

TEST(ClockGraphGeometry, LayoutAndLegendWrap)
{
    struct Case
    {
        double w, h;
        bool sideBySide;
        QRectF chart;
        QRectF legend;
    };
    // In a column the chart is a square as wide as the box or four fifths of its height, whichever
    // is less: 320 for 460 by 400, centred at x = 70, with the legend 8 px below. Side by side,
    // the chart takes half the width, 230.5, and is centred at y = 84.75; the legend starts 16 px
    // further on, at 246.5, and fills the remaining 214.5.
    const std::vector<Case> cases {
        {460, 400, false, {70, 0, 320, 320}, {0, 328, 460, 50}}, // W = H + 60: a column
        {461, 400, true, {0, 84.75, 230.5, 230.5}, {246.5, 175, 214.5, 50}}, // W = H + 61
        {300, 600, false, {0, 0, 300, 300}, {0, 308, 300, 50}},
        {0, 0, false, {0, 0, 280, 280}, {0, 288, 0, 50}}, // no width: a 280 box
    };
    for (const Case &c : cases) {
        const ClockGraphLayout layout = clockGraphLayout(c.w, c.h, true, 50);
        EXPECT_EQ(layout.sideBySide, c.sideBySide) << c.w;
        EXPECT_EQ(layout.chartBox, c.chart) << c.w;
        EXPECT_EQ(layout.legendBox, c.legend) << c.w;
    }
    EXPECT_TRUE(clockGraphLayout(461, 400, false, 0).legendBox.isNull());

    // Entries are 18 high in a row of 210 with gaps of 4 both ways. The second ends at 204, so the
    // third would start at 208 and moves down to y = 18 + 4 = 22.
    const auto rects = clockGraphWrap({100, 100, 100, 250}, 18, 210, 4, 4);
    ASSERT_EQ(rects.size(), 4u);
    EXPECT_EQ(rects[1], QRectF(104, 0, 100, 18));
    EXPECT_EQ(rects[2], QRectF(0, 22, 100, 18)); // 208 + 100 does not fit
    EXPECT_EQ(rects[3], QRectF(0, 44, 210, 18)); // a long entry is cut to the row
    EXPECT_EQ(clockGraphLegendText({"Start", 1, "23:30"}), "Start (23:30 avg)");
    // An empty average is not treated specially: the brackets and the space stay.
    EXPECT_EQ(clockGraphLegendText({"Awake", 1, ""}), "Awake ( avg)");
}

TEST(ClockGraphPainters, RadialSceneDrawsOneGroup)
{
    const QSizeF size(300, 300);
    const ClockGraphRange range {at(23, 0), at(1, 0, 0, 6), true, {}, 0xFF1E40AF, "Deep Sleep"};
    const auto curves = ClockGraphKDE::calculateFromRanges({range}, ClockFormat::hour24);
    ClockGraphDataList both {range, curves[0]};
    // The loop walks the list returned by the call, which is made once, so adding to both does not
    // disturb it.
    for (auto &a : ClockGraphKDE::calculateAverages(both))
        both.push_back(a);
    const auto withCurves = buildClockGraphRadialScene(size, ClockFormat::hour24, both);
    // The range is still in the input, yet with a curve present only curves and markers are drawn.
    // One scene shows one group of shapes, never a mixture.
    EXPECT_EQ(withCurves.group, ClockGraphRadialScene::Group::curves);
    EXPECT_EQ(withCurves.shapes.size(), 2u); // the curve and its marker, no arcs
    EXPECT_EQ(withCurves.averageMarkers, 1);
    EXPECT_EQ(withCurves.hourTicks.size(), 24u);
    EXPECT_EQ(withCurves.fineTicks.size(), 48u);
    // Half of 300, times the same 0.8 that the number positions use.
    EXPECT_DOUBLE_EQ(withCurves.radius, 120);

    const ClockGraphCluster cluster {
        at(22, 0), at(21, 40), at(22, 20), 1.0, 3, "time_points", 1, "Start"};
    const auto single = buildClockGraphRadialScene(size, ClockFormat::hour24, {cluster});
    EXPECT_EQ(single.group, ClockGraphRadialScene::Group::clusters);
    EXPECT_EQ(single.shapes.size(), 3u); // its dots, no band
    const auto pairOf = buildClockGraphRadialScene(size, ClockFormat::hour24, {cluster, cluster});
    // One band and three dots for each of the two clusters. The band needs at least two clusters,
    // which is why the single one had none.
    EXPECT_EQ(pairOf.shapes.size(), 7u); // the band first

    const auto arcs = buildClockGraphRadialScene(size, ClockFormat::hour24, {range, point(23, 0)});
    // Without a curve or a cluster, the range that was passed over above is now drawn itself.
    EXPECT_EQ(arcs.group, ClockGraphRadialScene::Group::rangesAndPoints);
    EXPECT_EQ(arcs.shapes.size(), 7u); // three arcs, the glow, one line
    EXPECT_TRUE(buildClockGraphRadialScene(size, ClockFormat::hour24, {}).shapes.empty());
}

TEST(ClockGraphPainters, LinearSceneAndItsRepaintRule)
{
    // Curves and markers are held by shared pointer, so the three painters below work on the same
    // data and differ only in hover and animation.
    auto curves = std::make_shared<std::vector<ClockGraphKDECurve>>(
        ClockGraphKDE::calculateFromPoints({point(23, 0)}, ClockFormat::hour24));
    auto markers = std::make_shared<std::vector<ClockGraphAverageIndicator>>();
    markers->push_back({at(23, 0), "Start", 1, "Start"});
    markers->push_back({at(12, 0), "Noon", 1, "Noon"}); // 12.0 lies inside 10.8..37.2
    LinearClockGraphPainter painter(curves, markers, 1.0, Qt::black, std::nullopt);
    const ClockGraphLinearScene &scene = painter.sceneFor({150, 150});
    // The margin is a tenth of the 150 px side: the plot starts at 15, its baseline is 150 - 15 =
    // 135, and 120 px of width remain. That is the width for which the label test above expects
    // the same three texts.
    EXPECT_DOUBLE_EQ(scene.left, 15);
    EXPECT_DOUBLE_EQ(scene.baseline, 135);
    EXPECT_EQ(scene.gridLines.size(), 5u);
    EXPECT_EQ(scene.curves.size(), 1u);
    EXPECT_EQ(scene.averageLines.size(), 2u);
    QStringList labels;
    for (const auto &l : scene.labels)
        labels << l.text;
    EXPECT_EQ(labels, (QStringList {"10:48", "00:00", "13:12"})); // plot 120 wide
    // Hover and animation change only how it is painted.
    painter.setHoverPosition(QPointF(40, 40));
    painter.setAnimation(0.5);
    painter.sceneFor({150, 150});
    // The size is unchanged, so the second call has to reuse the first scene. A count of 2 would
    // mean that each hover move rebuilds the geometry.
    EXPECT_EQ(painter.sceneBuilds(), 1);
    LinearClockGraphPainter moved(curves, markers, 1.0, Qt::black, QPointF(41, 40));
    LinearClockGraphPainter same(curves, markers, 1.0, Qt::black, QPointF(41, 40));
    // The painter now has hover (40, 40) and animation 0.5, so it differs from moved in both. The
    // two painters built from equal arguments need no repaint.
    EXPECT_TRUE(moved.shouldRepaint(painter));
    EXPECT_FALSE(moved.shouldRepaint(same));
}

TEST(ClockGraphItems, MapFormsKeepTheirKeysInOrder)
{
    const DateTime t = at(23, 0);
    // One case for each kind of item, in the same order as the type names below; the loop pairs
    // the two lists by index, so a new kind goes into both at the same position.
    const std::vector<std::pair<ClockGraphData, QStringList>> cases {
        {ClockGraphPoint {t, 1, "Start"}, {"type", "time", "color", "label"}},
        {ClockGraphRange {t, t, true, {}, 1, "Awake"},
            {"type", "time", "endTime", "wrapsAround", "intensity", "color", "label"}},
        {ClockGraphCluster {t, t, t, 0.5, 2, "time_points", 1, "Start"},
            {"type", "time", "minTime", "maxTime", "intensity", "count", "variable", "color",
                "label"}},
        {ClockGraphKDECurve {"Start", {{t, 1.0}}, 1.0, 1, "Start"},
            {"type", "variable", "samples", "maxDensity", "color", "label"}},
        {ClockGraphAverageIndicator {t, "Start", 1, "Start"},
            {"type", "time", "variable", "color", "label"}},
    };
    const QStringList types {"point", "range", "cluster", "kde", "average"};
    for (size_t i = 0; i < cases.size(); ++i) {
        const ValueMap map = clockGraphDataToMap(cases[i].first);
        EXPECT_EQ(map.keys(), cases[i].second);
        EXPECT_EQ(map.value(u"type").toString(), types[qsizetype(i)]);
    }
    // The colour is stored as a 64-bit integer. An opaque one such as 0xFF2196F3 is larger than a
    // signed 32-bit integer can hold.
    EXPECT_EQ(clockGraphDataToMap(cases[0].first).value(u"color"), Value(int64_t(1)));
    // An unset intensity keeps its key with a null value, so the key list is the same for each
    // range.
    EXPECT_TRUE(clockGraphDataToMap(cases[1].first).value(u"intensity").isNull());
    EXPECT_EQ(clockGraphDataToString(cases[0].first),
        "ClockGraphPoint(time: " + t.toString() + ", label: Start)");
    EXPECT_EQ((ClockGraphLegendItem {"Start", 0xFF2196F3, "23:00"}).toMap().keys(),
        (QStringList {"variable", "color", "averageTime"}));
    // The default configuration lists its full set of keys, so options that were never set still
    // appear in the map.
    EXPECT_EQ(ClockGraphConfiguration {}.toMap().keys(),
        (QStringList {"id", "clockFormat", "filters", "showNumbers", "showTicks", "showLabels",
            "viewMode", "customColors", "displayMode", "selectedIntegration", "showAverages"}));
    // Curves compare by variable, sample count, colour and label; not by the densities.
    EXPECT_EQ((ClockGraphKDECurve {"S", {{t, 1.0}}, 1.0, 1, "S"}),
        (ClockGraphKDECurve {"S", {{t, 0.2}}, 1.0, 1, "S"}));
}

} // namespace
} // namespace velmora
