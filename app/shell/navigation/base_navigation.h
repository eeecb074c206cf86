#pragma once

#include "kit/shell_kit/navigation/navigation_frame.h"

#include <QPointer>

#include <map>
#include <memory>

class QLabel;
class QPushButton;
class QToolButton;

namespace velmora {

class DesktopSidebarNavigation;
class DesktopWindowTopBar;
class IOSTabBar;
class LazyIndexedStack;
class MainNavigationController;
class NavigationPages;
class UiLanguage;
class VelmoraWindowManagerController;
class VelmoraWindowManagerWidget;
class WindowTabBarWidget;
struct DesktopWindowTopBarServices;

/// The frame of the main window: the wide layout (top bar, sidebar, pages) from 600 logical
/// pixels up, the compact one (app bar, top bar, pages, tab bar) below. All state lives in the
/// navigation controller; the frame re-reads it on every change and every resize.
class BaseNavigation : public NavigationFrame
{
    Q_OBJECT
public:
    /// How the frame is made: all at once, or in parts, one a turn, by a start-up that keeps
    /// the interface responsive: the frame's top rows, then `makeSidebarAndPages` (the sidebar,
    /// the page stack and the compact tab bar), then `rebuild`, which makes the selected page.
    enum class Build { atOnce, inParts };

    BaseNavigation(std::shared_ptr<MainNavigationController> controller,
        std::shared_ptr<NavigationPages> pages, UiLanguage *language, QWidget *parent = nullptr,
        std::shared_ptr<VelmoraWindowManagerController> windows = {},
        std::shared_ptr<const DesktopWindowTopBarServices> topBarServices = {},
        Build build = Build::atOnce);

    /// The second part of a frame made in parts (made with the frame otherwise).
    void makeSidebarAndPages();

    /// Re-reads the width class, the page list and the selection.
    void rebuild();

    bool isCompactLayout() const;
    /// The sidebar, the page stack, the tab bar and the add button are null while a frame made
    /// in parts has not made them yet.
    DesktopSidebarNavigation *sidebar() const { return m_sidebar; }
    LazyIndexedStack *pageStack() const { return m_stack; }
    IOSTabBar *tabBar() const { return m_tabBar; }
    DesktopWindowTopBar *topBar() const { return m_topBar; }
    /// What every top bar of this window shares, with this frame as the navigator.
    std::shared_ptr<const DesktopWindowTopBarServices> topBarServices() const
    {
        return m_topBarServices;
    }
    QWidget *compactAppBar() const { return m_appBar; }
    QString compactTitle() const;
    QPushButton *addButton() const { return m_addButton; }
    /// The floating windows over the pages and their tab strip under the top bar.
    VelmoraWindowManagerWidget *windowLayer() const { return m_windowLayer; }
    WindowTabBarWidget *windowTabs() const { return m_windowTabs; }
    std::shared_ptr<VelmoraWindowManagerController> windowManager() const { return m_windows; }

    static constexpr double compactBelowPx = 600;

Q_SIGNALS:
    /// The top bar's search box (of the frame or of a page it frames) was tapped.
    void commandPaletteRequested();
    void signInRequested();

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildCompactAppBar();
    void retranslate();
    void syncSelection();
    /// The width class and, on a wide window, the sidebar's first expanded state.
    void followWindowWidth();

    std::shared_ptr<MainNavigationController> m_controller;
    std::shared_ptr<NavigationPages> m_pages;
    UiLanguage *m_language;
    DesktopWindowTopBar *m_topBar = nullptr;
    std::shared_ptr<const DesktopWindowTopBarServices> m_topBarServices;
    DesktopSidebarNavigation *m_sidebar = nullptr;
    QWidget *m_scaffold = nullptr;
    LazyIndexedStack *m_stack = nullptr;
    IOSTabBar *m_tabBar = nullptr;
    QWidget *m_appBar = nullptr;
    QToolButton *m_accountButton = nullptr;
    QLabel *m_title = nullptr;
    QPushButton *m_addButton = nullptr;
    std::shared_ptr<VelmoraWindowManagerController> m_windows;
    VelmoraWindowManagerWidget *m_windowLayer = nullptr;
    WindowTabBarWidget *m_windowTabs = nullptr;
    bool m_tabsForAi = false;
    QString m_tabsLanguage;
    // Each page's top-bar actions, made when the page is first shown.
    std::map<int, QPointer<QWidget>> m_pageActions;
};

} // namespace velmora
