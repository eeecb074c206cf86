#include "kit/ui_kit/chart_painter/chart_geometry.h"
#include "kit/ui_kit/chart_painter/chart_picture.h"
#include "kit/ui_kit/chart_painter/chart_picture_view.h"

#include "support/painting_pool.h"
#include "support/wait_until.h"

#include <QApplication>
#include <QPainter>
#include <QRegion>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <random>

namespace velmora::chart {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool isRoundStep(double step)
{
    const double power = std::pow(10.0, std::floor(std::log10(step)));
    const double m = step / power;
    const std::array<double, 4> round {1.0, 2.0, 2.5, 5.0};
    return std::any_of(
        round.begin(), round.end(), [&](double r) { return std::abs(m - r) < 1e-9; });
}

TEST(ChartTicksTest, NiceScalesStartAndEndOnRoundStepsAndCoverTheData)
{
    struct Case
    {
        double lo, hi;
        int maxTicks;
        double step;
        double min, max;
    };
    const Case cases[] {
        {0, 100, 5, 25, 0, 100},
        {93.4, 181.2, 5, 50, 50, 200},
        {-0.5, 0.5, 5, 0.25, -0.5, 0.5},
        {12.3, 12.9, 3, 0.5, 12, 13},
        {0, 1, 5, 0.25, 0, 1},
        {-3, 47, 5, 20, -20, 60},
        {1e6, 3.2e6, 5, 1e6, 1e6, 4e6},
        {0.0012, 0.0019, 5, 0.0002, 0.0012, 0.002},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi << " in " << c.maxTicks);
        const AxisScale s = niceScale(c.lo, c.hi, c.maxTicks);
        EXPECT_DOUBLE_EQ(s.step, c.step);
        EXPECT_NEAR(s.min, c.min, 1e-9);
        EXPECT_NEAR(s.max, c.max, 1e-9);
        ASSERT_LE(s.ticks.size(), std::size_t(c.maxTicks));
        ASSERT_GE(s.ticks.size(), 2u);
        EXPECT_LE(s.min, c.lo + s.step * 1e-9);
        EXPECT_GE(s.max, c.hi - s.step * 1e-9);
        EXPECT_NEAR(s.ticks.front(), s.min, 1e-9);
        EXPECT_NEAR(s.ticks.back(), s.max, 1e-9);
        for (std::size_t i = 1; i < s.ticks.size(); ++i)
            EXPECT_NEAR(s.ticks[i] - s.ticks[i - 1], s.step, s.step * 1e-9);
    }
}

TEST(ChartTicksTest, EveryRangeGetsARoundStepAndAnEmptyRangeIsWidened)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> value(-1e4, 1e4), span(1e-3, 1e5);
    for (int i = 0; i < 2000; ++i) {
        const double lo = value(random), hi = lo + span(random);
        const int maxTicks = 3 + i % 6;
        const AxisScale s = niceScale(lo, hi, maxTicks);
        ASSERT_TRUE(isRoundStep(s.step)) << s.step;
        ASSERT_LE(s.ticks.size(), std::size_t(maxTicks));
        ASSERT_LE(s.min, lo + 1e-9);
        ASSERT_GE(s.max, hi - 1e-9);
    }
    const AxisScale flat = niceScale(150, 150, 5);
    EXPECT_LT(flat.min, 150);
    EXPECT_GT(flat.max, 150);
    EXPECT_GE(flat.ticks.size(), 2u);
    const AxisScale reversed = niceScale(10, 0, 5);
    EXPECT_EQ(reversed.min, 0);
    EXPECT_EQ(reversed.max, 10);
    const AxisScale nothing = niceScale(kNaN, kNaN, 5);
    EXPECT_EQ(nothing.min, 0);
    EXPECT_EQ(nothing.max, 1);
}

TEST(ChartTicksTest, AFixedRangeKeepsItsEndsWithRoundTicksInside)
{
    // The pace chart's 0..21 and 0..28.
    const AxisScale pace = fixedScale(0, 21, 5);
    EXPECT_EQ(pace.min, 0);
    EXPECT_EQ(pace.max, 21);
    EXPECT_EQ(pace.ticks, (std::vector<double> {0, 5, 10, 15, 20}));
    const AxisScale other = fixedScale(0, 28, 5);
    EXPECT_EQ(other.max, 28);
    EXPECT_TRUE(isRoundStep(other.step));
    EXPECT_LE(other.ticks.size(), 5u);
    EXPECT_LE(other.ticks.back(), 28);
}

