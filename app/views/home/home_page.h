#pragma once

#include "views/home/ai_composer_state.h"
#include "views/home/home_dashboard_scope.h"
#include "views/home/home_page_services.h"
#include "views/home/home_top_actions.h"

#include <QPointer>
#include <QWidget>

class QStackedLayout;
class QVBoxLayout;

namespace velmora {

class CompactHomeBar;
class DashboardGrid;
class HomePageController;
class LaneDashboardView;
class MobileDashboardList;
class ServiceRegistry;

/// Page 0: the selected dashboard as a grid, as lanes, or (below 850 px) as one column, with
/// the edit banner on narrow windows. The layout is chosen again on every resize and on every
/// change of the dashboard.
class HomePage : public QWidget
{
    Q_OBJECT
public:
    HomePage(
        HomePageViewServices services, HomePageController &controller, QWidget *parent = nullptr);

    enum class Layout { loading, grid, lanes, list };
    Layout currentLayout() const { return m_layout; }
    DashboardGrid *grid() const { return m_grid; }
    LaneDashboardView *lanes() const { return m_lanes; }
    MobileDashboardList *list() const { return m_list; }
    EditModeBanner *banner() const { return m_banner; }
    /// Below 600 px: the dashboard pills and the edit/save button.
    CompactHomeBar *compactBar() const { return m_compactBar; }
    /// A pill's menu: "Rename", and "Delete" while there is more than one dashboard.
    void showPillMenu(const QString &name, QRect globalRect);
    AiComposerNotifier *composer() const { return m_composer; }
    const HomeDashboardActions &actions() const { return m_actions; }

    /// The dashboard's stored copy of the widget in the editor; nothing for an unknown id.
    void openWidgetEditor(const VelmoraWidgetSpecV2 &widget);
    void showFullScreen(const VelmoraWidgetSpecV2 &widget, QWidget *context);
    void openAddWidgetDialog(
        std::optional<int64_t> lane, std::optional<int64_t> section, bool addAtTop);

    /// The top bar's entries of this page for the controller (the more-menu's dialogs).
    static HomeTopActionHandlers topActionHandlers(
        const HomePageViewServices &services, HomePageController &controller, QWidget *context);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool m_addSheetConnected = false;
    void chooseLayout();
    void refreshLanes();
    bool isNarrow() const;
    QWidget *emptyDashboardContent(QWidget *parent);

    HomePageViewServices m_services;
    QPointer<HomePageController> m_controller;
    AiComposerNotifier *m_composer;
    HomeDashboardLayoutNotifier *m_notifier;
    HomeDashboardActions m_actions;
    QVBoxLayout *m_column;
    EditModeBanner *m_banner;
    CompactHomeBar *m_compactBar;
    QStackedLayout *m_stack;
    QWidget *m_loading;
    DashboardGrid *m_grid = nullptr;
    LaneDashboardView *m_lanes = nullptr;
    MobileDashboardList *m_list = nullptr;
    Layout m_layout = Layout::loading;
};

/// Puts the home page on page 0 of the main navigation and its actions in the top bar there.
void registerHomePage(ServiceRegistry &registry);

} // namespace velmora
