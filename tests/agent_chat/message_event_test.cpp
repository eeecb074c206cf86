// The stream's events applied to the turn's assistant message, one sequence per case, and the
// approval rule per tool name.
#include "core/foundation/http/cancel_token.h"
#include "core/foundation/types/json.h"
#include "stores/settings/settings_model.h"
#include "support/recording_logger.h"
#include "views/agent_chat/message_event_handling.h"
#include "views/agent_chat/tool_approval_manager.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Turns one JSON literal into the event a case needs. Input that fromJson refuses does not fail
// the test: it becomes an error event carrying the whole parsed map, so a mistyped case can show
// up as a failed message rather than a parse error.
SSEEvent event(const char *json)
{
    // The parse result is used without a check, so every literal passed in must be well-formed
    // JSON with an object at the top.
    const ValueMap map = parseJson(QByteArrayView(json)).value().toMap();
    auto read = SSEEvent::fromJson(map);
    // The reader refuses a "message" object; an event the program makes may carry one.
    return read.isSuccess() ? read.value() : SSEEvent::made(SSEEventType::error, std::nullopt, map);
}

// Folds the events over the message in order, each one seeing the result of those before it.
// Passing a message lets a case continue from an earlier state, as the cancel test does; otherwise
// it begins with a fresh assistant message.
AgentMessage play(
    const QList<const char *> &lines, AgentMessage message = AgentMessage::assistant())
{
    test::RecordingLogger log;
    // An empty result from applyStreamEvent means the event changed nothing, so the message is
    // carried over as it was to the next line.
    for (const char *line : lines)
        if (auto next = applyStreamEvent(message, event(line), {}, log))
            message = *next;
    return message;
}

// Flattens the blocks into tagged strings, so one comparison checks their kind, order and content.
// Any block that is neither text nor widget becomes a bare "prompt" without its details.
QStringList blockTexts(const AgentMessage &message)
{
    QStringList texts;
    for (const AssistantContentBlock &block : message.assistantContentBlocks) {
        if (const auto *text = std::get_if<AssistantTextContentBlock>(&block))
            texts << QStringLiteral("text:") + text->text;
        else if (const auto *widget = std::get_if<AssistantWidgetContentBlock>(&block))
            texts << QStringLiteral("widget:") + widget->widgetId;
        else
            texts << QStringLiteral("prompt");
    }
    return texts;
}

// Writes each step as "title|statusKey". A missing key reads the same as an empty one, so this
// helper cannot tell the two apart.
QStringList stepTitles(const AgentMessage &message)
{
    QStringList titles;
    for (const ThinkingStepRef &step : message.thinkingSteps)
        titles << step->title + u'|' + step->statusKey.value_or(QString());
    return titles;
}

// One row of the table: events to play, then a check on the final message. States between events
// are not seen, so an intermediate state needs a shorter row of its own.
struct SequenceCase
{
    const char *name;
    QList<const char *> lines;
    std::function<void(const AgentMessage &)> check;
};