TEST(ChartTicksTest, TicksWithinCountFromTheirAnchor)
{
    // Five-minute ticks of a time axis anchored before its start.
    const double minute = 60000;
    const auto ticks = ticksWithin(3 * minute + 1, 21 * minute, 5 * minute, 0);
    EXPECT_EQ(ticks, (std::vector<double> {5 * minute, 10 * minute, 15 * minute, 20 * minute}));
    EXPECT_EQ(ticksWithin(0, 10, 5, 0), (std::vector<double> {0, 5, 10}));
    EXPECT_EQ(ticksWithin(0, 10, 4, 1), (std::vector<double> {1, 5, 9}));
    EXPECT_TRUE(ticksWithin(0, 10, 0).empty());
    EXPECT_TRUE(ticksWithin(10, 0, 1).empty());
    EXPECT_EQ(ticksWithin(0, 1e9, 1, 0, 10).size(), 10u);
}

/// Every column's lowest and highest value among the points that fall in it.
std::vector<std::pair<double, double>> columnExtremes(const std::vector<double> &x,
    const std::vector<double> &y, double xMin, double xMax, int columns)
{
    std::vector<std::pair<double, double>> out(std::size_t(columns), {kNaN, kNaN});
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (!std::isfinite(y[i]) || x[i] < xMin || x[i] > xMax)
            continue;
        int c = int(std::floor((x[i] - xMin) * (double(columns) / (xMax - xMin))));
        c = std::clamp(c, 0, columns - 1);
        auto &[lo, hi] = out[std::size_t(c)];
        lo = std::isnan(lo) ? y[i] : std::min(lo, y[i]);
        hi = std::isnan(hi) ? y[i] : std::max(hi, y[i]);
    }
    return out;
}

TEST(ChartDecimationTest, KeepsEveryColumnsExtremesInOrderAndFewPoints)
{
    // Six hours at 1 Hz of a noisy line with spikes, over a plot 800 columns wide.
    std::mt19937 random(11);
    std::normal_distribution<double> noise(0, 8);
    const std::size_t n = 21600;
    std::vector<double> x(n), y(n);
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = double(i) * 1000;
        y[i] = 140 + 20 * std::sin(double(i) / 900) + noise(random);
    }
    y[5000] = 250;
    y[5001] = 20;
    for (const auto &[xMin, xMax, columns] : {std::tuple {0.0, double(n - 1) * 1000, 800},
             std::tuple {3.0e6, 9.1e6, 523}, std::tuple {0.0, 1e6, 2000}}) {
        SCOPED_TRACE(testing::Message() << xMin << ".." << xMax << " over " << columns);
        const auto pieces = decimateToColumns(x, y, xMin, xMax, columns);
        ASSERT_EQ(pieces.size(), 1u);
        const Polyline &line = pieces.front();
        EXPECT_LE(line.size(), std::size_t(columns) * 4 + 2);
        for (std::size_t i = 1; i < line.size(); ++i)
            ASSERT_LT(line[i - 1].x(), line[i].x());
        // One point beyond each end, so the line meets the plot's edges.
        EXPECT_LE(line.front().x(), xMin);
        EXPECT_GE(line.back().x(), std::min(xMax, x.back()));
        const auto want = columnExtremes(x, y, xMin, xMax, columns);
        std::vector<std::pair<double, double>> got(std::size_t(columns), {kNaN, kNaN});
        for (const QPointF &p : line) {
            if (p.x() < xMin || p.x() > xMax)
                continue;
            // Every kept point is a sample of the series.
            const std::size_t i = std::size_t(std::llround(p.x() / 1000));
            ASSERT_EQ(p.y(), y[i]);
            int c = std::clamp(int(std::floor((p.x() - xMin) * (double(columns) / (xMax - xMin)))),
                0, columns - 1);
            auto &[lo, hi] = got[std::size_t(c)];
            lo = std::isnan(lo) ? p.y() : std::min(lo, p.y());
            hi = std::isnan(hi) ? p.y() : std::max(hi, p.y());
        }
        for (int c = 0; c < columns; ++c) {
            if (std::isnan(want[std::size_t(c)].first))
                continue;
            ASSERT_EQ(got[std::size_t(c)], want[std::size_t(c)]) << "column " << c;
        }
    }
    // The spikes survive the widest thinning.
    const auto all = decimateToColumns(x, y, 0, x.back(), 50);
    double top = 0, bottom = 1e9;
    for (const QPointF &p : all.front()) {
        top = std::max(top, p.y());
        bottom = std::min(bottom, p.y());
    }
    EXPECT_EQ(top, 250);
    EXPECT_EQ(bottom, 20);
}

