// The assistant page of the main navigation through the program's own start-up: an empty chat
// with its suggestions, a typed question sent, a streamed answer whose query call is approved on
// its card, the conversation in its history file and shown again by a new window on the key;
// the app-bar row, the recent chats, the history dialog and "Clear All Conversations".
#include "core/foundation/types/json.h"
#include "features/agent/attachments/models/agent_attachment.h"
#include "features/agent/data/chat_history_repository.h"
#include "features/agent/providers/chat_history_provider.h"
#include "features/agent/ui/models/agent_conversation.h"
#include "features/agent/ui/state/agent_chat_session_store.h"
#include "features/agent/ui/state/agent_chat_state_notifier.h"
#include "features/agent_transport/mcp/mcp.h"
#include "kit/ui_kit/snackbar/velmora_snackbar.h"
#include "kit/ui_kit/snackbar/velmora_toaster.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "support/app_composition_fixture.h"
#include "support/fake_backend.h"
#include "support/wait_until.h"
#include "views/agent_chat_app/agent_chat_app.h"
#include "views/agent_messages/plan_progress_header.h"
#include "views/agent_messages/tool_views.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <atomic>

using namespace std::chrono_literals;

namespace velmora::test {
namespace chat_page_composition {

const QString kStart = QStringLiteral("/api/v2/chat/session/start");
const QString kStream = QStringLiteral("/api/agentic/chat/stream");
const QString kResult = QStringLiteral("/api/agentic/tool-result/page-session-1");

// Same framing as a server-sent event on the wire: without the blank line at the end the event
// would not be complete.
QByteArray sse(const QByteArray &json)
{
    return "data: " + json + "\n\n";
}

// Opens the assistant page in the real main window and takes screenshots of it in both themes. The
// helpers change the window size and the application's theme, and put both back to 1280 by 860 and
// light.
class AssistantChatPageComposition : public AppCompositionTest
{
protected:
    // The theme belongs to the whole application, so it is reset here too, for a test that stopped
    // at a failed assertion while the dark one was on.
    void TearDown() override
    {
        applyApplicationTheme(false);
        AppCompositionTest::TearDown();
    }

    // Returns null when the page cannot be shown or holds no chat, so callers assert on the
    // result. The settling in between gives the page time to finish before its children are
    // searched.
    AgentChatApp *openAssistantPage()
    {
        QWidget *page = showPage(10);
        if (!page)
            return nullptr;
        settle();
        return page->findChild<AgentChatApp *>();
    }

    // Takes four screenshots, two widths by two themes, with names such as
    // "assistant_page_empty_700_dark". An empty file name from saveGrab() fails the test.
    void grabAll(const QString &name, const std::function<void()> &prepare = {})
    {
        for (const int width : {700, 1200})
            for (const bool dark : {false, true}) {
                applyApplicationTheme(dark);
                window()->resize(width, 860);
                settle();
                // Runs after the resize and theme change of each round, so it can open things that
                // depend on the width. It is called four times and must cope with what its
                // previous call left open.
                if (prepare)
                    prepare();
                settle();
                EXPECT_FALSE(saveGrab(window(),
                    QStringLiteral("%1_%2_%3").arg(name).arg(width).arg(dark ? "dark" : "light"))
                                 .isEmpty());
            }
        applyApplicationTheme(false);
        window()->resize(1280, 860);
        settle();
    }

    // Path of a stored conversation: the id "abc" gives "chats/abc.json" in the data directory.
    QString historyFile(const QString &id) const
    {
        return QDir(dataDirectory()).filePath(QStringLiteral("chats/%1.json").arg(id));
    }
};

TEST_F(AssistantChatPageComposition,
    a_question_typed_on_the_assistant_page_is_answered_approved_stored_and_shown_again)
{
    ASSERT_NE(startApp(), nullptr);
    std::atomic<int> queries {0};
    service<MCP>()->registerTool(QStringLiteral("velmora_query"), [&](const ValueMap &) {
        ++queries;
        return Value(ValueMap {{"success", true}, {"data", ValueList {Value(5)}}});
    });
    FakeBackend &server = backend();
    // Start-up requests are forgotten, so the wait for one posted result counts this test's own.
    server.clearRequests();
    server.on("POST", kStart,
        FakeResponse::json(200, R"({"session_id":"page-session-1","message":"started"})"));
    server.on("POST", kResult, FakeResponse::json(200, "{}"));
    // The call id is fixed as "q1", so this script suits the single turn of this test.
    server.on("POST", kStream, FakeResponse::scriptedEventStream([&server](const ChunkWriter &write) {
        write(sse(R"({"type":"assistant_message_start"})"));
        // A plan with a step in progress is what makes the plan header appear above the composer.
        write(sse(
            R"({"type":"workflow_start","plan":{"steps":[{"id":"s1","title":"Query your runs","status":"in_progress"},{"id":"s2","title":"Summarise","status":"pending"}]}})"));
        write(sse(
            R"({"type":"tool_instruction","tool":"velmora_query","tool_call_id":"q1","arguments":{}})"));
        // Keeps the answer unfinished until the approved call has posted its result. The four
        // approval screenshots are taken during this wait, so they and the approval must fit in
        // the 20 seconds.
        if (!server.waitForRequests(kResult, 1, 20s))
            return false;
        // The text is split in two so that the test sees both deltas joined into "You ran five
        // times."
        write(sse(R"({"type":"assistant_text_delta","delta":"You ran "})"));
        write(sse(R"({"type":"assistant_text_delta","delta":"five times."})"));
        return write(sse(R"({"type":"done"})"));
    }));

    AgentChatApp *chat = openAssistantPage();
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->params().sessionKey, QStringLiteral("agent_chat_global"));
    AgentChatPage *page = chat->page();
    ASSERT_NE(page, nullptr);
    AgentChatStateNotifier &state = *chat->notifier();
    // Opening the page on a fresh key already creates a conversation, which holds no messages yet.
    ASSERT_TRUE(state.state().currentConversation.has_value());
    EXPECT_TRUE(state.state().currentConversation->messages.isEmpty());
    EXPECT_TRUE(page->composer()->isEnabled());
    EXPECT_EQ(page->composer()->params().hintText, QStringLiteral("Ask..."));
    EXPECT_FALSE(page->messageList()->isVisible());
    auto *suggestions = page->findChild<QWidget *>(QStringLiteral("AgentChatSuggestions"));
    ASSERT_NE(suggestions, nullptr);
    EXPECT_TRUE(suggestions->isVisible());
    // The composer of an empty chat stands about a third of the way down.
    const int top = page->composer()->mapTo(page, QPoint(0, 0)).y();
    // For a page 800 high the composer's top must lie between 160 and 400.
    EXPECT_GT(top, page->height() / 5);
    EXPECT_LT(top, page->height() / 2);
    grabAll(QStringLiteral("assistant_page_empty"));

