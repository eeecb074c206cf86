#pragma once

#include "core/foundation/types/json.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace velmora {

/// What a host asks of the assistant chat it embeds.
struct AssistantChatPaneRequest
{
    QString sessionKey;
    std::optional<QString> widgetMode;
    std::optional<ValueMap> conversationContext;
    bool showAppBar = false;
    bool showSuggestions = true;
    /// Off: charts and cards drawn in this chat offer no actions.
    bool widgetActions = true;
    std::optional<QString> inputPlaceholder;
    std::function<std::optional<QString>(const QString &)> messageDecorator;
    /// Shown above the composer while the conversation is empty.
    std::function<QWidget *(QWidget *parent)> header;
};

/// Builds an embedded assistant chat for a host below the chat's own area (the metrics page,
/// the template editor), registered by the chat's area. Without it the hosts show no chat pane
/// and no toggle for it.
struct AssistantChatPaneHook
{
    std::function<QWidget *(QWidget *parent, AssistantChatPaneRequest request)> make;
};

} // namespace velmora
