/*
 * Drives a window manager controller directly, with no window on screen, and checks its records:
 * rectangles, stack order, selection, titles and tabs. Records are kept bottom to top, so an index
 * is a stack position that can shift on focus or removal, while an id such as window_0 stays with
 * its record. The size of the context widget decides whether opened content becomes a record or
 * goes to the page pusher, and it sets the area in which visible windows are tiled. Tests
 * therefore settle the size first, then open windows, then change the stack.
 */
#include "kit/shell_kit/window/velmora_window_manager_controller.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace velmora {
namespace {

/// A controller on a main-window stand-in of a chosen size (never shown: only its size counts).
class WindowManagerTest : public ::testing::Test
{
protected:
    // The context must be set before open(): without one the controller uses a fallback size and
    // does not tile. 1440 is well above the 850 pixels from which content opens as a window.
    void SetUp() override
    {
        mainWindow = std::make_unique<QWidget>();
        mainWindow->resize(1440, 900);
        controller = std::make_unique<VelmoraWindowManagerController>();
        controller->setNavigationContext(mainWindow.get());
    }
    // The controller goes first, as it was given a pointer to the main window. No event loop runs
    // here, so widgets queued by deleteLater would outlive the test unless the deferred deletes
    // are sent by hand.
    void TearDown() override
    {
        controller.reset();
        mainWindow.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Passes a new parentless label and keeps no pointer to it; tests reach the window through its
    // index or id.
    void open(const QString &title = QStringLiteral("Ride"))
    {
        controller->openInDetailView(new QLabel(title), title);
    }
    // The index is a stack position and is not range-checked here. After a focus change the same
    // index can mean another window.
    WindowRect rectOf(int index) const { return controller->windows()[size_t(index)].rect; }
    std::vector<QString> ids() const
    {
        std::vector<QString> out;
        for (const auto &w : controller->windows())
            out.push_back(w.id);
        return out;
    }

    std::unique_ptr<QWidget> mainWindow;
    std::unique_ptr<VelmoraWindowManagerController> controller;
};

// The rectangles come from fractions of the workspace, such as 0.72 of its width, so edges are
// compared with a tolerance. EXPECT_NEAR does not stop the test, so one run reports each edge that
// differs.
void expectRectWindowManagerController(const WindowRect &a, const WindowRect &b)
{
    EXPECT_NEAR(a.left, b.left, 1e-6);
    EXPECT_NEAR(a.top, b.top, 1e-6);
    EXPECT_NEAR(a.right, b.right, 1e-6);
    EXPECT_NEAR(a.bottom, b.bottom, 1e-6);
}

TEST_F(WindowManagerTest, OpeningTilesTheVisibleWindows)
{
    open();
    ASSERT_EQ(controller->windowCount(), 1);
    EXPECT_EQ(controller->windows()[0].id, QStringLiteral("window_0"));
    // The workspace runs from 4 to 1391 across (1387) and from 34 to 816 down (782). A lone window
    // takes 0.72 by 0.88 of it, centred: 998.64 wide, so left = 4 + (1387 - 998.64) / 2 = 198.18.
    // The braces hold edges, not a size.
    expectRectWindowManagerController(rectOf(0), {198.18, 80.92, 1196.82, 769.08});
    EXPECT_TRUE(controller->windows()[0].animate);
    EXPECT_EQ(controller->activeWindowIdText(), QStringLiteral("window_0"));

    open();
    // Two columns with a gap of 8: (1387 - 8) / 2 = 689.5, and the second starts at 4 + 689.5 + 8
    // = 701.5.
    expectRectWindowManagerController(rectOf(0), WindowRect::fromLTWH(4, 34, 689.5, 782));
    expectRectWindowManagerController(rectOf(1), WindowRect::fromLTWH(701.5, 34, 689.5, 782));

    open();
    // Three columns: (1387 - 2 * 8) / 3 = 457, so the starts lie 465 apart.
    for (int i = 0; i < 3; ++i)
        expectRectWindowManagerController(
            rectOf(i), WindowRect::fromLTWH(4 + i * 465, 34, 457, 782));

    open();
    // The fourth window ends the columns: all four now cascade from the centred rectangle a lone
    // window would get, placed by index.
    const WindowRect ws = workspaceRectForScreen({1440, 900});
    const WindowRect base = centeredRect(ws, 0.72 * ws.width(), 0.88 * ws.height());
    for (int i = 0; i < 4; ++i)
        expectRectWindowManagerController(rectOf(i), cascadeRectForIndex(base, i, ws));
    EXPECT_EQ(ids(), (std::vector<QString> {"window_0", "window_1", "window_2", "window_3"}));
}

TEST_F(WindowManagerTest, MobileSizePushesAPageAndKeepsTheCounters)
{
    QStringList pushed;
    // The pusher receives the content and has to dispose of it; this one notes the title and
    // deletes the label.
    controller->setPagePusher([&](QWidget *content, const QString &title) {
        pushed << title;
        delete content;
    });
    open(QStringLiteral("First"));
    // 849 still pushes a page, 850 opens a window again. The pushed page uses up neither an id nor
    // a zIndex, so the next window is window_1 with zIndex 1.
    mainWindow->resize(849, 900);
    open(QStringLiteral("Pushed"));
    EXPECT_EQ(pushed, QStringList {QStringLiteral("Pushed")});
    EXPECT_EQ(controller->windowCount(), 1);
    mainWindow->resize(850, 900);
    open(QStringLiteral("Second"));
    EXPECT_EQ(ids(), (std::vector<QString> {"window_0", "window_1"}));
    EXPECT_EQ(controller->windows()[1].zIndex, 1);
}

TEST_F(WindowManagerTest, HideRestoreFocusAndClose)
{
    open(QStringLiteral("A"));
    open(QStringLiteral("B"));
    open(QStringLiteral("C"));
    // Created after the three opens, so the count below starts at the focus change.
    QSignalSpy updates(controller.get(), &VelmoraWindowManagerController::updated);

    // Focus moves the record to the top; the stack order changes, the ids and zIndex do not.
    controller->focusWindow(QStringLiteral("window_0"));
    EXPECT_EQ(ids(), (std::vector<QString> {"window_1", "window_2", "window_0"}));
    EXPECT_TRUE(controller->isWindowActive(2));
    EXPECT_EQ(controller->windows()[2].zIndex, 0);
    EXPECT_EQ(updates.count(), 1);

    // Hiding the top window re-tiles the other two into two columns.
    controller->hideDetailViewWindowById(QStringLiteral("window_0"));
    EXPECT_FALSE(controller->windows()[2].isVisible);
    EXPECT_EQ(controller->activeWindowIdText(), QStringLiteral("window_2"));
    expectRectWindowManagerController(rectOf(0), WindowRect::fromLTWH(4, 34, 689.5, 782));
    expectRectWindowManagerController(rectOf(1), WindowRect::fromLTWH(701.5, 34, 689.5, 782));

    // Restoring keeps its place in the stack (top here) and re-tiles three columns.
    controller->restoreDetailViewWindow(QStringLiteral("window_0"));
    EXPECT_TRUE(controller->windows()[2].isVisible);
    expectRectWindowManagerController(rectOf(2), WindowRect::fromLTWH(934, 34, 457, 782));

    // Command+W takes the last record even when it is hidden; the rest keep their rectangles.
    controller->hideDetailViewWindow(2);
    const WindowRect before = rectOf(0);
    controller->closeTopDetailView();
    EXPECT_EQ(ids(), (std::vector<QString> {"window_1", "window_2"}));
    expectRectWindowManagerController(rectOf(0), before);

    // An index past the end and unknown ids are ignored.
    controller->removeDetailViewWindow(7);
    controller->removeDetailViewWindowById(QStringLiteral("window_9"));
    controller->focusWindow(QStringLiteral("window_9"));
    EXPECT_EQ(controller->windowCount(), 2);
    // Two records are left, so the third call meets an empty list and must do nothing.
    controller->closeTopDetailView();
    controller->closeTopDetailView();
    controller->closeTopDetailView();
    EXPECT_EQ(controller->windowCount(), 0);
}

TEST_F(WindowManagerTest, HidingTheOnlyVisibleWindowKeepsItSelected)
{
    open();
    const WindowRect before = rectOf(0);
    controller->hideDetailViewWindow(0);
    // No other visible window can take the selection, so the id stays. isWindowActive is false all
    // the same, because a hidden window does not count as active even when selected.
    EXPECT_EQ(controller->activeWindowIdText(), QStringLiteral("window_0"));
    EXPECT_FALSE(controller->isWindowActive(0));
    expectRectWindowManagerController(rectOf(0), before);
}

TEST_F(WindowManagerTest, MovesNotifyTheLayerOnly)
{
    open();
    QSignalSpy list(controller.get(), &VelmoraWindowManagerController::windowsChanged);
    QSignalSpy updates(controller.get(), &VelmoraWindowManagerController::updated);
    // These are edges, so the window becomes 390 wide and 360 high. A move sends windowsChanged
    // but not updated, and it clears the animate flag that opening had set.
    controller->updateDetailViewPositionById(QStringLiteral("window_0"), {10, 40, 400, 400});
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(updates.count(), 0);
    EXPECT_FALSE(controller->windows()[0].animate);
    expectRectWindowManagerController(
        *controller->getDetailViewPositionById(QStringLiteral("window_0")), {10, 40, 400, 400});

    controller->removeDetailViewWindowById(QStringLiteral("window_0"));
    // Drops the signals of the move and the removal, so only the two calls on missing windows are
    // counted.
    list.clear();
    controller->updateDetailViewPositionById(QStringLiteral("window_0"), {0, 0, 1, 1});
    controller->updateDetailViewPosition(-1, {0, 0, 1, 1}, true);
    EXPECT_EQ(list.count(), 0);
    EXPECT_FALSE(controller->getDetailViewPositionById(QStringLiteral("window_0")).has_value());
}

TEST_F(WindowManagerTest, TitlesNumberInCreationOrder)
{
    open(QStringLiteral("T"));
    open(QStringLiteral("T"));
    open(QStringLiteral("T"));
    controller->focusWindow(QStringLiteral("window_0"));
    // Stack: window_1, window_2, window_0; the numbers follow creation.
    EXPECT_EQ(controller->getUniqueWindowTitle(0), QStringLiteral("T 2"));
    EXPECT_EQ(controller->getUniqueWindowTitle(1), QStringLiteral("T 3"));
    EXPECT_EQ(controller->getUniqueWindowTitle(2), QStringLiteral("T"));
    // Indices on either side of the range give the fallback title.
    EXPECT_EQ(controller->getUniqueWindowTitle(-1), QStringLiteral("Detail View"));
    EXPECT_EQ(controller->getUniqueWindowTitle(3), QStringLiteral("Detail View"));
    // Numbers are worked out from the records still present: with window_0 gone, window_1 becomes
    // the plain "T".
    controller->removeDetailViewWindowById(QStringLiteral("window_0"));
    EXPECT_EQ(controller->getUniqueWindowTitle(0), QStringLiteral("T"));
    EXPECT_EQ(controller->getUniqueWindowTitle(1), QStringLiteral("T 2"));
}

TEST_F(WindowManagerTest, TabsKeepCreationOrderAndMoveTheSelection)
{
    EXPECT_FALSE(controller->hasTabs());
    open(QStringLiteral("A"));
    open(QStringLiteral("B"));
    open(QStringLiteral("A"));

    // Restoring a tab that is already visible raises it, which gives the stack window_0, window_2,
    // window_1 while the tabs stay in creation order.
    controller->restoreTab(QStringLiteral("window_1"));
    auto tabs = controller->tabs();
    ASSERT_EQ(tabs.size(), 3u);
    EXPECT_EQ(tabs[0].id, QStringLiteral("window_0"));
    EXPECT_EQ(tabs[1].id, QStringLiteral("window_1"));
    // Only equal titles are numbered together: the "B" in between does not count, so the second
    // "A" is "A 2".
    EXPECT_EQ(tabs[2].title, QStringLiteral("A 2"));
    EXPECT_TRUE(tabs[1].isActive);
    EXPECT_FALSE(tabs[2].isActive);
    EXPECT_EQ(ids().back(), QStringLiteral("window_1"));

    // A hidden tab comes back in its place in the stack, below visible ones.
    controller->hideDetailViewWindowById(QStringLiteral("window_0"));
    controller->restoreTab(QStringLiteral("window_0"));
    tabs = controller->tabs();
    // The restored window is visible and selected but lies at the bottom of the stack, so isActive
    // stays false: it does not simply mirror the selected id.
    EXPECT_EQ(tabs[0].type, WindowTabType::active);
    EXPECT_FALSE(tabs[0].isActive);
    EXPECT_EQ(controller->activeWindowIdText(), QStringLiteral("window_0"));

    // Closing the selected tab passes the selection to the top visible window...
    controller->removeTab(QStringLiteral("window_0"));
    EXPECT_EQ(controller->activeWindowIdText(), QStringLiteral("window_1"));
    // ... or to the last record when all are hidden.
    controller->hideDetailViewWindowById(QStringLiteral("window_1"));
    controller->hideDetailViewWindowById(QStringLiteral("window_2"));
    // A hidden window can be selected too. That makes window_1 the selection again, so its removal
    // has to pass it on.
    controller->setActiveTab(QStringLiteral("window_1"));
    controller->removeTab(QStringLiteral("window_1"));
    EXPECT_EQ(controller->activeWindowIdText(), QStringLiteral("window_2"));
    controller->removeTab(QStringLiteral("window_2"));
    EXPECT_FALSE(controller->activeWindowId().has_value());
    EXPECT_FALSE(controller->hasTabs());

    // An unknown id must not become the selection.
    controller->setActiveTab(QStringLiteral("window_5"));
    EXPECT_FALSE(controller->activeWindowId().has_value());
}

TEST_F(WindowManagerTest, WithoutAContextOpensOnTheFallbackAndNeverRetiles)
{
    // A separate controller is used because the fixture's own already has a context. Both windows
    // get the same centred rectangle instead of two columns, and the expected value is built from
    // the controller's fallback size.
    VelmoraWindowManagerController alone;
    alone.openInDetailView(new QLabel, QStringLiteral("A"));
    alone.openInDetailView(new QLabel, QStringLiteral("B"));
    const WindowRect ws = workspaceRectForScreen(alone.mainWindowSize());
    const WindowRect centred = centeredRect(ws, 0.72 * ws.width(), 0.88 * ws.height());
    expectRectWindowManagerController(alone.windows()[0].rect, centred);
    expectRectWindowManagerController(alone.windows()[1].rect, centred);
}

TEST_F(WindowManagerTest, HotKeyFollowsTheLifecycle)
{
    EXPECT_FALSE(controller->isHotKeyRegistered());
    controller->onStart();
    EXPECT_TRUE(controller->isHotKeyRegistered());
    controller->onClose();
    EXPECT_FALSE(controller->isHotKeyRegistered());
}

} // namespace
} // namespace velmora
