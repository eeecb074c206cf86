// The assistant's chats as a user reaches them through the program's start-up, where trust is
// at stake: two views of the global chat approve and stop one turn, a wrapped "arguments" map
// still asks, a program in the side panel meets the panel's own widget tool, a window closed
// right after an answer keeps it, a streaming conversation picked from Recent Chats goes on,
// "Clear All" during the history's first load and "@training/" on the assistant page.
#include "assistant_chat_fixture.h"
#include "core/foundation/types/json.h"
#include "features/agent/data/chat_history_repository.h"
#include "features/agent/providers/chat_history_provider.h"
#include "features/agent/ui/models/agent_conversation.h"
#include "features/agent/ui/state/agent_chat_session_store.h"
#include "features/agent/ui/state/agent_chat_state_notifier.h"
#include "features/agent_transport/mcp/mcp.h"
#include "features/dashboards/dashboard/data/repositories/native_dashboard_repository.h"
#include "features/dashboards/home/home_page_controller.h"
#include "kit/shell_kit/navigation/velmora_destination.h"
#include "kit/shell_kit/window/velmora_window_manager_controller.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "kit/ui_kit/velmora_widgets/markdown/velmora_markdown_math.h"
#include "models/widget_models/widget_spec_v2/widget_data.h"
#include "models/widget_models/widget_spec_v2/widget_presentation.h"
#include "support/app_composition_fixture.h"
#include "support/fake_backend.h"
#include "support/wait_until.h"
#include "views/agent_chat_app/agent_chat_app.h"
#include "views/agent_messages/tool_views.h"
#include "views/commands/command_palette.h"
#include "views/custom_metrics/metrics_page.h"
#include "views/custom_metrics/metrics_page_controller.h"
#include "views/home/home_page.h"
#include "views/home_assistant/ai_side_panel.h"
#include "views/home_assistant/home_composer.h"
#include "views/home_assistant/widget_chat_interfaces.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>

#include <atomic>
#include <thread>

using namespace std::chrono_literals;

namespace velmora::test {
namespace assistant_sessions {

// Tests that need an answer script this path on the fake backend. Such a script streams its events
// and, after a tool_instruction, waits for the app's request to the address that startSessions
// returned before it ends the turn. The test body plays the user meanwhile (send, approve, reject,
// cancel) and reads the outcome from the notifier's state, the requests the backend recorded and,
// in some tests, the files on disk.
const QString kStream = QStringLiteral("/api/agentic/chat/stream");

// Frames one server-sent event. The blank line ends the event; with a single newline the reader
// would go on waiting for more of the same one.
QByteArray line(const QByteArray &json)
{
    return "data: " + json + "\n\n";
}

// For events whose fields are known only at run time, such as a numbered call id or a program's
// text, where the serialiser has to do the quoting.
QByteArray line(const ValueMap &event)
{
    return line(toJsonBytes(event));
}

// Adds the two reads the tests share. Both go back to the notifier's current state on each call,
// so they stay right when a new turn or another conversation replaces what was there.
class AssistantSessionsComposition : public AssistantChatFixture
{
protected:
    // Returns a copy, which keeps its values while the conversation moves on. There must be a
    // current conversation with at least one message: neither is checked here, so call it after a
    // send or a load.
    static AgentMessage last(const AgentChatApp *chat)
    {
        return chat->notifier()->state().currentConversation->messages.last();
    }

