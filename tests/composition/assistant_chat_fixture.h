#pragma once

// The assistant's chats through the program's start-up: fresh chats per test, the backend
// stand-in's session start, and the two places a conversation is opened from.
#include "features/agent/ui/state/agent_chat_session_store.h"
#include "features/agent_transport/mcp/mcp.h"
#include "support/app_composition_fixture.h"
#include "support/fake_backend.h"
#include "support/wait_until.h"
#include "views/agent_chat_app/agent_chat_app.h"
#include "views/custom_metrics/metrics_page.h"
#include "views/custom_metrics/metrics_page_controller.h"

#include <QDir>

#include <atomic>

namespace velmora::test {

class AssistantChatFixture : public AppCompositionTest
{
protected:
    // The sessions outlive a start-up in this process, as in the program: each test begins on
    // fresh chats of the keys it reaches.
    void SetUp() override
    {
        AppCompositionTest::SetUp();
        clearSessions();
    }
    void TearDown() override
    {
        AppCompositionTest::TearDown();
        clearSessions();
    }
    static void clearSessions()
    {
        for (const char *key : {"agent_chat_global", "ai_side_panel_chat"})
            AgentChatSessionStore::instance().clear(QString::fromLatin1(key));
    }

    /// The backend stand-in answers a session start with this id; the tool-result address.
    QString startSessions(const QString &sessionId)
    {
        backend().clearRequests();
        backend().on("POST", QStringLiteral("/api/v2/chat/session/start"),
            FakeResponse::json(200,
                QByteArray(R"({"session_id":")") + sessionId.toUtf8()
                    + R"(","message":"started"})"));
        const QString result = QStringLiteral("/api/agentic/tool-result/") + sessionId;
        backend().on("POST", result, FakeResponse::json(200, "{}"));
        return result;
    }

    /// The query tool answers every call with one row and counts the calls.
    void answerQueriesCounting(std::atomic<int> &queries)
    {
        service<MCP>()->registerTool(QStringLiteral("velmora_query"), [&queries](const ValueMap &) {
            ++queries;
            return Value(ValueMap {{"success", true}, {"data", ValueList {Value(3)}}});
        });
    }

    AgentChatApp *assistantPage()
    {
        QWidget *page = showPage(10);
        settle();
        return page ? page->findChild<AgentChatApp *>() : nullptr;
    }

    AgentChatApp *metricsPaneChat()
    {
        window()->resize(1400, 900);
        MetricsPage *metrics = metricsPage();
        if (!metrics)
            return nullptr;
        settle();
        metrics->controller()->setChatVisible(true);
        AgentChatApp *chat = nullptr;
        waitUntil([&] {
            chat = metrics->chatPanel()->findChild<AgentChatApp *>();
            return chat != nullptr;
        });
        return chat;
    }

    QString historyFile(const QString &id) const
    {
        return QDir(dataDirectory()).filePath(QStringLiteral("chats/%1.json").arg(id));
    }
};

} // namespace velmora::test
