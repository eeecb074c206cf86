#include "kit/ui_kit/utils/backdrop_blur.h"

#include "support/wait_until.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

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

/// A translucent panel that paints the frosted look over whatever lies under it, made anew on
/// every paint or kept from the last one.
template<bool Keeps> class FrostedPanelOf : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QPainterPath shape;
        shape.addRect(QRectF(rect()));
        if constexpr (Keeps)
            m_frost.paint(p, this, shape, 5, QColor(0, 0, 0, 77));
        else
            paintFrostedBackdrop(p, this, shape, 5, QColor(0, 0, 0, 77));
    }

public:
    bool isBlurPending() const { return m_frost.isBlurPending(); }

private:
    FrostedBackdrop m_frost;
};
using FrostedPanel = FrostedPanelOf<false>;
using KeepingFrostedPanel = FrostedPanelOf<true>;

/// As SplitWidget, the colours chosen from outside.
class TwoColours : public QWidget
{
public:
    using QWidget::QWidget;
    QColor left = Qt::red, right = Qt::blue;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(QRect(0, 0, width() / 2, height()), left);
        p.fillRect(QRect(width() / 2, 0, width() - width() / 2, height()), right);
    }
};

/// Three frosted panels in a row, each within the blur's reach of the next, over two colours.
template<typename Panel> struct PanelRow
{
    QWidget root;
    TwoColours *ground = new TwoColours(&root);
    std::vector<QWidget *> panels;

    PanelRow()
    {
        root.setAutoFillBackground(true);
        root.resize(240, 80);
        ground->setGeometry(root.rect());
        auto *holder = new QWidget(&root);
        holder->setGeometry(10, 10, 220, 60);
        for (int i = 0; i < 3; ++i) {
            auto *panel = new Panel(holder);
            panel->setGeometry(i * 72, 10, 64, 40);
            panels.push_back(panel);
        }
        root.show(); // hidden widgets are left out of a backdrop
        QApplication::processEvents();
    }
};

TEST(BackdropBlur, a_panel_that_keeps_its_backdrop_looks_as_one_made_anew_and_follows_changes)
{
    PanelRow<FrostedPanel> fresh;
    PanelRow<KeepingFrostedPanel> keeping;
    struct Step
    {
        const char *what;
        std::function<void(QWidget &, TwoColours &, std::vector<QWidget *> &)> change;
    };
    const std::vector<Step> steps {
        {"first paint", [](QWidget &, TwoColours &, std::vector<QWidget *> &) {}},
        {"painted again unchanged", [](QWidget &, TwoColours &, std::vector<QWidget *> &) {}},
        {"the ground changed colour",
            [](QWidget &, TwoColours &g, std::vector<QWidget *> &) {
                g.left = Qt::yellow;
                g.right = Qt::darkGreen;
            }},
        {"the middle panel moved",
            [](QWidget &, TwoColours &, std::vector<QWidget *> &p) { p[1]->move(76, 14); }},
        {"the first panel grew",
            [](QWidget &, TwoColours &, std::vector<QWidget *> &p) { p[0]->resize(70, 44); }},
    };
    QImage before;
    for (const Step &step : steps) {
        step.change(fresh.root, *fresh.ground, fresh.panels);
        step.change(keeping.root, *keeping.ground, keeping.panels);
        const QImage expected = fresh.root.grab().toImage();
        // The kept blurs are made on a worker: the row as it shows once they have landed (a
        // panel's blur that lands changes its neighbour's backdrop, which blurs once more).
        QImage shown;
        for (int round = 0; round < 8; ++round) {
            shown = keeping.root.grab().toImage();
            const auto pending = [&] {
                return std::any_of(keeping.panels.begin(), keeping.panels.end(), [](QWidget *w) {
                    return static_cast<KeepingFrostedPanel *>(w)->isBlurPending();
                });
            };
            if (!pending())
                break;
            ASSERT_TRUE(test::waitUntil([&] { return !pending(); })) << step.what;
        }
        EXPECT_EQ(shown, expected) << step.what;
        // Only the neighbours' own paints differ from a lone panel's, so the row must match
        // as a whole, the second panel (which holds the first in its backdrop) included.
        EXPECT_EQ(keeping.panels[1]->grab().toImage(), fresh.panels[1]->grab().toImage())
            << step.what;
        if (std::string(step.what) == "the ground changed colour") {
            EXPECT_NE(shown, before) << "a changed ground must show through";
        }
        before = shown;
    }
}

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

/// One box pass of the given radius along x or y, each output averaged afresh from its window
/// (edge pixels extended): the slow form the running sums must match to the last bit.
QImage naiveBoxPass(const QImage &in, int radius, bool alongX)
{
    QImage out(in.size(), QImage::Format_ARGB32_Premultiplied);
    const int window = 2 * radius + 1;
    for (int y = 0; y < in.height(); ++y)
        for (int x = 0; x < in.width(); ++x) {
            std::array<int, 4> sum {};
            for (int k = -radius; k <= radius; ++k) {
                const int sx = alongX ? std::clamp(x + k, 0, in.width() - 1) : x;
                const int sy = alongX ? y : std::clamp(y + k, 0, in.height() - 1);
                const QRgb p = reinterpret_cast<const QRgb *>(in.constScanLine(sy))[sx];
                for (int c = 0; c < 4; ++c)
                    sum[size_t(c)] += int((p >> (8 * c)) & 0xFF);
            }
            uint32_t v = 0;
            for (int c = 0; c < 4; ++c)
                v |= uint32_t((sum[size_t(c)] + window / 2) / window) << (8 * c);
            reinterpret_cast<QRgb *>(out.scanLine(y))[x] = v;
        }
    return out;
}