TEST(MessageEvents, sequences_give_the_message_a_person_sees)
{
    const QList<SequenceCase> cases {
        {"deltas_grow_one_block_and_a_widget_starts_the_next",
            {R"({"type":"assistant_text_delta","delta":"Your "})",
                R"({"type":"assistant_text_delta","delta":"week"})",
                R"({"type":"assistant_widget","widget_id":"w1"})",
                R"({"type":"assistant_text_delta","delta":" ends."})"},
            [](const AgentMessage &m) {
                // "Your " and "week" join into one block. The widget closes it, so " ends." opens
                // a third block and keeps its leading space. The plain content joins the text
                // blocks and skips the widget, which gives "Your week ends."
                EXPECT_EQ(
                    blockTexts(m), (QStringList {"text:Your week", "widget:w1", "text: ends."}));
                EXPECT_EQ(m.content, QStringLiteral("Your week ends."));
                EXPECT_TRUE(isAssistantV2Message(m));
                EXPECT_EQ(m.status, AgentMessageStatus::streaming);
            }},
        {"empty_or_missing_delta_changes_nothing",
            {R"({"type":"assistant_text_delta","delta":""})", R"({"type":"assistant_text_delta"})"},
            [](const AgentMessage &m) {
                // A delta without text must not leave an empty block behind, because a block is
                // what makes the message count as V2.
                EXPECT_TRUE(m.assistantContentBlocks.isEmpty());
                EXPECT_FALSE(isAssistantV2Message(m));
            }},
        {"thinking_steps_of_one_group_merge_other_groups_append_heartbeats_drop",
            {R"({"type":"thinking","thinkingType":"reasoning","thinkingContent":{"title":"A","statusKey":"reasoning.working"}})",
                R"({"type":"thinking","thinkingType":"reasoning","thinkingContent":{"title":"B","statusKey":"reasoning.complex"}})",
                R"({"type":"thinking","thinkingType":"reasoning","thinkingContent":{"title":"C","statusKey":"planning.start"}})",
                R"({"type":"thinking","thinkingType":"reasoning","thinkingContent":{"title":"D","statusKey":"planning.heartbeat"}})",
                R"({"type":"thinking","thinkingType":"reasoning","thinkingContent":{"title":"E","statusKey":".odd"}})",
                R"({"type":"thinking","thinkingType":"reasoning","thinkingContent":{"title":"F","statusKey":".odd"}})"},
            [](const AgentMessage &m) {
                // The group is the part of statusKey before the dot. B replaces A because both are
                // "reasoning", and C starts "planning". D is dropped as a heartbeat although it
                // shares C's group. ".odd" has an empty group, so E and F stay apart even with
                // equal keys.
                EXPECT_EQ(stepTitles(m),
                    (QStringList {"B|reasoning.complex", "C|planning.start", "E|.odd", "F|.odd"}));
            }},
        {"thinking_without_payload_shows_its_message_or_the_fallback",
            {R"({"type":"thinking","message":"Looking at your sleep"})"},
            [](const AgentMessage &m) {
                EXPECT_EQ(m.content, QStringLiteral("Looking at your sleep"));
            }},
        {"thinking_without_anything_shows_the_fallback", {R"({"type":"thinking"})"},
            [](const AgentMessage &m) {
                EXPECT_EQ(m.content, QString::fromUtf8(kThinkingFallbackText));
            }},
        {"a_plan_is_set_by_start_and_update_and_done_completes_it",
            {R"({"type":"workflow_start","plan":{"steps":[{"id":"1","title":"Read","status":"in_progress"},{"id":"2","title":"Write","status":"pending"}]}})",
                R"({"type":"done"})"},
            [](const AgentMessage &m) {
                // Stops this check before the indexing below if the plan did not arrive with both
                // steps.
                ASSERT_EQ(m.planSteps.size(), 2);
                // "done" completes every step whatever its state: the first was in progress, the
                // second still pending.
                EXPECT_EQ(m.planSteps[0].status, PlanStepStatus::completed);
                EXPECT_EQ(m.planSteps[1].status, PlanStepStatus::completed);
                EXPECT_EQ(m.status, AgentMessageStatus::completed);
                EXPECT_FALSE(m.isStreaming);
            }},
        {"a_response_equal_to_the_streamed_text_changes_nothing",
            {R"({"type":"assistant_text_delta","delta":"Same"})",
                R"({"type":"response","message":"Same"})"},
            [](const AgentMessage &m) { EXPECT_EQ(m.status, AgentMessageStatus::streaming); }},
        {"a_different_response_replaces_the_text_and_keeps_the_blocks",
            {R"({"type":"assistant_text_delta","delta":"Draft"})",
                R"({"type":"response","message":"Final"})"},
            [](const AgentMessage &m) {
                // Only the content takes the final text. The block still holds "Draft", so after
                // such a response content and blocks may differ, and code must not assume that one
                // can be rebuilt from the other.
                EXPECT_EQ(m.content, QStringLiteral("Final"));
                EXPECT_EQ(m.status, AgentMessageStatus::completed);
                EXPECT_EQ(blockTexts(m), QStringList {"text:Draft"});
            }},
        {"a_response_on_a_plain_message_completes_it_with_its_token_usage",
            {R"({"type":"response","message":"Hello","tokenUsage":{"session":{"input":10,"output":5,"total":15},"currentRequest":{"input":4,"output":2,"total":6},"maxContextTokens":1000,"percentageUsed":1.5,"remainingTokens":985}})"},
            [](const AgentMessage &m) {
                EXPECT_EQ(m.content, QStringLiteral("Hello"));
                EXPECT_EQ(m.status, AgentMessageStatus::completed);
                // The usage is held by pointer, so it has to be checked before the reads below.
                ASSERT_NE(m.tokenUsage, nullptr);
                // 15 is the session total; the current request's total in the same payload is 6,
                // so a mix-up of the two would show here.
                EXPECT_EQ(m.tokenUsage->session.total, 15);
                EXPECT_EQ(m.tokenUsage->remainingTokens, 985);
            }},
        {"a_nested_error_text_is_shown",
            {R"({"type":"error","message":{"error":"Quota exceeded"}})"},
            [](const AgentMessage &m) {
                // The message here is an object, so this event comes through the fallback in
                // event(). The shown text is taken from its inner "error" field and given the
                // prefix.
                EXPECT_EQ(m.content, QStringLiteral("❌ Error: Quota exceeded"));
                EXPECT_EQ(m.status, AgentMessageStatus::failed);
            }},
        {"an_error_on_a_block_message_is_a_block_too_and_a_later_done_keeps_failed",
            {R"({"type":"assistant_text_delta","delta":"Part"})",
                R"({"type":"error","message":"Backend down"})", R"({"type":"done"})"},
            [](const AgentMessage &m) {
                // With blocks present the error is appended as a text block of its own, so the
                // partial answer "Part" stays visible.
                EXPECT_EQ(blockTexts(m), (QStringList {"text:Part", "text:❌ Error: Backend down"}));
                // The later "done" ends streaming but must not turn a failure into a completed
                // message.
                EXPECT_EQ(m.status, AgentMessageStatus::failed);
                EXPECT_FALSE(m.isStreaming);
            }},
        {"an_error_after_the_users_cancel_changes_nothing",
            {R"({"type":"error","message":"x","stage":"cancelled_by_user"})"},
            [](const AgentMessage &m) { EXPECT_EQ(m.status, AgentMessageStatus::streaming); }},
        {"a_confirmation_request_is_kept_pending",
            {R"({"type":"confirmation_request","confirmationId":"c1","confirmationPrompt":"Save?","confirmationOptions":[{"id":"yes","label":"Yes"}]})"},
            [](const AgentMessage &m) {
                // Guards the dereference below; a failed ASSERT leaves only this row's lambda, and
                // the loop goes on with the next row.
                ASSERT_TRUE(m.confirmationRequest.has_value());
                EXPECT_EQ(m.confirmationRequest->confirmationId, QStringLiteral("c1"));
                EXPECT_TRUE(m.hasPendingConfirmation());
            }},
        {"message_done_ends_the_stream_but_not_the_status",
            {R"({"type":"assistant_message_start"})", R"({"type":"assistant_message_done"})"},
            [](const AgentMessage &m) {
                // Unlike "done", which also sets the status to completed, this event only clears
                // the streaming flag. The two fields therefore have to be read separately.
                EXPECT_FALSE(m.isStreaming);
                EXPECT_EQ(m.status, AgentMessageStatus::streaming);
            }},
    };
    for (const SequenceCase &c : cases) {
        // Adds the row's name to each failure message, since all rows share one test.
        SCOPED_TRACE(c.name);
        c.check(play(c.lines));
    }
}

