/*
 * Drives the window controller, the layer that shows its windows and the tab strip together, with
 * real widgets and simulated mouse and key input, once per theme. A test opens windows through the
 * controller, acts on a view or a tab, and then checks that the controller's list, the layer's
 * views and the tabs agree. Posted events must be flushed before the widgets are read, and running
 * animations must settle before positions or pixels are. The fixture owns the host widget and the
 * controller; the strip and the layer are borrowed pointers into the host's tree.
 */
#include "kit/shell_kit/tabs/window_tab_bar_widget.h"
#include "kit/shell_kit/window/velmora_resizable_window.h"
#include "kit/shell_kit/window/velmora_window_manager_controller.h"
#include "kit/shell_kit/window/velmora_window_manager_widget.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "kit/ui_kit/dialog/modal_style.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "kit/ui_kit/theme/ui_fonts.h"
#include "support/animations_over.h"
#include "support/wait_until.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace velmora {
namespace {

/// A main-window stand-in: the tab strip over a page, all under the window layer, as the main
/// navigation frame builds it.
class WindowLayerTest : public ::testing::TestWithParam<bool>
{
protected:
    // The controller is made before the strip and the layer, which both take it. The host is 1440
    // × 900, the screen size the expected snap rectangle uses, and wide enough for the tab strip,
    // which needs 850.
    void SetUp() override
    {
        loadUiFonts();
        applyApplicationTheme(GetParam());
        host = std::make_unique<QWidget>();
        host->setObjectName(QStringLiteral("VelmoraPage"));
        host->setAttribute(Qt::WA_StyledBackground);
        host->resize(1440, 900);
        controller = std::make_shared<VelmoraWindowManagerController>();
        auto *scaffold = new QWidget;
        auto *column = new QVBoxLayout(scaffold);
        column->setContentsMargins(0, 0, 0, 0);
        tabs = new WindowTabBarWidget(controller, scaffold);
        column->addWidget(tabs);
        column->addWidget(new QLabel(QStringLiteral("page")), 1);
        layer = new VelmoraWindowManagerWidget(scaffold, controller, host.get());
        auto *outer = new QVBoxLayout(host.get());
        // Without margins the layer starts at the host's own corner, so a view's geometry can be
        // used directly as a position in a picture of the host.
        outer->setContentsMargins(0, 0, 0, 0);
        outer->addWidget(layer);
        controller->setNavigationContext(host.get());
        controller->onStart();
        host->show();
        QApplication::processEvents();
    }
    // The controller closes down while the widgets still exist, and the fixture lets go of it only
    // after the host is destroyed. The flush then runs the deletions that are still pending,
    // before the theme is set back to dark for whatever test follows.
    void TearDown() override
    {
        controller->onClose();
        host.reset();
        controller.reset();
        flush();
        applyApplicationTheme(true);
    }

