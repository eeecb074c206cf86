#pragma once

#include "core/foundation/types/clock.h"
#include "models/widget_models/widget_spec_v2/velmora_widget_spec_v2.h"

#include <QString>

#include <functional>
#include <optional>

namespace velmora {

/// The widget dialog's layouts by the width its content gets: above 1200 extra wide (three
/// panes), above 800 wide (two), else narrow (one column).
enum class LayoutMode { narrow, wide, extraWide };
LayoutMode layoutModeForWidth(double widthPx);

inline const QString kPreviewPrefix = QStringLiteral("preview_");
/// The registry tag of an edited widget's preview controller: "preview_" and the widget id.
QString previewControllerTag(const QString &widgetId);

/// A new widget: a stat card titled "New Widget" of sum over daily values, at lane and section
/// (0 when absent), order 0, with the stat card's default size and the default time range.
VelmoraWidgetSpecV2 newDialogWidget(std::optional<int64_t> laneIndex,
    std::optional<int64_t> sectionIndex, const QString &id, const Clock &clock = Clock::system());
/// The working copy of an edited widget: the preview tag as id, x and y replaced by the lane
/// and section when given; note and markdown widgets with their header off.
VelmoraWidgetSpecV2 editingCopy(const VelmoraWidgetSpecV2 &widget, std::optional<int64_t> laneIndex,
    std::optional<int64_t> sectionIndex);

WidgetPresentationPtr defaultPresentation(WidgetView view);
WidgetDataPtr defaultData(WidgetView view);
QString widgetTypeDisplayName(WidgetView view);

/// The fresh document of a kind switch: id, title, kind, layout and time range of the working
/// copy, the view's default data and presentation, "" as content of notes; nothing else kept.
VelmoraWidgetSpecV2 documentForView(const VelmoraWidgetSpecV2 &current, WidgetView view);
/// A document replacing the working copy: it takes the working copy's id; when the view
/// changes its size becomes the new view's default and hideHeader follows note and markdown.
VelmoraWidgetSpecV2 transitionedDocument(
    const VelmoraWidgetSpecV2 &current, const VelmoraWidgetSpecV2 &document);
/// What save hands over: the title of the title field and the id without "preview_".
VelmoraWidgetSpecV2 savedDocument(const VelmoraWidgetSpecV2 &current, const QString &title);
/// The note and markdown editors' first text: the content's, "-" without content or text.
QString noteEditorInitialText(const VelmoraWidgetSpecV2 &widget);
/// The document with a new content text.
VelmoraWidgetSpecV2 withContentText(const VelmoraWidgetSpecV2 &widget, const QString &text);

/// Views whose preview tile needs a controller before it shows.
bool previewNeedsController(WidgetView view);

} // namespace velmora
