#pragma once

#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "models/widget_models/shared_enumerations.h"
#include "models/widget_models/widget_spec_v2/velmora_widget_spec_v2.h"

#include <QString>

#include <optional>

class QWidget;

namespace velmora {

class ServiceRegistry;

/// show_widget: publishes the document for the calling turn's chat, or answers its embed text.
Value showWidgetTool(ServiceRegistry &registry, const ValueMap &arguments);
/// create_or_update_dashboard_widget: stores the document on a named or the selected dashboard.
Value createOrUpdateDashbaordWidgetTool(ServiceRegistry &registry, const ValueMap &arguments);

/// The document as show_widget shows it: version 2 required, a fresh id, a chart without
/// legend. Fails with the format failure's text form.
Result<VelmoraWidgetSpecV2> readShownWidget(const ValueMap &document);
/// The widget the chat shows for a document: a box of the view's display height around the
/// tile's content, or an error card with the failure. Interface thread.
QWidget *buildWidgetFromVelmoraWidget(ServiceRegistry &registry, const ValueMap &document);
/// Logical pixels a shown widget of the view is high.
int shownWidgetHeight(WidgetView view);

/// "@@widget[<id>] <compact JSON>" without "id", "x" and "y", with version 2 and a default
/// title and layout.
QString generateMarkdownSyntax(const QString &widgetId, const ValueMap &document);

/// A chart whose query carries another time range takes the query's.
VelmoraWidgetSpecV2 normalizeGeneratedWidgetTimeRanges(
    const VelmoraWidgetSpecV2 &document, const QString &label);
/// A table over sleep or training data gets its date column first.
VelmoraWidgetSpecV2 ensureMandatoryDateColumn(const VelmoraWidgetSpecV2 &document);
/// An integer as it is, other numbers truncated, trimmed decimal text; nothing otherwise.
std::optional<int64_t> parseVelmoraWidgetSpecVersion(const Value &value);
/// 2 when "version" is absent or null; throws ToolFormatError when it does not parse.
int64_t normalizeVelmoraWidgetSpecVersionFromMap(const ValueMap &map);
/// Removes line and block comments outside JSON strings; line feeds stay.
QString stripJsonComments(const QString &text);

} // namespace velmora