TEST(BackdropBlur, matches_three_box_passes_averaged_pixel_by_pixel)
{
    struct Case
    {
        int width, height;
        double sigma;
        std::vector<int> radii; // the three passes' radii for sigma
    };
    const Case cases[] = {
        {37, 23, 5, {4, 4, 5}}, // the frosted panels' sigma
        {5, 40, 5, {4, 4, 5}}, // narrower than the window
        {40, 3, 3, {2, 2, 3}},
        {1, 1, 2, {1, 1, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        QImage image(c.width, c.height, QImage::Format_ARGB32_Premultiplied);
        uint32_t seed = 12345;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                seed = seed * 1103515245u + 12345u;
                const int a = int(seed >> 24);
                seed = seed * 1103515245u + 12345u;
                reinterpret_cast<QRgb *>(image.scanLine(y))[x] = qPremultiply(
                    qRgba(int(seed >> 24), int(seed >> 16) & 0xFF, int(seed >> 8) & 0xFF, a));
            }
        QImage expected = image;
        for (int radius : c.radii)
            expected = naiveBoxPass(naiveBoxPass(expected, radius, true), radius, false);
        EXPECT_EQ(blurredImage(image, c.sigma), expected);
    }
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

/// Fills itself with one colour and counts its paints.
class CountingFill : public QWidget
{
public:
    CountingFill(QColor colour, QWidget *parent) : QWidget(parent), m_colour(colour) { }
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++paints;
        QPainter(this).fillRect(rect(), m_colour);
    }

private:
    QColor m_colour;
};

TEST(BackdropBlur, a_sibling_that_paints_all_of_the_area_hides_what_lies_under_it)
{
    struct Case
    {
        const char *what;
        QRect cover; // the sibling's place in the root
        bool opaque; // it promises to paint every pixel
        bool rootShows; // so the root's and the lower sibling's paintings are rendered too
    };
    const Case cases[] = {
        {"opaque, around the whole area", QRect(20, 10, 160, 80), true, false},
        {"opaque, the margin reaching past it", QRect(45, 25, 110, 50), true, true},
        {"around the area but translucent", QRect(20, 10, 160, 80), false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        window.resize(200, 100);
        auto *root = new CountingFill(Qt::green, &window);
        root->setGeometry(window.rect());
        root->setAutoFillBackground(true);
        auto *below = new CountingFill(Qt::yellow, root); // under the cover
        below->setGeometry(0, 0, 200, 100);
        auto *cover = new SplitWidget(root);
        cover->setGeometry(c.cover);
        cover->setAttribute(Qt::WA_OpaquePaintEvent, c.opaque);
        auto *row = new QWidget(root); // a transparent holder, itself over the cover
        row->setGeometry(40, 20, 120, 60);
        auto *neighbour = new CountingFill(Qt::white, row); // a control beside the panel
        neighbour->setGeometry(0, 0, 12, 60);
        auto *panel = new FrostedPanel(row);
        panel->setGeometry(20, 10, 80, 40); // at 60..140, 30..70 in the root
        window.show();
        QApplication::processEvents();
        const int rootPaints = root->paints, belowPaints = below->paints;

        const QImage under = backdropOf(panel, 15); // 45..155, 15..85 in the root
        EXPECT_EQ(root->paints > rootPaints, c.rootShows);
        EXPECT_EQ(below->paints > belowPaints, c.rootShows);
        // What is drawn there: the cover's two halves, the neighbour beside the panel over it.
        const auto at = [&](int x, int y) { return under.pixelColor(x - 45, y - 15); };
        EXPECT_EQ(at(70, 50), QColor(Qt::red));
        EXPECT_EQ(at(130, 50), QColor(Qt::blue));
        EXPECT_EQ(at(45, 50), QColor(Qt::white));
        EXPECT_EQ(at(90, 15), c.cover.top() <= 15 ? QColor(Qt::red) : QColor(Qt::yellow));
    }
}

/// Counts the resizes it is sent.
class CountingResizes : public QWidget
{
public:
    using QWidget::QWidget;
    int resizes = 0;
    QSize last;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        ++resizes;
        last = event->size();
    }
};

TEST(BackdropBlur, hidden_widgets_elsewhere_in_the_window_get_their_pending_resizes_when_shown)
{
    QWidget window;
    window.resize(200, 100);
    auto *map = new SplitWidget(&window);
    map->setGeometry(window.rect());
    map->setAttribute(Qt::WA_OpaquePaintEvent);
    auto *panel = new FrostedPanel(&window);
    panel->setGeometry(60, 30, 80, 40);
    // A page's section that landed while the page holds it hidden.
    auto *section = new QWidget(&window);
    section->hide();
    auto *chart = new CountingResizes(section);
    chart->resize(50, 20);
    window.show();
    QApplication::processEvents();
    ASSERT_EQ(chart->resizes, 0);

    const QImage under = backdropOf(panel, 15);
    EXPECT_EQ(under.pixelColor(20, 35), QColor(Qt::red));
    EXPECT_EQ(under.pixelColor(90, 35), QColor(Qt::blue));
    EXPECT_EQ(chart->resizes, 0); // not laid out inside the panel's paint

    chart->resize(60, 24); // placed at its size before it shows
    section->show();
    EXPECT_EQ(chart->resizes, 1);
    EXPECT_EQ(chart->last, QSize(60, 24));
}

} // namespace
} // namespace velmora
