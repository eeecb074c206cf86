#include "core/foundation/registry/service_registry.h"
#include "kit/shell_kit/navigation/navigation_pages.h"
#include "kit/shell_kit/navigation/velmora_destination.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/icon/velmora_glyph.h"
#include "views/agent_chat_app/agent_chat_app.h"
#include "views/template_editor/complex_template_editor.h"
#include "views/template_editor/template_list_items.h"

#include <QLabel>
#include <QVBoxLayout>

namespace velmora {

/// The editor's assistant pane: one kept session for every editor of the process.
QWidget *makeTemplateAssistant(
    ServiceRegistry &registry, QWidget *parent, std::function<QString(const QString &)> decorator)
{
    AgentChatAppParams params;
    params.sessionKey = QStringLiteral("agent_chat_template_editor");
    params.widgetMode = QStringLiteral("embed");
    params.conversationContext = ValueMap {{"modules", ValueList {"training", "scheduling"}}};
    params.showAppBar = false;
    params.forceNewConversation = false;
    params.keepSession = true;
    params.showSuggestions = true;
    params.pinInputToBottom = false;
    RenderedWidgetActionsConfig actions;
    actions.includeDefaultActions = false;
    params.widgetActionsConfig = actions;
    params.inputPlaceholder = QStringLiteral("e.g., \"Add 10min warm-up\" or \"Make it a 5K run\"");
    params.messageDecorator
        = [decorator](const QString &typed) -> std::optional<QString> { return decorator(typed); };
    params.header = [](QWidget *p) -> QWidget * {
        auto *box = new QWidget(p);
        auto *column = new QVBoxLayout(box);
        column->addWidget(
            new VelmoraGlyph(glyph::sparkles, 24,
                QColor::fromRgba(isTemplateEditorDark(p) ? 0xFFFF6B6B : 0xFFDC2626), box),
            0, Qt::AlignHCenter);
        auto *text = new QLabel(QStringLiteral("Describe your training session plan"), box);
        text->setAlignment(Qt::AlignCenter);
        column->addWidget(text);
        return box;
    };
    return new AgentChatApp(std::move(params), registry, parent);
}

} // namespace velmora