TEST(ChartDecimationTest, MissingValuesBreakTheLineUnlessThereAreTooManyPieces)
{
    const std::vector<double> x {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const std::vector<double> y {
        1, 2, kNaN, kNaN, 5, 6, std::numeric_limits<double>::infinity(), 8, 9, kNaN};
    const auto pieces = decimateToColumns(x, y, 0, 9, 100);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0], (Polyline {{0, 1}, {1, 2}}));
    EXPECT_EQ(pieces[1], (Polyline {{4, 5}, {5, 6}}));
    EXPECT_EQ(pieces[2], (Polyline {{7, 8}, {8, 9}}));
    // Beyond the limit the gaps are bridged.
    const auto bridged = decimateToColumns(x, y, 0, 9, 100, 2);
    ASSERT_EQ(bridged.size(), 1u);
    EXPECT_EQ(bridged[0], (Polyline {{0, 1}, {1, 2}, {4, 5}, {5, 6}, {7, 8}, {8, 9}}));
    // A gap inside one pixel column still breaks the line.
    const std::vector<double> dense {10, kNaN, 30};
    EXPECT_EQ(decimateToColumns(std::vector<double> {0, 1, 2}, dense, 0, 2, 1).size(), 2u);
    // Nothing to draw.
    EXPECT_TRUE(
        decimateToColumns(std::vector<double> {}, std::vector<double> {}, 0, 1, 10).empty());
    EXPECT_TRUE(decimateToColumns(x, std::vector<double>(10, kNaN), 0, 9, 10).empty());
    EXPECT_TRUE(decimateToColumns(x, y, 5, 5, 10).empty());
}

TEST(ChartMappingTest, PixelsAndValuesMapBothWaysAndPointsOutsideAreHeldInside)
{
    ChartMapping m {QRectF(50, 10, 600, 200), 1000, 7000, 0, 200, false};
    EXPECT_DOUBLE_EQ(m.xToPx(1000), 50);
    EXPECT_DOUBLE_EQ(m.xToPx(7000), 650);
    EXPECT_DOUBLE_EQ(m.yToPx(0), 210);
    EXPECT_DOUBLE_EQ(m.yToPx(200), 10);
    // A selection dragged past the plot ends at its edges.
    EXPECT_DOUBLE_EQ(m.pxToX(0), 1000);
    EXPECT_DOUBLE_EQ(m.pxToX(900), 7000);
    for (double px = 50; px <= 650; px += 37.25)
        EXPECT_NEAR(m.xToPx(m.pxToX(px)), px, 1e-9);
    EXPECT_DOUBLE_EQ(m.pxToY(-5), 200);
    // A zoomed and panned range maps the same pixel to its own time.
    ChartMapping zoomed = m;
    zoomed.xMin = 3000;
    zoomed.xMax = 4000;
    EXPECT_DOUBLE_EQ(zoomed.pxToX(350), 3500);
    // An inverted axis (pace) puts its lowest value at the top.
    ChartMapping pace {QRectF(0, 0, 100, 210), 0, 1, 0, 21, true};
    EXPECT_DOUBLE_EQ(pace.yToPx(0), 0);
    EXPECT_DOUBLE_EQ(pace.yToPx(21), 210);
    EXPECT_DOUBLE_EQ(pace.pxToY(105), 10.5);
    EXPECT_FALSE((ChartMapping {QRectF(0, 0, 0, 10), 0, 1, 0, 1}).isValid());
}