    // Processing events does not by itself carry out deletions asked for with deleteLater, so
    // these are sent explicitly. Afterwards a closed window's widgets are really gone.
    static void flush()
    {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Clicks the centre unless a point is given. A null point means the centre, so the pixel (0,
    // 0) cannot be asked for. On a null widget the assertion leaves only this helper, and the
    // calling test goes on.
    static void click(QWidget *w, QPoint at = {})
    {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, at.isNull() ? w->rect().center() : at);
        flush();
    }
    /// Waits until the windows' moves (200 ms each) and the tabs' animations are over.
    void settle() const
    {
        EXPECT_TRUE(test::waitUntil([this] { return test::animationsOver(host.get()); }));
        flush();
    }

    // A new window is put on top, which is the end of the controller's list, so its id is read
    // there. This also finds the right window when several share a title.
    QString open(const QString &title, QWidget *content = nullptr)
    {
        controller->openInDetailView(content ? content : new QLabel(title), title);
        flush();
        return controller->windows().back().id;
    }
    // Window ids from the bottom of the stack to the top, hidden windows included.
    std::vector<QString> stack() const
    {
        std::vector<QString> out;
        for (const auto &w : controller->windows())
            out.push_back(w.id);
        return out;
    }
    // Returns null when no tab belongs to the window. The views are looked up afresh on each call,
    // so a test need not hold on to one.
    WindowTabView *tab(const QString &id) const
    {
        for (auto *view : tabs->tabViews())
            if (view->windowId() == id)
                return view;
        return nullptr;
    }

    std::unique_ptr<QWidget> host;
    std::shared_ptr<VelmoraWindowManagerController> controller;
    WindowTabBarWidget *tabs = nullptr;
    VelmoraWindowManagerWidget *layer = nullptr;
};

TEST_P(WindowLayerTest, AHiddenWindowKeepsItsContentsState)
{
    // Typed text lives only in the widget, which makes it a good witness: it would be lost if
    // hiding destroyed the content or showing built it again.
    auto *field = new QLineEdit;
    field->setObjectName(QStringLiteral("notes"));
    const QString id = open(QStringLiteral("Ride"), field);
    VelmoraResizableWindow *view = layer->windowView(id);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->title(), QStringLiteral("Ride"));
    EXPECT_TRUE(view->isActive());
    EXPECT_EQ(view->hideButton()->toolTip(), QStringLiteral("Hide to tab"));
    QTest::keyClicks(field, QStringLiteral("tempo 4x8"));

    click(view->hideButton());
    EXPECT_FALSE(view->isVisible());
    // Hiding only clears the flag; the window stays in the list and keeps its tab, which is the
    // way back to it.
    EXPECT_FALSE(controller->windows()[0].isVisible);
    ASSERT_NE(tab(id), nullptr);
    EXPECT_EQ(tab(id)->look(), TabLook::hiddenSelected);
    EXPECT_EQ(tab(id)->toolTip(), QStringLiteral("Hidden"));

    click(tab(id));
    // The same view object must come back, with the same field inside it.
    EXPECT_EQ(layer->windowView(id), view);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->findChild<QLineEdit *>(QStringLiteral("notes")), field);
    EXPECT_EQ(field->text(), QStringLiteral("tempo 4x8"));
    EXPECT_EQ(tab(id)->look(), TabLook::visibleActive);
}

TEST_P(WindowLayerTest, PressingALowerWindowBringsItToTheTop)
{
    const QString first = open(QStringLiteral("First"));
    const QString second = open(QStringLiteral("Second"));
    // The two windows move into their columns first; until then the upper one may cover the label
    // that is clicked below.
    settle();
    auto *lower = layer->windowView(first);
    auto *upper = layer->windowView(second);
    EXPECT_FALSE(lower->isActive());
    EXPECT_TRUE(upper->isActive());
    // Two columns side by side: the first window's content is not covered.
    QWidget *content = lower->findChild<QLabel *>();
    ASSERT_NE(content, nullptr);
    // The press lands on a label inside the window and not on its frame, so content must raise its
    // window too.
    click(content);
    EXPECT_EQ(stack(), (std::vector<QString> {second, first}));
    EXPECT_TRUE(lower->isActive());
    EXPECT_FALSE(upper->isActive());
    EXPECT_EQ(tab(first)->look(), TabLook::visibleActive);
    EXPECT_EQ(tab(second)->look(), TabLook::visible);
    // The layer stacks the views in list order: the focused one is the last child painted.
    const auto siblings = layer->children();
    EXPECT_GT(siblings.indexOf(lower), siblings.indexOf(upper));
}

/// Paints of any widget, counted from its making on.
class PaintCount : public QObject
{
public:
    // A filter on the application object sees the events of all widgets in the main thread, so
    // paints need not be watched widget by widget. The destructor takes it off again, and the
    // counter must not outlive the application.
    PaintCount() { qApp->installEventFilter(this); }
    ~PaintCount() override { qApp->removeEventFilter(this); }
    int paints = 0;
    std::function<void()> onPaint;

protected:
    // Runs before the widget handles the event, so the callback sees a count that already includes
    // the paint about to happen. Returning false lets that paint go on.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            if (onPaint)
                onPaint();
        }
        return false;
    }
};

