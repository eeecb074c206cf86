#pragma once

#include "views/home/dashboard_grid/dashboard_grid_geometry.h"
#include "views/home/home_dashboard_scope.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>

class QStackedLayout;

namespace velmora {

class DraggableDashboardGrid;
class HomePageController;
class ServiceRegistry;

/// The selected grid dashboard on the draggable grid. Items are built again only when the
/// column count or the widget documents change; resizes within 20 px keep the columns. A
/// layout the grid reports is remembered, and written into the widget only in edit mode.
/// The items are placed at once; their tiles are made top to bottom over the next event-loop
/// turns (see pacedTurns), so that opening a large dashboard never holds the interface thread
/// for long.
class DashboardGrid : public QWidget
{
    Q_OBJECT
public:
    using TileBuilder = std::function<QWidget *(
        QWidget *parent, const VelmoraWidgetSpecV2 &widget, bool isEditing, bool isMobile)>;
    /// The placeholder's content of an empty dashboard.
    using EmptyBuilder = std::function<QWidget *(QWidget *parent)>;

    DashboardGrid(HomePageController &controller, TileBuilder tiles, EmptyBuilder empty,
        QWidget *parent = nullptr);

    void setMobile(bool mobile);
    void setBottomInset(double inset);
    /// Follows the controller's edit flag.
    void refresh();

    DraggableDashboardGrid *grid() const { return m_grid; }
    int columns() const { return m_columns; }
    const std::map<QString, GridSlotLayout> &positions() const { return m_positions; }
    /// What the grid reports for an item; public for the tests' direct reports.
    void onItemChanged(const QString &id, const GridSlotLayout &layout);
    /// 0 loading, 1 empty placeholder, 2 the grid.
    int shownState() const;
    /// True while tiles of the last rebuild are still to be made.
    bool isBuilding() const { return m_nextPending < m_pending.size(); }

Q_SIGNALS:
    /// Every item of the last rebuild has its tile.
    void itemsBuilt();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild(bool force);
    void scheduleTiles();
    void buildNextTile();
    void stopBuilding();
    int windowWidth() const;

    QPointer<HomePageController> m_controller;
    TileBuilder m_tiles;
    EmptyBuilder m_empty;
    QStackedLayout *m_stack;
    QWidget *m_loading;
    QWidget *m_emptyPage;
    DraggableDashboardGrid *m_grid;
    GridColumnTracker m_tracker;
    int m_columns = 0;
    int m_builtColumns = -1;
    bool m_builtEditing = false;
    bool m_isMobile = false;
    bool m_emptyBuilt = false;
    std::optional<std::vector<VelmoraWidgetSpecV2>> m_builtWidgets;
    std::map<QString, GridSlotLayout> m_positions;
    // The widgets whose tiles are still to be made, in the order they are made.
    std::vector<VelmoraWidgetSpecV2> m_pending;
    size_t m_nextPending = 0;
    uint64_t m_buildGeneration = 0;
};

} // namespace velmora