TEST(ChartTextTest, TextBoxesFollowTheirAlignmentAndRotation)
{
    QFont font;
    font.setPixelSize(11);
    const QSizeF size = textSize(font, QStringLiteral("12:00 (10:12:00)"));
    ASSERT_GT(size.width(), 0);
    TextItem right {QStringLiteral("12:00 (10:12:00)"), QPointF(300, 100), font, Qt::black,
        Qt::AlignRight | Qt::AlignVCenter};
    EXPECT_NEAR(textBox(right).right(), 300, 1e-9);
    EXPECT_NEAR(textBox(right).center().y(), 100, 1e-9);
    // A label turned up by 45° ends at its point and reaches left and down by its width.
    TextItem turned = right;
    turned.align = Qt::AlignRight | Qt::AlignTop;
    turned.rotation = -45;
    const QRectF r = drawnTextBox(turned);
    EXPECT_NEAR(r.left(), 300 - size.width() * std::sqrt(0.5), 1e-6);
    EXPECT_NEAR(r.bottom(), 100 + (size.width() + size.height()) * std::sqrt(0.5), 1e-6);
}

/// A picture of one line over a band, to look at its pixels.
ChartPicture linePicture(double value)
{
    ChartPicture picture;
    picture.size = QSize(200, 100);
    picture.mappings = {ChartMapping {QRectF(0, 0, 200, 100), 0, 10, 0, 100}};
    picture.under.push_back(RectItem {QRectF(0, 0, 200, 50), QColor(0, 0, 255)});
    auto data = std::make_shared<SeriesData>();
    data->x = {0, 2, 4, 5, 6, 8, 10};
    data->y = {value, value, value, kNaN, value, value, value};
    SeriesItem line;
    line.data = data;
    line.pen = QPen(QColor(255, 0, 0), 2);
    picture.series.push_back(line);
    return picture;
}

TEST(ChartPictureTest, SeriesAreDrawnOverWhatLiesUnderThemAndBreakAtGaps)
{
    const ChartImages images = renderChartPicture(linePicture(75));
    ASSERT_FALSE(images.under.isNull());
    EXPECT_TRUE(images.over.isNull());
    const QImage &image = images.under;
    EXPECT_EQ(image.pixelColor(20, 25), QColor(255, 0, 0)); // the line at 75 over the band
    EXPECT_EQ(image.pixelColor(20, 10), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(20, 75).alpha(), 0);
    // x = 5 has no value: the line is broken between 4 and 6.
    EXPECT_EQ(image.pixelColor(100, 25), QColor(0, 0, 255));
    // Split: the band alone in the first image, the line in the second.
    ChartPicture split = linePicture(75);
    split.split = true;
    const ChartImages two = renderChartPicture(split);
    EXPECT_EQ(two.under.pixelColor(20, 25), QColor(0, 0, 255));
    EXPECT_EQ(two.over.pixelColor(20, 25), QColor(255, 0, 0));
    EXPECT_EQ(two.over.pixelColor(20, 10).alpha(), 0);
}

TEST(ChartPictureTest, ShapesFillLinesStrokeAndBothStayInsideTheirClip)
{
    ChartPicture picture;
    picture.size = QSize(200, 100);
    // A closed triangle filled green; an open line over it in red, held inside x < 100.
    picture.under.push_back(PolyItem {
        {{0, 100}, {200, 100}, {200, 0}}, QPen(Qt::NoPen), QColor(0, 255, 0), true, QRectF()});
    picture.under.push_back(PolyItem {{{0, 20}, {200, 20}}, QPen(QColor(255, 0, 0), 4), Qt::NoBrush,
        false, QRectF(0, 0, 100, 100)});
    const QImage image = renderChartPicture(picture).under;
    EXPECT_EQ(image.pixelColor(180, 80), QColor(0, 255, 0)); // inside the triangle
    EXPECT_EQ(image.pixelColor(20, 80).alpha(), 0); // above its slope
    EXPECT_EQ(image.pixelColor(50, 20), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(150, 20).alpha(), 0); // clipped
    // An open line with a brush draws no fill; a single point draws nothing.
    ChartPicture open;
    open.size = QSize(100, 100);
    open.under.push_back(PolyItem {
        {{0, 0}, {100, 100}, {0, 100}}, QPen(Qt::NoPen), QColor(0, 0, 255), false, QRectF()});
    open.under.push_back(PolyItem {{{50, 50}}, QPen(QColor(255, 0, 0), 4), Qt::NoBrush, false, {}});
    const QImage bare = renderChartPicture(open).under;
    EXPECT_EQ(bare.pixelColor(20, 80).alpha(), 0);
    EXPECT_EQ(bare.pixelColor(50, 50).alpha(), 0);
    // Fonts and shapes travel with a picture copied for a worker.
    EXPECT_EQ(std::get<PolyItem>(withOwnFonts(picture).under[1]).points.size(), size_t(2));
}

