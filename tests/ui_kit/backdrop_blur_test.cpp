#include "kit/ui_kit/utils/backdrop_blur.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <gtest/gtest.h>

namespace velmora {
namespace {

/// Red on the left half, blue on the right.
class SplitWidget : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(QRect(0, 0, width() / 2, height()), Qt::red);
        p.fillRect(QRect(width() / 2, 0, width() - width() / 2, height()), Qt::blue);
    }
};

/// A translucent panel that paints the frosted look over whatever lies under it.
class FrostedPanel : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QPainterPath shape;
        shape.addRect(QRectF(rect()));
        paintFrostedBackdrop(p, this, shape, 5, QColor(0, 0, 0, 77));
    }
};

TEST(BackdropBlur, spreads_a_point_evenly_and_keeps_flat_areas)
{
    QImage dot(41, 41, QImage::Format_ARGB32_Premultiplied);
    dot.fill(Qt::black);
    dot.setPixelColor(20, 20, Qt::white);
    const QImage blurred = blurredImage(dot, 3);
    ASSERT_EQ(blurred.size(), dot.size());
    const int centre = blurred.pixelColor(20, 20).red();
    EXPECT_LT(centre, 255);
    EXPECT_GT(centre, 0);
    // Symmetric around the point and falling away from it.
    for (int d : {1, 3, 6}) {
        const int right = blurred.pixelColor(20 + d, 20).red();
        EXPECT_NEAR(right, blurred.pixelColor(20 - d, 20).red(), 1) << d; // rounding per pass
        EXPECT_NEAR(right, blurred.pixelColor(20, 20 + d).red(), 1) << d;
        EXPECT_LE(right, centre) << d;
    }
    EXPECT_EQ(blurred.pixelColor(0, 0).red(), 0);

    QImage flat(16, 8, QImage::Format_ARGB32_Premultiplied);
    flat.fill(QColor(10, 120, 200));
    EXPECT_EQ(blurredImage(flat, 5), flat); // edges extend: no darkening at the border
    EXPECT_EQ(blurredImage(flat, 0), flat);
}

TEST(BackdropBlur, the_backdrop_holds_what_lies_below_and_not_what_lies_above)
{
    QWidget root;
    root.setAutoFillBackground(true);
    root.resize(200, 100);
    auto *split = new SplitWidget(&root);
    split->setGeometry(root.rect());
    auto *row = new QWidget(&root); // a transparent holder between the panel and the map
    row->setGeometry(60, 20, 80, 60);
    auto *panel = new FrostedPanel(row);
    panel->setGeometry(10, 10, 60, 40); // 70..130 across the split at 100
    auto *above = new QWidget(&root);
    above->setAutoFillBackground(true);
    QPalette green;
    green.setColor(QPalette::Window, Qt::green);
    above->setPalette(green);
    above->setGeometry(120, 0, 80, 100); // covers the panel's right part, stacked above it
    root.show();
    QApplication::processEvents();

    const QImage under = backdropOf(panel);
    ASSERT_EQ(under.size(), QSize(60, 40) * panel->devicePixelRatioF());
    EXPECT_EQ(under.pixelColor(5, 20), QColor(Qt::red));
    EXPECT_EQ(under.pixelColor(55, 20), QColor(Qt::blue)); // not the green above
    const QImage wide = backdropOf(panel, 15);
    EXPECT_EQ(wide.size(), QSize(90, 70) * panel->devicePixelRatioF());
    EXPECT_EQ(wide.pixelColor(20, 35), QColor(Qt::red));

    // Drawn: near the split the panel mixes both colours; far from it, red under the tint.
    const QImage shot = panel->grab().toImage();
    const QColor nearSplit = shot.pixelColor(28, 20);
    EXPECT_GT(nearSplit.red(), 0);
    EXPECT_GT(nearSplit.blue(), 0);
    const QColor farLeft = shot.pixelColor(1, 20);
    EXPECT_GT(farLeft.red(), 150);
    EXPECT_LT(farLeft.red(), 200); // 70 % of red under black at alpha 0.3
}

} // namespace
} // namespace velmora
