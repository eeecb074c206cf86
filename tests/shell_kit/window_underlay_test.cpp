#include "kit/shell_kit/window/velmora_resizable_window.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "kit/ui_kit/theme/ui_fonts.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace velmora {
namespace {

/// A page under the windows that counts its paints and keeps the region of the last.
class CountingPage : public QWidget
{
public:
    using QWidget::QWidget;
    int paints = 0;
    QRegion lastRegion;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        ++paints;
        lastRegion = event->region();
        QPainter p(this);
        // A pattern, so a hole left unpainted under a window shows in a grab.
        for (int y = 0; y < height(); y += 10)
            for (int x = 0; x < width(); x += 10)
                p.fillRect(x, y, 10, 10, ((x + y) / 10) % 2 ? QColor(200, 40, 40) : Qt::yellow);
    }
};

struct Scene
{
    QWidget host;
    CountingPage *page = nullptr;
    VelmoraResizableWindow *window = nullptr;
    QLabel *content = nullptr;

    explicit Scene(bool active = true)
    {
        host.resize(640, 480);
        page = new CountingPage(&host);
        page->setGeometry(host.rect());
        content = new QLabel(QStringLiteral("content"));
        window = new VelmoraResizableWindow(
            QStringLiteral("Ride"), {content}, true, active, {}, &host);
        window->setGeometry(100, 80, 400, 300);
        window->show();
        host.show();
    }
    bool exposed() { return QTest::qWaitForWindowExposed(&host); }
    /// Lets the queued repaints run, then forgets what was painted.
    void settle()
    {
        QTest::qWait(30);
        page->paints = 0;
        page->lastRegion = {};
    }
    QRect windowRect() const { return window->geometry(); }
};