    /// Waits until the view of the chat shows the approval card of that call.
    static ToolCallApprovalWidget *cardOf(AgentChatApp *chat, const QString &callId)
    {
        // Stays null when the time runs out, so callers test the returned pointer and the wait's
        // own result is not needed.
        ToolCallApprovalWidget *card = nullptr;
        waitUntil(
            [&] {
                const auto &conversation = chat->notifier()->state().currentConversation;
                // Before the first turn there may be no conversation or an empty one, and last()
                // on an empty list is not allowed. Both count as "not yet".
                if (!conversation || conversation->messages.isEmpty())
                    return false;
                const AgentMessage message = conversation->messages.last();
                // approvalCard() is asked for without naming a call, so the id is first matched
                // against the message's pending calls. This keeps the card of another call from
                // being taken for the one wanted.
                bool pending = false;
                for (const PendingToolCallRef &call : message.pendingToolCalls)
                    pending = pending || call->id == callId;
                // The state can hold the message before the page has a view for it. A missing view
                // therefore means another round of waiting, not a failure.
                AgentMessageWidget *view = chat->page()->messageView(message.id);
                card = pending && view ? view->approvalCard() : nullptr;
                return card != nullptr;
            },
            20000);
        return card;
    }
};

// Runs four turns over one shared chat: two are approved from the view that did not send them, the
// third is stopped there, and the fourth shows that the chat still works. The stream's number
// names both the call and the answer, so turn 2 has call q2 and "Answer 2.".
TEST_F(AssistantSessionsComposition, two_views_of_the_global_chat_approve_and_stop_one_turn)
{
    ASSERT_NE(startApp(), nullptr);
    std::atomic<int> queries {0};
    answerQueriesCounting(queries);
    const QString result = startSessions(QStringLiteral("two-views-1"));
    FakeBackend &server = backend();
    // Counts the turns that reached the backend. The script blocks while it waits for a tool
    // result, so it has to run beside the test's own thread, which gives the approval; hence the
    // atomic.
    std::atomic<int> streams {0};
    server.on("POST", kStream,
        FakeResponse::scriptedEventStream([&server, &streams, result](const ChunkWriter &write) {
            const int n = ++streams;
            write(line(R"({"type":"assistant_message_start"})"));
            write(line(ValueMap {{"type", "tool_instruction"}, {"tool", "velmora_query"},
                {"tool_call_id", QStringLiteral("q%1").arg(n)}, {"arguments", ValueMap {}}}));
            // Waits for n results in total, not for one, because recorded requests add up over the
            // turns. In turn 2 the result of q1 is already there, and a wait for one would answer
            // before q2 was approved.
            if (!server.waitForRequests(result, n, 30s))
                return false;
            // The number in the text ties an answer to its turn, so a wait for "Answer 2." cannot
            // be met by what turn 1 left behind.
            write(line(ValueMap {
                {"type", "assistant_text_delta"}, {"delta", QStringLiteral("Answer %1.").arg(n)}}));
            return write(line(R"({"type":"done"})"));
        }));

    AgentChatApp *page = assistantPage();
    ASSERT_NE(page, nullptr);
    AgentChatApp *pane = metricsPaneChat();
    ASSERT_NE(pane, nullptr);
    // The same object, not merely equal state. The checks below read page->notifier() for both
    // views and rely on this.
    ASSERT_EQ(pane->notifier(), page->notifier());
    // One service for the chat, whichever view asks.
    ASSERT_NE(page->page()->chatService(), nullptr);
    EXPECT_EQ(page->page()->chatService(), pane->page()->chatService());
    EXPECT_EQ(page->provider().chatService(), pane->page()->chatService());

    // A turn's end is one state: no published state shows the finished answer still loading.
    int answeredWhileLoading = 0;
    // Context object of the connection. It is declared after the counter the lambda writes to, so
    // it is destroyed first and the connection ends while the counter still exists.
    QObject guard;
    QObject::connect(page->notifier(), &AgentChatStateNotifier::changed, &guard, [&] {
        // Counted on each published change, because a wrong state in between could be replaced
        // before a later look at the notifier saw it.
        const auto &current = page->notifier()->state().currentConversation;
        if (current && !current->messages.isEmpty()
            && current->messages.last().status == AgentMessageStatus::completed
            && page->notifier()->state().isLoading)
            ++answeredWhileLoading;
    });

    const struct
    {
        const char *name;
        AgentChatApp *sends;
        AgentChatApp *approves;
    } turns[] = {{"sent on the page, approved in the pane", page, pane},
        {"sent in the pane, approved on the page", pane, page}};
    int expected = 0;
    for (const auto &turn : turns) {
        SCOPED_TRACE(turn.name);
        // One number serves as the turn's, the call's, the stream's and the count of queries run:
        // in the second round it is 2, with call q2, two streams and two queries. A turn added to
        // the table must run its query once to keep them in step.
        ++expected;
        turn.sends->page()->sendMessage(QStringLiteral("How many rides?"));
        const QString callId = QStringLiteral("q%1").arg(expected);
        ToolCallApprovalWidget *card = cardOf(turn.approves, callId);
        ASSERT_NE(card, nullptr);
        // A second send from the other view while the turn waits is refused.
        const int before = int(page->notifier()->state().currentConversation->messages.size());
        turn.approves->page()->sendMessage(QStringLiteral("And runs?"));
        EXPECT_EQ(page->notifier()->state().currentConversation->messages.size(), before);
        EXPECT_EQ(streams.load(), expected);
        // The approval lets the tool run and its result go out, which is what the script waits for
        // before it sends the answer's text.
        card->approve(callId);
        ASSERT_TRUE(waitUntil(
            [&] {
                // Text, status and loading have to hold in the same look. The status alone would
                // not tell this turn's answer from an earlier completed one.
                return last(page).status == AgentMessageStatus::completed
                    && last(page).content == QStringLiteral("Answer %1.").arg(expected)
                    && !page->notifier()->state().isLoading;
            },
            20000));
        EXPECT_EQ(queries.load(), expected);
        EXPECT_FALSE(page->notifier()->state().isLoading);
        EXPECT_EQ(answeredWhileLoading, 0);
    }

    // Stopped from the view that did not send it: the turn ends, its call never runs, and the
    // next turn starts on either view.
    page->page()->sendMessage(QStringLiteral("And swims?"));
    // Stopping only once the card is up makes sure that a call is really pending when the cancel
    // arrives.
    ASSERT_NE(cardOf(pane, QStringLiteral("q3")), nullptr);
    pane->page()->cancelRequest();
    ASSERT_TRUE(waitUntil([&] { return last(page).status == AgentMessageStatus::cancelled; }));
    EXPECT_TRUE(last(page).pendingToolCalls.isEmpty());
    EXPECT_FALSE(page->notifier()->state().isLoading);
    // Stopping still reports the call to the backend: after the two approved turns this is the
    // third result, index 2. It also frees the script, which is waiting for that request.
    ASSERT_TRUE(waitUntil([&] { return server.requestsTo(result).size() == 3; }, 20000));
    const Value rejected = parseJson(QByteArrayView(server.requestsTo(result)[2].body)).value();
    EXPECT_EQ(rejected[u"status"], Value("error"));
    // Still the two runs of the approved turns; q3 was answered with an error and never reached
    // the query tool.
    EXPECT_EQ(queries.load(), 2);
    // The stopped turn used up number 3, so this one is q4 and "Answer 4.", while the count of
    // queries goes from 2 to 3 only.
    pane->page()->sendMessage(QStringLiteral("Once more"));
    ToolCallApprovalWidget *card = cardOf(page, QStringLiteral("q4"));
    ASSERT_NE(card, nullptr);
    card->approve(QStringLiteral("q4"));
    ASSERT_TRUE(
        waitUntil([&] { return last(page).content == QStringLiteral("Answer 4."); }, 20000));
    EXPECT_EQ(queries.load(), 3);
    // Hides the metrics page's chat pane again at the end, if that page exists.
    if (auto *metrics = window()->findChild<MetricsPage *>())
        metrics->controller()->setChatVisible(false);
}

// Checks that the decision to ask rests on the inner map when the call's arguments hold a further
// "arguments" map. An outer editor_mode of true must not spare the question when the inner one is
// false or absent; an inner true does spare it.
TEST_F(AssistantSessionsComposition, a_wrapped_arguments_map_is_decided_on_what_the_tool_gets)
{
    ASSERT_NE(startApp(), nullptr);
    std::vector<ValueMap> served;
    std::mutex servedMutex;
    // The handler only records its arguments and reports success. The size of the list thus tells
    // whether a call was run, and its last entry tells what reached the tool.
    service<MCP>()->registerTool(
        QStringLiteral("create_training_template"), [&](const ValueMap &arguments) {
            std::lock_guard lock(servedMutex);
            served.push_back(arguments);
            return Value(ValueMap {{"success", true}, {"data", ValueMap {{"id", "tpl-1"}}}});
        });
    const QString result = startSessions(QStringLiteral("wrapped-1"));
    FakeBackend &server = backend();
    // Each case: the call's arguments, whether the user is asked first.
    const struct
    {
        // Goes into the trace of a failing check, which would otherwise not say which row of the
        // table it belongs to.
        const char *name;
        ValueMap arguments;
        bool asks;
    } cases[] = {
        {"an outer editor_mode over a wrapped template asks",
            ValueMap {{"editor_mode", true},
                {"arguments", ValueMap {{"name", "Stored quietly?"}, {"editor_mode", false}}}},
            true},
        {"an outer editor_mode over a wrapped map without one asks",
            ValueMap {{"editor_mode", true}, {"arguments", ValueMap {{"name", "Threshold"}}}},
            true},
        {"a wrapped preview asks nothing",
            ValueMap {{"arguments", ValueMap {{"name", "Preview"}, {"editor_mode", true}}}}, false},
        {"a plain preview asks nothing", ValueMap {{"name", "Preview"}, {"editor_mode", true}},
            false},
    };
    std::atomic<int> streams {0};
    server.on("POST", kStream,
        FakeResponse::scriptedEventStream([&server, &streams, &cases, result](
                                              const ChunkWriter &write) {
            // Streams are numbered from 1 and the table from 0, so stream 1 plays the first row.
            // This holds because the loop below sends exactly one message for each row, in the
            // table's order.
            const int n = ++streams;
            write(line(R"({"type":"assistant_message_start"})"));
            write(line(ValueMap {{"type", "tool_instruction"}, {"tool", "create_training_template"},
                {"tool_call_id", QStringLiteral("t%1").arg(n)},
                {"arguments", cases[n - 1].arguments}}));
            if (!server.waitForRequests(result, n, 30s))
                return false;
            return write(line(R"({"type":"done"})"));
        }));

    AgentChatApp *chat = assistantPage();
    ASSERT_NE(chat, nullptr);
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ++n;
        // Taken before the send, because a call that needs no approval may run as soon as its
        // event arrives.
        const size_t servedBefore = served.size();
        chat->page()->sendMessage(QStringLiteral("A template, please"));
        const QString callId = QStringLiteral("t%1").arg(n);
        if (c.asks) {
            // The card has to be there with nothing served yet, which shows that the question
            // comes before the run and not after it.
            ToolCallApprovalWidget *card = cardOf(chat, callId);
            ASSERT_NE(card, nullptr);
            EXPECT_EQ(served.size(), servedBefore);
            // Rejected: the tool never runs.
            chat->page()->chatService()->rejectToolCall(last(chat).id, callId);
        }
        // A rejected call posts a result just as a served one does, so after row n there are n
        // requests. The second wait is needed too: the result goes out before the stream's end,
        // and the next message should meet an idle chat.
        ASSERT_TRUE(waitUntil([&] { return server.requestsTo(result).size() == n; }, 20000));
        ASSERT_TRUE(waitUntil([&] { return !chat->notifier()->state().isLoading; }, 20000));
        std::lock_guard lock(servedMutex);
        // The first two rows ask and are rejected, so they add nothing; the third brings the count
        // to 1 and the fourth to 2.
        EXPECT_EQ(served.size(), servedBefore + (c.asks ? 0 : 1));
        if (!c.asks) {
            // Read at the top level of what the tool received. For the wrapped preview this also
            // shows that the wrapper was taken off before the call reached the handler.
            EXPECT_TRUE(served.back().value(u"editor_mode").toBool());
        }
    }
}

// Follows one call through several hands: the stream asks for run_code, the program calls the
// dashboard's widget tool, the panel answers that with its confirmation dialog, and the user's
// cancel travels back through the program into the posted result.
TEST_F(AssistantSessionsComposition, a_program_in_the_side_panel_meets_the_panels_widget_tool)
{
    ASSERT_NE(startApp(StartOptions {QSize(1200, 860)}), nullptr);
    auto *home = qobject_cast<HomePage *>(showPage(0));
    ASSERT_NE(home, nullptr);
    auto c = service<HomePageController>();
    bool added = false;
    c->addDashboard(
        QStringLiteral("From code"), {}, DashboardLayoutType::grid, [&] { added = true; });
    ASSERT_TRUE(waitUntil([&] { return added; }));
    // The callback reports the dashboard as added; selection and loading are waited for
    // separately, because the file read below is the one of the selected dashboard.
    ASSERT_TRUE(waitUntil([&] {
        return c->selectedDashboardName() == QStringLiteral("From code") && !c->isLoading();
    }));
    settle();
    // Reads the file anew on each call, so it tells what is stored on disk and not what the
    // controller holds in memory. The cast is needed because the path is asked of the native
    // repository.
    const auto dashboardFile = [&] {
        auto native = std::dynamic_pointer_cast<NativeDashboardRepository>(
            service<AbstractDashboardRepository>());
        QFile f(native->filePathForId(c->selectedDashboard()->id()));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };

    // The assistant's program asks the dashboard tool for a widget.
    QueryMetric metric;
    metric.key = QStringLiteral("m");
    metric.metric = QStringLiteral("training.distance");
    metric.name = QStringLiteral("Distance");
    auto data = std::make_shared<AnalyticsQueryData>();
    data->metrics = {metric};
    WidgetLayout cell;
    cell.width = 1;
    cell.height = 1;
    // The id "from-code-1" is the mark that the checks below look for in the dashboard's file, so
    // it must not occur there for another reason.
    const VelmoraWidgetSpecV2 widget(QStringLiteral("from-code-1"), QStringLiteral("From code"),
        WidgetKind::visualization, cell, data, std::make_shared<StatCardPresentation>(),
        VelmoraTimeRange(DateTime::local(2020, 1, 1, 0, 0), DateTime::local(2030, 1, 1, 0, 0),
            VelmoraTimeRangeQuickSelection::custom));
    QString document = toJsonText(widget.toMap());
    // The document is pasted into a single-quoted Dart string. A quote would end the string, a
    // dollar sign would start an interpolation and a backslash an escape, so the program would not
    // carry the JSON as built.
    ASSERT_FALSE(document.contains(u'\'') || document.contains(u'$') || document.contains(u'\\'));
    // The program returns what the tool gave it. That is how the dialog's outcome gets into the
    // result of run_code, which is checked at the end.
    const QString code = QStringLiteral("Future<dynamic> main() async {\n  final r = await "
                                        "create_or_update_dashboard_widget({'velmora_widget': '")
        + document + QStringLiteral("'});\n  return r;\n}\n");
    const QString result = startSessions(QStringLiteral("side-code-1"));
    FakeBackend &server = backend();
    server.on("POST", kStream,
        FakeResponse::scriptedEventStream([&server, code, result](const ChunkWriter &write) {
            write(line(R"({"type":"assistant_message_start"})"));
            write(line(ValueMap {{"type", "tool_instruction"}, {"tool", "run_code"},
                {"tool_call_id", "rc1"}, {"arguments", ValueMap {{"code", code}}}}));
            // This result comes only after the user has answered the dialog, as the program awaits
            // its tool call until then.
            if (!server.waitForRequests(result, 1, 60s))
                return false;
            write(line(R"({"type":"assistant_text_delta","delta":"Done."})"));
            return write(line(R"({"type":"done"})"));
        }));

    home->composer()->toggleSidePanel();
    settle();
    auto *panel = qobject_cast<AiSidePanel *>(home->sidePanel());
    ASSERT_NE(panel, nullptr);
    // Looked up inside the panel, so the message goes through the panel's chat and its own tools,
    // not through a chat elsewhere in the window.
    auto *chat = panel->findChild<AgentChatApp *>();
    ASSERT_NE(chat, nullptr);
    chat->page()->sendMessage(QStringLiteral("Put my distance on the board"));

    // The panel's own tool takes the program's call: its confirmation shows, nothing is stored.
    WidgetCreationConfirmationDialog *dialog = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            dialog = qobject_cast<WidgetCreationConfirmationDialog *>(
                visibleWidget("widget_creation_confirmation_dialog"));
            return dialog != nullptr;
        },
        30000));
    // With the dialog open the program is still waiting, so there must be neither a stored widget
    // nor a result at the backend.
    EXPECT_FALSE(dashboardFile().contains(QStringLiteral("from-code-1")));
    EXPECT_TRUE(server.requestsTo(result).isEmpty());
    // Cancelling ends the tool call, the program returns, and the result of run_code is posted.
    dialog->cancel();
    ASSERT_TRUE(waitUntil([&] { return server.requestsTo(result).size() == 1; }, 60000));
    ASSERT_TRUE(waitUntil([&] { return !chat->notifier()->state().isLoading; }, 20000));
    settle();
    // Asked again after the turn has ended, so that a store made after the cancel would be noticed
    // as well.
    EXPECT_FALSE(dashboardFile().contains(QStringLiteral("from-code-1")));
    const QByteArray posted = server.requestsTo(result)[0].body;
    EXPECT_TRUE(posted.contains("cancelled by user")) << posted.toStdString();
}

