#include "features/home/dashboard_widget/graph_widget_content.h"
#include "features/home/dashboard_widget/performance_widget_content.h"
#include "features/home/dashboard_widget/widget_content_registry.h"

namespace velmora {

namespace {

QWidget *graphContent(const WidgetContentContext &c, QWidget *parent)
{
    return new GraphWidgetContent(c, parent);
}

void syncGraph(AbstractVelmoraWidgetController &controller, const VelmoraWidgetSpecV2 &widget)
{
    controller.updateWidget(widget);
}

QWidget *performanceContent(const WidgetContentContext &c, QWidget *parent)
{
    return new PerformanceWidgetContent(c.registry, parent);
}

} // namespace

// One row per widget view: content, tile controller, preview controller, preview sync, manual
// editor. A kind that is not built yet has no row (an empty body, "Can't edit this widget").
void installWidgetKindRows(WidgetContentRegistry &r)
{
    r.setRow(WidgetView::chart, {graphContent, obtainGraphController, obtainGraphController, syncGraph, {}, true, true});
    r.setRow(WidgetView::trainingSessionSamples,
        {graphContent, obtainGraphController, obtainGraphController, syncGraph, {}, true, true});
    r.setRow(WidgetView::performanceManagement, {performanceContent, {}, {}, {}, {}});
}

} // namespace velmora
