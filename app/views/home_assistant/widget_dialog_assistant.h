#pragma once

#include "core/foundation/types/value.h"
#include "models/widget_models/widget_spec_v2/velmora_widget_spec_v2.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace velmora {

class AddEditWidgetDialogState;
class ServiceRegistry;

/// The text sent for the user's text: instructions carrying the working copy as JSON.
QString aiWidgetMessageDecorator(const QString &userText, const QString &widgetJson);
/// base with patch laid over it: nulls skipped, maps merged (a time range replaced whole),
/// anything else replaced.
ValueMap deepMergeMaps(const ValueMap &base, const ValueMap &patch);
/// The working copy with the assistant's patch, its id and version 2 kept. Throws when the
/// merged map is no document.
VelmoraWidgetSpecV2 mergeWidgetFromAIJson(
    const ValueMap &patch, const VelmoraWidgetSpecV2 &current);

/// What the dialog's tool and accept action change: the working copy.
struct WidgetDialogAssistantTarget
{
    std::function<VelmoraWidgetSpecV2()> current;
    std::function<void(const VelmoraWidgetSpecV2 &)> transition;
    std::function<void()> highlight;
    std::optional<int64_t> laneIndex;
    std::optional<int64_t> sectionIndex;
};

/// The dialog's create_or_update_dashboard_widget: merges into the working copy as a preview
/// and says so; never saves. On the interface thread.
ValueMap handleCreateOrUpdateWidgetFromAI(
    const ValueMap &arguments, const WidgetDialogAssistantTarget &target);

/// "Apply changes to widget" for a rendered document: the error text, or none when applied.
/// A document with an empty title gives "Widget title cannot be empty" and changes nothing.
struct AcceptOutcome
{
    bool applied = false;
    QString title;
    QString message;
};
AcceptOutcome acceptRenderedWidget(
    const ValueMap &document, const WidgetDialogAssistantTarget &target);

/// The dialog's chat pane: the assistant chat over the working copy.
QWidget *makeWidgetDialogChatPane(
    ServiceRegistry &registry, AddEditWidgetDialogState &state, QWidget *parent);

} // namespace velmora