// Deleting a page of many widgets takes a while: the window leaves the screen first, and its
// view and content go in a later turn, after the paint of what it uncovered.
TEST_P(WindowLayerTest, AClosedWindowLeavesTheScreenBeforeItIsDeleted)
{
    // Guarded pointers turn null when their object is deleted, which is how the test sees that the
    // content and the view are gone.
    QPointer<QWidget> content = new QLabel(QStringLiteral("Ride"));
    const QString id = open(QStringLiteral("Ride"), content);
    QPointer<VelmoraResizableWindow> view = layer->windowView(id);
    ASSERT_NE(view, nullptr);
    // The opening animation is over before counting starts, so its paints are not taken for the
    // one that follows the close.
    settle();
    PaintCount counter;
    // A zero timer ticks once a pass of the loop: a tick between the paint and the delete
    // shows that the delete had a turn of its own.
    QTimer ticker;
    int ticks = 0, ticksAtPaint = -1;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(0);
    int paintsAtDelete = -1, ticksAtDelete = -1;
    QObject::connect(content, &QObject::destroyed, [&] {
        paintsAtDelete = counter.paints;
        ticksAtDelete = ticks;
    });
    // Overwritten by each paint until the content is deleted, so in the end it holds the tick of
    // the last paint before the deletion.
    counter.onPaint = [&] {
        if (paintsAtDelete < 0)
            ticksAtPaint = ticks;
    };
    // Closed in a turn of the running loop, as a click on the close button is.
    QEventLoop loop;
    // The usual flush is avoided here because it would force the pending deletion at once and hide
    // the order being tested. Right after the call the layer no longer knows the window, and its
    // view is hidden or gone.
    QTimer::singleShot(0, &loop, [&] {
        controller->removeDetailViewWindowById(id);
        EXPECT_EQ(layer->windowView(id), nullptr);
        EXPECT_TRUE(!view || view->isHidden());
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!content && !view)
            loop.quit();
    });
    poll.start(1);
    // Ends the loop after five seconds if the widgets are never deleted; the assertion after the
    // loop then fails instead of the test hanging.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_TRUE(!content && !view);
    // At least one paint came before the deletion. This also rules out that the tick of the last
    // paint is still its starting value of -1, which would make the next check pass for nothing.
    EXPECT_GT(paintsAtDelete, 0);
    // With the last paint at tick 7, a deletion in the same turn would also read 7 and fail; 8 or
    // more means the loop came round in between.
    EXPECT_GT(ticksAtDelete, ticksAtPaint);
    EXPECT_TRUE(stack().empty());
    EXPECT_FALSE(tabs->isVisible());
}

// Closes three windows in three ways, one after another: b by its own button, a by its tab, and c,
// the last one, by the key. The strip disappears with the last window.
TEST_P(WindowLayerTest, CloseButtonTabCloseAndTheHotKey)
{
    const QString a = open(QStringLiteral("A"));
    const QString b = open(QStringLiteral("B"));
    const QString c = open(QStringLiteral("C"));
    EXPECT_TRUE(tabs->isVisible());
    EXPECT_EQ(tabs->height(), WindowTabBarWidget::kHeight);

    click(layer->windowView(b)->closeButton());
    EXPECT_EQ(stack(), (std::vector<QString> {a, c}));
    EXPECT_EQ(layer->windowView(b), nullptr);

    ASSERT_NE(tab(a), nullptr);
    EXPECT_EQ(tab(a)->closeButton()->toolTip(), QStringLiteral("Close tab"));
    click(tab(a)->closeButton());
    EXPECT_EQ(stack(), (std::vector<QString> {c}));

    host->activateWindow();
    // Key input depends on the active window, so the test waits for the host to become active
    // before it sends the hot key.
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    QTest::keyClick(host.get(), Qt::Key_W, Qt::ControlModifier);
    flush();
    EXPECT_TRUE(stack().empty());
    EXPECT_FALSE(tabs->isVisible());
}

