// The assistant's data tools reached through the program's own start-up: a turn's tools tag a
// day and show a widget in the turn's chat, a turn's code schedules a session once the user
// approves its call, and the open-view tools show a session's details as a window on a wide
// main window and the day's activity as a pushed page on a narrow one.
#include "core/foundation/types/json.h"
#include "features/agent/ui/models/agent_conversation.h"
#include "features/agent/ui/state/agent_chat_session_store.h"
#include "features/agent/ui/state/agent_chat_state_notifier.h"
#include "features/agent_transport/mcp/mcp.h"
#include "features/dashboards/dashboard/data/repositories/abstract_dashboard_repository.h"
#include "features/dashboards/home/home_page_controller.h"
#include "features/planning/planned_training_session_repository.h"
#include "features/planning/training_session_template_repository.h"
#include "features/tag_store/data/abstract_tag.h"
#include "kit/shell_kit/window/velmora_resizable_window.h"
#include "stores/database/velmora_database.h"
#include "stores/settings/settings_notifier.h"
#include "support/app_composition_fixture.h"
#include "support/fake_backend.h"
#include "support/wait_until.h"
#include "views/activity/activity/activity_details_with_query.h"
#include "views/agent_chat/agent_chat_service.h"
#include "views/agent_chat/agent_message_processor.h"
#include "views/session_details/view/training_session_details.h"

#include <QLabel>

#include <future>

using namespace std::chrono_literals;

