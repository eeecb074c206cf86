// The banded style draws tall scroll bars in bands: the pixels within the bar must be the base
// style's, in every state, at any length, over the parent's background, on a scaled screen too,
// and again once the slider moved over the groove it keeps.
#include "kit/ui_kit/theme/banded_style.h"

#include "kit/ui_kit/theme/app_theme.h"
#include "kit/ui_kit/theme/theme_style.h"
#include "support/painting_pool.h"
#include "support/wait_until.h"

#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QStyleFactory>
#include <QStyleOptionProgressBar>
#include <QStyleOptionSlider>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace velmora {
namespace {

using test::handsFillsToThePool;

struct BarCase
{
    const char *name;
    Qt::Orientation orientation;
    QSize size;
    int value; // of 0-1000, a page 100
    QStyle::State state;
    QStyle::SubControl active;
    bool dark;
    qreal ratio;
};

class BandedStyleTest : public ::testing::TestWithParam<BarCase>
{
};

TEST_P(BandedStyleTest, draws_the_base_styles_pixels)
{
    const BarCase &c = GetParam();
    std::unique_ptr<QStyle> base(QStyleFactory::create(QStringLiteral("Fusion")));
    BandedStyle banded(QStyleFactory::create(QStringLiteral("Fusion")));
    QStyleOptionSlider option;
    option.palette = buildPalette(c.dark ? velmoraThemeDark() : velmoraThemeLight());
    option.rect = QRect(QPoint(), c.size); // the base style takes the bar at its widget's origin
    option.state = QStyle::State_Enabled | c.state
        | (c.orientation == Qt::Horizontal ? QStyle::State_Horizontal : QStyle::State_None);
    option.subControls = QStyle::SC_All;
    option.activeSubControls = c.active;
    option.orientation = c.orientation;
    option.minimum = 0;
    option.maximum = 1000;
    option.pageStep = 100;
    option.singleStep = 10;
    option.sliderPosition = option.sliderValue = c.value;
    auto drawn = [&](const QStyle &style) {
        QImage image(c.size * c.ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(c.ratio);
        image.fill(option.palette.window().color());
        QPainter p(&image);
        style.drawComplexControl(QStyle::CC_ScrollBar, &option, &p);
        return image;
    };
    const QImage expected = drawn(*base);
    QImage blank = expected;
    blank.fill(option.palette.window().color());
    EXPECT_NE(expected, blank) << "nothing drawn";
    EXPECT_TRUE(drawn(banded) == expected) << c.name;
    // Drawn again with the slider elsewhere, over the groove it kept.
    option.sliderPosition = option.sliderValue = (c.value + 370) % 1000;
    EXPECT_TRUE(drawn(banded) == drawn(*base)) << c.name << ", slider moved";
}

constexpr auto none = QStyle::SC_None;
constexpr auto slider = QStyle::SC_ScrollBarSlider;

// A case's name as a test name: letters, digits and underscores only.
const auto caseName = [](const auto &info) {
    std::string name = info.param.name;
    for (char &ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
};

INSTANTIATE_TEST_SUITE_P(ScrollBars, BandedStyleTest,
    ::testing::Values(BarCase {"tall at the top", Qt::Vertical, {14, 778}, 0, {}, none, true, 1},
        BarCase {"tall in the middle", Qt::Vertical, {14, 778}, 450, {}, none, false, 1},
        BarCase {"at the end", Qt::Vertical, {14, 706}, 1000, {}, none, false, 1},
        BarCase {"hovered slider", Qt::Vertical, {14, 706}, 300, QStyle::State_MouseOver, slider,
            true, 1},
        BarCase {
            "pressed slider", Qt::Vertical, {14, 706}, 300, QStyle::State_Sunken, slider, false, 1},
        BarCase {"pressed page", Qt::Vertical, {14, 706}, 300, QStyle::State_Sunken,
            QStyle::SC_ScrollBarAddPage, false, 1},
        BarCase {"pressed arrow", Qt::Vertical, {14, 706}, 300, QStyle::State_Sunken,
            QStyle::SC_ScrollBarAddLine, true, 1},
        BarCase {"a band and a row", Qt::Vertical, {14, 41}, 500, {}, none, true, 1},
        BarCase {"under a band", Qt::Vertical, {14, 39}, 500, {}, none, false, 1},
        BarCase {"rows not whole bands", Qt::Vertical, {16, 413}, 730, {}, none, true, 1},
        BarCase {"twice the pixels", Qt::Vertical, {14, 500}, 640, {}, none, false, 2},
        BarCase {"horizontal", Qt::Horizontal, {600, 14}, 300, {}, none, false, 1}),
    caseName);

// Shapes painted band by band are the shapes painted at once: translucent, antialiased,
// rounded, outlined, at odd offsets and band heights. (A line wider than a pixel across the
// bands can differ by a shade at its edges: it is stroked against the band.)
TEST(PaintInBands, paints_the_pixels_of_one_paint)
{
    const auto shapes = [](QPainter &p) {
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(3.5, 2.5, 230, 71), 8, 8);
        p.fillPath(path, QColor(40, 90, 200, 20));
        p.setPen(QPen(QColor(20, 20, 20, 140), 1.4));
        p.drawPath(path);
        p.setBrush(QColor(200, 30, 30, 90));
        p.drawEllipse(QRectF(120.3, 10.7, 60, 58));
        p.setPen(QPen(QColor(20, 20, 20, 140), 1));
        p.drawLine(QLineF(10, 70, 200, 5));
    };
    for (const int rows : {1, 13, 20, 40, 200}) {
        auto painted = [&](bool banded) {
            QImage image(240, 80, QImage::Format_ARGB32_Premultiplied);
            image.fill(QColor(245, 245, 240));
            QPainter p(&image);
            if (banded)
                paintInBands(p, image.rect(), rows, [&] { shapes(p); });
            else
                shapes(p);
            return image;
        };
        EXPECT_TRUE(painted(true) == painted(false)) << rows << " rows a band";
    }
}

// The largest difference of a colour channel between two images of one size (256 when the sizes
// differ).
int largestDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 256;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int largest = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            largest = std::max({largest, std::abs(qRed(p[col]) - qRed(q[col])),
                std::abs(qGreen(p[col]) - qGreen(q[col])), std::abs(qBlue(p[col]) - qBlue(q[col])),
                std::abs(qAlpha(p[col]) - qAlpha(q[col]))});
    }
    return largest;
}

