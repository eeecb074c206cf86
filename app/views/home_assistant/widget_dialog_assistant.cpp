/*
 * Connects the assistant chat to the widget dialog, so that the assistant's proposals change the
 * dialog's working copy. An outgoing message is wrapped with instructions and the current widget
 * as JSON. Changes come back by two paths: a tool call, whose patch is merged into the working
 * copy, and the accept action on a rendered widget, which replaces the working copy whole. Both go
 * through WidgetDialogAssistantTarget, whose callbacks reach the dialog state through a guarded
 * pointer, and both report failures as values instead of throwing.
 */
#include "views/home_assistant/widget_dialog_assistant.h"

#include "core/foundation/l10n/texts/widget_editor_texts.h"

#include "core/foundation/common/run_on_owner_thread.h"
#include "core/foundation/logger.h"
#include "core/foundation/registry/service_registry.h"
#include "core/foundation/types/json.h"
#include "core/foundation/utils/enum_parsing.h"
#include "kit/ui_kit/icon/glyphs.h"
#include "kit/ui_kit/snackbar/velmora_snackbar.h"
#include "views/agent_chat_app/agent_chat_app.h"
#include "views/agent_tools/widget_tools.h"
#include "views/home_assistant/widget_reply_checks.h"
#include "views/home_tiles/widget_add/add_edit_widget_dialog_state.h"

#include <QPointer>

#include <exception>