    // Typed and sent with Enter.
    page->composer()->field()->setFocus();
    // The keys go to the composer's field itself, so the text passes through the same input
    // handling as a user's typing.
    QTest::keyClicks(page->composer()->field(), QStringLiteral("How many runs this week?"));
    QTest::keyClick(page->composer()->field(), Qt::Key_Return);
    // Returns a copy of the newest message as the state is now; it must not be called while the
    // conversation has no messages.
    const auto last
        = [&]() -> AgentMessage { return state.state().currentConversation->messages.last(); };
    // Two messages are the question and the answer being streamed. The pending call is waited for
    // as well, because the answer exists before its tool instruction has arrived.
    ASSERT_TRUE(waitUntil(
        [&] {
            return state.state().currentConversation->messages.size() == 2
                && !last().pendingToolCalls.isEmpty();
        },
        20000));
    EXPECT_EQ(state.state().currentConversation->messages.first().content,
        QStringLiteral("How many runs this week?"));
    EXPECT_TRUE(page->suggestionsHidden());
    EXPECT_TRUE(page->messageList()->isVisible());
    // The running plan stands above the composer.
    ASSERT_TRUE(waitUntil([&] { return page->planHeader()->isVisible(); }, 10000));
    AgentMessageWidget *answer = nullptr;
    // The view follows the state with a delay, so messageView() may still return null and the card
    // may not be visible yet; both are polled for.
    ASSERT_TRUE(waitUntil(
        [&] {
            answer = page->messageView(last().id);
            return answer && answer->approvalCard() && answer->approvalCard()->isVisible();
        },
        20000));
    grabAll(QStringLiteral("assistant_page_approval"));
    EXPECT_EQ(queries.load(), 0);
    // Taken before the approval so that views built for the deltas that follow would show up as a
    // difference.
    const int builtBefore = page->messageViewsBuilt();
    // Looks the view up again by message id, as the screenshots in between have resized the window
    // and switched the theme.
    page->messageView(last().id)->approvalCard()->approve(QStringLiteral("q1"));
    ASSERT_TRUE(waitUntil(
        [&] {
            return last().status == AgentMessageStatus::completed
                && last().content == QStringLiteral("You ran five times.");
        },
        20000));
    EXPECT_EQ(queries.load(), 1);
    // The streamed deltas redrew the answer; no view was built again.
    EXPECT_EQ(page->messageViewsBuilt(), builtBefore);
    settle();
    grabAll(QStringLiteral("assistant_page_answered"));

    // In its history file.
    const QString id = state.state().currentConversation->id;
    // The file is written some time after the turn ends, so the test polls until it can be opened
    // and contains the joined answer. An earlier save without the answer does not satisfy it.
    ASSERT_TRUE(waitUntil(
        [&] {
            QFile file(historyFile(id));
            return file.open(QIODevice::ReadOnly) && file.readAll().contains("You ran five times.");
        },
        20000));

    // A new window on the key shows the same conversation.
    {
        // The second window lives in this block only, and closes before the first window's actions
        // are used.
        AgentChatAppParams params;
        params.sessionKey = QStringLiteral("agent_chat_global");
        AgentChatApp second(params, registry());
        second.resize(900, 800);
        second.show();
        settle();
        // Both windows hold the very same notifier, so they show one shared state and not two
        // copies of it.
        EXPECT_EQ(second.notifier(), chat->notifier());
        EXPECT_EQ(second.notifier()->state().currentConversation->id, id);
        // The view has to be there before its message is read on the next line.
        ASSERT_NE(second.page()->messageView(last().id), nullptr);
        EXPECT_EQ(second.page()->messageView(last().id)->message().content,
            QStringLiteral("You ran five times."));
    }
    // The page's own window still saves through its provider... and copies the conversation.
    auto *actions = chat->findChild<AgentChatAppBarActions *>();
    ASSERT_NE(actions, nullptr);
    actions->copyCurrentConversationToClipboard();
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith(QStringLiteral("Conversation: How many runs this week?\n")));
    EXPECT_TRUE(copied.contains(QStringLiteral("\n\nAssistant (")));
    EXPECT_TRUE(copied.contains(QStringLiteral("\nYou ran five times.\n")));
    // Each tool result is copied as indented JSON below the answer, starting with the tool's name
    // and its success.
    EXPECT_TRUE(copied.contains(
        QStringLiteral("Tool Results:\n{\n  \"tool\": \"velmora_query\",\n  \"success\": true")))
        << copied.toStdString();
    // back() is the last character of the copied text: white space at the end is cut off.
    EXPECT_FALSE(copied.back().isSpace());
}