TEST_P(WindowLayerTest, DragAndResizeThroughTheWindowsOwnHandles)
{
    const QString id = open(QStringLiteral("Ride"));
    settle();
    auto *view = layer->windowView(id);
    const WindowRect start = *controller->getDetailViewPositionById(id);
    // The controller keeps fractional sides while a widget has whole pixels. The view takes the
    // smallest whole rectangle around them, so a left side of 198.18 would become 198.
    EXPECT_EQ(view->geometry(),
        QRectF(start.left, start.top, start.width(), start.height()).toAlignedRect());

    // As in real input, a move names no button of its own and only lists those held, and a release
    // lists none held. The local point is mapped to the screen when the event is sent, so the same
    // local point means another screen point once the target has moved.
    auto send = [](QWidget *target, QEvent::Type type, QPoint local, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(local), QPointF(target->mapToGlobal(local)),
            type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    };
    QWidget *bar = view->titleBar();
    const QPoint at(40, 16);
    send(bar, QEvent::MouseButtonPress, at, Qt::LeftButton);
    send(bar, QEvent::MouseMove, at + QPoint(-30, 25), Qt::LeftButton);
    EXPECT_TRUE(view->isDragging());
    // Dragging counts as busy, which widens the border from the 1.5 of an idle active window to 2.
    EXPECT_DOUBLE_EQ(view->frameStyle().borderWidth, 2);
    send(bar, QEvent::MouseButtonRelease, at + QPoint(-30, 25), Qt::NoButton);
    EXPECT_FALSE(view->isDragging());
    const WindowRect moved = *controller->getDetailViewPositionById(id);
    // Only the one move of (-30, 25) counts; the release ends the drag without adding to it.
    EXPECT_DOUBLE_EQ(moved.left, start.left - 30);
    EXPECT_DOUBLE_EQ(moved.top, start.top + 25);
    EXPECT_EQ(
        view->geometry().topLeft(), QRectF(moved.left, moved.top, 1, 1).toAlignedRect().topLeft());

    // The grip resizes bottom-right; the left strip only horizontally.
    WindowResizeHandle *grip = nullptr;
    WindowResizeHandle *left = nullptr;
    for (auto *handle : view->resizeHandles()) {
        // The grip is tested for first because its direction is bottom right, which does not tell
        // it apart from a corner handle.
        if (handle->isGrip())
            grip = handle;
        else if (handle->direction() == ResizeDirection::left)
            left = handle;
    }
    ASSERT_TRUE(grip && left);
    // Pressing at (8, 8) and moving to (48, 28) asks for 40 more in width and 20 more in height.
    send(grip, QEvent::MouseButtonPress, {8, 8}, Qt::LeftButton);
    EXPECT_TRUE(view->isResizing());
    send(grip, QEvent::MouseMove, {48, 28}, Qt::LeftButton);
    send(grip, QEvent::MouseButtonRelease, {48, 28}, Qt::NoButton);
    EXPECT_FALSE(view->isResizing());
    WindowRect sized = *controller->getDetailViewPositionById(id);
    EXPECT_DOUBLE_EQ(sized.width(), moved.width() + 40);
    EXPECT_DOUBLE_EQ(sized.height(), moved.height() + 20);

    // The pointer goes almost 5000 to the right and 80 down. The width stops at the minimum of 200
    // with the right side fixed, and the vertical part is ignored.
    send(left, QEvent::MouseButtonPress, {4, 100}, Qt::LeftButton);
    send(left, QEvent::MouseMove, {5000, 180}, Qt::LeftButton);
    send(left, QEvent::MouseButtonRelease, {5000, 180}, Qt::NoButton);
    const WindowRect narrowed = *controller->getDetailViewPositionById(id);
    EXPECT_DOUBLE_EQ(narrowed.width(), 200);
    EXPECT_DOUBLE_EQ(narrowed.right, sized.right);
    EXPECT_DOUBLE_EQ(narrowed.height(), sized.height());

    // A double click on the title bar snaps to full screen.
    QTest::mouseDClick(view->titleBar(), Qt::LeftButton, {}, QPoint(40, 16));
    // The controller holds the target rectangle at once, so this needs no wait for the view's
    // animation.
    EXPECT_EQ(*controller->getDetailViewPositionById(id),
        snapRect(SnapPosition::fullScreen, {1440, 900}));
}