namespace velmora {
namespace {

Logger &dialogLog()
{
    return getLogger("dashboards");
}

// Builds the failed tool reply. It shares the success and message keys with the success reply, so
// a reader can test success first.
ValueMap failed(const QString &error, const QString &message)
{
    return ValueMap {{QStringLiteral("success"), false}, {QStringLiteral("error"), error},
        {QStringLiteral("message"), message}};
}

} // namespace

// Both texts are inserted as they are, the widget between its own tags and the user's text last,
// after the instructions that refer to it.
QString aiWidgetMessageDecorator(const QString &userText, const QString &widgetJson)
{
    const QStringList lines {
        QStringLiteral("<extra_instructions>"),
        QStringLiteral("You are helping create or update a dashboard widget."),
        QString(),
        QStringLiteral("Based on the user's request, call the 'create_or_update_dashboard_widget' "
                       "tool with the complete widget configuration ('velmora_widget')."),
        QString(),
        QStringLiteral("IMPORTANT: Do NOT include an 'id' field in the widget configuration. The "
                       "system will automatically generate a unique ID for the widget."),
        QStringLiteral("IMPORTANT: For chart/graph widgets, if you include `data.timeRange`, keep "
                       "top-level `timeRange` identical."),
        QStringLiteral("IMPORTANT: If the user asks for \"this year\" or \"current year\", use "
                       "`currentCalendarYear` instead of `pastRolling28Days`."),
        QString(),
        QStringLiteral("Current widget state:"),
        QStringLiteral("<current_widget>"),
        widgetJson,
        QStringLiteral("</current_widget>"),
        QString(),
        QStringLiteral(
            "After calling the tool, respond with a brief, friendly confirmation of what "
            "was done. Examples:"),
        QStringLiteral("- \"✓ Created a new Sleep Analysis chart\""),
        QStringLiteral("- \"✓ Updated the widget title to 'Training Volume'\""),
        QStringLiteral("- \"✓ Changed the time range to 30 days\""),
        QString(),
        QStringLiteral("User request:"),
        QStringLiteral("<user_input>"),
        userText,
        QStringLiteral("</user_input>"),
        QStringLiteral("</extra_instructions>"),
    };
    // Joined with line breaks, so the empty entries become blank lines between the sections.
    return lines.join(u'\n');
}

// Recurses where both sides hold a map. Base {title: A, data: {x: 1, y: 2}} with patch {title:
// null, data: {y: 3}} gives {title: A, data: {x: 1, y: 3}}.
ValueMap deepMergeMaps(const ValueMap &base, const ValueMap &patch)
{
    ValueMap result = base;
    for (const auto &[key, value] : patch) {
        // Null means "leave as it is", so a patch cannot clear a key of a merged map by sending
        // null.
        if (value.isNull())
            continue;
        const Value &old = result.value(key);
        // The timeRange exception holds at every depth, because the recursion tests the key again.
        // Merging would mix fields of the old range with those of the new one.
        if (value.isMap() && old.isMap() && key != u"timeRange") {
            result.insert(key, deepMergeMaps(old.toMap(), value.toMap()));
            continue;
        }
        // This branch only logs; the list is replaced by the insert below. With three metrics in
        // base and one in the patch, one remains, so a patch has to carry the complete list.
        if (key == u"metrics" && value.isList())
            dialogLog().debug(
                QStringLiteral("_deepMergeMaps: Replacing metrics list at key \"metrics\" (base: "
                               "%1 items, patch: %2 items)")
                    .arg(old.isList() ? old.toList().size() : 0)
                    .arg(value.toList().size()));
        result.insert(key, value);
    }
    return result;
}

VelmoraWidgetSpecV2 mergeWidgetFromAIJson(const ValueMap &patch, const VelmoraWidgetSpecV2 &current)
{
    const ValueMap data = patch.value(u"data").toMap();
    // Checked before merging, since the merge would put any non-null value in place of the list.
    // An explicit null is refused here as well, although the merge would have skipped it.
    if (patch.value(u"data").isMap() && data.contains(u"metrics")
        && !data.value(u"metrics").isList())
        throw std::runtime_error("data.metrics must be a list");
    ValueMap merged = deepMergeMaps(current.toMap(), patch);
    // Set after the merge so that an id or version in the patch cannot win.
    merged.insert(QStringLiteral("id"), current.id());
    merged.insert(QStringLiteral("version"), 2);
    const VelmoraWidgetSpecV2 document = VelmoraWidgetSpecV2::read(merged);
    // Runs on the merged document, so it sees the ranges kept from the working copy together with
    // those from the patch.
    return normalizeGeneratedWidgetTimeRanges(
        document, QStringLiteral("add_widget_dialog_ai_merge"));
}

// Goes through parse, merge and preview in that order. The working copy is touched only at
// transition, so a failure in an earlier step leaves it as it was.
ValueMap handleCreateOrUpdateWidgetFromAI(
    const ValueMap &arguments, const WidgetDialogAssistantTarget &target)
{
    try {
        dialogLog().debug(
            QStringLiteral("Dialog: Handling create_or_update_dashboard_widget from AI"));
        const Value &raw = arguments.value(u"velmora_widget");
        if (raw.isNull())
            return failed(QStringLiteral("velmora_widget parameter is required"),
                QStringLiteral("velmora_widget parameter is required"));
        // Accepts a map or a JSON string, like the backend reply reader, but does not test the
        // patch's version, because the merge sets it to 2.
        ValueMap patch;
        if (raw.isMap()) {
            patch = raw.toMap();
        } else if (!raw.isString()) {
            return failed(QStringLiteral("velmora_widget must be Map or JSON string, got: ")
                    + widgetValueTypeName(raw),
                QStringLiteral("Invalid widget format"));
        } else {
            const Result<Value> decoded = parseJson(raw.toString());
            QString error;
            if (decoded.isFailure())
                error = QStringLiteral("FormatException: ") + decoded.error().message;
            else if (!decoded.value().isMap())
                error = QStringLiteral("type '") + widgetValueTypeName(decoded.value())
                    + QStringLiteral("' is not a subtype of type 'Map<String, dynamic>'");
            if (!error.isEmpty())
                return failed(
                    QStringLiteral("Invalid JSON string for velmora_widget parameter: ") + error,
                    QStringLiteral("Failed to parse widget JSON: ") + error);
            patch = decoded.value().toMap();
        }
        // Fetched at the time of the call, so manual edits made since the message was sent are
        // part of the base. In the chat pane this throws once the dialog state is gone, and the
        // outer catch reports it.
        const VelmoraWidgetSpecV2 current = target.current();
        std::optional<VelmoraWidgetSpecV2> merged;
        // The inner try gives a bad patch its own wording, "Invalid widget configuration", apart
        // from failures while showing the preview.
        try {
            merged = mergeWidgetFromAIJson(patch, current);
        } catch (...) {
            const QString error = currentExceptionText(QStringLiteral("unknown error"));
            dialogLog().error(
                QStringLiteral("Dialog: Error merging VelmoraWidgetSpecV2 from AI JSON"), error);
            return failed(QStringLiteral("Failed to merge widget changes: ") + error,
                QStringLiteral("Invalid widget configuration: ") + error);
        }
        dialogLog().debug(
            QStringLiteral("Dialog: Parsed widget - view: ") + enumName(merged->view()));
        target.transition(merged->copyWith({.id = current.id()}));
        // highlight is optional, while current and transition are called unchecked and must be
        // set.
        if (target.highlight)
            target.highlight();
        dialogLog().debug(QStringLiteral("Dialog: Widget preview updated successfully"));
        // Goes back to the assistant as the tool's result. The message and the action "previewed"
        // tell it that the user still has to save.
        return ValueMap {{QStringLiteral("success"), true},
            {QStringLiteral("message"),
                "Widget preview updated successfully. Click Save to apply changes."},
            {QStringLiteral("widget_id"), current.id()},
            {QStringLiteral("widget_name"), merged->title()},
            {QStringLiteral("widget_type"), enumName(merged->view())},
            {QStringLiteral("action"), "previewed"}};
    } catch (...) {
        // Catches what the inner try does not cover, such as an exception from current or
        // transition.
        const QString error = currentExceptionText(QStringLiteral("unknown error"));
        dialogLog().error(
            QStringLiteral("Dialog: Error in create_or_update_dashboard_widget override"), error);
        return failed(error, QStringLiteral("Failed to update widget preview: ") + error);
    }
}

// Unlike the tool handler, this takes a complete document: nothing is merged, so values missing
// from it are not filled in from the working copy.
AcceptOutcome acceptRenderedWidget(
    const ValueMap &document, const WidgetDialogAssistantTarget &target)
{
    try {
        if (document.value(u"version").asNumber() != std::optional<double>(2.0))
            throw std::runtime_error(
                "Unsupported widget schema version. Expected VelmoraWidgetSpecV2 with version: 2.");
        VelmoraWidgetSpecV2 widget = VelmoraWidgetSpecV2::read(document);
        // Returns before the transition; a title of spaces counts as empty.
        if (widget.title().trimmed().isEmpty())
            return {false, QStringLiteral("Validation Error"),
                QStringLiteral("Widget title cannot be empty")};
        // Each coordinate falls back on its own. With lane 2, no section and a document at y 5,
        // the widget lands at x 2, y 5.
        if (target.laneIndex || target.sectionIndex)
            widget = widget.copyWithLayout({.x = target.laneIndex.value_or(widget.layout().x),
                .y = target.sectionIndex.value_or(widget.layout().y)});
        target.transition(widget);
        return {true, QStringLiteral("Success"), QStringLiteral("Widget updated successfully")};
    } catch (...) {
        const QString error = currentExceptionText(QStringLiteral("unknown error"));
        dialogLog().error(QStringLiteral("Failed to accept widget change"), error);
        return {false, QStringLiteral("Error"),
            QStringLiteral("Failed to apply widget changes: ") + error};
    }
}

QWidget *makeWidgetDialogChatPane(
    ServiceRegistry &registry, AddEditWidgetDialogState &state, QWidget *parent)
{
    // The callbacks below may run after the dialog state is destroyed; the QPointer then reads as
    // null.
    QPointer<AddEditWidgetDialogState> s(&state);
    // Shared ownership, because both the tool override and the accept action keep the target after
    // this function returns.
    auto target = std::make_shared<WidgetDialogAssistantTarget>();
    // There is no widget to return once the dialog has closed, so this throws, while transition
    // and highlight simply do nothing.
    target->current
        = [s] { return s ? s->currentWidget() : throw std::runtime_error("dialog closed"); };
    target->transition = [s](const VelmoraWidgetSpecV2 &w) {
        if (s)
            s->transitionToWidget(w);
    };
    target->highlight = [s] {
        if (s)
            s->triggerAiUpdateFeedback();
    };
    // Read once, when the pane is built; a later change of position in the state does not reach
    // the target.
    target->laneIndex = state.laneIndex();
    target->sectionIndex = state.sectionIndex();
    const QString id = state.previewTag();
    AgentChatAppParams params;
    params.sessionKey = QStringLiteral("agent_chat_widget_add_") + id;
    params.forceNewConversation = true;
    params.conversationContext
        = ValueMap {{QStringLiteral("modules"), ValueList {QStringLiteral("dashboard")}},
            {QStringLiteral("widget_mode"), QStringLiteral("dashboard")}};
    params.widgetMode = QStringLiteral("embed");
    params.inputPlaceholder
        = state.isNewWidget() ? tx(l10n::weAskNewWidget) : tx(l10n::weAskChanges);
    // The working copy at the moment of sending, with every manual edit so far.
    params.messageDecorator = [s](const QString &text) -> std::optional<QString> {
        // Without a working copy to describe, the user's text goes out undecorated.
        if (!s)
            return text;
        return aiWidgetMessageDecorator(text, toJsonText(s->currentWidget().toMap()));
    };
    params.showAppBar = false;
    params.showSuggestions = false;
    params.mentionConfig = AgentMentionConfig::chatDefault();
    params.pinInputToBottom = true;
    params.header = [](QWidget *p) { return new QWidget(p); };
    // The tool runs on the turn's thread; the working copy lives on the interface thread.
    QPointer<AddEditWidgetDialogState> owner(&state);
    // The key must match the tool name given in the decorated message, otherwise the assistant's
    // call would not reach this handler.
    params.toolOverrides[QStringLiteral("create_or_update_dashboard_widget")]
        = [owner, target](const ValueMap &arguments) -> Value {
        // Prepared as a failure up front: if the handler does not get to run, or an exception cuts
        // the call short, this is what the assistant receives.
        ValueMap reply = failed(QStringLiteral("Context no longer available"),
            QStringLiteral("Failed to update widget preview: the dialog has closed"));
        try {
            // reply and arguments are captured by reference, so this thread has to stay here until
            // the handler has finished with them.
            runOnOwnerThreadAndWait(
                owner.data(), [&reply, &arguments, target](std::function<void()> done) {
                    reply = handleCreateOrUpdateWidgetFromAI(arguments, *target);
                    // Signals that reply is filled in; it must come after the assignment.
                    done();
                });
        } catch (...) {
        }
        return reply;
    };
    RenderedWidgetActionsConfig actions;
    actions.includeDefaultActions = false;
    RenderedWidgetAction accept;
    accept.id = QStringLiteral("accept_change");
    accept.icon = glyph::check;
    accept.label = QStringLiteral("Apply changes to widget");
    // Guarded apart from the state, because the parent widget that shows the snackbar has its own
    // lifetime.
    QPointer<QWidget> where(parent);
    accept.onPressed = [target, where](const AgentRenderedWidget &rendered) {
        const AcceptOutcome outcome = acceptRenderedWidget(rendered.velmoraWidget, *target);
        // The change has already been applied or refused at this point; a missing parent only
        // drops the message.
        if (!where)
            return;
        if (outcome.applied)
            showVelmoraSnackbar(where, outcome.title, outcome.message, SnackbarType::success);
        else
            showVelmoraErrorSnackbar(where, outcome.title, outcome.message);
    };
    actions.actions.push_back(std::move(accept));
    params.widgetActionsConfig = std::move(actions);
    // params is moved away here, which is why the object name below uses the separate id.
    auto *chat = new AgentChatApp(std::move(params), registry, parent);
    chat->setObjectName(QStringLiteral("agent_chat_") + id);
    return chat;
}

} // namespace velmora