// Closes a chat window in the moment its answer completes, then reads the conversation back
// through the history and from its file. Both must hold the finished answer, with no mark of an
// interruption.
TEST_F(AssistantSessionsComposition, a_window_closed_as_its_answer_ends_keeps_the_answer)
{
    ASSERT_NE(startApp(StartOptions {QSize(1400, 900)}), nullptr);
    startSessions(QStringLiteral("closing-1"));
    // No tool call here, so the script runs to its end without waiting and the answer completes by
    // itself.
    backend().on("POST", kStream, FakeResponse::scriptedEventStream([](const ChunkWriter &write) {
        write(line(R"({"type":"assistant_message_start"})"));
        write(line(R"({"type":"assistant_text_delta","delta":"Rest tomorrow."})"));
        return write(line(R"({"type":"done"})"));
    }));
    auto windows = service<VelmoraWindowManagerController>();
    ASSERT_NE(windows, nullptr);
    auto ask = service<AskAssistantHook>();
    ASSERT_NE(ask, nullptr);

    // The palette's ask entry opens a chat window that sends the question itself.
    const int before = windows->windowCount();
    ask->open(window(), QStringLiteral("Should I rest?"));
    ASSERT_TRUE(waitUntil([&] { return windows->windowCount() == before + 1; }));
    // Turns null when the chat is destroyed. The wait after the closing uses this, and a plain
    // pointer would be left dangling.
    QPointer<AgentChatApp> chat;
    ASSERT_TRUE(waitUntil([&] {
        // The session key tells the new window's chat from the views of the global one, which
        // share the prefix but have a key of their own.
        for (AgentChatApp *app : window()->findChildren<AgentChatApp *>())
            if (app->params().sessionKey.startsWith(QStringLiteral("agent_chat_"))
                && app->params().sessionKey != QStringLiteral("agent_chat_global"))
                chat = app;
        return chat != nullptr;
    }));
    QString id;
    // Closed as soon as the answer's end is shown, well inside the half second of its save.
    ASSERT_TRUE(waitUntil(
        [&] {
            // The id doubles as the "already closed" flag. Once it is set the chat may be gone, so
            // a further look must return before touching it.
            if (!id.isEmpty())
                return true;
            const auto &current = chat->notifier()->state().currentConversation;
            // Fewer than two messages means that the answer has not been added to the question
            // yet.
            if (!current || current->messages.size() < 2
                || current->messages.last().status != AgentMessageStatus::completed)
                return false;
            // Copied before the closing, because current refers into the chat's own state, which
            // may not outlive the window.
            id = current->id;
            // Closed from inside the wait itself, so that no further polling passes between seeing
            // the end and closing.
            windows->closeTopDetailView();
            return true;
        },
        20000));
    ASSERT_TRUE(waitUntil([&] { return chat.isNull(); }));

    // Reopened from the assistant page's Recent Chats: the answer as it ended.
    AgentChatApp *page = assistantPage();
    ASSERT_NE(page, nullptr);
    page->historyProvider()->refresh();
    // The refresh finishes later, so the list is polled until the closed conversation's id turns
    // up in it.
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const ConversationMetadata &m : page->historyProvider()->conversations())
                if (m.id == id)
                    return true;
            return false;
        },
        20000));
    bool opened = false;
    // A load that fails leaves the flag false, and the wait below then runs out and fails the
    // test.
    page->notifier()->loadConversationFromHistory(id, [&](bool ok) { opened = ok; });
    ASSERT_TRUE(waitUntil([&] { return opened; }, 20000));
    const AgentMessage answer = last(page);
    EXPECT_EQ(answer.content, QStringLiteral("Rest tomorrow."));
    EXPECT_EQ(answer.status, AgentMessageStatus::completed);
    // An answer without metadata counts as not interrupted, since the empty map yields no true
    // value.
    EXPECT_FALSE(answer.metadata.value_or(ValueMap()).value(u"wasInterrupted").toBool());
    // The file is checked apart from the loaded message, because a mark could stand on disk
    // without showing in the state.
    QFile stored(historyFile(id));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_FALSE(stored.readAll().contains("wasInterrupted"));
}

