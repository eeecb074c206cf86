/*
 * Checks how one JSON object from the chat event stream becomes an SSEEvent. Most inputs go
 * through read(), which turns literal text into a ValueMap and hands it to SSEEvent::fromJson, so
 * a test states the wire text and looks at the resulting Result. Three outcomes are kept apart: an
 * unreadable event is a failure, an unknown kind is a success marked as unknown, and an allowed
 * gap leaves an optional empty. The tests share no state and can run in any order.
 */
#include "core/foundation/types/json.h"
#include "features/agent_transport/api/sse_event.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Uses EXPECT because gtest's ASSERT macros need a function that returns void. A text that is no
// JSON object is therefore reported here and the function still goes on to value(), so each caller
// has to pass a well-formed object. The failures that callers look for come from fromJson alone.
Result<SSEEvent> read(const char *json)
{
    const Result<Value> parsed = parseJson(QByteArrayView(json));
    EXPECT_TRUE(parsed.isSuccess() && parsed.value().isMap()) << json;
    return SSEEvent::fromJson(parsed.value().toMap());
}

TEST(SSEEventReader, every_wire_type_selects_its_kind)
{
    // Two wire names, "thinking" and "reasoning_step", share one kind. The last two rows are names
    // the reader does not know: they take the kind error, just as a real "error" event does, so
    // the kind alone cannot tell the two apart.
    const QList<std::pair<const char *, SSEEventType>> cases = {
        {"assistant_message_start", SSEEventType::assistantMessageStart},
        {"assistant_text_delta", SSEEventType::assistantTextDelta},
        {"assistant_widget", SSEEventType::assistantWidget},
        {"assistant_question_prompt", SSEEventType::assistantQuestionPrompt},
        {"assistant_message_done", SSEEventType::assistantMessageDone},
        {"thinking", SSEEventType::thinking}, {"reasoning_step", SSEEventType::thinking},
        {"workflow_start", SSEEventType::workflowStart},
        {"workflow_update", SSEEventType::workflowUpdate},
        {"tool_instruction", SSEEventType::toolInstruction}, {"response", SSEEventType::response},
        {"done", SSEEventType::done}, {"error", SSEEventType::error},
        {"confirmation_request", SSEEventType::confirmationRequest},
        {"keep_alive", SSEEventType::error}, {"DONE", SSEEventType::error}, // compared exactly
    };
    for (const auto &[wire, type] : cases) {
        SCOPED_TRACE(wire);
        // The map holds nothing but the type, so this also shows that no kind needs its payload
        // keys in order to be readable.
        const auto event = SSEEvent::fromJson(ValueMap {{"type", wire}});
        ASSERT_TRUE(event.isSuccess()) << event.error().message.toStdString();
        EXPECT_EQ(event.value().type, type);
        // isUnknownKind() separates the unknown names from the "error" row, which has the same
        // kind but must give false. The QByteArray wrappers compare characters, where two bare
        // pointers would compare addresses.
        EXPECT_EQ(event.value().isUnknownKind(),
            QByteArray(wire) == "keep_alive" || QByteArray(wire) == "DONE");
        // The parentheses keep the commas of the braced map from splitting the macro's arguments.
        EXPECT_EQ(event.value().rawSseEventData, (ValueMap {{"type", wire}}));
    }
}

TEST(SSEEventReader, a_present_key_of_the_wrong_type_makes_the_event_unreadable)
{
    // Apart from the first row, which has no type at all, the top-level rows put a wrong type
    // under a key the kind reads. The nested rows show that the rule reaches inside a payload: a
    // plan step or a confirmation option with only an id makes the whole event unreadable, and
    // nothing is dropped quietly.
    const char *unreadable[] = {
        R"({})",
        R"({"type":7})",
        R"({"type":"response","message":{"error":"x"}})",
        R"({"type":"assistant_text_delta","delta":1})",
        R"({"type":"tool_instruction","tool_call_id":5})",
        R"({"type":"tool_instruction","tool":["a"]})",
        R"({"type":"tool_instruction","arguments":"a=1"})",
        R"({"type":"thinking","thinkingType":3})",
        R"({"type":"response","tokenUsage":{"session":{"input":1,"output":1,"total":2},)"
        R"("currentRequest":{"input":1,"output":1,"total":2},"maxContextTokens":10,"percentageUsed":0.2}})",
        R"({"type":"workflow_start","plan":{"steps":"one"}})",
        R"({"type":"workflow_start","plan":{"steps":[{"id":"a"}]}})",
        R"({"type":"workflow_start","plan":{"steps":[],"filename":3}})",
        R"({"type":"confirmation_request","confirmationId":"c","confirmationOptions":[{"id":"a"}]})",
        R"({"type":"assistant_widget","widget_id":4})",
        R"({"type":"assistant_widget","widget_id":"w","widget_config":[1]})",
        R"({"type":"assistant_question_prompt","question_text":2})",
        R"({"type":"assistant_question_prompt","prompt_id":2})",
        R"({"type":"assistant_question_prompt","prompt_config":"x"})",
    };
    for (const char *json : unreadable) {
        SCOPED_TRACE(json);
        // Checks only that reading fails, not the error's wording. read() separately expects the
        // text to parse, so a typing slip in a row is reported as well.
        EXPECT_TRUE(read(json).isFailure());
    }
}