TEST(MessageEvents, a_cancelled_message_takes_no_event_and_keeps_its_text)
{
    AgentMessage message = play({R"({"type":"assistant_text_delta","delta":"Half"})",
        R"({"type":"workflow_start","plan":{"steps":[{"id":"1","title":"A","status":"in_progress"},{"id":"2","title":"B","status":"completed"}]}})"});
    // Cancelling works on a message with both text and a plan, so the checks below cover what
    // happens to each.
    message = cancelledByUser(message);
    // The notice follows the text already received, after a blank line, so the half answer is not
    // lost.
    EXPECT_EQ(
        message.content, QStringLiteral("Half\n\n⚠️ Streaming request cancelled by user"));
    // A step that was under way falls back to pending, while the finished one keeps its state.
    EXPECT_EQ(message.planSteps[0].status, PlanStepStatus::pending);
    EXPECT_EQ(message.planSteps[1].status, PlanStepStatus::completed);
    // Playing a delta on the cancelled message must leave its content alone; otherwise late events
    // would add text after the notice.
    EXPECT_EQ(play({R"({"type":"assistant_text_delta","delta":"more"})"}, message).content,
        message.content);
    // With no text to keep, the content is the notice alone, without leading blank lines.
    EXPECT_EQ(cancelledByUser(AgentMessage::assistant()).content,
        QString::fromUtf8(kCancelledByUserText));
}