namespace velmora::test {
namespace {

// The last segment of a result path is the session id that the start answer hands out, here
// tools-session-1. The two must agree, or the waits on this path would count no requests. Tests
// that use another session id build their own result path.
const QString kToolsChatStart = QStringLiteral("/api/v2/chat/session/start");
const QString kToolsChatStream = QStringLiteral("/api/agentic/chat/stream");
const QString kToolsResult = QStringLiteral("/api/agentic/tool-result/tools-session-1");

// Frames one JSON payload as a server-sent event: the "data: " prefix opens it and the blank line
// ends it. The payload must therefore hold no raw line breaks. For example, {"type":"done"}
// becomes one data line followed by an empty one.
QByteArray toolsChatLine(const QByteArray &json)
{
    return "data: " + json + "\n\n";
}

// The tests reach the tools in two ways. Some run a single tool directly through call(), while
// others script the backend's event stream, so that a whole chat turn asks for the tool, runs it
// and posts the result back.
class AssistantToolsComposition : public AppCompositionTest
{
protected:
    // A tool call as the code runner makes it: on a thread of its own while the window runs.
    ToolExecutionResult call(const QString &tool, const ValueMap &arguments)
    {
        auto mcp = service<MCP>();
        EXPECT_NE(mcp, nullptr);
        // The async policy forces a new thread. Under the default policy the work could be
        // deferred, and then wait_for would report deferred and never ready. The tool name and
        // arguments are captured by value, so the thread works on its own copies.
        auto future = std::async(std::launch::async, [mcp, tool, arguments] {
            return mcp->execute(ToolCall {tool, arguments, {}});
        });
        // The zero timeout makes each check a poll that does not block the test's thread. get()
        // then hands over the tool's result, or rethrows an exception that it threw on its own
        // thread.
        waitUntil([&] { return future.wait_for(0s) == std::future_status::ready; }, 30000);
        return future.get();
    }
};

// A chart with no metric to draw is refused with the reason, not answered as shown.
TEST_F(AssistantToolsComposition, a_chart_without_data_is_refused_with_the_reason)
{
    ASSERT_NE(startApp(), nullptr);
    const ToolExecutionResult empty = call(QStringLiteral("show_widget"),
        ValueMap {{QStringLiteral("version"), 2}, {QStringLiteral("title"), QStringLiteral("Pace")},
            {QStringLiteral("presentation"),
                ValueMap {{QStringLiteral("view"), QStringLiteral("chart")}}}});
    // The refusal text may sit in the data or in the error, so both are joined and searched as one
    // string, which is also printed when a check fails.
    const QString said = toJsonText(empty.data) + empty.error.value_or(QString());
    EXPECT_FALSE(said.contains(QStringLiteral("Widget displayed successfully")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("No chart was shown"))) << said.toStdString();
    EXPECT_FALSE(empty.data.toMap().value(u"success").toBool()) << said.toStdString();
}

TEST_F(AssistantToolsComposition, a_turns_tools_tag_a_day_and_show_a_widget_in_its_chat)
{
    ASSERT_NE(startApp(), nullptr);
    auto db = service<VelmoraDatabase>();
    ASSERT_NE(db, nullptr);
    // The streamed call names the tag only by its id, "race", so the tag has to be in the store
    // before the turn starts.
    ASSERT_TRUE(insertAbstractTag(
        *db, AbstractTag {"race", "race", QStringLiteral("Race"), "manual", "#f00"})
                    .isSuccess());
    auto settings = service<SettingsNotifier>();
    // Changes one field on a copy of the current settings and writes the whole back, so the others
    // keep their values. With calls allowed by default no approval card holds the turn up; nothing
    // in this test would approve one.
    SettingsModel allowed = settings->settings();
    allowed.allowAiToolCallsByDefault = true;
    settings->updateSettings(allowed);

    FakeBackend &server = backend();
    server.clearRequests();
    server.on("POST", kToolsChatStart,
        FakeResponse::json(200, R"({"session_id":"tools-session-1","message":"started"})"));
    server.on("POST", kToolsResult, FakeResponse::json(200, "{}"));
    // Plays the backend's side of the turn. Each write sends one event, and the waits between them
    // hold the stream until the app has posted the result of the call before.
    server.on("POST", kToolsChatStream,
        FakeResponse::scriptedEventStream([&server](const ChunkWriter &write) {
            write(toolsChatLine(R"({"type":"assistant_message_start"})"));
            write(toolsChatLine(
                R"({"type":"tool_instruction","tool":"assign_tag","tool_call_id":"t1",)"
                R"("arguments":{"tagId":"race","dates":["2025-06-01"]}})"));
            // The widget call goes out only after the tag's result has arrived, which fixes the
            // order: posted[0] below is the answer to t1. On a timeout the script ends here,
            // without the closing text and the done event.
            if (!server.waitForRequests(kToolsResult, 1, 10s))
                return false;
            write(toolsChatLine(
                R"({"type":"tool_instruction","tool":"show_widget","tool_call_id":"w1",)"
                R"("arguments":{"version":2,"title":"Note","presentation":{"view":"note"}}})"));
            // The count is a running total since clearRequests, so 2 means the results of both t1
            // and w1.
            if (!server.waitForRequests(kToolsResult, 2, 10s))
                return false;
            write(toolsChatLine(R"({"type":"assistant_text_delta","delta":"Tagged and shown."})"));
            return write(toolsChatLine(R"({"type":"done"})"));
        }));

    // The chat key ties the pieces together: the store keeps the session under it, and the
    // provider given to the service gets the same key along with that session's notifier. What the
    // turn writes can therefore be read back through session.notifier.
    AgentChatSession &session = AgentChatSessionStore::instance().getOrCreate("tools-chat");
    AgentChatProvider provider(session.notifier.get(), QStringLiteral("tools-chat"));
    std::shared_ptr<AgentChatService> held = service<AgentChatServiceFactory>()->create(provider);
    AgentChatService *chat = held.get();
    ASSERT_NE(chat, nullptr);
    // Empty until the end callback runs, which keeps a turn that has not ended apart from one that
    // ended with false.
    std::optional<bool> ended;
    ASSERT_TRUE(chat->sendMessageWithStreaming({}, QStringLiteral("Tag June 1st"),
        QStringLiteral("Tag June 1st"), [&](bool ok) { ended = ok; }));
    ASSERT_TRUE(waitUntil([&] { return ended.has_value(); }, 30000));
    EXPECT_TRUE(*ended);

    // The tag reached the store and its result reached the backend.
    auto tags
        = db->select(QStringLiteral("SELECT start_day FROM tags WHERE abstract_tag_id = 'race'"));
    ASSERT_TRUE(tags.isSuccess());
    ASSERT_EQ(tags.value().size(), 1);
    // The day is stored as the epoch second of local midnight, which depends on the machine's time
    // zone. The expected value is therefore computed from the local date and not written as a
    // fixed number.
    EXPECT_EQ(tags.value()[0].value(u"start_day").toInt(),
        DateTime::local(2025, 6, 1).secondsSinceEpoch());
    const auto posted = server.requestsTo(kToolsResult);
    ASSERT_EQ(posted.size(), 2);
    const Value tagged = parseJson(QByteArrayView(posted[0].body)).value();
    EXPECT_EQ(tagged[u"status"], Value("success"));

    // The widget reached this chat's answer, built for it on the interface thread.
    const AgentMessage answer = session.notifier->state().currentConversation->messages.last();
    // The turn's end does not guarantee that the widget is already attached, so this polls. Each
    // poll reads the state afresh, because a message copied earlier would not show a widget added
    // later.
    ASSERT_TRUE(waitUntil([&] {
        return !session.notifier->state()
                    .currentConversation->messages.last()
                    .renderedWidgets.isEmpty();
    }));
    const AgentMessage shown = session.notifier->state().currentConversation->messages.last();
    ASSERT_EQ(shown.renderedWidgets.size(), 1);
    EXPECT_EQ(shown.renderedWidgets[0]->velmoraWidget.value(u"title"), Value("Note"));
    // The cast gives null when the held object is not a QWidget, so the check below covers both a
    // missing widget and one of another kind.
    auto *widget = qobject_cast<QWidget *>(shown.renderedWidgets[0]->widget.get());
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->maximumHeight(), 200);
    (void)answer;

