#pragma once

#include "models/widget_models/controllers/abstract_velmora_widget_controller.h"
#include "models/widget_models/widget_spec_v2/velmora_widget_spec_v2.h"
#include "stores/samples/domain_type.h"
#include "views/widget_kinds/data_table/data_table_with_data_query_controller.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QWidget;

namespace velmora {

class HomePageController;
class ServiceRegistry;

/// The actions a content may call: show a document full screen, open the record behind one
/// row or route (a session or a night).
struct WidgetContentCallbacks
{
    std::function<void(const VelmoraWidgetSpecV2 &, QWidget *context)> onShowFullScreen;
    std::function<void(const VelmoraWidgetSpecV2 &, const ValueMap &dataPoint)> onOpenSubDataPoint;
};

/// What a content builder is handed.
struct WidgetContentContext
{
    ServiceRegistry &registry;
    const VelmoraWidgetSpecV2 &widget;
    const WidgetContentCallbacks &callbacks;
    std::optional<QString> controllerTag;
    HomePageController *homePage;
    bool isFullScreen = false;
};

using WidgetContentBuilder
    = std::function<QWidget *(const WidgetContentContext &, QWidget *parent)>;
/// Gets (or creates and registers, under the tag) the kind's controller for the document.
using WidgetControllerObtainer = std::function<std::shared_ptr<AbstractVelmoraWidgetController>(
    ServiceRegistry &, const VelmoraWidgetSpecV2 &, const QString &tag)>;
/// Brings an edited widget's preview controller in line with the document (its filters,
/// range and kind settings).
using WidgetPreviewSync
    = std::function<void(AbstractVelmoraWidgetController &, const VelmoraWidgetSpecV2 &)>;
/// The manual editor of a kind; onChanged gets every changed document.
using WidgetEditorBuilder = std::function<QWidget *(ServiceRegistry &, const VelmoraWidgetSpecV2 &,
    std::function<void(const VelmoraWidgetSpecV2 &)> onChanged, QWidget *parent)>;

/// One widget view's entries in every per-kind table of the tile and the widget dialog. An
/// empty entry means the kind has none: no content (an empty body), no controller, nothing
/// to synchronise, "Can't edit this widget".
struct WidgetKindRow
{
    WidgetContentBuilder content;
    WidgetControllerObtainer tileController;
    WidgetControllerObtainer previewController;
    WidgetPreviewSync previewSync;
    WidgetEditorBuilder editor;
    /// After an editor's change the preview controller fetches once more.
    bool refetchAfterEdit = false;
    /// The content shows only what its controller holds, so a new document of the same view
    /// needs no new content (the controller gets the document and fetches).
    bool contentFollowsController = false;
    /// The add and edit dialog offers the kind: false while a document the dialog makes of it
    /// would show nothing.
    bool offeredInDialog = true;
};

/// The view-to-content table of dashboard tiles, with the controller, preview and editor
/// tables of each view. Each widget kind adds its row where it is built (see
/// widget_kind_rows.cpp); a view without a row shows an empty body.
class WidgetContentRegistry
{
public:
    /// The process's table, with the rows of the kinds this build has.
    static WidgetContentRegistry &instance();

    void setRow(WidgetView view, WidgetKindRow row) { m_rows[view] = std::move(row); }
    const WidgetKindRow *row(WidgetView view) const;
    bool hasContent(WidgetView view) const;
    /// The kind has content and the dialog may make a document of it.
    bool isOffered(WidgetView view) const;

    /// The content of the document's view, or null for a view without content.
    QWidget *buildWidgetContent(const WidgetContentContext &context, QWidget *parent) const;
    /// The tile's controller for the document under the tag, or null for a kind without one.
    std::shared_ptr<AbstractVelmoraWidgetController> tileController(
        ServiceRegistry &registry, const VelmoraWidgetSpecV2 &widget, const QString &tag) const;

private:
    std::map<WidgetView, WidgetKindRow> m_rows;
};

/// Fills the table with the rows of the widget kinds of this build.
void installWidgetKindRows(WidgetContentRegistry &registry);

} // namespace velmora
