#pragma once

#include "views/home/ai_composer_state.h"
#include "views/home/home_dashboard_scope.h"
#include "views/home/home_page_services.h"
#include "views/home/home_top_actions.h"

#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QStackedLayout;
class QVariantAnimation;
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
    /// The docked composer or its pill, while shown (a wide window, a dashboard with widgets,
    /// the composer at the bottom).
    QWidget *bottomOverlay() const { return m_bottomOverlay; }
    QWidget *sidePanel() const { return m_sidePanel; }
    /// The dimming layer under the side panel at sideOverlay.
    QWidget *sidePanelScrim() const { return m_scrim; }
    double bottomAiOverlayHeight() const { return m_bottomAiOverlayHeight; }
    /// The layouts' bottom inset now.
    double dashboardBottomInset() const;
    /// A copy with changes is open on a wide window: the bottom overlay is out of view.
    bool copyOverlayActive() const;
    /// The measured height of the bottom overlay; changes under 0.5 are ignored.
    void onBottomAiOverlayLayout(QSizeF size);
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
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool m_addSheetConnected = false;
    void chooseLayout();
    void syncAssistant();
    void placeAssistant();
    void applyBottomInset();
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
    QHBoxLayout *m_row = nullptr;
    QWidget *m_main = nullptr;
    QPointer<QWidget> m_bottomOverlay;
    // The docked composer is made in a paced turn: while it waits, and inside that turn.
    bool m_bottomOverlayQueued = false;
    bool m_makingBottomOverlay = false;
    QPointer<QWidget> m_sidePanel;
    QWidget *m_scrim = nullptr;
    std::optional<AiComposerPosition> m_panelPosition;
    double m_bottomAiOverlayHeight = 0;
    // 0 in view, 1 slid down by its own height.
    double m_slide = 0;
    QVariantAnimation *m_slideAnimation = nullptr;
};

/// Puts the home page on page 0 of the main navigation and its actions in the top bar there.
void registerHomePage(ServiceRegistry &registry);

} // namespace velmora