TEST(MessageEvents, a_tool_clears_provisional_text_but_keeps_a_widget)
{
    const AgentMessage text = play({R"({"type":"assistant_text_delta","delta":"Let me look"})"});
    // The result is empty when there is nothing to clear, so callers can tell "no change" from a
    // cleared message.
    const auto cleared = clearProvisionalTextForTool(text);
    ASSERT_TRUE(cleared.has_value());
    EXPECT_TRUE(cleared->content.isEmpty());
    EXPECT_TRUE(cleared->assistantContentBlocks.isEmpty());
    const AgentMessage widget = play({R"({"type":"assistant_text_delta","delta":"See"})",
        R"({"type":"assistant_widget","widget_id":"w1"})"});
    // One widget is enough to keep everything, including the text "See" before it.
    EXPECT_FALSE(clearProvisionalTextForTool(widget).has_value());
    EXPECT_FALSE(clearProvisionalTextForTool(AgentMessage::assistant()).has_value());
}

TEST(MessageEvents, only_what_reaches_the_screen_ends_the_chance_of_a_recovery)
{
    EXPECT_FALSE(eventShowsAnswer(event(R"({"type":"assistant_message_start"})")));
    // Whitespace alone does not count as an answer, although it is a non-empty delta.
    EXPECT_FALSE(eventShowsAnswer(event(R"({"type":"assistant_text_delta","delta":"  "})")));
    EXPECT_FALSE(eventShowsAnswer(event(R"({"type":"assistant_widget","widget_id":"w"})")));
    EXPECT_TRUE(eventShowsAnswer(event(R"({"type":"assistant_text_delta","delta":"Hi"})")));
    // A bare thinking event counts because it puts the fallback text on screen, as the sequence
    // table shows.
    EXPECT_TRUE(eventShowsAnswer(event(R"({"type":"thinking"})")));
    EXPECT_TRUE(eventShowsAnswer(event(R"({"type":"tool_instruction","tool":"x"})")));
}

TEST(ToolApproval, is_decided_on_the_normalised_name)
{
    // The two flags are the expected answers with the third argument of toolCallRequiresApproval
    // false and true, that is, with tool calls allowed by default switched off and on. Rows with
    // both true ask even when it is on.
    struct Case
    {
        const char *tool;
        bool askedWhenOff;
        bool askedWhenOn;
    };
    // "MCP.Velmora_Query" must behave like "velmora_query": the prefix is dropped and case is
    // ignored. "untag" asks in both states while "get_users_tags" asks in neither, so sharing
    // "tag" in the name does not decide it.
    const QList<Case> cases {
        {"velmora_query", true, false},
        {"mcp.velmora_query", true, false},
        {"MCP.Velmora_Query", true, false},
        {"delete_planned_session", true, true},
        {"mcp.delete_planned_session", true, true},
        {"show_widget", false, false},
        {"Create_Training_Template", true, false},
        {"untag", true, true},
        {"update_training_template", true, true},
        {"sqlite_query", true, false},
        {"get_users_tags", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tool);
        EXPECT_EQ(
            toolCallRequiresApproval(QString::fromUtf8(c.tool), {}, false, {}), c.askedWhenOff);
        EXPECT_EQ(toolCallRequiresApproval(QString::fromUtf8(c.tool), {}, true, {}), c.askedWhenOn);
    }
    // A chat's own handler asks for itself, and a template preview stores nothing.
    const ToolOverrides overrides {
        {QStringLiteral("delete_planned_session"), [](const ValueMap &) { return Value(); }}};
    // The override is stored under the bare name but still matches the call with the "mcp."
    // prefix, and it lifts the question from a tool that otherwise asks in both states.
    EXPECT_FALSE(toolCallRequiresApproval(
        QStringLiteral("mcp.delete_planned_session"), {}, false, overrides));
    EXPECT_FALSE(toolCallRequiresApproval(QStringLiteral("create_training_template"),
        ValueMap {{QStringLiteral("editor_mode"), true}}, false, {}));
    // Decided on what the handler gets: a wrapper's outer "editor_mode" does not count.
    EXPECT_TRUE(toolCallRequiresApproval(QStringLiteral("create_training_template"),
        ValueMap {{"editor_mode", true}, {"arguments", ValueMap {{"name", "Tempo"}}}}, false, {}));
    // The counterpart of the case above: inside "arguments" the flag does reach the handler, so
    // this is a preview and needs no approval.
    EXPECT_FALSE(toolCallRequiresApproval(QStringLiteral("create_training_template"),
        ValueMap {{"arguments", ValueMap {{"editor_mode", true}}}}, false, {}));
    // An override counts only under the name the registry would serve it by.
    EXPECT_TRUE(
        toolCallRequiresApproval(QStringLiteral("Delete_Planned_Session"), {}, true, overrides));
    EXPECT_EQ(pendingToolCallDescription(QStringLiteral("velmora_query")),
        QStringLiteral("Query your fitness data"));
    // A tool may need approval and still have only this generic description.
    EXPECT_EQ(pendingToolCallDescription(QStringLiteral("create_training_template")),
        QStringLiteral("Execute tool"));
}

