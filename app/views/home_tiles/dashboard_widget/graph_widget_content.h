#pragma once

#include "views/home_tiles/dashboard_widget/widget_content_registry.h"

#include <QPointer>
#include <QWidget>

namespace velmora {

class GraphWithDataQueryView;

/// The content of chart and session-samples widgets: the chart of the controller under the
/// lookup tag (the controller tag, else the widget id), whose pointer and trackball events go
/// to the home page under the widget id.
class GraphWidgetContent : public QWidget
{
    Q_OBJECT
public:
    GraphWidgetContent(const WidgetContentContext &context, QWidget *parent = nullptr);

    GraphWithDataQueryView *view() const { return m_view; }
    QString lookupTag() const { return m_tag; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void offerTrackball();

    QString m_widgetId;
    QString m_tag;
    QPointer<HomePageController> m_homePage;
    GraphWithDataQueryView *m_view;
    const void *m_offeredGraph = nullptr;
};

/// Gets or creates the chart controller of the document under the tag.
std::shared_ptr<AbstractVelmoraWidgetController> obtainGraphController(
    ServiceRegistry &registry, const VelmoraWidgetSpecV2 &widget, const QString &tag);

} // namespace velmora
