// The banded style draws tall scroll bars in bands: the pixels within the bar must be the base
// style's, in every state, at any length, over the parent's background, on a scaled screen too,
// and again once the slider moved over the groove it keeps.
#include "kit/ui_kit/theme/banded_style.h"

#include "kit/ui_kit/theme/app_theme.h"
#include "kit/ui_kit/theme/theme_style.h"

#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOptionSlider>

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>

namespace velmora {
namespace {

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
