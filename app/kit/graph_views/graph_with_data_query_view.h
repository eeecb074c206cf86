// The chart widget's view over its data query controller, and the simple one-series graph.
#pragma once

#include "core/foundation/types/date_time.h"
#include "models/graph_data/date_context_menu_items.h"
#include "models/graph_data/graph_configuration.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QStackedLayout;

namespace velmora {

class BasicGraphWidget;
class GraphWithDataQueryController;
class MultiTypeGraphWidget;
class ServiceRegistry;

/// What a chart widget's view shows and offers: the controller registered under the widget's
/// id (none shows "Graph state unavailable.") and the registered day menu of the chart's dates.
struct GraphViewServices
{
    std::shared_ptr<GraphWithDataQueryController> controller;
    std::shared_ptr<DateContextMenuItemsDefault> dateMenu;

    static GraphViewServices fromRegistry(ServiceRegistry &registry, const QString &widgetId);
};

/// The view of a chart widget: renders its controller's state as a progress indicator, an
/// error, the chart or the empty state. It fetches nothing itself.
class GraphWithDataQueryView : public QWidget
{
    Q_OBJECT
public:
    /// The empty state's text in the interface language.
    static QString emptyText();

    GraphWithDataQueryView(
        const QString &widgetId, GraphViewServices services, QWidget *parent = nullptr);

    /// "progress" (also while a chart for rows already in is being made), "error", "chart" or
    /// "empty".
    QString shownState() const { return m_state; }
    QString shownMessage() const;
    BasicGraphWidget *graph() const { return m_graph; }
    MultiTypeGraphWidget *multiTypeGraph() const { return m_multi; }
    /// The identity the chart was built under; a change rebuilds it.
    QString chartIdentity() const { return m_identity; }

protected:
    void changeEvent(QEvent *event) override;

private:
    QString stateNow() const;
    /// Several controller signals of one fetch ask in turn: a chart is built once, on the next
    /// turn of the event loop; the cheap states show at once.
    void requestRender();
    void render();
    void clear();
    QString chartIdentityNow() const;
    MultiTypeGraphWidget *makeChart();
    /// The next chart, still hidden, laid out at the size it is placed at: the turn that
    /// shows it then only paints it.
    void layOutNextChart();
    /// The chart made and laid out in earlier paced turns goes up in place of what showed.
    void placeNextChart();
    void dropNextChart();

    QString m_widgetId;
    std::shared_ptr<GraphWithDataQueryController> m_controller;
    QString m_state;
    QString m_identity;
    QWidget *m_content = nullptr;
    BasicGraphWidget *m_graph = nullptr;
    MultiTypeGraphWidget *m_multi = nullptr;
    std::shared_ptr<DateContextMenuItemsDefault> m_dateMenu;
    bool m_renderQueued = false;
    // Made, not yet placed.
    MultiTypeGraphWidget *m_next = nullptr;
    QString m_nextIdentity;
};

} // namespace velmora
