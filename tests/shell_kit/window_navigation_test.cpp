/*
 * Runs the real application frame and checks how its window manager, window layer, tab bar and
 * navigator work together. Content goes in through the navigator or the manager; at a width of
 * 1200 it becomes a floating window with a tab, at 849 a page pushed over the frame. Widgets are
 * created and deleted through the event queue, so each step that changes them is followed by
 * flush() before the result is read.
 */
#include "../ui/window_fixture.h"

#include "kit/shell_kit/tabs/window_tab_bar_widget.h"
#include "kit/shell_kit/window/velmora_navigator.h"
#include "kit/shell_kit/window/velmora_resizable_window.h"
#include "kit/shell_kit/window/velmora_window_manager_controller.h"
#include "kit/shell_kit/window/velmora_window_manager_widget.h"
#include "kit/ui_kit/button/velmora_buttons.h"
#include "shell/navigation/lazy_indexed_stack.h"

#include <QLabel>
#include <QLineEdit>

namespace velmora::test {
namespace {

class DetailNavigationTest : public WindowTest
{
protected:
    std::shared_ptr<VelmoraWindowManagerController> windows() const
    {
        return ServiceRegistry::instance().tryFind<VelmoraWindowManagerController>();
    }
    // Outside a running event loop processEvents leaves deleteLater requests pending, so they are
    // sent separately. Without the second call closed windows and pages could still be found.
    static void flush()
    {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Only a visible page counts, so one that is hidden but not yet deleted is passed over.
    // Returns null when there is none.
    QWidget *pushedPage() const
    {
        for (auto *page : frame()->findChildren<QWidget *>(QStringLiteral("PushedPage")))
            if (page->isVisible())
                return page;
        return nullptr;
    }
};

TEST_F(DetailNavigationTest, TheFrameRegistersOneManagerAndWrapsItsPages)
{
    start(1200, 800);
    auto manager = windows();
    ASSERT_NE(manager, nullptr);
    // The registry and the frame must share one manager, or windows opened through the navigator
    // would not appear in the frame's layer.
    EXPECT_EQ(frame()->windowManager(), manager);
    EXPECT_EQ(manager->navigationContext(), frame());
    EXPECT_TRUE(manager->isHotKeyRegistered());
    ASSERT_NE(frame()->windowLayer(), nullptr);
    // The page stack lies inside the layer's scaffold.
    EXPECT_TRUE(frame()->windowLayer()->child()->isAncestorOf(frame()->pageStack()));
    EXPECT_FALSE(frame()->windowTabs()->isVisible());
}

TEST_F(DetailNavigationTest, WideWindowsOpenAFloatingWindowAndCtrlWClosesIt)
{
    start(1200, 800);
    auto *field = new QLineEdit;
    VelmoraNavigator::to(ServiceRegistry::instance(), field, QStringLiteral("Morning ride"));
    flush();
    auto manager = windows();
    ASSERT_EQ(manager->windowCount(), 1);
    auto *view = frame()->windowLayer()->windowView(QStringLiteral("window_0"));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(view->isAncestorOf(field));
    EXPECT_TRUE(frame()->windowTabs()->isVisible());
    ASSERT_EQ(frame()->windowTabs()->tabViews().size(), 1u);
    EXPECT_EQ(frame()->windowTabs()->tabViews()[0]->toolTip(), QStringLiteral("Visible (active)"));

    // Qt matches window shortcuts only in the active window, and activation may arrive late, so
    // the test waits for it before sending the key.
    app->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(app.get()));
    QTest::keyClick(app.get(), Qt::Key_W, Qt::ControlModifier);
    flush();
    EXPECT_EQ(manager->windowCount(), 0);
    EXPECT_FALSE(frame()->windowTabs()->isVisible());
}

TEST_F(DetailNavigationTest, NarrowWindowsPushAPage)
{
    // One pixel below the 850 from which content opens as a floating window.
    start(849, 800);
    VelmoraNavigator::to(ServiceRegistry::instance(), new QLabel(QStringLiteral("details")),
        QStringLiteral("Night"));
    flush();
    EXPECT_EQ(windows()->windowCount(), 0);
    QWidget *page = pushedPage();
    ASSERT_NE(page, nullptr);
    // The page covers the whole frame, not just the area of the page stack.
    EXPECT_EQ(page->geometry(), frame()->rect());
    auto *title = page->findChild<QLabel *>(QStringLiteral("pushed_page_title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Night"));
    QTest::mouseClick(
        page->findChild<VelmoraIconButton *>(QStringLiteral("pushed_page_back")), Qt::LeftButton);
    flush();
    EXPECT_EQ(pushedPage(), nullptr);

    // The manager's own push wraps the content in the unframed window.
    windows()->openInDetailView(new QLabel(QStringLiteral("x")), QStringLiteral("Day"));
    flush();
    page = pushedPage();
    ASSERT_NE(page, nullptr);
    auto *window = page->findChild<VelmoraResizableWindow *>();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->isFloating());
    EXPECT_EQ(window->closeButton(), nullptr);
    EXPECT_EQ(windows()->windowCount(), 0);
}

} // namespace
} // namespace velmora::test