// A filled, outlined, translucent rounded box (a search field, a tab, a dropdown's frame) in
// bands of the fill rows: drawn on the painting thread, with the pixels of one paint.
TEST(PaintInBands, keeps_a_filled_boxs_fills_on_the_painting_thread)
{
    for (const QSize size : {QSize(300, 36), QSize(200, 120), QSize(800, 600)}) {
        const auto shapes = [&](QPainter &p) {
            p.setRenderHint(QPainter::Antialiasing);
            QPainterPath path;
            path.addRoundedRect(QRectF(QPointF(), size).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
            p.fillPath(path, QColor(240, 240, 245));
            p.setPen(QPen(QColor(0, 0, 0, 50), 1));
            p.drawPath(path);
        };
        auto painted = [&](bool banded) {
            QImage image(size, QImage::Format_ARGB32_Premultiplied);
            image.fill(QColor(250, 250, 250));
            QPainter p(&image);
            if (banded)
                paintInBands(p, image.rect(), BandedStyle::kFillBandRows, [&] { shapes(p); });
            else
                shapes(p);
            return image;
        };
        QImage banded, whole;
        EXPECT_FALSE(handsFillsToThePool([&] { banded = painted(true); })) << size.width();
        // Else the check above would show nothing.
        EXPECT_TRUE(handsFillsToThePool([&] { whole = painted(false); })) << size.width();
        EXPECT_TRUE(banded == whole) << size.width();
    }
}

// A busy progress bar (a tile's loading bar) is painted at every step of its animation: its
// groove (a rounded antialiased frame) and its stripes stay on the painting thread, and the bar
// looks as the base style draws it.
TEST(BandedStyleProgressBar, paints_a_busy_bar_on_the_painting_thread)
{
    // A graph's loading bar is as high as its size hint, a few dozen rows.
    for (const auto &[width, height] : {std::pair {120, 22}, {200, 30}, {600, 44}}) {
        for (const bool dark : {false, true}) {
            const QPalette palette = buildPalette(dark ? velmoraThemeDark() : velmoraThemeLight());
            auto bar = [&, width = width, height = height](QWidget &holder, QStyle *style) {
                holder.setPalette(palette);
                holder.resize(width + 20, height + 18);
                auto *shown = new QProgressBar(&holder);
                shown->setStyle(style);
                shown->setRange(0, 0);
                shown->setTextVisible(false);
                shown->setGeometry(10, 8, width, height);
                return shown;
            };
            BandedStyle banded(QStyleFactory::create(QStringLiteral("Fusion")));
            std::unique_ptr<QStyle> base(QStyleFactory::create(QStringLiteral("Fusion")));
            QWidget bandedHolder, baseHolder;
            QProgressBar *bandedBar = bar(bandedHolder, &banded);
            QProgressBar *baseBar = bar(baseHolder, base.get());
            const auto groove = [&](const QStyle &style, QProgressBar *of) {
                QStyleOptionProgressBar option;
                option.initFrom(of);
                option.minimum = option.maximum = 0;
                option.textVisible = false;
                option.state |= QStyle::State_Horizontal;
                QImage image(of->size(), QImage::Format_ARGB32_Premultiplied);
                image.fill(palette.window().color());
                QPainter p(&image);
                style.drawControl(QStyle::CE_ProgressBarGroove, &option, &p, of);
                return image;
            };
            const QString look = dark ? QStringLiteral(" dark") : QStringLiteral(" light");
            QImage bandedGroove, baseGroove;
            EXPECT_FALSE(handsFillsToThePool([&] { bandedGroove = groove(banded, bandedBar); }))
                << width << qPrintable(look);
            // Else the check above would show nothing.
            EXPECT_TRUE(handsFillsToThePool([&] { baseGroove = groove(*base, baseBar); }))
                << width << qPrintable(look);
            EXPECT_TRUE(bandedGroove == baseGroove) << width << qPrintable(look);
            // The whole bar, its stripes at the animation's first step, as the base style draws
            // it: the stripes put down from their image may differ by a level or two where they
            // blend.
            QImage bandedShown;
            EXPECT_FALSE(handsFillsToThePool([&] { bandedShown = bandedHolder.grab().toImage(); }))
                << width << qPrintable(look);
            EXPECT_LE(largestDifference(bandedShown, baseHolder.grab().toImage()), 2)
                << width << qPrintable(look);
        }
    }
}

// Its stripes still move: the base style's animation goes on repainting the bar, and each step
// shows them further along.
TEST(BandedStyleProgressBar, a_busy_bars_stripes_move)
{
    BandedStyle banded(QStyleFactory::create(QStringLiteral("Fusion")));
    QWidget holder;
    holder.resize(220, 40);
    auto *bar = new QProgressBar(&holder);
    bar->setStyle(&banded);
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setGeometry(10, 8, 200, 22);
    holder.show();
    const QImage first = bar->grab().toImage();
    EXPECT_TRUE(test::waitUntil([&] { return bar->grab().toImage() != first; }));
}

struct LineCase
{
    const char *name;
    QLineF line;
    QPen pen;
    QPointF position;
    qreal rotation;
};

QPen gridPen(qreal width)
{
    QPen pen(QColor(120, 120, 130, 51), width, Qt::CustomDashLine);
    pen.setDashPattern({5, 5});
    return pen;
}

class BandedItemEffectTest : public ::testing::TestWithParam<LineCase>
{
};

// A chart's line drawn band by band through the effect is the line drawn at once, in the view's
// own paint: the grid lines' translucent dashes, solid pens, odd offsets, and a turned item,
// which the effect draws whole. (Pens of another width than a pixel are left unbanded: stroked
// against a band, their edges can differ by a shade.)
TEST_P(BandedItemEffectTest, draws_the_lines_pixels)
{
    const LineCase &c = GetParam();
    QGraphicsScene scene(0, 0, 240, 320);
    scene.setBackgroundBrush(QColor(245, 245, 240));
    auto *item = scene.addLine(c.line, c.pen);
    item->setPos(c.position);
    item->setRotation(c.rotation);
    QGraphicsView view(&scene);
    view.setRenderHint(QPainter::Antialiasing);
    view.setFrameShape(QFrame::NoFrame);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.resize(240, 320);
    const QImage expected = view.grab().toImage();
    item->setGraphicsEffect(new BandedItemEffect(BandedStyle::kBandRows));
    const QImage banded = view.grab().toImage();
    QImage blank = expected;
    blank.fill(QColor(245, 245, 240));
    EXPECT_NE(expected, blank) << "nothing drawn";
    EXPECT_TRUE(banded == expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Lines, BandedItemEffectTest,
    ::testing::Values(LineCase {"dashed grid line", {100, 10, 100, 300}, gridPen(1), {}, 0},
        LineCase {"between pixels", {60.5, 3.3, 60.5, 297.6}, gridPen(1), {0.3, 0.7}, 0},
        LineCase {"solid axis", {20, 0, 20, 310}, QPen(QColor(40, 40, 40, 90), 1), {}, 0},
        LineCase {"steep", {30, 5, 200, 315}, QPen(QColor(200, 30, 30, 120), 1), {}, 0},
        LineCase {"a band high", {80, 10, 80, 40}, gridPen(1), {}, 0},
        LineCase {"turned", {0, 0, 0, 250}, gridPen(1), {120, 20}, 20}),
    caseName);

} // namespace
} // namespace velmora