TEST(SSEEventReader, reads_the_payload_of_each_kind_and_tolerates_what_the_protocol_allows)
{
    {
        // An absent thinkingType stays empty; no default is put in its place.
        SCOPED_TRACE("a reasoning step with a message only");
        const SSEEvent e = read(R"({"type":"reasoning_step","message":"Looking"})").value();
        EXPECT_EQ(e.type, SSEEventType::thinking);
        EXPECT_EQ(e.message, QStringLiteral("Looking"));
        EXPECT_FALSE(e.thinkingType);
        EXPECT_FALSE(e.thinkingContent);
    }
    {
        SCOPED_TRACE("thinkingType wins over thinking_type; both content spellings");
        const SSEEvent e = read(
            R"({"type":"thinking","thinkingType":"agentStep",)"
            R"("thinking_type":"reasoning","thinking_content":{"title":"T","statusKey":"k.1"}})")
                               .value();
        // The first spelling was "agentStep" and the second "reasoning", so a reader that
        // preferred thinking_type would give the wrong value here.
        EXPECT_EQ(e.thinkingType, ThinkingType::agentStep);
        ASSERT_TRUE(e.thinkingContent);
        EXPECT_EQ(e.thinkingContent->title, QStringLiteral("T"));
        EXPECT_EQ(e.thinkingContent->statusKey, QStringLiteral("k.1"));
        // A null under the preferred key counts as absent, and the other spelling is used. Compare
        // the number 3 under the same key, which makes the event unreadable.
        EXPECT_EQ(
            read(R"({"type":"thinking","thinkingType":null,"thinking_type":"prompt_building"})")
                .value()
                .thinkingType,
            ThinkingType::promptBuilding);
        // An unknown thinking type and a content that is no object are both tolerated and come out
        // empty; neither fails the event.
        EXPECT_FALSE(read(R"({"type":"thinking","thinkingType":"dreaming","thinkingContent":"x"})")
                         .value()
                         .thinkingContent);
        EXPECT_FALSE(read(R"({"type":"thinking","thinkingType":"dreaming"})").value().thinkingType);
    }
    {
        SCOPED_TRACE("plans: unknown status is pending, a plan that is no object is none");
        const SSEEvent e = read(
            R"({"type":"workflow_update","plan":{"filename":"p.md","steps":[)"
            R"({"id":"1","title":"A","status":"in_progress"},{"id":"2","title":"B","status":"done"},)"
            R"({"id":"3","title":"C","status":"completed"}]}})")
                               .value();
        ASSERT_TRUE(e.plan);
        ASSERT_EQ(e.plan->steps.size(), 3);
        EXPECT_EQ(e.plan->steps[0].status, PlanStepStatus::inProgress);
        // "done" is an event type but no step status, so it falls back to pending and the rest of
        // the plan survives.
        EXPECT_EQ(e.plan->steps[1].status, PlanStepStatus::pending);
        EXPECT_EQ(e.plan->steps[2].status, PlanStepStatus::completed);
        // The tolerance covers the plan value itself only. Once the plan is an object, a "steps"
        // of the wrong type is a failure, as in the test above.
        EXPECT_FALSE(read(R"({"type":"workflow_start","plan":"later"})").value().plan);
    }
    {
        SCOPED_TRACE("widgets: the id is trimmed, blanks give no block");
        const SSEEvent e
            = read(R"({"type":"assistant_widget","widget_id":"  w1 ","widget_config":{"k":1}})")
                  .value();
        ASSERT_TRUE(e.contentBlock);
        // Refers into e, which has to outlive it. std::get throws if the block holds another
        // alternative, and gtest reports that as a failed test.
        const auto &block = std::get<AssistantWidgetContentBlock>(*e.contentBlock);
        EXPECT_EQ(block.widgetId, QStringLiteral("w1"));
        EXPECT_EQ(block.widgetConfig, (ValueMap {{"k", 1}}));
        // Blank, null and wrong kind each give a readable event without a block, whereas a number
        // as the id is a failure.
        EXPECT_FALSE(read(R"({"type":"assistant_widget","widget_id":"   "})").value().contentBlock);
        EXPECT_FALSE(read(R"({"type":"assistant_widget","widget_id":null})").value().contentBlock);
        EXPECT_FALSE(read(R"({"type":"response","widget_id":"w1"})").value().contentBlock);
    }
    {
        SCOPED_TRACE("question prompts: display text, question text as text and prompt");
        // Returns a copy, since the event it reads from is a temporary. It dereferences
        // contentBlock unchecked, so it suits only inputs that must produce a block.
        const auto block = [](const char *json) {
            return std::get<AssistantQuestionPromptContentBlock>(*read(json).value().contentBlock);
        };
        const auto onlyDisplay = block(
            R"({"type":"assistant_question_prompt","prompt_config":{"display":"Show more"}})");
        EXPECT_EQ(onlyDisplay.model.text, QStringLiteral("Show more"));
        EXPECT_FALSE(onlyDisplay.model.prompt);
        // A missing prompt_id reads as an empty string. Qt treats null and empty strings as equal,
        // so this does not tell the two apart.
        EXPECT_EQ(onlyDisplay.promptId, QString());
        const auto question = block(
            R"({"type":"assistant_question_prompt","prompt_id":"p1","question_text":"Why?","prompt_config":{}})");
        EXPECT_EQ(question.model.text, QStringLiteral("Why?"));
        EXPECT_EQ(question.model.prompt, QStringLiteral("Why?"));
        EXPECT_EQ(question.promptId, QStringLiteral("p1"));
    }
    {
        SCOPED_TRACE("confirmation requests only on their own kind, with an id");
        // Without an id the event stays readable and simply carries no request.
        EXPECT_FALSE(read(R"({"type":"confirmation_request","confirmationPrompt":"Go?"})")
                         .value()
                         .confirmationRequest);
        EXPECT_FALSE(
            read(R"({"type":"response","confirmationId":"c1"})").value().confirmationRequest);
        const SSEEvent e = read(
            R"({"type":"confirmation_request","confirmationId":"c1",)"
            R"("confirmationPrompt":"Go?","confirmationOptions":[{"id":"y","label":"Yes"}]})")
                               .value();
        ASSERT_TRUE(e.confirmationRequest);
        EXPECT_EQ(e.confirmationRequest->confirmationId, QStringLiteral("c1"));
        ASSERT_EQ(e.confirmationRequest->confirmationOptions.size(), 1);
        EXPECT_EQ(e.confirmationRequest->confirmationOptions[0].label, QStringLiteral("Yes"));
    }
    {
        SCOPED_TRACE("tool instructions and token usage");
        // percentageUsed is a whole number here, and remainingTokens is present.
        const SSEEvent e
            = read(R"({"type":"tool_instruction","tool":"sqlite_query","tool_call_id":"t1",)"
                   R"("arguments":{"sql":"SELECT 1"},"message":"Querying",)"
                   R"("tokenUsage":{"session":{"input":1,"output":2,"total":3},)"
                   R"("currentRequest":{"input":1,"output":1,"total":2},)"
                   R"("maxContextTokens":100,"percentageUsed":3,"remainingTokens":97}})")
                  .value();
        EXPECT_EQ(e.tool, QStringLiteral("sqlite_query"));
        EXPECT_EQ(e.toolCallId, QStringLiteral("t1"));
        EXPECT_EQ(e.arguments, (ValueMap {{"sql", "SELECT 1"}}));
        ASSERT_TRUE(e.tokenUsage);
        EXPECT_EQ(e.tokenUsage->remainingTokens, 97);
        EXPECT_FALSE(read(R"({"type":"done","tokenUsage":null})").value().tokenUsage);
    }
}

TEST(SSEEventReader, the_text_form_names_every_field_and_the_log_summary_no_text)
{
    const SSEEvent e = read(R"({"type":"assistant_text_delta","delta":"private words"})").value();
    // Compares the whole string, so a new or renamed field has to be added here too. Absent
    // optionals print as null, and a missing plan counts as 0 steps.
    EXPECT_EQ(e.toString(),
        QStringLiteral(
            "SSEEvent(type: SSEEventType.assistantTextDelta, message: null, delta: "
            "private words, tool: null, toolCallId: null, thinkingType: null, planSteps: 0)"));
    EXPECT_FALSE(e.logSummary().contains(QStringLiteral("private")));
    // "private words" is 7 + 1 + 5 = 13 characters: the summary gives the length in place of the
    // text.
    EXPECT_TRUE(e.logSummary().contains(QStringLiteral("deltaLength=13")));
    EXPECT_EQ(read(R"({"type":"thinking","thinkingType":"reasoning"})").value().toString(),
        QStringLiteral(
            "SSEEvent(type: SSEEventType.thinking, message: null, delta: null, tool: null, "
            "toolCallId: null, thinkingType: ThinkingType.reasoning, planSteps: 0)"));
}

} // namespace
} // namespace velmora