    // The service is released before the stored session whose notifier its provider was built on.
    // The session reference must not be used after the clear.
    held.reset();
    AgentChatSessionStore::instance().clear(QStringLiteral("tools-chat"));
    settle();
}

TEST_F(AssistantToolsComposition, a_turns_code_schedules_a_session_once_the_user_approves)
{
    ASSERT_NE(startApp(), nullptr);
    auto templates = service<AbstractTrainingSessionTemplateRepository>();
    auto planned = service<AbstractPlannedTrainingSessionRepository>();
    ASSERT_NE(templates, nullptr);
    ASSERT_NE(planned, nullptr);
    // The program refers to this template by its id, tpl-easy, so it is saved before the turn
    // begins.
    TrainingSessionTemplate easy;
    easy.id = QStringLiteral("tpl-easy");
    easy.title = QStringLiteral("Easy run");
    easy.workoutType = WorkoutType::run;
    easy.createdDate = DateTime::local(2025, 1, 1);
    ASSERT_TRUE(templates->saveTemplate(easy).isSuccess());
    // The checks below compare with this count, so they do not depend on how many sessions the
    // store held at the start.
    const std::size_t before = planned->getPlannedSessions().size();
    // A precondition of the whole test: if calls were allowed by default, no card would appear and
    // the wait for one would run out.
    ASSERT_FALSE(service<SettingsNotifier>()->settings().allowAiToolCallsByDefault);

    const QString result = QStringLiteral("/api/agentic/tool-result/code-session-1");
    FakeBackend &server = backend();
    server.clearRequests();
    server.on("POST", kToolsChatStart,
        FakeResponse::json(200, R"({"session_id":"code-session-1","message":"started"})"));
    server.on("POST", result, FakeResponse::json(200, "{}"));
    // Inside the raw strings each \n is a backslash and a letter, which only the JSON parser turns
    // into a line break, so the event stays on one line. The adjacent literals join into one
    // program, for example "await " directly followed by "schedule_training_session(".
    server.on("POST", kToolsChatStream,
        FakeResponse::scriptedEventStream([&server, result](const ChunkWriter &write) {
            write(toolsChatLine(R"({"type":"assistant_message_start"})"));
            write(toolsChatLine(
                R"({"type":"tool_instruction","tool":"run_code","tool_call_id":"rc1",)"
                R"("arguments":{"code":"Future<dynamic> main() async {\n  final r = await )"
                R"(schedule_training_session({'templateId': 'tpl-easy', 'scheduledDate': )"
                R"('2030-05-01T07:00:00'});\n  logger.log('scheduled');\n  return )"
                R"(r['sessionId'];\n}\n"}})"));
            // The single result awaited is that of run_code itself, posted once the program has
            // finished. The scheduling call made inside the program posts none of its own, which
            // is why one request is expected here and in the final check.
            if (!server.waitForRequests(result, 1, 60s))
                return false;
            write(toolsChatLine(R"({"type":"assistant_text_delta","delta":"Planned."})"));
            return write(toolsChatLine(R"({"type":"done"})"));
        }));

