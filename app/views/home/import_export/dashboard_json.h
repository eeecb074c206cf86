#pragma once

#include "core/foundation/types/result.h"
#include "models/widget_models/widget_spec_v2/velmora_widget_spec_v2.h"

#include <QString>

#include <utility>
#include <vector>

namespace velmora {

/// Dashboards read from an export document: name and widgets, in the document's order.
using ImportedDashboards = std::vector<std::pair<QString, std::vector<VelmoraWidgetSpecV2>>>;

/// Reads an export document: one byte-order mark and surrounding white space are ignored; text
/// values lose their outer white space except the free text of note and Markdown widgets, which
/// is kept as written; a member whose value is not an array is skipped. Failures: "Please enter
/// JSON data", the parser's message, "Invalid dashboard format", "Invalid widget payload" and
/// the widget version message.
Result<ImportedDashboards> parseDashboardJson(const QString &text);

/// Each of < > : " / \ | ? * becomes "_", then every run of white space one "_".
QString sanitizeFileName(const QString &name);

/// {name: [widget documents]} indented by two spaces.
QString dashboardExportJson(const QString &name, const std::vector<VelmoraWidgetSpecV2> &widgets);
QString widgetExportJson(const VelmoraWidgetSpecV2 &widget);

/// "<name in lower case>_dashboard.json" and "<title in lower case>_widget.json", sanitised.
QString suggestedDashboardFileName(const QString &name);
QString suggestedWidgetFileName(const QString &title);

/// Decodes a picked file's bytes; invalid UTF-8 is a failure.
Result<QString> decodeUtf8File(const QByteArray &bytes);

} // namespace velmora