// The page under a floating window is left alone by a change inside the window, and still
// repaints where the window's frame, shadow and rounded corners let it show.
TEST(WindowUnderlay, APaintInsideTheWindowLeavesThePageUnderItAlone)
{
    loadUiFonts();
    struct Case
    {
        const char *what;
        std::function<void(Scene &)> change;
        std::optional<bool> pagePaints; // none: only at the window's rim, if at all
    };
    const Case cases[] = {
        {"the window's content", [](Scene &s) { s.content->update(); }, std::nullopt},
        {"the whole window", [](Scene &s) { s.window->update(); }, true},
        {"the page deep under the window",
            [](Scene &s) { s.page->update(s.windowRect().adjusted(40, 40, -40, -40)); }, false},
        {"the page at the window's corner",
            [](Scene &s) { s.page->update(QRect(s.windowRect().topLeft(), QSize(6, 6))); }, true},
        {"the page beside the window", [](Scene &s) { s.page->update(QRect(10, 10, 50, 50)); },
            true},
        {"the page under a hidden window",
            [](Scene &s) {
                s.window->hide();
                s.settle();
                s.page->update(s.windowRect().adjusted(40, 40, -40, -40));
            },
            true},
        {"the page where the window was before it moved",
            [](Scene &s) {
                const QRect was = s.windowRect();
                s.window->move(was.topLeft() + QPoint(200, 150));
                s.settle();
                s.page->update(QRect(was.topLeft() + QPoint(40, 40), QSize(60, 60)));
            },
            true},
        {"the page under the moved window",
            [](Scene &s) {
                s.window->move(s.windowRect().topLeft() + QPoint(200, 150));
                s.settle();
                s.page->update(s.windowRect().adjusted(40, 40, -40, -40));
            },
            false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        ASSERT_TRUE(scene.exposed());
        scene.settle();
        c.change(scene);
        QTest::qWait(30);
        if (c.pagePaints) {
            EXPECT_EQ(scene.page->paints > 0, *c.pagePaints);
        }
        if (scene.window->isVisible()) {
            // What the page repaints never reaches into the window's filled interior.
            const QRect inside = scene.windowRect().adjusted(30, 30, -30, -30);
            EXPECT_TRUE((scene.page->lastRegion & inside).isEmpty());
        }
    }
}

// Content that reaches the window's inner edge (a page's scroll bar) repaints nothing of the
// page under the window's straight edges, active or not: only the rounded corners show the page.
TEST(WindowUnderlay, ContentAtTheInnerEdgeRepaintsThePageOnlyAtTheCorners)
{
    loadUiFonts();
    for (const bool active : {false, true}) {
        SCOPED_TRACE(active ? "active" : "inactive");
        Scene scene(active);
        ASSERT_TRUE(scene.exposed());
        scene.settle();
        const QRect content(scene.content->mapTo(&scene.host, QPoint()), scene.content->size());
        ASSERT_LE(content.left() - scene.windowRect().left(), 3);
        scene.content->update();
        QTest::qWait(30);
        const QRect w = scene.windowRect();
        const int corner = 16; // the rounded corners' squares, with room to spare
        QRegion beyondCorners = scene.page->lastRegion;
        for (const QPoint at : {w.topLeft(), QPoint(w.right() - corner + 1, w.top()),
                 QPoint(w.left(), w.bottom() - corner + 1),
                 QPoint(w.right() - corner + 1, w.bottom() - corner + 1)})
            beyondCorners -= QRect(at, QSize(corner, corner));
        EXPECT_TRUE(beyondCorners.isEmpty())
            << beyondCorners.boundingRect().x() << "," << beyondCorners.boundingRect().y() << " "
            << beyondCorners.boundingRect().width() << "x" << beyondCorners.boundingRect().height();
    }
}

// Where the underlay hides the page, the window paints every pixel opaque, in every look.
TEST(WindowUnderlay, TheWindowCoversAllOfItsUnderlay)
{
    loadUiFonts();
    for (const bool dark : {false, true})
        for (const bool active : {false, true})
            for (const bool busy : {false, true})
                for (const QSize size : {QSize(400, 300), QSize(61, 45), QSize(1001, 702)}) {
                    SCOPED_TRACE(QStringLiteral("dark %1 active %2 busy %3 %4x%5")
                                     .arg(dark)
                                     .arg(active)
                                     .arg(busy)
                                     .arg(size.width())
                                     .arg(size.height())
                                     .toStdString());
                    applyApplicationTheme(dark);
                    QWidget host;
                    host.resize(1200, 800);
                    auto *window = new VelmoraResizableWindow(QStringLiteral("Ride"),
                        {new QLabel(QStringLiteral("content"))}, true, active, {}, &host);
                    window->resize(size);
                    if (busy)
                        window->setDragging(true);
                    host.show();
                    window->layout()->activate();
                    ASSERT_TRUE(window->underlay());
                    const QRegion covered = window->opaqueInterior();
                    EXPECT_EQ(window->underlay()->mask(), covered);
                    EXPECT_EQ(window->underlay()->geometry(), window->geometry());
                    QImage painted(window->size(), QImage::Format_ARGB32_Premultiplied);
                    painted.fill(Qt::transparent);
                    window->render(&painted, QPoint(), QRegion(), QWidget::DrawChildren);
                    int seeThrough = 0;
                    for (const QRect &r : covered)
                        for (int y = r.top(); y <= r.bottom(); ++y)
                            for (int x = r.left(); x <= r.right(); ++x)
                                seeThrough += qAlpha(painted.pixel(x, y)) != 255;
                    EXPECT_EQ(seeThrough, 0);
                    window->hide();
                    EXPECT_FALSE(window->underlay()->isVisible());
                }
    applyApplicationTheme(true);
}

// The window over the page looks as it did without the underlay: the page shows through the
// shadow and corners, and the interior is the window's own.
TEST(WindowUnderlay, TheWindowOverThePageLooksAsItsFramePaintedOverThePage)
{
    loadUiFonts();
    for (const bool dark : {false, true})
        for (const bool active : {false, true}) {
            SCOPED_TRACE(QStringLiteral("dark %1 active %2").arg(dark).arg(active).toStdString());
            applyApplicationTheme(dark);
            Scene scene(active);
            ASSERT_TRUE(scene.exposed());
            scene.settle();
            scene.window->layout()->activate();
            // Repaints of the window's inside, of the page under it and a move, then what the
            // screen holds (not a fresh rendering): a stale pixel under the frame would show.
            scene.content->update();
            scene.page->update(scene.windowRect());
            scene.settle();
            scene.window->move(scene.windowRect().topLeft() + QPoint(37, 21));
            scene.settle();
            scene.content->update();
            scene.settle();
            const QImage shown = scene.host.screen()
                                     ->grabWindow(scene.host.winId())
                                     .toImage()
                                     .convertToFormat(QImage::Format_ARGB32_Premultiplied);
            // The expected picture: the page alone, then the window drawn over it.
            QImage expected(shown.size(), QImage::Format_ARGB32_Premultiplied);
            expected.setDevicePixelRatio(shown.devicePixelRatio());
            expected.fill(Qt::transparent);
            scene.page->render(&expected, QPoint(), QRegion(), QWidget::DrawWindowBackground);
            scene.window->render(
                &expected, scene.windowRect().topLeft(), QRegion(), QWidget::DrawChildren);
            int worst = 0;
            QPoint where;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x) {
                    const QRgb p = shown.pixel(x, y);
                    const QRgb q = expected.pixel(x, y);
                    const int d = std::max({std::abs(qRed(p) - qRed(q)),
                        std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
                    if (d > worst) {
                        worst = d;
                        where = QPoint(x, y);
                    }
                }
            EXPECT_LE(worst, 2) << "at " << where.x() << "," << where.y();
        }
    applyApplicationTheme(true);
}

} // namespace
} // namespace velmora