    AgentChatSession &session = AgentChatSessionStore::instance().getOrCreate("code-chat");
    AgentChatProvider provider(session.notifier.get(), QStringLiteral("code-chat"));
    std::shared_ptr<AgentChatService> held = service<AgentChatServiceFactory>()->create(provider);
    AgentChatService *chat = held.get();
    ASSERT_NE(chat, nullptr);
    // Returns a copy of the newest message as it is at the moment of the call. It has to be called
    // again after each step, since a copy kept from before does not change with the state.
    const auto last = [&]() -> AgentMessage {
        return session.notifier->state().currentConversation->messages.last();
    };
    std::optional<bool> ended;
    ASSERT_TRUE(chat->sendMessageWithStreaming({}, QStringLiteral("Plan an easy run"),
        QStringLiteral("Plan an easy run"), [&](bool ok) { ended = ok; }));

    // The program's call shows its card in the turn's message and waits; nothing is stored.
    ASSERT_TRUE(waitUntil([&] { return !last().pendingToolCalls.isEmpty(); }, 30000));
    const PendingToolCallRef card = last().pendingToolCalls[0];
    EXPECT_EQ(card->toolName, QStringLiteral("schedule_training_session"));
    // The card's id comes from the run_code call's id and the call's place within the program: rc1
    // and the first call give rc1_code_1. It differs from the id the backend sent.
    EXPECT_EQ(card->id, QStringLiteral("rc1_code_1"));
    EXPECT_EQ(planned->getPlannedSessions().size(), before);
    // While the card waits, the program is suspended at its await, so run_code has no result yet
    // and the stream is still held at its own wait.
    EXPECT_TRUE(server.requestsTo(result).isEmpty());

    // Approval sets off the rest of the chain: the session is stored, the program resumes and
    // returns the new id, the result is posted, and the stream then sends "Planned." and done,
    // which sets ended.
    chat->approveToolCall(last().id, card->id);
    ASSERT_TRUE(waitUntil([&] { return ended.has_value(); }, 60000));
    EXPECT_TRUE(*ended);
    EXPECT_EQ(last().content, QStringLiteral("Planned."));

    // Stored, and the program's reply carried the new id back to the backend.
    const auto sessions = planned->getPlannedSessions();
    ASSERT_EQ(sessions.size(), before + 1);
    // Takes the last entry as the new session. The reference points into the local copy of the
    // list, so that copy must outlive it.
    const PlannedTrainingSession &stored = sessions.back();
    EXPECT_EQ(stored.templateId, QStringLiteral("tpl-easy"));
    // The program's date text, 2030-05-01T07:00:00, carries no zone and is read as local time,
    // hence seven o'clock local here.
    EXPECT_EQ(stored.scheduledDate, DateTime::local(2030, 5, 1, 7, 0));
    const auto posted = server.requestsTo(result);
    ASSERT_EQ(posted.size(), 1);
    const Value body = parseJson(QByteArrayView(posted[0].body)).value();
    EXPECT_EQ(body[u"status"], Value("success")) << posted[0].body.toStdString();
    // The id is known only after the store has created it, so finding it in the body shows that
    // the program received the real reply and returned its sessionId. The next check looks for the
    // word the program logged.
    EXPECT_TRUE(posted[0].body.contains(stored.id.toUtf8())) << posted[0].body.toStdString();
    EXPECT_TRUE(posted[0].body.contains("scheduled"));

    held.reset();
    AgentChatSessionStore::instance().clear(QStringLiteral("code-chat"));
    settle();
}