TEST_F(AssistantChatPageComposition,
    the_recent_chats_history_dialog_and_clear_all_reach_the_stored_conversations)
{
    ASSERT_NE(startApp(), nullptr);
    AgentChatApp *chat = openAssistantPage();
    ASSERT_NE(chat, nullptr);
    AgentChatStateNotifier &state = *chat->notifier();
    // Eight stored conversations.
    for (int i = 0; i < 8; ++i) {
        // Creating a conversation makes it the current one, and the save below writes the current
        // one, so each has to be stored before the next is created.
        state.createConversation();
        const QString id = state.state().currentConversation->id;
        state.addMessage(id, AgentMessage::user(QStringLiteral("Question number %1").arg(i + 1)));
        // The callback writes to this variable by reference; waiting for it inside the loop body
        // keeps it from being called after the variable is gone.
        bool saved = false;
        state.persistCurrentConversationNow([&] { saved = true; });
        ASSERT_TRUE(waitUntil([&] { return saved; }, 10000));
    }
    // The list is read again because the saves went through the notifier. It comes to eight: the
    // empty conversation that the page opened with is not among them.
    chat->historyProvider()->refresh();
    ASSERT_TRUE(
        waitUntil([&] { return chat->historyProvider()->conversations().size() == 8; }, 10000));

    auto *actions = chat->findChild<AgentChatAppBarActions *>();
    ASSERT_NE(actions, nullptr);
    // The entries are the new-conversation item at index 0, the newest chats at 1 to 6 and the
    // view-all item at 7.
    const auto items = actions->historyItems();
    ASSERT_EQ(items.size(), 8u); // new conversation, six newest, view all
    // Newest first: number 8 was saved last and so follows the new-conversation item.
    EXPECT_EQ(items[1].label, QStringLiteral("Question number 8"));
    EXPECT_EQ(items.back().label, QStringLiteral("View all 8 chats"));

    // Closes any menu left from an earlier round. Otherwise the wait for an overlay below would
    // find the old menu and pass before the new one has opened.
    const auto closeMenus = [&] {
        for (QWidget *overlay :
            window()->findChildren<QWidget *>(QStringLiteral("VelmoraMenuOverlay")))
            overlay->close();
        settle();
    };
    // The menu is opened again in each round, after the resize, because the width decides which
    // row of actions is visible.
    grabAll(QStringLiteral("assistant_page_recent_chats"), [&] {
        closeMenus();
        // The page's own row on wide windows, the navigation's below 850.
        for (auto *a : window()->findChildren<AgentChatAppBarActions *>())
            if (a->isVisible()) {
                a->showHistoryMenu();
                // The menu opens once the stored list has been read again.
                EXPECT_TRUE(waitUntil(
                    [&] {
                        return !window()
                                    ->findChildren<QWidget *>(QStringLiteral("VelmoraMenuOverlay"))
                                    .isEmpty();
                    },
                    10000));
                // Past the menu's entrance.
                QTest::qWait(400);
                // One open menu is enough for the picture, so the search stops at the first
                // visible row.
                break;
            }
    });
    closeMenus();

    // The history dialog: groups, search, delete. Opened in each theme at both widths and
    // grabbed with and without a search; left open wide and light, searched.
    QWidget *dialog = nullptr;
    // openDialog() sets this and dialog anew on each call. The lambdas further down read dialog by
    // reference and so look into the one opened last.
    QLineEdit *search = nullptr;
    // Opens the history dialog with the given search text. A dialog from an earlier call is closed
    // first and waited for, or visibleWidget() could return the old one. An ASSERT that fails in
    // here leaves only the lambda, and the caller goes on.
    const auto openDialog = [&](const QString &text) {
        if (dialog) {
            QTest::keyClick(dialog, Qt::Key_Escape);
            ASSERT_TRUE(waitUntil(
                [&] { return visibleWidget(QStringLiteral("ChatHistoryDialog")) == nullptr; },
                10000));
        }
        actions->showHistoryDialog();
        ASSERT_TRUE(waitUntil(
            [&] {
                dialog = visibleWidget(QStringLiteral("ChatHistoryDialog"));
                return dialog != nullptr;
            },
            10000));
        search = dialog->findChild<QLineEdit *>(QStringLiteral("ChatHistorySearch"));
        ASSERT_NE(search, nullptr);
        search->setText(text);
        settle();
    };
    // Two texts by two widths by two themes make eight pictures, with names such as
    // "assistant_history_search_700_dark".
    for (const QString &text : {QString(), QStringLiteral("number 3")})
        for (const int width : {700, 1200})
            for (const bool dark : {false, true}) {
                applyApplicationTheme(dark);
                window()->resize(width, 860);
                settle();
                openDialog(text);
                QTest::qWait(300); // past the dialog's entrance
                EXPECT_FALSE(saveGrab(window(),
                    QStringLiteral("assistant_history_%1_%2_%3")
                        .arg(text.isEmpty() ? "dialog" : "search")
                        .arg(width)
                        .arg(dark ? "dark" : "light"))
                                 .isEmpty());
            }
    applyApplicationTheme(false);
    window()->resize(1280, 860);
    settle();
    // Opened once more without a search, so that the rows and the group heading cover all eight
    // conversations.
    openDialog(QString());
    ASSERT_NE(dialog, nullptr);
    // Collects the texts of the visible labels with this object name. Hidden ones are skipped,
    // since a label can exist in the dialog without being shown.
    const auto shownTexts = [&](const QString &name) {
        QStringList out;
        for (QLabel *l : dialog->findChildren<QLabel *>(name))
            if (l->isVisible())
                out << l->text();
        return out;
    };
    // The eight conversations were all saved during this test, so they share a single group.
    EXPECT_EQ(shownTexts(QStringLiteral("ChatHistoryGroup")), QStringList {"Today"});
    EXPECT_EQ(dialog->findChildren<QWidget *>(QStringLiteral("ChatHistoryRow")).size(), 8);
    search->setText(QStringLiteral("nothing like this"));
    settle();
    EXPECT_EQ(
        shownTexts(QStringLiteral("ChatHistoryEmpty")), QStringList {"No matching conversations"});
    search->setText(QStringLiteral("number 3"));
    settle();
    // Finds the delete controls anew at each call, as rows come and go with the search and the
    // deletion. Pointers from an earlier call should not be kept.
    const auto deletes = [&] {
        QList<QWidget *> shown;
        for (QWidget *w : dialog->findChildren<QWidget *>(QStringLiteral("ChatHistoryDelete")))
            if (w->isVisible())
                shown << w;
        return shown;
    };
    // Of "Question number 1" to "Question number 8" only one contains "number 3", so one control
    // is visible.
    ASSERT_EQ(deletes().size(), 1);
    // Deleting asks first; "Cancel" keeps the conversation, "Delete" removes its row.
    const auto confirmButton = [&](const QString &label) -> QPushButton * {
        QPushButton *found = nullptr;
        waitUntil(
            [&] {
                for (QPushButton *b : window()->findChildren<QPushButton *>())
                    if (b->isVisible() && b->text() == label)
                        found = b;
                return found != nullptr;
            },
            10000);
        return found;
    };
    click(deletes().first());
    QPushButton *cancel = confirmButton(QStringLiteral("Cancel"));
    ASSERT_NE(cancel, nullptr);
    // The question must name the conversation by its title, so the user can see which one is about
    // to go.
    bool asked = false;
    for (QLabel *l : window()->findChildren<QLabel *>())
        asked = asked
            || (l->isVisible()
                && l->text()
                    == QStringLiteral("Are you sure you want to delete \"Question number 3\"? "
                                      "This action cannot be undone."));
    EXPECT_TRUE(asked);
    click(cancel);
    settle();
    // Cancel leaves both the stored list and the row found by the search as they were, so the same
    // row can be used for the real deletion.
    EXPECT_EQ(chat->historyProvider()->conversations().size(), 8u);
    ASSERT_EQ(deletes().size(), 1);
    click(deletes().first());
    QPushButton *confirm = confirmButton(QStringLiteral("Delete"));
    ASSERT_NE(confirm, nullptr);
    click(confirm);
    // The provider's list shrinks from eight to seven, and the dialog follows it. The search is
    // still "number 3", so its one row has to disappear.
    ASSERT_TRUE(
        waitUntil([&] { return chat->historyProvider()->conversations().size() == 7; }, 10000));
    ASSERT_TRUE(waitUntil([&] { return deletes().isEmpty(); }, 10000));
    QTest::keyClick(dialog, Qt::Key_Escape);
    settle();

    // Clear all removes the memory, the stored files and the index.
    actions->clearAllConversations();
    // Both halves are awaited: the provider's list being empty and the state having no current
    // conversation.
    ASSERT_TRUE(waitUntil(
        [&] {
            return chat->historyProvider()->conversations().empty()
                && !state.state().currentConversation;
        },
        20000));
    settle();
    auto repository = service<ChatHistoryRepository>();
    ASSERT_NE(repository, nullptr);
    // Asks the repository itself, so an emptied list in the provider alone would not pass.
    const auto stored = repository->getAllMetadata();
    ASSERT_TRUE(stored.isSuccess());
    EXPECT_TRUE(stored.value().empty());
    // An index file may stay behind, but no conversation file. With no files at all the loop has
    // nothing to check and passes.
    const QStringList files = QDir(QDir(dataDirectory()).filePath(QStringLiteral("chats")))
                                  .entryList({QStringLiteral("*.json")}, QDir::Files);
    for (const QString &f : files)
        EXPECT_EQ(f, QStringLiteral("_index.json"));
    // Nothing left to copy.
    actions->copyCurrentConversationToClipboard();
    auto toaster = service<VelmoraToaster>();
    ASSERT_NE(toaster, nullptr);
    // The message is shown because clearing left no current conversation to copy from.
    ASSERT_TRUE(waitUntil([&] { return toaster->hasToast(); }));
    EXPECT_EQ(toaster->message(), QStringLiteral("No conversation available to copy"));
    // Without a conversation the composer's hint changes from "Ask..." to this one.
    EXPECT_EQ(chat->page()->composer()->params().hintText,
        QStringLiteral("Start a new conversation first"));
}

} // namespace chat_page_composition
} // namespace velmora::test

