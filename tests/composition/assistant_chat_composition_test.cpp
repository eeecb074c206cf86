// One chat turn through the program's own start-up: a chat service made by the registered
// factory sends the user's message, the backend's query call waits for the user's approval,
// "Approve & Don't Ask Again" runs it and stores the setting, and the next call runs unasked.
#include "core/foundation/types/json.h"
#include "features/agent/ui/models/agent_conversation.h"
#include "features/agent/ui/state/agent_chat_session_store.h"
#include "features/agent/ui/state/agent_chat_state_notifier.h"
#include "features/agent_transport/mcp/mcp.h"
#include "stores/settings/settings_notifier.h"
#include "support/app_composition_fixture.h"
#include "support/fake_backend.h"
#include "support/wait_until.h"
#include "views/agent_chat/agent_chat_service.h"

#include <atomic>

using namespace std::chrono_literals;

namespace velmora::test {
namespace {

const QString kChatStart = QStringLiteral("/api/v2/chat/session/start");
const QString kChatStream = QStringLiteral("/api/agentic/chat/stream");
const QString kResult = QStringLiteral("/api/agentic/tool-result/chat-session-1");

// Frames one JSON event as a server-sent event: the "data: " prefix, then a blank line that ends
// the event.
QByteArray chatLine(const QByteArray &json)
{
    return "data: " + json + "\n\n";
}

using AssistantChatComposition = AppCompositionTest;

TEST_F(AssistantChatComposition, a_turn_asks_before_a_query_and_the_choice_to_stop_asking_is_kept)
{
    ASSERT_NE(startApp(), nullptr);
    auto factory = service<AgentChatServiceFactory>();
    ASSERT_NE(factory, nullptr);
    std::atomic<int> queries {0};
    service<MCP>()->registerTool(QStringLiteral("velmora_query"), [&](const ValueMap &) {
        ++queries;
        return Value(ValueMap {{"success", true}, {"data", ValueList {Value(5)}}});
    });

    FakeBackend &server = backend();
    // Drops the requests recorded during start-up, so that the counts below begin with this test.
    server.clearRequests();
    server.on("POST", kChatStart,
        FakeResponse::json(200, R"({"session_id":"chat-session-1","message":"started"})"));
    server.on("POST", kResult, FakeResponse::json(200, "{}"));
    std::atomic<int> streams {0};
    server.on("POST", kChatStream,
        FakeResponse::scriptedEventStream([&server, &streams](const ChunkWriter &write) {
            // The script runs once per turn and numbers the tool calls by it: the first turn sends
            // "q1", the second "q2".
            const int n = ++streams;
            write(chatLine(R"({"type":"assistant_message_start"})"));
            write(chatLine(QByteArray(R"({"type":"tool_instruction","tool":"velmora_query",)")
                + R"("tool_call_id":"q)" + QByteArray::number(n) + R"(","arguments":{}})"));
            // Holds the stream open until the tool's result has been posted. The count runs over
            // both turns, so the first waits for one result and the second for two. In the first
            // turn the approval has to come within these 10 seconds, or the script gives up and
            // the answer text is never sent.
            if (!server.waitForRequests(kResult, n, 10s))
                return false;
            write(chatLine(R"({"type":"assistant_text_delta","delta":"Five sessions."})"));
            return write(chatLine(R"({"type":"done"})"));
        }));

    AgentChatSession &session = AgentChatSessionStore::instance().getOrCreate("composition-chat");
    AgentChatProvider provider(session.notifier.get(), QStringLiteral("composition-chat"));
    // held keeps the service alive, and chat is a plain pointer into it that is valid until
    // held.reset() below.
    std::shared_ptr<AgentChatService> held = factory->create(provider);
    AgentChatService *chat = held.get();
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(provider.chatService(), chat);
    AgentChatStateNotifier &state = *session.notifier;

    // Empty until the turn ends, so a turn that failed (false) can be told from one still running.
    std::optional<bool> ended;
    ASSERT_TRUE(chat->sendMessageWithStreaming({}, QStringLiteral("How many runs?"),
        QStringLiteral("How many runs?"), [&](bool ok) { ended = ok; }));
    // Reads the state anew at each call and returns a copy, because the stream keeps changing the
    // last message. It needs a current conversation with at least one message.
    const auto last
        = [&]() -> AgentMessage { return state.state().currentConversation->messages.last(); };
    ASSERT_TRUE(waitUntil([&] { return !last().pendingToolCalls.isEmpty(); }));
    EXPECT_EQ(last().status, AgentMessageStatus::pendingApproval);
    // The call is waiting for approval, so the tool's handler must not have run yet.
    EXPECT_EQ(queries, 0);
    EXPECT_EQ(last().pendingToolCalls[0]->description, QStringLiteral("Query your fitness data"));

    provider.chatService()->approveAndDontAskAgain(last().id, QStringLiteral("q1"), window());
    ASSERT_TRUE(waitUntil([&] { return ended.has_value(); }));
    EXPECT_TRUE(*ended);
    EXPECT_EQ(queries, 1);
    EXPECT_EQ(last().content, QStringLiteral("Five sessions."));
    EXPECT_EQ(last().status, AgentMessageStatus::completed);
    // One approval gives exactly one posted result. Its body must carry the id of the approved
    // call, which is how the result is matched to "q1".
    const auto posted = server.requestsTo(kResult);
    ASSERT_EQ(posted.size(), 1);
    const Value body = parseJson(QByteArrayView(posted[0].body)).value();
    EXPECT_EQ(body[u"status"], Value("success"));
    EXPECT_EQ(body[u"tool_call_id"], Value("q1"));
    EXPECT_TRUE(waitForToast(QStringLiteral("Auto-approval Enabled")));

    // The next call runs without asking.
    ended.reset();
    ASSERT_TRUE(chat->sendMessageWithStreaming(
        {}, QStringLiteral("And now?"), QStringLiteral("And now?"), [&](bool ok) { ended = ok; }));
    // The reset above matters: with the value of the first turn still in place this wait would
    // pass at once.
    ASSERT_TRUE(waitUntil([&] { return ended.has_value(); }));
    EXPECT_TRUE(*ended);
    // One query from the approved turn and one from this turn, which nobody approved.
    EXPECT_EQ(queries, 2);
    EXPECT_TRUE(last().pendingToolCalls.isEmpty());

    // Stored, not only held: it is there after a restart.
    ASSERT_TRUE(waitUntil(
        [&] { return service<SettingsNotifier>()->settings().allowAiToolCallsByDefault; }));
    // Lets go of the service first and then of its session, so neither is carried into the
    // restarted program. session and state refer to the cleared entry, so nothing after this reads
    // them.
    held.reset();
    AgentChatSessionStore::instance().clear(QStringLiteral("composition-chat"));
    settle();
    ASSERT_NE(restartApp(), nullptr);
    // The notifier is fetched again after the restart, so the value comes from the stored settings
    // and not from the earlier object.
    EXPECT_TRUE(service<SettingsNotifier>()->settings().allowAiToolCallsByDefault);
}

TEST_F(AssistantChatComposition, without_an_account_or_a_network_the_chat_says_so_in_plain_words)
{
    ASSERT_NE(startApp(), nullptr);
    auto factory = service<AgentChatServiceFactory>();
    ASSERT_NE(factory, nullptr);
    // Nothing answers on the backend's port, as without network.
    std::shared_ptr<void> offline = backend().refuseConnections();

    AgentChatSession &session = AgentChatSessionStore::instance().getOrCreate("offline-chat");
    AgentChatProvider provider(session.notifier.get(), QStringLiteral("offline-chat"));
    const std::shared_ptr<AgentChatService> held = factory->create(provider);
    AgentChatService *chat = held.get();
    ASSERT_NE(chat, nullptr);
    AgentChatStateNotifier &state = *session.notifier;
    // Sends one text, waits for the turn to end and returns what the last message says. The turn
    // is expected to start but to end with false; value_or(true) makes a turn that never ends fail
    // the check too.
    const auto send = [&](const QString &text) {
        std::optional<bool> ended;
        EXPECT_TRUE(chat->sendMessageWithStreaming({}, text, text, [&](bool ok) { ended = ok; }));
        EXPECT_TRUE(waitUntil([&] { return ended.has_value(); }, 30000));
        EXPECT_FALSE(ended.value_or(true));
        return state.state().currentConversation->messages.last().content;
    };

    // Signed out, a new conversation (a session is started).
    QString said = send(QStringLiteral("How many runs?"));
    // The backend refuses connections here as well, yet the missing account is what the user is
    // told about.
    EXPECT_TRUE(said.contains(QString::fromUtf8(
        "The assistant needs a Velmora account. Sign in with “Sign In” at the foot of the "
        "sidebar, then send the message again.")))
        << said.toStdString();
    // In Finnish the button is named as the sidebar reads it.
    chooseLanguage("fi");
    said = send(QStringLiteral("Montako juoksua?"));
    EXPECT_TRUE(said.contains(
        QString::fromUtf8("Kirjaudu sisään sivupalkin alaosan ”Kirjaudu sisään” -painikkeella")))
        << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("Sign In"))) << said.toStdString();
    // The last check compares English text, so the language is put back first.
    chooseLanguage("en");

    // Signed in, the conversation goes on (its session is hydrated), no network.
    offline.reset();
    // Signing in happens while the backend accepts connections; they are refused again only once
    // that has settled.
    signIn({});
    settle();
    offline = backend().refuseConnections();
    said = send(QStringLiteral("And now?"));
    EXPECT_TRUE(said.contains(QStringLiteral(
        "The assistant's service cannot be reached. Check the network connection and try again.")))
        << said.toStdString();
    // Goes through the whole conversation, the two signed-out turns included, so no message may
    // show the internal error code or protocol name.
    for (const AgentMessage &message : state.state().currentConversation->messages) {
        EXPECT_FALSE(message.content.contains(QStringLiteral("connection_error")))
            << message.content.toStdString();
        EXPECT_FALSE(message.content.contains(QStringLiteral("MCP")))
            << message.content.toStdString();
    }
    offline.reset();
}

} // namespace
} // namespace velmora::test