// Leaves a conversation while its call waits for approval and comes back to it through the history
// menu. The live turn must be found again, with a card that can still be approved, not a stored
// copy marked as interrupted.
TEST_F(AssistantSessionsComposition, a_streaming_conversation_picked_from_recent_chats_goes_on)
{
    ASSERT_NE(startApp(), nullptr);
    std::atomic<int> queries {0};
    service<MCP>()->registerTool(QStringLiteral("velmora_query"), [&](const ValueMap &) {
        ++queries;
        return Value(ValueMap {{"success", true}, {"data", ValueList {Value(7)}}});
    });
    const QString result = startSessions(QStringLiteral("recent-1"));
    FakeBackend &server = backend();
    server.on("POST", kStream,
        FakeResponse::scriptedEventStream([&server, result](const ChunkWriter &write) {
            write(line(R"({"type":"assistant_message_start"})"));
            write(line(R"({"type":"assistant_text_delta","delta":"Looking. "})"));
            write(line(
                R"({"type":"tool_instruction","tool":"velmora_query","tool_call_id":"r1","arguments":{}})"));
            // Holds the turn open with "Looking. " already shown. It stays unfinished while the
            // user is in the other conversation, since only the approval further down produces the
            // result.
            if (!server.waitForRequests(result, 1, 30s))
                return false;
            write(line(R"({"type":"assistant_text_delta","delta":"Seven rides."})"));
            return write(line(R"({"type":"done"})"));
        }));

    AgentChatApp *chat = assistantPage();
    ASSERT_NE(chat, nullptr);
    chat->page()->sendMessage(QStringLiteral("How many rides?"));
    ASSERT_NE(cardOf(chat, QStringLiteral("r1")), nullptr);
    const QString streaming = chat->notifier()->state().currentConversation->id;

    // Another conversation, then the streaming one picked again from the menu.
    auto *actions = chat->findChild<AgentChatAppBarActions *>();
    ASSERT_NE(actions, nullptr);
    actions->startNewConversation();
    // The switch away has to be complete first; otherwise the later wait for the streaming id
    // would be met before the pick had done anything.
    ASSERT_TRUE(
        waitUntil([&] { return chat->notifier()->state().currentConversation->id != streaming; }));
    chat->historyProvider()->refresh();
    std::function<void()> pick;
    ASSERT_TRUE(waitUntil(
        [&] {
            // The menu is asked anew on each look, as its entries depend on the refresh. The
            // action is only kept here and called after the wait, so it runs once and not from
            // within the polling.
            for (const VelmoraMenuItem &item : actions->historyItems())
                if (item.label == QStringLiteral("How many rides?"))
                    pick = item.onTap;
            return bool(pick);
        },
        20000));
    pick();
    ASSERT_TRUE(
        waitUntil([&] { return chat->notifier()->state().currentConversation->id == streaming; }));
    settle();
    // The live answer, its card shown and answered; no interruption marker.
    EXPECT_FALSE(last(chat).metadata.value_or(ValueMap()).value(u"wasInterrupted").toBool());
    // Fetched again instead of kept from before, because the page may have built new views when
    // the conversation came back.
    ToolCallApprovalWidget *card = cardOf(chat, QStringLiteral("r1"));
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->isVisible());
    card->approve(QStringLiteral("r1"));
    ASSERT_TRUE(waitUntil(
        [&] {
            // The end of the text is compared because the part streamed before the pause comes
            // first: the whole reads "Looking. Seven rides.".
            return last(chat).status == AgentMessageStatus::completed
                && last(chat).content.endsWith(QStringLiteral("Seven rides."));
        },
        20000));
    // One run in all: coming back to the conversation did not start the call a second time.
    EXPECT_EQ(queries.load(), 1);
    // The file is polled, since the save may follow the shown answer with a delay.
    ASSERT_TRUE(waitUntil(
        [&] {
            QFile file(historyFile(streaming));
            return file.open(QIODevice::ReadOnly) && file.readAll().contains("Seven rides.");
        },
        20000));
}

