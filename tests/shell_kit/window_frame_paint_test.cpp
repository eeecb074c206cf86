#include "kit/shell_kit/window/velmora_resizable_window.h"
#include "kit/ui_kit/dialog/modal_style.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "kit/ui_kit/theme/ui_fonts.h"
#include "support/painting_pool.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

namespace velmora {
namespace {

/// The largest difference of one colour channel between two images of one size.
int largestChannelDifference(const QImage &a, const QImage &b, QPoint *where)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            if (d > worst) {
                worst = d;
                *where = QPoint(x, y);
            }
        }
    return worst;
}

// A floating window lays its frame out from a small cached copy; what it paints must match the
// frame drawn whole, in every look and at sizes around the copy's own.
TEST(WindowFramePaint, CachedFrameMatchesTheFrameDrawnWhole)
{
    loadUiFonts();
    struct Case
    {
        bool dark;
        bool active;
        bool busy;
        QSize size;
    };
    const Case cases[] = {
        {false, false, false, {640, 480}},
        {false, true, false, {641, 37}},
        {true, true, false, {1000, 800}},
        {true, false, false, {120, 90}},
        {false, true, true, {300, 301}},
        {true, true, true, {40, 40}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("dark %1 active %2 busy %3 %4x%5")
                         .arg(c.dark)
                         .arg(c.active)
                         .arg(c.busy)
                         .arg(c.size.width())
                         .arg(c.size.height())
                         .toStdString());
        applyApplicationTheme(c.dark);
        VelmoraResizableWindow window(
            QStringLiteral("Ride"), {new QLabel(QStringLiteral("content"))}, true, c.active);
        window.resize(c.size);
        if (c.busy)
            window.setDragging(true);
        // The same frame painted twice: the second paint reuses the cached copy.
        for (int pass = 0; pass < 2; ++pass) {
            window.layout()->activate(); // a small size is held at the layout's minimum
            const QSize size = window.size();
            QImage painted(size, QImage::Format_ARGB32_Premultiplied);
            painted.fill(Qt::transparent);
            window.render(&painted, QPoint(), QRegion(), QWidget::RenderFlags());
            QImage whole(size, QImage::Format_ARGB32_Premultiplied);
            whole.fill(Qt::transparent);
            QPainter p(&whole);
            p.setRenderHint(QPainter::Antialiasing);
            drawFloatingWindowFrame(
                p, QRectF(QPoint(), size), window.frameStyle(), kitThemeOf(&window));
            p.end();
            QPoint where;
            // Composing the copy rounds differently from drawing in place: a step or two.
            EXPECT_LE(largestChannelDifference(painted, whole, &where), 2)
                << "pass " << pass << " at " << where.x() << "," << where.y();
        }
    }
    applyApplicationTheme(true);
}

// A window's frame is drawn on the painting thread: the first window of a look draws its cached
// copy in bands, and the next one of that look, opened later, reuses it. Drawn whole in one go,
// its rings are fills Qt hands to its pool and waits for.
TEST(WindowFramePaint, FramesArePaintedOnThePaintingThread)
{
    loadUiFonts();
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        applyApplicationTheme(dark);
        auto paintWindow = [] {
            VelmoraResizableWindow window(
                QStringLiteral("Ride"), {new QLabel(QStringLiteral("content"))}, true, true);
            window.resize(800, 600);
            QImage painted(window.size(), QImage::Format_ARGB32_Premultiplied);
            painted.fill(Qt::transparent);
            window.render(&painted, QPoint(), QRegion(), QWidget::RenderFlags());
            return painted;
        };
        QImage first, second;
        EXPECT_FALSE(test::handsFillsToThePool([&] { first = paintWindow(); }));
        EXPECT_FALSE(test::handsFillsToThePool([&] { second = paintWindow(); }));
        EXPECT_TRUE(first == second);
        VelmoraResizableWindow window(QStringLiteral("Ride"), {new QLabel}, true, true);
        EXPECT_TRUE(test::handsFillsToThePool([&] {
            QImage whole(800, 600, QImage::Format_ARGB32_Premultiplied);
            whole.fill(Qt::transparent);
            QPainter p(&whole);
            p.setRenderHint(QPainter::Antialiasing);
            drawFloatingWindowFrame(
                p, QRectF(0, 0, 800, 600), window.frameStyle(), kitThemeOf(&window));
        })) << "else the checks above show nothing";
    }
    applyApplicationTheme(true);
}

} // namespace
} // namespace velmora
