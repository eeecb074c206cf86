/*
 * Shows a widget's chart and links it to the home page. The controller is obtained under the tag
 * before the view is built with the same tag. After each finished fetch the chart's trackball is
 * offered to the home page, and pointer enter and leave are passed on under the widget's id.
 */
#include "views/home_tiles/dashboard_widget/graph_widget_content.h"

#include "features/dashboards/home/home_page_controller.h"
#include "kit/graph_views/graph_with_data_query_view.h"
#include "kit/graphs/basic_graph_widget.h"
#include "query/engine/metric_query_services.h"
#include "query/graph_controller/graph_with_data_query_controller.h"
#include "views/widget_kinds/query/widget_query_scope.h"

#include <QVBoxLayout>

namespace velmora {

std::shared_ptr<AbstractVelmoraWidgetController> obtainGraphController(
    ServiceRegistry &registry, const VelmoraWidgetSpecV2 &widget, const QString &tag)
{
    return getOrCreateWidgetController<GraphWithDataQueryController>(
        tag,
        [&registry, &widget] {
            return std::make_shared<GraphWithDataQueryController>(
                widget, metricQueryReadersFromRegistry(registry), nullptr, tileClock(registry));
        },
        registry);
}

// Without a controller tag, the widget's id serves as the tag.
GraphWidgetContent::GraphWidgetContent(const WidgetContentContext &context, QWidget *parent)
    : QWidget(parent), m_widgetId(context.widget.id()),
      m_tag(context.controllerTag.value_or(context.widget.id())), m_homePage(context.homePage)
{
    setObjectName(QStringLiteral("GraphWidgetContent"));
    auto controller = obtainGraphController(context.registry, context.widget, m_tag);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new GraphWithDataQueryView(
        m_tag, GraphViewServices::fromRegistry(context.registry, m_tag), this);
    layout->addWidget(m_view);
    // Queued, so the slot runs on a later pass of the event loop, after the slots called directly
    // by the same signal.
    if (auto graph = std::dynamic_pointer_cast<GraphWithDataQueryController>(controller))
        connect(graph.get(), &GraphWithDataQueryController::fetchFinished, this,
            &GraphWidgetContent::offerTrackball, Qt::QueuedConnection);
    // Also tried at once, since an existing controller may have finished its fetch before the
    // connection was made.
    offerTrackball();
}

void GraphWidgetContent::offerTrackball()
{
    // The view rebuilds its chart on each change; the home page keeps the newest trackball.
    BasicGraphWidget *graph = m_view->graph();
    if (!graph || graph == m_offeredGraph || !m_homePage)
        return;
    // Recorded even if the chart has no trackball, so the same chart is not asked again.
    m_offeredGraph = graph;
    if (auto trackball = graph->trackball())
        m_homePage->addTrackball(m_widgetId, trackball);
}

void GraphWidgetContent::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    if (m_homePage)
        m_homePage->handleChartTouchDown(m_widgetId);
}

void GraphWidgetContent::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (m_homePage)
        m_homePage->handleChartTouchUp(m_widgetId);
}

} // namespace velmora

#include "moc_graph_widget_content.cpp"