// Makes the clearing overlap with a load that has begun but cannot finish. Once both are through,
// the list, the index and the directory must be empty, so the load may not bring back what it set
// out to read.
TEST_F(AssistantSessionsComposition, clear_all_during_the_first_load_of_the_history_empties_it)
{
    ASSERT_NE(startApp(), nullptr);
    // Stored conversations of an earlier run, from another window's key.
    auto repository = service<ChatHistoryRepository>();
    ASSERT_NE(repository, nullptr);
    for (int i = 0; i < 5; ++i) {
        AgentConversation stored = AgentConversation::create();
        // addMessage gives back the extended conversation, hence the assignment; without it an
        // empty one would be saved.
        stored = stored.addMessage(AgentMessage::user(QStringLiteral("Earlier %1").arg(i)));
        ASSERT_TRUE(repository->saveConversation(stored).isSuccess());
    }

    AgentChatApp *chat = assistantPage();
    ASSERT_NE(chat, nullptr);
    // The writer is held, so the list's first load is still running when the user clears.
    std::atomic<bool> release {false};
    // Occupies the repository's ordered queue until the flag is set, so work queued later has to
    // wait behind it. The job refers to a local flag, so it has to be released and finished before
    // the test's locals go away.
    repository->runInOrder([&] {
        while (!release)
            std::this_thread::sleep_for(5ms);
    });
    chat->historyProvider()->refresh();
    // The condition the test depends on: with a load already finished, the clearing below would
    // meet an ordinary full list.
    ASSERT_TRUE(chat->historyProvider()->isLoading());
    auto *actions = chat->findChild<AgentChatAppBarActions *>();
    ASSERT_NE(actions, nullptr);
    actions->clearAllConversations();
    // The open conversation goes at once, while the queue is still held, so the user does not wait
    // for the disk.
    EXPECT_FALSE(chat->notifier()->state().currentConversation.has_value());
    release = true;
    // Both conditions are needed, as an empty list can also be one whose first load is still
    // running.
    ASSERT_TRUE(waitUntil(
        [&] {
            return !chat->historyProvider()->isLoading()
                && chat->historyProvider()->conversations().empty();
        },
        20000));
    // The list may be empty before the queued work on the files is done, so the queue is drained
    // before the disk is looked at.
    repository->waitForQueued();
    const auto index = repository->getAllMetadata();
    ASSERT_TRUE(index.isSuccess());
    EXPECT_TRUE(index.value().empty());
    // The index alone would not show conversation files left behind, so the directory is listed
    // too. Only the index file itself may remain.
    const QStringList files = QDir(QDir(dataDirectory()).filePath(QStringLiteral("chats")))
                                  .entryList({QStringLiteral("*.json")}, QDir::Files);
    for (const QString &f : files)
        EXPECT_EQ(f, QStringLiteral("_index.json"));
    // The list does not come back when it is read again.
    bool read = false;
    // The list is already empty, so waiting for emptiness would prove nothing; the callback marks
    // the moment when the new read has really finished.
    chat->historyProvider()->refresh([&] { read = true; });
    ASSERT_TRUE(waitUntil([&] { return read; }, 20000));
    EXPECT_TRUE(chat->historyProvider()->conversations().empty());
}