namespace velmora::test {
namespace chat_binding_composition {

/// One binding case: windows opened in order on a key, what the session holds after each.
struct BindingCase
{
    const char *name;
    std::function<void(AppCompositionTest &)> run;
};

// Builds chat windows directly, without the main navigation, to check how they share, keep and
// drop the session behind a key.
class AssistantChatBindingComposition : public AppCompositionTest
{
protected:
    // Parameters with just the session key set; everything else stays at its default.
    static AgentChatAppParams on(const QString &key)
    {
        AgentChatAppParams p;
        p.sessionKey = key;
        return p;
    }
};

// Windows are made with new and deleted by hand, because closing them at a chosen moment is part
// of what is tested. Each block uses keys of its own and clears them at the end, so no block
// starts on what another has left.
TEST_F(AssistantChatBindingComposition, chat_windows_bind_to_their_session_by_key)
{
    ASSERT_NE(startApp(), nullptr);
    auto &store = AgentChatSessionStore::instance();
    auto &reg = registry();

    {
        SCOPED_TRACE("two windows on one key share one state; either closing drops the entry");
        auto *a = new AgentChatApp(on("bind_two"), reg);
        auto *b = new AgentChatApp(on("bind_two"), reg);
        EXPECT_EQ(a->notifier(), b->notifier());
        // The second window finds the conversation that the first one created and adds none.
        EXPECT_EQ(a->notifier()->state().conversations.size(), 1);
        // The provider registered for the key is that of the window opened last.
        EXPECT_EQ(AgentChatApp::historyProviderFor("bind_two"), b->historyProvider());
        delete a;
        // The registered provider was b's, yet closing a removes the entry while b is still open.
        EXPECT_EQ(AgentChatApp::historyProviderFor("bind_two"), nullptr);
        delete b;
        store.clear("bind_two");
    }
    {
        SCOPED_TRACE("keepSession on keeps the conversation, off clears the session");
        auto *kept = new AgentChatApp(on("bind_keep"), reg);
        // The id is copied out before the window is deleted, to be compared with what later
        // windows find.
        const QString id = kept->notifier()->state().currentConversation->id;
        delete kept;
        auto *again = new AgentChatApp(on("bind_keep"), reg);
        EXPECT_EQ(again->notifier()->state().currentConversation->id, id);
        auto params = on("bind_keep");
        // What counts is the setting of the window being closed: again still keeps the session,
        // and dropped then clears it.
        params.keepSession = false;
        delete again;
        auto *dropped = new AgentChatApp(params, reg);
        delete dropped;
        auto *fresh = new AgentChatApp(on("bind_keep"), reg);
        // A new session: the old conversation is gone (the notifier may reuse its address).
        EXPECT_NE(fresh->notifier()->state().currentConversation->id, id);
        delete fresh;
        store.clear("bind_keep");
    }
    {
        SCOPED_TRACE("forceNewConversation creates at start and each time it turns on again");
        auto params = on("bind_force");
        params.widgetMode = QStringLiteral("embed");
        // The page's context and the widget mode end up side by side in the conversation's
        // context, the mode under "widget_mode".
        params.conversationContext = ValueMap {{"modules", ValueList {Value("sleep")}}};
        auto *w = new AgentChatApp(params, reg);
        EXPECT_EQ(w->notifier()->state().conversations.size(), 1);
        const ValueMap context = *w->notifier()->state().currentConversation->context;
        EXPECT_EQ(context[u"widget_mode"], Value("embed"));
        EXPECT_EQ(context[u"modules"], Value(ValueList {Value("sleep")}));
        // A change from off to on is what creates a conversation: on gives 2, off leaves 2, and on
        // again gives 3.
        params.forceNewConversation = true;
        w->updateParams(params);
        EXPECT_EQ(w->notifier()->state().conversations.size(), 2);
        params.forceNewConversation = false;
        w->updateParams(params);
        EXPECT_EQ(w->notifier()->state().conversations.size(), 2);
        params.forceNewConversation = true;
        w->updateParams(params);
        EXPECT_EQ(w->notifier()->state().conversations.size(), 3);
        delete w;
        // Reopened on a key with conversations: nothing created, the current one shown.
        auto *reopened = new AgentChatApp(on("bind_force"), reg);
        EXPECT_EQ(reopened->notifier()->state().conversations.size(), 3);
        const ValueMap none = *reopened->notifier()->state().currentConversation->context;
        // This window was opened without a widget mode, so the value shows that the existing
        // conversation is displayed with its own context.
        EXPECT_EQ(none[u"widget_mode"], Value("embed"));
        delete reopened;
        store.clear("bind_force");
    }
    {
        SCOPED_TRACE("a conversation to open: nothing is created, the stored one opens");
        auto *writer = new AgentChatApp(on("bind_load_w"), reg);
        const QString id = writer->notifier()->state().currentConversation->id;
        writer->notifier()->addMessage(id, AgentMessage::user(QStringLiteral("Stored question")));
        bool saved = false;
        writer->notifier()->persistCurrentConversationNow([&] { saved = true; });
        // The conversation has to be on disk before the writer closes, since the reader finds it
        // by id and not through this session.
        ASSERT_TRUE(waitUntil([&] { return saved; }, 10000));
        delete writer;
        // A different key gives the reader a session without conversations, so the stored question
        // can only reach it by being loaded.
        auto params = on("bind_load_r");
        params.forceNewConversation = true;
        // Set together with forceNewConversation to show that a conversation to open takes
        // precedence.
        params.conversationId = id;
        auto *reader = new AgentChatApp(params, reg);
        // Right after construction the list is empty: nothing was created, and the stored
        // conversation has not arrived yet. That is why the test polls for it below.
        EXPECT_TRUE(reader->notifier()->state().conversations.isEmpty());
        reader->show();
        ASSERT_TRUE(waitUntil(
            [&] {
                // There is no current conversation until the load is done, so it is tested before
                // its id is read.
                const auto &c = reader->notifier()->state().currentConversation;
                return c && c->id == id;
            },
            10000));
        EXPECT_EQ(reader->notifier()->state().currentConversation->messages.first().content,
            QStringLiteral("Stored question"));
        delete reader;
        store.clear("bind_load_w");
        store.clear("bind_load_r");
    }
    {
        SCOPED_TRACE("the initial message is sent once per key and text");
        auto params = on("bind_auto");
        params.initialMessage = QStringLiteral("Hello there");
        params.autoSendInitialMessage = true;
        // Checked before any window opens, so that the change to false below is known to come from
        // the window's sending.
        EXPECT_TRUE(store.shouldAutoSendInitialMessage("bind_auto", "Hello there"));
        auto *first = new AgentChatApp(params, reg);
        ASSERT_TRUE(waitUntil(
            [&] { return !store.shouldAutoSendInitialMessage("bind_auto", "Hello there"); },
            10000));
        delete first;
        // The record is kept for the key together with the text, so another text on the same key
        // may still be sent, even after the window has closed.
        EXPECT_TRUE(store.shouldAutoSendInitialMessage("bind_auto", "Another"));
        store.clear("bind_auto");
    }
    {
        SCOPED_TRACE("attachments handed in are merged by id");
        // Each call makes a new object, so two attachments "s1" are different pointers with equal
        // ids and merging has to go by the id.
        const auto session = [](const char *id) {
            auto a = std::make_shared<TrainingSessionAttachment>();
            a->trainingSessionId = QString::fromLatin1(id);
            return AgentAttachmentRef(a);
        };
        auto params = on("bind_attach");
        params.incomingAttachments = {session("s1"), session("s1"), session("s2")};
        auto *w = new AgentChatApp(params, reg);
        // s1, s1 and s2 come to two pending attachments.
        ASSERT_EQ(w->page()->pendingAttachments().size(), 2u);
        params.incomingAttachments = {session("s2"), session("s3")};
        w->updateParams(params);
        // New parameters add to what is pending and do not replace it: s1 and s2 stay, the
        // repeated s2 is dropped and s3 goes to the end.
        ASSERT_EQ(w->page()->pendingAttachments().size(), 3u);
        EXPECT_EQ(w->page()->pendingAttachments().back()->id(), QStringLiteral("s3"));
        // The picker's own choices are appended as given.
        w->page()->addAttachments({session("s3")});
        // Here the second s3 is kept, so 3 + 1 = 4.
        EXPECT_EQ(w->page()->pendingAttachments().size(), 4u);
        // Removal goes by id and takes both entries of s3, which leaves s1 and s2.
        w->page()->removeAttachment(QStringLiteral("s3"));
        EXPECT_EQ(w->page()->pendingAttachments().size(), 2u);
        delete w;
        store.clear("bind_attach");
    }
}

// Follows one list through three states: kept at the end as messages arrive, left alone after the
// user has scrolled up, and following again once back near the end or after a send.
TEST_F(AssistantChatBindingComposition, the_list_follows_the_end_until_the_user_scrolls_up)
{
    ASSERT_NE(startApp(), nullptr);
    AgentChatApp chat(on("scroll_follow"), registry());
    chat.resize(900, 600);
    chat.show();
    AgentChatStateNotifier &state = *chat.notifier();
    const QString id = state.state().currentConversation->id;
    const auto add = [&](int n) {
        for (int i = 0; i < n; ++i)
            state.addMessage(id,
                AgentMessage::user(
                    QStringLiteral("A long question to fill the list, number %1").arg(i)));
    };
    QScrollBar *bar = chat.page()->messageList()->verticalScrollBar();
    // Thirty messages are more than a window 600 high can show, so the bar has a range to scroll;
    // the wait below requires a maximum above 0.
    add(30);
    // Pulled to the end once the sequence has run (after the frame, 200 ms and 600 ms later).
    ASSERT_TRUE(waitUntil(
        [&] {
            return !chat.page()->autoScrollPending() && bar->maximum() > 0
                && bar->value() == bar->maximum();
        },
        10000));

    // The user scrolls up: new messages leave the view where it is.
    QWheelEvent up(QPointF(50, 50),
        chat.page()->messageList()->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(0, 120),
        QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // One wheel notch upwards goes to the viewport first, as from a user, and the bar is then set
    // to the very top so that the later comparison with 0 is exact.
    QApplication::sendEvent(chat.page()->messageList()->viewport(), &up);
    bar->setValue(0);
    EXPECT_TRUE(chat.page()->userScrolledAway());
    add(3);
    // 30 + 3 messages give 33 views. Waiting for them makes sure the new rows are there before the
    // position is judged.
    ASSERT_TRUE(waitUntil([&] { return chat.page()->messageViewsBuilt() == 33; }, 10000));
    settle();
    // A retry still scheduled could move the bar after the check, so it has to be over first.
    ASSERT_TRUE(waitUntil([&] { return !chat.page()->followRetryScheduled(); }, 10000));
    EXPECT_EQ(bar->value(), 0);

    // Back within 50 of the end: following again.
    bar->setValue(bar->maximum() - 40);
    // The position alone ends the scrolled-away state; no wheel event is needed on the way back.
    EXPECT_FALSE(chat.page()->userScrolledAway());
    add(2);
    ASSERT_TRUE(waitUntil([&] { return bar->value() == bar->maximum(); }, 10000));
    // A send animates to the end.
    bar->setValue(0);
    // Sending brings the view down from the very top, unlike the messages that were added while
    // the user had scrolled away.
    chat.page()->sendMessage(QStringLiteral("Another one"));
    ASSERT_TRUE(waitUntil([&] { return bar->value() == bar->maximum(); }, 10000));
    AgentChatSessionStore::instance().clear("scroll_follow");
}

// Fills a session before its window opens, then checks that rows are built lazily from the newest
// message upwards and that a changed message costs one redraw and no new row.
TEST_F(AssistantChatBindingComposition,
    a_long_conversation_builds_rows_from_the_end_and_a_delta_redraws_only_its_message)
{
    ASSERT_NE(startApp(), nullptr);
    // A conversation of 200 messages already in the session when the window opens.
    AgentChatStateNotifier *notifier = nullptr;
    {
        // This window is never shown and closes at the end of the block. With the default
        // parameters the session stays, so the next window on the key finds the messages.
        AgentChatApp writer(on("lazy_rows"), registry());
        notifier = writer.notifier();
        const QString id = notifier->state().currentConversation->id;
        // Indexes 0 to 198 alternate between questions (even) and finished answers (odd). The
        // empty answer added afterwards is number 200, at index 199, and receives the deltas
        // below.
        for (int i = 0; i < 199; ++i)
            notifier->addMessage(id,
                i % 2 ? AgentMessage::assistant().copyWith(
                    {.content = QStringLiteral("Answer %1").arg(i),
                        .status = AgentMessageStatus::completed})
                      : AgentMessage::user(QStringLiteral("Question %1").arg(i)));
        notifier->addMessage(id, AgentMessage::assistant());
    }
    AgentChatApp chat(on("lazy_rows"), registry());
    chat.resize(900, 600);
    chat.show();
    settle();
    AgentChatPage *page = chat.page();
    const auto messages = [&] { return chat.notifier()->state().currentConversation->messages; };
    ASSERT_EQ(messages().size(), 200);
    // A small part of the 200 rows is enough to fill the view, and the rest is left unbuilt.
    EXPECT_LT(page->messageViewsBuilt(), 50);
    // The built rows are one unbroken run up to the last message: with 20 built, the first shown
    // is index 180. The last message therefore has a view and the first has none.
    EXPECT_EQ(page->firstShownMessage(), 200 - page->messageViewsBuilt());
    EXPECT_NE(page->messageView(messages().last().id), nullptr);
    EXPECT_EQ(page->messageView(messages().first().id), nullptr);
    QScrollBar *bar = page->messageList()->verticalScrollBar();
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 0 && bar->value() == bar->maximum(); }));