// Runs three programs that each leave a scheduling call waiting for approval and then stop in a
// different way. In each case the card must be gone, and a late approval must store nothing.
TEST_F(AssistantToolsComposition, a_programs_waiting_call_is_withdrawn_when_the_program_stops)
{
    ASSERT_NE(startApp(), nullptr);
    auto templates = service<AbstractTrainingSessionTemplateRepository>();
    auto planned = service<AbstractPlannedTrainingSessionRepository>();
    ASSERT_NE(templates, nullptr);
    ASSERT_NE(planned, nullptr);
    // The template is a valid one, so an unchanged session count below cannot be put down to a
    // call that would have failed anyway.
    TrainingSessionTemplate easy;
    easy.id = QStringLiteral("tpl-easy");
    easy.title = QStringLiteral("Easy run");
    easy.workoutType = WorkoutType::run;
    easy.createdDate = DateTime::local(2025, 1, 1);
    ASSERT_TRUE(templates->saveTemplate(easy).isSuccess());
    const std::size_t before = planned->getPlannedSessions().size();
    ASSERT_FALSE(service<SettingsNotifier>()->settings().allowAiToolCallsByDefault);

    // The same call text goes into all three programs, so they differ only in how they stop.
    const QString schedule
        = QStringLiteral("schedule_training_session({'templateId': 'tpl-easy', 'scheduledDate': "
                         "'2030-05-01T07:00:00'})");
    struct Case
    {
        const char *name;
        QString code;
        bool stopTurn; // the user stops the turn while the card waits
        bool cardShows; // the card is up long enough to be seen
    };
    // The first program does not await its call and ends at once, so its card may come and go
    // unseen. The second keeps its card up by looping until the deadline. The third waits at its
    // await until the turn is stopped.
    const Case cases[] = {
        {"the program ends without waiting for its call",
            QStringLiteral("void main() {\n  ") + schedule + QStringLiteral(";\n}\n"), false,
            false},
        {"the program runs into its deadline",
            QStringLiteral("void main() {\n  ") + schedule
                + QStringLiteral(";\n  while (true) {}\n}\n"),
            false, true},
        {"the user stops the turn",
            QStringLiteral("Future<dynamic> main() async {\n  return await ") + schedule
                + QStringLiteral(";\n}\n"),
            true, true},
    };
    const QString result = QStringLiteral("/api/agentic/tool-result/withdraw-session-1");
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a chat of its own, withdraw-chat-1 to withdraw-chat-3, so no messages or
        // cards carry over. The backend session id stays the same, so clearRequests is needed to
        // keep an earlier case's result out of this one's count.
        const QString key = QStringLiteral("withdraw-chat-%1").arg(++n);
        FakeBackend &server = backend();
        server.clearRequests();
        server.on("POST", kToolsChatStart,
            FakeResponse::json(200, R"({"session_id":"withdraw-session-1","message":"started"})"));
        server.on("POST", result, FakeResponse::json(200, "{}"));
        // The program differs per case, so the event is built as a value and serialized. That
        // escapes the program's line breaks and quotes, which would otherwise break the event's
        // framing or its JSON.
        const QByteArray instruction
            = toJsonBytes(Value(ValueMap {{"type", "tool_instruction"}, {"tool", "run_code"},
                {"tool_call_id", "rc1"}, {"arguments", Value(ValueMap {{"code", c.code}})}}));
        const bool stopTurn = c.stopTurn;
        server.on("POST", kToolsChatStream,
            FakeResponse::scriptedEventStream(
                [&server, result, instruction, stopTurn](const ChunkWriter &write) {
                    write(toolsChatLine(R"({"type":"assistant_message_start"})"));
                    write(toolsChatLine(instruction));
                    // The long wait leaves room for the looping program to reach its deadline.
                    // When the turn is stopped no result is relied on, so a shorter wait lets the
                    // script end soon.
                    if (!server.waitForRequests(result, 1, stopTurn ? 5s : 60s))
                        return false;
                    write(toolsChatLine(R"({"type":"assistant_text_delta","delta":"Done."})"));
                    return write(toolsChatLine(R"({"type":"done"})"));
                }));

        AgentChatSession &session = AgentChatSessionStore::instance().getOrCreate(key);
        AgentChatProvider provider(session.notifier.get(), key);
        std::shared_ptr<AgentChatService> held
            = service<AgentChatServiceFactory>()->create(provider);
        AgentChatService *chat = held.get();
        ASSERT_NE(chat, nullptr);
        const auto last = [&]() -> AgentMessage {
            return session.notifier->state().currentConversation->messages.last();
        };
        std::optional<bool> ended;
        ASSERT_TRUE(chat->sendMessageWithStreaming({}, QStringLiteral("Plan an easy run"),
            QStringLiteral("Plan an easy run"), [&](bool ok) { ended = ok; }));
        if (c.cardShows) {
            ASSERT_TRUE(waitUntil([&] { return !last().pendingToolCalls.isEmpty(); }, 30000));
            EXPECT_EQ(last().pendingToolCalls[0]->id, QStringLiteral("rc1_code_1"));
        }
        // The one case that stops the turn also has cardShows set, so the stop comes after the
        // card was seen and meets a call that is really waiting.
        if (c.stopTurn)
            chat->cancelCurrentStreamingRequest();
        // Only the fact that the turn ended is checked, not whether it ended with true, since the
        // cases stop in different ways.
        ASSERT_TRUE(waitUntil([&] { return ended.has_value(); }, 90000));

        // The card went with the program, and an approval given now runs nothing.
        const QString messageId = last().id;
        EXPECT_TRUE(last().pendingToolCalls.isEmpty());
        // Uses the id the card has in every case, since the call is the first of rc1, even where
        // the card itself was never observed.
        chat->approveToolCall(messageId, QStringLiteral("rc1_code_1"));
        settle();
        // The count is read only once no turn is still ending. Read earlier, it could miss a
        // session stored by work that was still under way.
        EXPECT_TRUE(waitUntil([] { return AgentMessageProcessor::turnsStillEnding() == 0; }));
        EXPECT_EQ(planned->getPlannedSessions().size(), before);
        if (!c.stopTurn) {
            // The program's answer reached the backend: the call was refused, not left open.
            const auto posted = server.requestsTo(result);
            ASSERT_EQ(posted.size(), 1);
            EXPECT_TRUE(posted[0].body.contains("The program stopped before the call"))
                << posted[0].body.toStdString();
        }

        held.reset();
        AgentChatSessionStore::instance().clear(key);
        settle();
    }
}