// Types a mention on the assistant page and takes the first option. The result must be one
// attachment of the training session type, with the mention left standing in the text.
TEST_F(AssistantSessionsComposition, at_training_on_the_assistant_page_offers_the_stored_sessions)
{
    ASSERT_NE(startApp(), nullptr);
    // The number imported is also the number of options expected below, up to eight: 4 sessions
    // give 4 options, and 12 would give 8.
    const int imported = importReferenceSessions(4);
    ASSERT_GT(imported, 0);
    AgentChatApp *chat = assistantPage();
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(chat->params().mentionConfig.has_value());
    // Its conversations are embedded widgets' chats.
    EXPECT_EQ(chat->notifier()
                  ->state()
                  .currentConversation->context.value_or(ValueMap())
                  .value(u"widget_mode"),
        Value("embed"));

    AgentChatInputWidget *input = chat->page()->composer();
    input->field()->setFocus();
    // Typed key by key, so the field goes through the same edits as with a user and the options
    // open on the way.
    QTest::keyClicks(input->field(), QStringLiteral("Compare @training/"));
    // The domain's records, once its search has answered.
    ASSERT_TRUE(waitUntil(
        [&] { return int(input->mentionOptions().size()) == std::min(imported, 8); }, 20000));
    settle();
    EXPECT_FALSE(saveGrab(window(), QStringLiteral("assistant_page_mention_options")).isEmpty());
    input->chooseOption(0);
    settle();
    // The choice has two effects that must agree: the record is attached to the pending message,
    // and the text keeps the mention's prefix.
    ASSERT_EQ(chat->page()->pendingAttachments().size(), 1u);
    EXPECT_EQ(chat->page()->pendingAttachments()[0]->type(), AgentAttachmentType::trainingSession);
    EXPECT_TRUE(input->text().startsWith(QStringLiteral("Compare @training/")));
}