    // Near the top, earlier rows are built above and the shown message stays in place.
    const int before = page->firstShownMessage();
    // The topmost row so far. Its widget is kept to see where it stands once rows have been added
    // above it.
    AgentMessageWidget *top = page->messageView(messages()[before].id);
    ASSERT_NE(top, nullptr);
    QWheelEvent up(QPointF(50, 50), page->messageList()->viewport()->mapToGlobal(QPointF(50, 50)),
        QPoint(0, 120), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // As above, the wheel event makes this a scroll by the user; setting the bar to 0 then reaches
    // the top, where earlier rows are asked for.
    QApplication::sendEvent(page->messageList()->viewport(), &up);
    bar->setValue(0);
    ASSERT_TRUE(waitUntil([&] { return page->firstShownMessage() < before; }));
    // Rows come a few per turn until the view is two screens below the top.
    ASSERT_TRUE(waitUntil([&] { return !page->buildingEarlierRows(); }));
    settle();
    // If the added rows had pushed the content down without correction, or the view had jumped,
    // this row or the bar would show it: the row may sit at most 20 px above the viewport's top,
    // and the bar has moved off 0 to make room for the rows above.
    EXPECT_GT(top->mapTo(page->messageList()->viewport(), QPoint(0, 0)).y(), -20);
    EXPECT_GT(bar->value(), 0);

    // A streamed delta of the answer redraws that message only; no row is built again.
    const int built = page->messageViewsBuilt();
    // Views built and views redrawn are counted apart, so the test can demand two redraws with no
    // row built.
    const int updated = page->messageViewsUpdated();
    const QString convo = chat.notifier()->state().currentConversation->id;
    const QString answer = messages().last().id;
    chat.notifier()->setCurrentProcessingMessageId(answer);
    for (const QString &delta : {QStringLiteral("You ran "), QStringLiteral("five times.")}) {
        // Read again in each round, so the second delta is appended to the result of the first: ""
        // becomes "You ran " and then "You ran five times."
        const AgentMessage now = messages().last();
        chat.notifier()->updateMessage(convo, answer,
            now.copyWith({.content = now.content + delta,
                .status = AgentMessageStatus::streaming,
                .isStreaming = true}));
    }
    settle();
    EXPECT_EQ(page->messageViewsBuilt(), built);
    // Two deltas give exactly two redraws, so no other message was redrawn along with the answer.
    EXPECT_EQ(page->messageViewsUpdated(), updated + 2);
    EXPECT_EQ(page->messageView(answer)->message().content, QStringLiteral("You ran five times."));
    // A change to an earlier message redraws that one.
    const AgentMessage earlier = messages()[190];
    // Index 190 lies near the end and has a view. The edit brings the redraws to three since the
    // count was taken.
    chat.notifier()->updateMessage(convo, earlier.id,
        earlier.copyWith(
            {.content = QStringLiteral("Edited"), .status = AgentMessageStatus::completed}));
    settle();
    EXPECT_EQ(page->messageViewsUpdated(), updated + 3);
    EXPECT_EQ(page->messageView(earlier.id)->message().content, QStringLiteral("Edited"));
    AgentChatSessionStore::instance().clear("lazy_rows");
}

} // namespace chat_binding_composition
} // namespace velmora::test