TEST_F(AssistantToolsComposition, open_tools_show_a_window_when_wide_and_a_page_when_narrow)
{
    ASSERT_NE(startApp(), nullptr);
    ASSERT_GT(importReferenceSessions(2), 0);
    auto db = service<VelmoraDatabase>();
    // Picks the newest session, whose start time serves twice: as the key for opening its details,
    // and as the source of the day for the activity page.
    auto latest = db->select(QStringLiteral(
        "SELECT id, start_time FROM training_sessions ORDER BY start_time DESC LIMIT 1"));
    ASSERT_TRUE(latest.isSuccess() && !latest.value().isEmpty());
    const QString id = latest.value()[0].value(u"id").toString();
    const DateTime start
        = DateTime::fromSecondsSinceEpoch(latest.value()[0].value(u"start_time").toInt());

    window()->resize(1200, 860);
    settle();
    // By start time (30 s off): the session that starts within a minute opens as a window.
    ToolExecutionResult opened = call("open_training_session",
        {{"sessionId", start.add(Duration::seconds(30)).toIso8601String()}});
    // The message after << is evaluated only when the check fails, so error is not dereferenced
    // for a successful result.
    ASSERT_TRUE(opened.isSuccess()) << opened.error->toStdString();
    VelmoraResizableWindow *detail = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            // Other windows of this type may exist, so a match must be visible and carry the
            // session title. The loop does not stop at the first match; the last one found is
            // kept.
            for (auto *w : window()->findChildren<VelmoraResizableWindow *>())
                if (w->isVisible() && w->title().startsWith("Training Session"))
                    detail = w;
            return detail != nullptr;
        },
        30000));
    // A visible window does not yet mean loaded content, so this waits until the details inside it
    // have been built at least once. The picture is saved only after that.
    ASSERT_TRUE(waitUntil(
        [&] {
            auto *details = detail->findChild<TrainingSessionDetails *>();
            return details && details->buildCount() > 0;
        },
        30000))
        << "the session's details did not load";
    settle();
    saveGrab(window(), QStringLiteral("assistant_open_session_1200"));

    // The text is neither a stored id nor a date, so no session can match it and the tool must
    // answer with an error.
    const ToolExecutionResult unknown = call("open_training_session", {{"sessionId", "no-such"}});
    ASSERT_FALSE(unknown.isSuccess());
    EXPECT_EQ(*unknown.error, "Training session not found");
    (void)id;

    // The same running program is narrowed from 1200 to 700 before the next call, so the tool has
    // to choose the form by the width at the time of the call.
    window()->resize(700, 860);
    settle();
    // The day is taken in local time, as in the title check below. Near midnight the UTC date
    // could be a different day.
    const QString day = start.toLocal().date().toString(Qt::ISODate);
    opened = call("open_daily_activity", {{"date", day}});
    ASSERT_TRUE(opened.isSuccess()) << opened.error->toStdString();
    QLabel *title = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (auto *label :
                window()->findChildren<QLabel *>(QStringLiteral("pushed_page_title")))
                if (label->isVisible() && label->text().startsWith("Activity "))
                    title = label;
            return title != nullptr;
        },
        30000));
    // The English locale is named so that the month does not depend on the machine's language. For
    // 2025-06-01 the title would be "Activity Jun 01, 2025".
    EXPECT_EQ(title->text(),
        "Activity " + QLocale(QLocale::English).toString(start.toLocal().date(), "MMM dd, yyyy"));
    ASSERT_TRUE(waitUntil(
        [&] {
            // Any state other than loading ends the wait, so this shows that the query finished,
            // not what it found.
            auto *activity = window()->findChild<ActivityDetailsWithQuery *>();
            return activity && activity->shownState() != "loading";
        },
        30000));
    settle();
    saveGrab(window(), QStringLiteral("assistant_open_activity_700"));
}