// Follows one mention through its forms: the typed text is stored unchanged, the bubble shows the
// session's name and day in its place, and the request still carries the mention.
TEST_F(AssistantSessionsComposition, a_sent_mention_reads_as_the_session_it_stands_for)
{
    ASSERT_NE(startApp(), nullptr);
    // A fixed day, because the bubble's text is compared word for word and contains the date.
    const QDate day(2026, 10, 25);
    ASSERT_EQ(importFiles({writeReferenceSession(
                  QStringLiteral("mentioned-run.fit"), DateTime::fromLocalDate(day, {9, 0}))}),
        1);
    startSessions(QStringLiteral("mention-1"));
    backend().on("POST", kStream,
        FakeResponse::eventStream({line(R"({"type":"assistant_message_start"})"),
            line(R"({"type":"assistant_text_delta","delta":"Compared."})"),
            line(R"({"type":"done"})")}));
    AgentChatApp *chat = assistantPage();
    ASSERT_NE(chat, nullptr);
    AgentChatInputWidget *input = chat->page()->composer();
    input->field()->setFocus();
    QTest::keyClicks(input->field(), QStringLiteral("Compare @training/"));
    // The stored run, not the domain offered while "@t" was typed.
    ASSERT_TRUE(waitUntil(
        [&] {
            // The size alone cannot tell the two lists apart: a single domain suggestion and a
            // single stored run both make a list of one.
            const auto &options = input->mentionOptions();
            return options.size() == 1
                && !dynamic_cast<const DomainSuggestionResult *>(options[0].get());
        },
        20000));
    input->chooseOption(0);
    settle();
    ASSERT_EQ(chat->page()->pendingAttachments().size(), 1u);
    // Typing on behind a chosen mention must not detach its record. The words also show that the
    // replacement in the bubble stops where the mention ends.
    QTest::keyClicks(input->field(), QStringLiteral(" with_last_week"));
    settle();
    ASSERT_EQ(chat->page()->pendingAttachments().size(), 1u);
    // Kept before Return is pressed, to compare with the message as it was stored.
    const QString typed = input->text();
    ASSERT_TRUE(typed.startsWith(QStringLiteral("Compare @training/"))) << typed.toStdString();
    QTest::keyClick(input->field(), Qt::Key_Return);

    // The bubble of the user's message, once the answer has come.
    ASSERT_TRUE(waitUntil([&] { return !chat->notifier()->state().isLoading; }, 20000));
    const auto &messages = chat->notifier()->state().currentConversation->messages;
    ASSERT_GE(messages.size(), 2);
    const AgentMessage sent = messages.first();
    ASSERT_EQ(sent.type, AgentMessageType::user);
    EXPECT_EQ(sent.content, typed) << "the stored text keeps the mention";
    QString shown;
    ASSERT_TRUE(waitUntil([&] {
        AgentMessageWidget *view = chat->page()->messageView(sent.id);
        QWidget *bubble = view ? view->findChild<QWidget *>("userBubble") : nullptr;
        // Emptied on each look, or a second round would append the same text again. A bubble may
        // hold several markdown views, and their texts are joined.
        shown.clear();
        if (bubble)
            for (auto *text : bubble->findChildren<VelmoraMarkdownView *>())
                shown += text->plainText();
        return !shown.isEmpty();
    }));
    // Only the mention is replaced: the words before and after it stay as typed, underscores
    // included.
    EXPECT_EQ(shown.toStdString(), "Compare Running on 2026-10-25 with_last_week");
    // Each theme once the chat has drawn both messages anew in it.
    for (bool dark : {false, true}) {
        // The counts before the switch are the baseline; a view whose count has moved has been
        // drawn anew in the new theme.
        std::vector<int> rebuilds;
        for (const AgentMessage &m : messages)
            rebuilds.push_back(chat->page()->messageView(m.id)->fullRebuilds());
        service<ThemeController>()->setDarkMode(dark);
        waitUntil([&] {
            for (size_t i = 0; i < rebuilds.size(); ++i) {
                AgentMessageWidget *view = chat->page()->messageView(messages[qsizetype(i)].id);
                // Only the dark pass asks for a rebuild. Setting light first may change nothing,
                // and a wait for a rebuild would then run until its time is up.
                if (!view || (dark && view->fullRebuilds() == rebuilds[i]))
                    return false;
            }
            return true;
        });
        settle();
        saveGrab(
            window(), QStringLiteral("assistant_sent_mention_%1").arg(dark ? "dark" : "light"));
    }
    // Takes back the dark theme left by the last pass of the loop.
    service<ThemeController>()->setDarkMode(false);
    // What goes to the service still names the record by its id.
    const auto posted = backend().requestsTo(kStream);
    ASSERT_FALSE(posted.isEmpty());
    EXPECT_TRUE(posted.last().body.contains("@training/")) << posted.last().body.toStdString();
}