// Uses all four looks at once. With d and b hidden, c is the topmost visible window and looks
// active although d is the selected tab; a is visible below it.
TEST_P(WindowLayerTest, TabsShowTheirFourLooks)
{
    const QString a = open(QStringLiteral("Ride"));
    const QString b = open(QStringLiteral("Ride"));
    const QString c = open(QStringLiteral("Sleep"));
    const QString d = open(QStringLiteral("Walk"));
    controller->hideDetailViewWindowById(d); // selected, hidden
    controller->hideDetailViewWindowById(b); // hidden
    // Selected after both windows are hidden, so that the selection is d's whatever hiding did to
    // it.
    controller->setActiveTab(d);
    flush();
    settle();
    ASSERT_EQ(tabs->tabViews().size(), 4u);
    EXPECT_EQ(tab(a)->look(), TabLook::visible);
    EXPECT_EQ(tab(b)->look(), TabLook::hidden);
    EXPECT_EQ(tab(c)->look(), TabLook::visibleActive);
    EXPECT_EQ(tab(d)->look(), TabLook::hiddenSelected);
    // The hidden window still counts for numbering, so the second "Ride" keeps its number.
    EXPECT_EQ(tab(b)->titleLabel()->text(), QStringLiteral("Ride 2"));
    EXPECT_EQ(tab(a)->toolTip(), QStringLiteral("Visible"));
    EXPECT_EQ(tab(c)->toolTip(), QStringLiteral("Visible (active)"));
    // Tabs stay in creation order.
    const auto views = tabs->tabViews();
    EXPECT_EQ(views[0]->windowId(), a);
    EXPECT_EQ(views[3]->windowId(), d);

    // The active tab's border is the primary colour; the plain hidden one has none, so the
    // strip's own colour shows where its border would be.
    const auto kit = kitThemeOf(tabs);
    // Colours are read from one picture of the whole host. The sampled points are widget
    // coordinates, which match the picture's pixels at a device pixel ratio of 1.
    const QImage shot = host->grab().toImage();
    auto at = [&](QWidget *w, QPoint p) { return shot.pixelColor(w->mapTo(host.get(), p)); };
    // Sum of the red, green and blue differences, from 0 to 765; opacity is left out.
    auto distance = [](QColor x, QColor y) {
        return std::abs(x.red() - y.red()) + std::abs(x.green() - y.green())
            + std::abs(x.blue() - y.blue());
    };
    // Two pixels below the top edge, in the middle of the tab, is where a border would show. The
    // strip's colour is taken near its right end, beyond the four tabs.
    const QColor activeEdge = at(tab(c), QPoint(tab(c)->width() / 2, 2));
    const QColor hiddenEdge = at(tab(b), QPoint(tab(b)->width() / 2, 2));
    const QColor strip = at(tabs, QPoint(tabs->width() - 4, tabs->height() / 2));
    EXPECT_LT(distance(activeEdge, kit.primary), distance(activeEdge, strip));
    EXPECT_LT(distance(hiddenEdge, strip), 24);
    // Hidden tabs use the muted text colour.
    EXPECT_EQ(tab(b)->titleLabel()->palette().color(QPalette::WindowText), kit.mutedForeground);

    // The top window's frame: a primary border at its left edge; a lower one's is the border
    // colour.
    const QRect top = layer->windowView(c)->geometry();
    const QRect lower = layer->windowView(a)->geometry();
    // Half way down the left edge, well away from the corners.
    const QColor topEdge = shot.pixelColor(top.left(), top.center().y());
    const QColor lowerEdge = shot.pixelColor(lower.left(), lower.center().y());
    // Active: the primary colour at 40 % over the window's background.
    const QColor activeBorder
        = QColor::fromRgbF(float(0.4 * kit.primary.redF() + 0.6 * kit.background.redF()),
            float(0.4 * kit.primary.greenF() + 0.6 * kit.background.greenF()),
            float(0.4 * kit.primary.blueF() + 0.6 * kit.background.blueF()));
    EXPECT_LT(distance(topEdge, activeBorder), 30);
    EXPECT_LT(distance(lowerEdge, kit.border), 30);
    // Without this, both checks above could pass with one colour for both frames if the theme's
    // two border colours lay close together.
    EXPECT_GT(distance(topEdge, lowerEdge), 30);
}

