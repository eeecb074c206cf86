/*
 * Describes the editor's chat pane in a request and lets the hook found in the service registry
 * build it. The request carries callbacks that run later: one wraps outgoing messages, the other
 * creates the header. Without a usable hook there is no pane, and the caller gets null.
 */
#include "core/foundation/l10n/texts/template_editor_texts.h"
#include "core/foundation/registry/service_registry.h"
#include "kit/shell_kit/navigation/assistant_chat_pane_hook.h"
#include "kit/shell_kit/navigation/navigation_pages.h"
#include "kit/shell_kit/navigation/velmora_destination.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/icon/velmora_glyph.h"
#include "kit/ui_kit/utils/ui_language.h"
#include "views/template_editor/complex_template_editor.h"
#include "views/template_editor/template_list_items.h"

#include <QLabel>
#include <QVBoxLayout>

namespace velmora {

/// The editor's assistant pane: one kept session for every editor of the process, built by the
/// chat's registered hook.
QWidget *makeTemplateAssistant(
    ServiceRegistry &registry, QWidget *parent, std::function<QString(const QString &)> decorator)
{
    // Both tests are needed: the hook may be unregistered, or registered with an empty make
    // function, and calling that would throw.
    auto hook = registry.tryFind<AssistantChatPaneHook>();
    if (!hook || !hook->make)
        return nullptr;
    AssistantChatPaneRequest request;
    request.sessionKey = QStringLiteral("agent_chat_template_editor");
    request.widgetMode = QStringLiteral("embed");
    request.conversationContext = ValueMap {{"modules", ValueList {"training", "scheduling"}}};
    request.showAppBar = false;
    request.showSuggestions = true;
    request.widgetActions = false;
    request.inputPlaceholder = tx(l10n::tplAssistantHint);
    // The decorator is captured by value because the request outlives this call. It must not be
    // empty, since it is called without a test.
    request.messageDecorator
        = [decorator](const QString &typed) -> std::optional<QString> { return decorator(typed); };
    // The glyph's colour is chosen once, from the parent's palette when the header is built.
    request.header = [](QWidget *p) -> QWidget * {
        auto *box = new QWidget(p);
        auto *column = new QVBoxLayout(box);
        column->addWidget(
            new VelmoraGlyph(glyph::sparkles, 24,
                QColor::fromRgba(isTemplateEditorDark(p) ? 0xFFFF6B6B : 0xFFDC2626), box),
            0, Qt::AlignHCenter);
        auto *text = new QLabel(box);
        showText(text, l10n::tplAssistantHeader);
        text->setAlignment(Qt::AlignCenter);
        column->addWidget(text);
        return box;
    };
    return hook->make(parent, std::move(request));
}

} // namespace velmora