TEST(ToolApproval, a_reused_id_rejects_the_earlier_waiter_and_each_decides_once)
{
    test::RecordingLogger log;
    ToolApprovalManager manager({}, {}, log);
    // The decision is shared between the manager, which settles it, and the waiter, which reads
    // it.
    auto first = std::make_shared<ToolDecision>();
    auto second = std::make_shared<ToolDecision>();
    manager.createPendingToolCall({}, QStringLiteral("c1"), QStringLiteral("velmora_query"), first);
    manager.createPendingToolCall(
        {}, QStringLiteral("c1"), QStringLiteral("velmora_query"), second);
    // This token is not cancelled, so the refusal below comes from the second registration under
    // "c1" and not from a cancel.
    CancelToken never;
    EXPECT_FALSE(first->wait(never).approved);
    // The id now belongs to the second call alone, so this approval reaches that one.
    manager.approveToolCall(QStringLiteral("c1"));
    EXPECT_TRUE(second->wait(never).approved);
    // A decision is final: rejecting after the approval leaves the second waiter approved.
    manager.rejectToolCall(QStringLiteral("c1"));
    EXPECT_TRUE(second->wait(never).approved);
}

// "Don't ask again" holds from the click on, while its save is still on its way, and the stored
// setting rules again once it has landed.
TEST(ToolApproval, dont_ask_again_holds_before_its_save_lands)
{
    test::RecordingLogger log;
    SettingsModel stored;
    // The writer only records the settings and does not touch the stored copy, which keeps the
    // save "on its way" until the test assigns it.
    std::optional<SettingsModel> written;
    ToolApprovalManager manager(
        [&] { return std::optional(stored); }, [&](const SettingsModel &s) { written = s; }, log);
    const QString tool = QStringLiteral("velmora_query");
    // Relies on a default SettingsModel having the allow flag off; without that the later checks
    // would prove nothing.
    ASSERT_TRUE(manager.requiresApproval(tool, {}, {}));
    auto decision = std::make_shared<ToolDecision>();
    manager.createPendingToolCall({}, QStringLiteral("c1"), tool, decision);
    manager.approveAndDontAskAgain(QStringLiteral("c1"));
    CancelToken never;
    EXPECT_TRUE(decision->wait(never).approved);
    // Checks that a save was requested with the flag on, and guards the dereference of the written
    // settings further down.
    ASSERT_TRUE(written && written->allowAiToolCallsByDefault);
    EXPECT_FALSE(manager.requiresApproval(tool, {}, {})) << "the save has not landed yet";
    stored = *written;
    // Keep this call even though it repeats the answer above: it lets the manager read the landed
    // setting. Without it, its reader would have shown the flag as off throughout, and the later
    // switch-off would look like a save still on its way.
    EXPECT_FALSE(manager.requiresApproval(tool, {}, {}));
    stored.allowAiToolCallsByDefault = false; // switched off in the settings later
    // Once the save has been seen, the click no longer counts, so switching the setting off brings
    // the question back.
    EXPECT_TRUE(manager.requiresApproval(tool, {}, {}));
}

} // namespace
} // namespace velmora