TEST_F(AssistantToolsComposition, a_dashboard_widget_lands_on_the_home_page_shown)
{
    ASSERT_NE(startApp(), nullptr);
    auto home = service<HomePageController>();
    ASSERT_NE(home, nullptr);
    // The selected dashboard's name and widget count are read next, so the page must have finished
    // loading and made its selection first.
    ASSERT_TRUE(waitUntil([&] { return !home->isLoading() && home->selectedDashboard(); }));
    const QString selected = home->selectedDashboardName();
    const size_t before = home->currentDashboardWidgets().size();

    // The call names neither a dashboard nor an existing widget id. The answer must therefore
    // report the selected dashboard and the action "created".
    const ToolExecutionResult created = call("create_or_update_dashboard_widget",
        {{"version", 2}, {"title", "From the assistant"},
            {"presentation", ValueMap {{"view", "note"}}},
            {"content", ValueMap {{"text", "Easy week ahead"}}}});
    ASSERT_TRUE(created.isSuccess()) << created.error->toStdString();
    EXPECT_EQ(created.data[u"dashboard_name"], Value(selected));
    EXPECT_EQ(created.data[u"action"], Value("created"));
    const QString id = created.data[u"widget_id"].toString();

    // Read straight after the answer, with no further wait: the page in view must already hold the
    // new widget, placed last, when the tool reports success.
    const auto widgets = home->currentDashboardWidgets();
    ASSERT_EQ(widgets.size(), before + 1);
    EXPECT_EQ(widgets.back().id(), id);
    // Saved as well: the stored dashboard holds it.
    auto store = service<AbstractDashboardRepository>();
    ASSERT_NE(store, nullptr);
    const auto stored = store->getDashboardByName(selected);
    ASSERT_TRUE(stored.has_value());
    // Searches the whole stored dashboard by id, so this check does not depend on the position at
    // which the widget was saved.
    EXPECT_TRUE(std::any_of(stored->widgets().begin(), stored->widgets().end(),
        [&](const VelmoraWidgetSpecV2 &w) { return w.id() == id; }));
    window()->resize(1200, 860);
    settle();
    saveGrab(window(), QStringLiteral("assistant_dashboard_widget_1200"));
}

} // namespace
} // namespace velmora::test
