#pragma once

#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
class QToolButton;

namespace velmora {

class DesktopSidebarNavigation;
class IOSTabBar;
class LazyIndexedStack;
class MainNavigationController;
class NavigationPages;
class NavigationTopBar;
class UiLanguage;

/// The frame of the main window: the wide layout (top bar, sidebar, pages) from 600 logical
/// pixels up, the compact one (app bar, top bar, pages, tab bar) below. All state lives in the
/// navigation controller; the frame re-reads it on every change and every resize.
class BaseNavigation : public QWidget
{
    Q_OBJECT
public:
    BaseNavigation(std::shared_ptr<MainNavigationController> controller,
        std::shared_ptr<NavigationPages> pages, UiLanguage *language, QWidget *parent = nullptr);

    /// Re-reads the width class, the page list and the selection.
    void rebuild();

    bool isCompactLayout() const;
    DesktopSidebarNavigation *sidebar() const { return m_sidebar; }
    LazyIndexedStack *pageStack() const { return m_stack; }
    IOSTabBar *tabBar() const { return m_tabBar; }
    NavigationTopBar *topBar() const { return m_topBar; }
    QWidget *compactAppBar() const { return m_appBar; }
    QString compactTitle() const;
    QPushButton *addButton() const { return m_addButton; }

    static constexpr double compactBelowPx = 600;

Q_SIGNALS:
    void commandPaletteRequested();
    void signInRequested();
    /// From the compact add sheet; the home page's controller answers them.
    void addDashboardRequested();
    void addWidgetRequested();

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildCompactAppBar();
    void retranslate();
    void syncSelection();

    std::shared_ptr<MainNavigationController> m_controller;
    std::shared_ptr<NavigationPages> m_pages;
    UiLanguage *m_language;
    NavigationTopBar *m_topBar = nullptr;
    DesktopSidebarNavigation *m_sidebar = nullptr;
    LazyIndexedStack *m_stack = nullptr;
    IOSTabBar *m_tabBar = nullptr;
    QWidget *m_appBar = nullptr;
    QToolButton *m_accountButton = nullptr;
    QLabel *m_title = nullptr;
    QPushButton *m_addButton = nullptr;
    bool m_tabsForAi = false;
};

} // namespace velmora
