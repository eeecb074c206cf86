#pragma once

#include "views/home_tiles/dashboard_widget/widget_content_registry.h"

#include <QWidget>

#include <optional>

namespace velmora {

/// The body of a widget tile: finds the page's HomePageController, builds the actions a
/// content may call and shows the content of the document's view. Without a controller, or
/// for a view without content, the body is empty.
class VelmoraWidgetContentV2 : public QWidget
{
    Q_OBJECT
public:
    VelmoraWidgetContentV2(ServiceRegistry &registry, VelmoraWidgetSpecV2 widget, bool isFullScreen,
        std::optional<QString> controllerTag = {}, QWidget *parent = nullptr);

    /// The kind's content, or null for an empty body.
    QWidget *content() const { return m_content; }

private:
    QWidget *m_content = nullptr;
};

/// Shows a page full screen: a pushed page with its title on windows narrower than 850, else
/// in a dialog.
void showFullScreenWidget(
    ServiceRegistry &registry, QWidget *page, const QString &title, QWidget *context);
/// Shows a widget document full screen (FullScreenDialog) the same way, titled with its title.
void showFullScreenVelmoraWidget(
    ServiceRegistry &registry, const VelmoraWidgetSpecV2 &widget, QWidget *context);

} // namespace velmora