TEST(ChartPictureTest, TheViewShowsItsPictureFromAWorkerAndKeepsTheLastOneMeanwhile)
{
    ChartPictureView view;
    view.resize(200, 100);
    int between = 0;
    view.setBetweenOverlay([&](QPainter &) { ++between; });
    view.setPicture(linePicture(75));
    // Hidden: nothing is painted yet.
    QApplication::processEvents();
    EXPECT_FALSE(view.isPictureCurrent());
    view.show();
    ASSERT_TRUE(test::waitUntil([&] { return view.isPictureCurrent(); }));
    EXPECT_EQ(view.grab().toImage().pixelColor(20, 25), QColor(255, 0, 0));
    EXPECT_GT(between, 0);
    // A new picture: the old images stay up until the new ones land.
    view.setPicture(linePicture(25));
    EXPECT_FALSE(view.isPictureCurrent());
    EXPECT_EQ(view.images().under.pixelColor(20, 25), QColor(255, 0, 0));
    ASSERT_TRUE(test::waitUntil([&] { return view.isPictureCurrent(); }));
    const QImage now = view.grab().toImage();
    EXPECT_EQ(now.pixelColor(20, 75), QColor(255, 0, 0));
    EXPECT_EQ(now.pixelColor(20, 25), QColor(0, 0, 255));
}

// A tall chart repainted in part (the paint's clip a region of several rectangles, as when a
// popup or a hover mark moves over it) puts its pictures down on the painting thread: an image
// under such a clip would go to Qt's painting pool and the paint would wait for it.
TEST(ChartPictureTest, APartRepaintOfATallChartStaysOnThePaintingThread)
{
    ChartPicture picture = linePicture(75);
    picture.size = QSize(300, 400);
    picture.mappings = {ChartMapping {QRectF(0, 0, 300, 400), 0, 10, 0, 100}};
    picture.under = {RectItem {QRectF(0, 0, 300, 400), QColor(0, 0, 255, 90)}};
    ChartPictureView view;
    view.resize(300, 400);
    view.setPicture(picture);
    view.show();
    ASSERT_TRUE(test::waitUntil([&] { return view.isPictureCurrent(); }));
    const QRegion part = QRegion(10, 10, 120, 380) + QRegion(160, 30, 120, 300);
    const auto rendered = [&](const QRegion &region) {
        QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        // The region is drawn where it lies in the view.
        view.render(&image, region.boundingRect().topLeft(), region, QWidget::DrawChildren);
        return image;
    };
    QImage drawn;
    EXPECT_FALSE(test::handsFillsToThePool([&] { drawn = rendered(part); }));
    // Else the check above would show nothing: the same image put down whole under that clip.
    EXPECT_TRUE(test::handsFillsToThePool([&] {
        QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
        QPainter p(&image);
        p.setClipRegion(part);
        p.drawImage(QPointF(0, 0), view.images().under);
    }));
    const QImage whole = rendered(QRegion(view.rect()));
    for (const QPoint at : {QPoint(20, 20), QPoint(100, 300), QPoint(200, 100), QPoint(270, 320)})
        EXPECT_EQ(drawn.pixelColor(at), whole.pixelColor(at)) << at.x() << "," << at.y();
}

} // namespace
} // namespace velmora::chart