namespace velmora::test {
namespace chat_plain_text {

// Makes a message with fixed content and time. Types other than user and assistant become error
// messages. assistant() takes no text, so the content is set afterwards for all of them.
AgentMessage message(AgentMessageType type, const QString &content)
{
    AgentMessage m = type == AgentMessageType::user ? AgentMessage::user(content)
        : type == AgentMessageType::assistant       ? AgentMessage::assistant()
                                                    : AgentMessage::error(content);
    m.content = content;
    // A fixed time lets the expected texts be compared character by character.
    m.timestamp = DateTime::utc(2025, 3, 1, 10, 0, 0);
    return m;
}

TEST(ConversationPlainText, copies_the_header_and_the_user_and_assistant_messages)
{
    const QString header = QStringLiteral("Conversation: Runs\nCreated: 2025-03-01T09:00:00.000Z\n"
                                          "Updated: 2025-03-01T10:00:00.000Z");
    // Two results at opposite ends: bare has a name and success and nothing else, while full sets
    // each optional part. full leaves success unset, which is why "success": false is expected for
    // it.
    auto bare = std::make_shared<AgentToolResult>();
    bare->toolName = QStringLiteral("velmora_query");
    bare->success = true;
    auto full = std::make_shared<AgentToolResult>();
    full->toolName = QStringLiteral("lookup");
    full->arguments = ValueMap {{"q", "x"}};
    full->result = Value(3);
    full->error = QStringLiteral("late");
    full->messageToUser = QStringLiteral("said");
    AgentMessage withTools = message(AgentMessageType::assistant, QStringLiteral("Done"));
    withTools.toolResults = {bare, full};

    // One conversation's messages and the exact text they must be copied as; the name appears in
    // the output when the case fails.
    struct Case
    {
        const char *name;
        QList<AgentMessage> messages;
        QString expected;
    };
    // The header is printed even when no message qualifies, as with the error message in the first
    // case. In the second, three spaces count as blank and become "(empty)", and "  five runs  "
    // keeps its leading spaces but loses those at the end, where the whole text ends.
    const std::vector<Case> cases {
        {"only other types: the three header lines",
            {message(AgentMessageType::error, QStringLiteral("Oops"))}, header},
        {"blank content copies as (empty), spaces around words are kept",
            {message(AgentMessageType::user, QStringLiteral("   ")),
                message(AgentMessageType::assistant, QStringLiteral("  five runs  "))},
            header
                + QStringLiteral("\n\nUser (2025-03-01T10:00:00.000Z)\n(empty)\n\n"
                                 "Assistant (2025-03-01T10:00:00.000Z)\n  five runs")},
        {"tool results: only tool and success when nothing else is there", {withTools},
            header
                + QStringLiteral("\n\nAssistant (2025-03-01T10:00:00.000Z)\nDone\n\nTool Results:\n"
                                 "{\n  \"tool\": \"velmora_query\",\n  \"success\": true\n}\n"
                                 "{\n  \"tool\": \"lookup\",\n  \"success\": false,\n"
                                 "  \"arguments\": {\n    \"q\": \"x\"\n  },\n  \"result\": 3,\n"
                                 "  \"error\": \"late\",\n  \"messageToUser\": \"said\"\n}")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new conversation for each case; its title and two times are the ones written out in
        // header, so they have to be changed together.
        AgentConversation conversation;
        conversation.id = QStringLiteral("c1");
        conversation.title = QStringLiteral("Runs");
        conversation.createdAt = DateTime::utc(2025, 3, 1, 9, 0, 0);
        conversation.updatedAt = DateTime::utc(2025, 3, 1, 10, 0, 0);
        conversation.messages = c.messages;
        EXPECT_EQ(conversationToPlainText(conversation), c.expected);
    }
}

} // namespace chat_plain_text
} // namespace velmora::test
