#pragma once

#include "kit/shell_frame/dialog/welcome_dialog.h"
#include "kit/shell_frame/top_bar/top_bar_geometry.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QVariantAnimation;

namespace velmora {

class DesktopWindowTopBarSyncStatus;
class ServiceRegistry;
class SyncLoadingController;
class ThemeController;
class VelmoraIconButton;
class VelmoraWindowManagerController;
class WindowTabBarWidget;

/// What every top bar of the window shares: the theme flag, the sync state, the floating
/// windows whose tabs it shows, the welcome dialog's services and the command palette for the
/// pages shown outside the main navigation. Any of them may be missing.
struct DesktopWindowTopBarServices
{
    std::shared_ptr<ThemeController> theme;
    std::shared_ptr<SyncLoadingController> sync;
    std::shared_ptr<VelmoraWindowManagerController> windows;
    WelcomeDialogServices welcome;
    std::function<void()> openCommandPalette;
};

/// The registry's theme flag, sync state, settings holder and sign-in state.
std::shared_ptr<DesktopWindowTopBarServices> topBarServicesFrom(ServiceRegistry &registry);

/// The owner's inputs.
struct DesktopWindowTopBarInputs
{
    /// Run when the search box is tapped.
    std::function<void()> onOpenCommandDialog;
    /// Run by the sidebar button; without it there is no sidebar button and no left offset.
    std::function<void()> onToggleSidebar;
    bool isSidebarExpanded = false;
    /// The current page's actions in the second row; may be null.
    QWidget *pageActions = nullptr;
};

/// The search box: a read-only field that takes no typing; a tap runs the callback once.
class TopBarSearchBox : public QWidget
{
    Q_OBJECT
public:
    explicit TopBarSearchBox(std::function<void()> onTap, QWidget *parent = nullptr);
    void setOnTap(std::function<void()> onTap) { m_onTap = std::move(onTap); }
    QString hintText() const;
    /// Always empty: typing does nothing.
    QString text() const { return {}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::function<void()> m_onTap;
    bool m_pressed = false;
};

/// The top bar of every full page of the desktop layout: window drag areas, the search box in
/// the middle, the sync indicator, help and theme buttons; a second row with the sidebar button
/// lined up with the sidebar and the page's actions; the window tab strip last. It keeps no
/// state: its owner sets the inputs again when they change.
class DesktopWindowTopBar : public QWidget
{
    Q_OBJECT
public:
    DesktopWindowTopBar(DesktopWindowTopBarInputs inputs,
        std::shared_ptr<const DesktopWindowTopBarServices> services, QWidget *parent = nullptr);
    ~DesktopWindowTopBar() override;

    /// Animates the left offset over 280 ms when it changes, unless not animated or off screen.
    void setSidebarExpanded(bool expanded, bool animated = true);
    /// Without a toggle there is no sidebar button and no left offset.
    void setOnToggleSidebar(std::function<void()> onToggleSidebar);
    void setPageActions(QWidget *pageActions);

    double leftOffset() const { return m_offset; }
    double targetLeftOffset() const;
    const TopBarFirstRowLayout &firstRowLayout() const { return m_firstLayout; }
    TopBarHit hitAt(QPoint firstRowPoint) const;

    QWidget *firstRow() const { return m_firstRow; }
    QWidget *secondRow() const { return m_secondRow; }
    TopBarSearchBox *searchBox() const { return m_search; }
    DesktopWindowTopBarSyncStatus *syncStatus() const { return m_sync; }
    VelmoraIconButton *helpButton() const { return m_help; }
    VelmoraIconButton *themeButton() const { return m_theme; }
    /// Null without onToggleSidebar.
    VelmoraIconButton *sidebarToggle() const;
    QWidget *pageActions() const { return m_pageActions; }
    /// Null when there is no window manager.
    WindowTabBarWidget *tabBar() const { return m_tabs; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void layoutRows();
    void refreshSidebarButton();
    void refreshThemeButton();
    void openHelp();

    DesktopWindowTopBarInputs m_inputs;
    std::shared_ptr<const DesktopWindowTopBarServices> m_services;
    double m_offset;
    QVariantAnimation *m_offsetAnimation = nullptr;
    TopBarFirstRowLayout m_firstLayout;
    QWidget *m_firstRow = nullptr;
    QWidget *m_secondRow = nullptr;
    TopBarSearchBox *m_search = nullptr;
    DesktopWindowTopBarSyncStatus *m_sync = nullptr;
    VelmoraIconButton *m_help = nullptr;
    VelmoraIconButton *m_theme = nullptr;
    VelmoraIconButton *m_sidebarButton = nullptr;
    QPointer<QWidget> m_pageActions;
    WindowTabBarWidget *m_tabs = nullptr;
};

/// The page frame of pages shown outside the main navigation: the top bar with only the
/// command palette (no sidebar button, no offset) over the page's own content.
class WindowButtonScaffold : public QWidget
{
    Q_OBJECT
public:
    WindowButtonScaffold(QWidget *child,
        std::shared_ptr<const DesktopWindowTopBarServices> services, QWidget *parent = nullptr);
    DesktopWindowTopBar *topBar() const { return m_topBar; }
    QWidget *child() const { return m_child; }

private:
    DesktopWindowTopBar *m_topBar;
    QWidget *m_child;
};

} // namespace velmora