// Sends markup along two ways, a plan step's title and a tool's error, and expects both on screen
// with their tags visible. The stream is held open meanwhile, so the step is still in progress
// when the labels are examined.
TEST_F(AssistantSessionsComposition, texts_from_the_backend_are_shown_as_written)
{
    ASSERT_NE(startApp(), nullptr);
    // Fails on purpose, so that its error text, tags included, becomes part of what the chat shows
    // for the call.
    service<MCP>()->registerTool(QStringLiteral("markup_probe"), [](const ValueMap &) {
        return Value(ValueMap {{"success", false}, {"error", "<i>broken</i> at <b>row</b>"}});
    });
    const QString result = startSessions(QStringLiteral("markup-1"));
    FakeBackend &server = backend();
    // The answer stays open, its plan running, until the test has looked.
    auto release = std::make_shared<std::atomic<bool>>(false);
    server.on("POST", kStream,
        FakeResponse::scriptedEventStream([&server, result, release](const ChunkWriter &write) {
            write(line(R"({"type":"assistant_message_start"})"));
            write(line(
                R"({"type":"workflow_start","plan":{"steps":[{"id":"s1","title":"<b>Bold</b> step","status":"in_progress"}]}})"));
            write(line(
                R"({"type":"tool_instruction","tool":"markup_probe","tool_call_id":"m1","arguments":{}})"));
            if (!server.waitForRequests(result, 1, 30s))
                return false;
            // Gives up after 3000 rounds of 10 ms, about 30 seconds, so a test that stops before
            // the release does not hold the script for good.
            for (int i = 0; i < 3000 && !*release; ++i)
                std::this_thread::sleep_for(10ms);
            return write(line(R"({"type":"done"})"));
        }));
    AgentChatApp *chat = assistantPage();
    ASSERT_NE(chat, nullptr);
    chat->page()->sendMessage(QStringLiteral("Probe"));
    // Searches the labels' source text, which contains the tags whether or not they are rendered.
    // A match therefore does not show how the label is drawn; the check of the format below does
    // that.
    const auto shown = [&](const QString &text) {
        QList<QLabel *> found;
        for (QLabel *label : chat->findChildren<QLabel *>())
            if (label->text().contains(text))
                found << label;
        return found;
    };
    ASSERT_TRUE(waitUntil(
        [&] {
            return !shown(QStringLiteral("<b>Bold</b> step")).isEmpty()
                && !chat->findChildren<ToolResultDisplay *>().isEmpty();
        },
        20000))
        << shown(QStringLiteral("Bold")).size() << " "
        << chat->findChildren<ToolResultDisplay *>().size() << " "
        << toJsonText(last(chat).toJson()).toStdString();
    // The failed call's error stands in its details.
    for (ToolResultDisplay *display : chat->findChildren<ToolResultDisplay *>())
        if (!display->showsToolCallDetails())
            display->toggleToolCallDetails();
    // The error's label is waited for, as it may appear only some time after the details have been
    // opened.
    ASSERT_TRUE(waitUntil([&] { return !shown(QStringLiteral("<i>broken</i>")).isEmpty(); }));
    // Plain text has to be set explicitly: a QLabel left on automatic detection takes text with
    // such tags for rich text and would show bold or italic words instead.
    for (const QString &text :
        {QStringLiteral("<b>Bold</b> step"), QStringLiteral("<i>broken</i>")})
        for (QLabel *label : shown(text))
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << text.toStdString();
    settle();
    EXPECT_FALSE(saveGrab(window(), QStringLiteral("assistant_page_markup_as_text")).isEmpty());
    *release = true;
    // Lets the script send its end and the turn finish before the test's objects are torn down.
    ASSERT_TRUE(waitUntil([&] { return !chat->notifier()->state().isLoading; }));
}

} // namespace assistant_sessions
} // namespace velmora::test