TEST_P(WindowLayerTest, TabTitlesAreWholeOrElidedNeverCut)
{
    // The windows stay open from one round to the next, so the last title shares the strip with
    // two other tabs and each round checks all tabs again.
    for (const QString &title : {QStringLiteral("Training Session"), QStringLiteral("Sleep"),
             QStringLiteral("Training Session of a very long morning ride in the hills")}) {
        const QString id = open(title);
        settle();
        for (WindowTabView *view : tabs->tabViews()) {
            QLabel *label = view->titleLabel();
            const QString shown = label->text();
            SCOPED_TRACE(shown.toStdString());
            EXPECT_TRUE(
                title.startsWith(shown) || shown.endsWith(QChar(0x2026)) || view->windowId() != id);
            // The drawn text fits the label in the font it is drawn in.
            EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(shown), label->width());
        }
        const QString shown = tab(id)->titleLabel()->text();
        // The length of 30 only separates the test's own titles: the first two must be shown
        // whole, and the third must be shortened.
        EXPECT_EQ(shown == title, title.size() < 30);
        if (shown != title) {
            // Cut after a whole word, and the whole title on hover.
            const QString kept = shown.chopped(1);
            // Fatal, because the character after the kept part is read below and must exist.
            ASSERT_LT(kept.size(), title.size());
            EXPECT_EQ(title.left(kept.size()), kept);
            // A space must follow the kept part. "Training Session" passes, while "Training Ses"
            // would be followed by an s and fail.
            EXPECT_EQ(title[kept.size()], QLatin1Char(' ')) << shown.toStdString();
            EXPECT_TRUE(tab(id)->toolTip().startsWith(title + QLatin1Char('\n')))
                << tab(id)->toolTip().toStdString();
        } else {
            // A title shown whole is not repeated in the tooltip.
            EXPECT_FALSE(tab(id)->toolTip().contains(title));
        }
    }
}

// The limit of 850 belongs to the strip: 849 hides it and 850 shows it again, while the window
// itself stays open.
TEST_P(WindowLayerTest, NoTabStripWithoutWindowsOrBelow850)
{
    EXPECT_FALSE(tabs->isVisible());
    open(QStringLiteral("Ride"));
    EXPECT_TRUE(tabs->isVisible());
    host->resize(849, 900);
    flush();
    EXPECT_FALSE(tabs->isVisible());
    host->resize(850, 900);
    flush();
    EXPECT_TRUE(tabs->isVisible());
}

// Built directly, without controller or layer. The third argument turns the frame off, and of the
// title bar's buttons the snap button is the one that stays.
TEST_P(WindowLayerTest, TheUnframedFormHasNoHandlesNoHideAndNoClose)
{
    VelmoraResizableWindow window(
        QStringLiteral("Ride"), {new QLabel(QStringLiteral("x"))}, false, false);
    EXPECT_TRUE(window.resizeHandles().empty());
    EXPECT_EQ(window.hideButton(), nullptr);
    EXPECT_EQ(window.closeButton(), nullptr);
    ASSERT_NE(window.snapButton(), nullptr);
    // A framed window without any content takes no room at all.
    VelmoraResizableWindow empty(QString(), {}, true, false);
    EXPECT_EQ(empty.size(), QSize(0, 0));
}

// The parameter is the dark flag that the set-up passes to the theme. The names make a failing run
// readable, as they end in "light" or "dark" instead of an index.
INSTANTIATE_TEST_SUITE_P(Themes, WindowLayerTest, ::testing::Values(false, true),
    [](const auto &info) { return info.param ? std::string("dark") : std::string("light"); });

} // namespace
} // namespace velmora
