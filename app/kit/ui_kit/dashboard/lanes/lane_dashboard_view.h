#pragma once

#include "kit/ui_kit/dashboard/lanes/dashboard_widget_frame.h"
#include "kit/ui_kit/dashboard/lanes/lane_geometry.h"
#include "kit/ui_kit/dashboard/lanes/lane_moves.h"

#include <QScrollArea>
#include <QWidget>

#include <functional>
#include <optional>

namespace velmora {

class VelmoraIconButton;

/// The owner's actions; the views change no dashboard themselves, they only call these.
struct LaneDashboardActions
{
    std::function<void(int64_t lane, int64_t section, bool addAtTop)> onAddWidget;
    std::function<void(int64_t lane)> onAddSection;
    std::function<void(std::optional<int64_t> atIndex)> onAddLane;
    std::function<void(const VelmoraWidgetSpecV2 &)> onUpdateWidget;
    std::function<void(const QString &widgetId)> onRemoveWidget;
    std::function<void(int64_t lane)> onRemoveEmptyLane;
    std::function<void(int64_t lane, int64_t section)> onRemoveEmptySection;
};

/// What the owner builds: a widget's content, its menu entries, the menu itself and the
/// assistant's "describe a widget" view for a section.
struct LaneDashboardBuilders
{
    std::function<QWidget *(QWidget *parent, const VelmoraWidgetSpecV2 &)> widgetBuilder;
    DashboardMenuItemsBuilder menuItemBuilder;
    DashboardContextMenuBuilder contextMenuBuilder;
    std::function<QWidget *(QWidget *parent, int64_t lane, int64_t section, bool showInDialog)>
        generateWidgetBuilder;
};

/// The move bar of one widget while editing: left, up, down, (narrow) width toggle, right.
class LaneArrowButtons : public QWidget
{
    Q_OBJECT
public:
    LaneArrowButtons(LaneMoves moves, bool isEditing, bool isMobile, int64_t layoutWidth,
        LaneDashboardActions actions, QWidget *parent = nullptr);
    VelmoraIconButton *button(const QString &tooltip) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void run(const LaneMoveResult &result);

    LaneMoves m_moves;
    LaneDashboardActions m_actions;
};

/// The lanes of one dashboard side by side (stacked at 600 and below or on narrow screens),
/// each a column of sections of widget frames, with the edit controls while editing.
class LaneDashboardView : public QScrollArea
{
    Q_OBJECT
public:
    LaneDashboardView(
        LaneDashboardBuilders builders, LaneDashboardActions actions, QWidget *parent = nullptr);

    void setDashboard(std::vector<VelmoraWidgetSpecV2> widgets, EmptyLanes emptyLanes = {},
        EmptySections emptySections = {});
    void setEditing(bool editing);
    void setMobile(bool mobile);
    void setBottomPadding(int padding);
    bool isEditing() const { return m_isEditing; }
    LaneLayoutMetrics metrics() const { return m_metrics; }
    /// Rebuilds at once (normally after the current frame).
    void rebuildNow();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void scheduleRebuild();
    QWidget *buildLane(const DashboardLaneRenderable &lane, QWidget *parent);
    QWidget *buildSection(const DashboardSection &section, QWidget *parent);
    QWidget *buildWidget(
        const DashboardSectionWidget &slot, int64_t lane, int64_t section, QWidget *parent);
    QWidget *sectionButtons(int64_t lane, int64_t section, QWidget *parent);
    void deleteLane(const DashboardLaneRenderable &lane);
    void deleteSection(const DashboardSection &section);

    LaneDashboardBuilders m_builders;
    LaneDashboardActions m_actions;
    std::vector<VelmoraWidgetSpecV2> m_widgets;
    EmptyLanes m_emptyLanes;
    EmptySections m_emptySections;
    bool m_isEditing = false;
    bool m_isMobile = false;
    int m_bottomPadding = 0;
    bool m_rebuildQueued = false;
    LaneLayoutMetrics m_metrics;
};

} // namespace velmora
