// Scripts run behind the process wall in the running program: a session script that never ends
// and an assistant program whose worker crashes leave the window answering, and the next run
// works.
#include "core/foundation/types/json.h"
#include "core/foundation/types/json_file.h"
#include "features/agent/ui/state/agent_chat_session_store.h"
#include "features/agent/ui/state/agent_chat_state_notifier.h"
#include "features/custom_metrics/custom_script_evaluator.h"
#include "features/custom_metrics/custom_script_repository.h"
#include "models/script_wall/script_wall.h"
#include "query/engine/queryable_metrics_provider.h"
#include "stores/training/data/training_script_processor.h"
#include "support/app_composition_fixture.h"
#include "support/fake_backend.h"
#include "support/wait_until.h"
#include "views/agent_chat/agent_chat_service.h"
#include "views/session_explorer/explorer_page.h"
#include "views/session_explorer/session_explorer_state.h"
#include "views/session_explorer/session_explorer_workbench.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <future>

using namespace std::chrono_literals;

namespace velmora::test {
namespace {

QByteArray chatLine(const QByteArray &json)
{
    return "data: " + json + "\n\n";
}

class ScriptWallComposition : public AppCompositionTest
{
protected:
    void TearDown() override
    {
        unsetenv("VELMORA_SCRIPT_WORKER");
        unsetenv("VELMORA_WORKER_FAULT");
        script::wall::clearIdleWorkers();
        AppCompositionTest::TearDown();
    }

    // The window painted whole a tenth of a second apart from before a run starts to its end:
    // the paints while `running` holds, and the longest wait between two paints. A window whose
    // thread waits on the worker, or on anything after it, paints at most once meanwhile.
    class PaintWatch
    {
    public:
        PaintWatch(QWidget *window, std::function<bool()> running) : m_running(std::move(running))
        {
            m_turn.setInterval(100);
            QObject::connect(&m_turn, &QTimer::timeout, window, [this, window] {
                m_longestGapMs = std::max(m_longestGapMs, m_sinceLast.restart());
                const bool running = m_running();
                m_paints += !window->grab().toImage().isNull() && running && m_running();
            });
            m_sinceLast.start();
            m_turn.start();
        }
        int paints() const { return m_paints; }
        // Ends the watch; the last wait counts up to here.
        qint64 stop()
        {
            m_turn.stop();
            m_longestGapMs = std::max(m_longestGapMs, m_sinceLast.elapsed());
            std::printf("[ figure ] %d paints while the script ran, at most %lld ms apart\n",
                m_paints, static_cast<long long>(m_longestGapMs));
            return m_longestGapMs;
        }

    private:
        std::function<bool()> m_running;
        QTimer m_turn;
        QElapsedTimer m_sinceLast;
        qint64 m_longestGapMs = 0;
        int m_paints = 0;
    };
    // Some 100 ms apart here; ten times slower stays under a second. A thread that waits for the
    // worker, or sleeps 3 s after it, crosses it.
    static constexpr qint64 kLongestPaintGapMs = 2000;
};

TEST_F(ScriptWallComposition,
    an_endless_session_script_leaves_the_window_answering_and_the_next_run_working)
{
    ASSERT_NE(startApp(), nullptr);
    ASSERT_GE(importReferenceSessions(3), 3);
    auto stored = std::dynamic_pointer_cast<FileCustomScriptRepository>(
        service<AbstractCustomScriptRepository>());
    ASSERT_NE(stored, nullptr);
    ASSERT_TRUE(stored
                    ->saveScript(QStringLiteral("spin"),
                        QStringLiteral("Map<String, dynamic> spin(Map p) { while (true) {} }"),
                        ScriptType::session, {}, {})
                    .isSuccess());
    auto *explorer = qobject_cast<SessionExplorerPageWithDrawer *>(showPage(1));
    ASSERT_NE(explorer, nullptr);
    SessionExplorerState &state = *explorer->state();
    QueryableMetricsProvider::instance().refresh();
    state.loadTrainingSessions();
    ASSERT_TRUE(
        waitUntil([&] { return !state.isLoading() && state.sessionRows().size() >= 3; }, 60000));
    settle();

    SessionExplorerWorkbenchWidget *view = explorer->sessions();
    const uint64_t ended = script::wall::wallStats().requests;
    // The script spins in its worker until its deadline (the wall counts the request it serves
    // on the worker's side); the window paints meanwhile, from before the run to after it.
    PaintWatch watch(window(), [] { return script::wall::wallStats().serving > 0; });
    for (int i = 0; i < 3; ++i)
        view->toggleSessionSelection(SessionExplorerState::sessionIdOfRow(state.sessionRows()[i]));
    EXPECT_TRUE(waitUntil(
        [&] { return watch.paints() >= 5 || script::wall::wallStats().requests != ended; }, 90000));
    EXPECT_GE(watch.paints(), 5);
    ASSERT_TRUE(waitUntil([&] { return state.workbenchSessions().size() == 3; }, 90000));
    EXPECT_LT(watch.stop(), kLongestPaintGapMs);
    const QString limit = IsolatedScriptEvaluator::timeoutText(Duration::seconds(5));
    for (const ValueMap &map : state.workbenchSessionMaps())
        EXPECT_EQ(map.value(u"_script_processing_errors_spin").toString(), limit);

    // The next script runs in a worker of its own and gives its value.
    ASSERT_TRUE(stored
                    ->saveScript(QStringLiteral("doubled"),
                        QStringLiteral("Map<String, dynamic> doubled(Map p) => "
                                       "<String, dynamic>{'doubled': 2 * 21};"),
                        ScriptType::session, {}, {})
                    .isSuccess());
    auto processor = service<TrainingScriptProcessor>();
    ASSERT_NE(processor, nullptr);
    const std::optional<ValueMap> ran
        = processor->applySessionScript(QStringLiteral("doubled"), ValueMap {{"x", 1}});
    ASSERT_TRUE(ran.has_value());
    EXPECT_EQ(ran->value(u"doubled").toInt(), 42);
}

TEST_F(ScriptWallComposition,
    a_program_that_crashes_its_worker_leaves_the_window_answering_and_the_next_program_working)
{
    // The test build's worker crashes on the marker and runs everything else as the program's.
    setenv("VELMORA_SCRIPT_WORKER", VELMORA_FAULTS_WORKER, 1);
    setenv("VELMORA_WORKER_FAULT", "crash:CRASH_THE_WORKER", 1);
    script::wall::clearIdleWorkers();
    ASSERT_NE(startApp(), nullptr);

    struct Turn
    {
        const char *name;
        QString code;
        QByteArray reply; // in the program's answer to the backend
    };
    const Turn turns[] = {
        {"the worker crashes", QStringLiteral("String main() => 'CRASH_THE_WORKER';\n"),
            "The script stopped unexpectedly: killed by signal 11"},
        {"the next program runs", QStringLiteral("int main() => 6 * 7;\n"), "42"},
    };
    int n = 0;
    for (const Turn &t : turns) {
        SCOPED_TRACE(t.name);
        const QString key = QStringLiteral("wall-chat-%1").arg(++n);
        const QString session = QStringLiteral("wall-session-%1").arg(n);
        const QString result = QStringLiteral("/api/agentic/tool-result/") + session;
        FakeBackend &server = backend();
        // The turn goes on after the program's end until the window has painted.
        std::promise<void> paintedPromise;
        std::shared_future<void> painted = paintedPromise.get_future().share();
        struct Release
        {
            std::promise<void> &promise;
            bool released = false;
            void operator()()
            {
                if (!std::exchange(released, true))
                    promise.set_value();
            }
            ~Release() { (*this)(); }
        } release {paintedPromise};
        server.clearRequests();
        server.on("POST", QStringLiteral("/api/v2/chat/session/start"),
            FakeResponse::json(200,
                toJsonBytes(Value(ValueMap {{"session_id", session}, {"message", "started"}}))));
        server.on("POST", result, FakeResponse::json(200, "{}"));
        const QByteArray instruction
            = toJsonBytes(Value(ValueMap {{"type", "tool_instruction"}, {"tool", "run_code"},
                {"tool_call_id", "rc1"}, {"arguments", Value(ValueMap {{"code", t.code}})}}));
        server.on("POST", QStringLiteral("/api/agentic/chat/stream"),
            FakeResponse::scriptedEventStream(
                [&server, result, instruction, painted](const ChunkWriter &write) {
                    write(chatLine(R"({"type":"assistant_message_start"})"));
                    write(chatLine(instruction));
                    if (!server.waitForRequests(result, 1, 60s))
                        return false;
                    painted.wait();
                    write(chatLine(R"({"type":"assistant_text_delta","delta":"Done."})"));
                    return write(chatLine(R"({"type":"done"})"));
                }));
        AgentChatSession &chatSession = AgentChatSessionStore::instance().getOrCreate(key);
        AgentChatProvider provider(chatSession.notifier.get(), key);
        std::shared_ptr<AgentChatService> held
            = service<AgentChatServiceFactory>()->create(provider);
        ASSERT_NE(held, nullptr);
        std::optional<bool> ended;
        // From before the turn starts until it ends: the program runs, ends (its worker
        // crashed or not), its result goes out, and the turn goes on until five paints.
        PaintWatch watch(window(), [&] { return !ended.has_value(); });
        ASSERT_TRUE(held->sendMessageWithStreaming(
            {}, QStringLiteral("Run it"), QStringLiteral("Run it"), [&](bool ok) { ended = ok; }));
        ASSERT_TRUE(waitUntil([&] { return server.requestsTo(result).size() == 1; }, 90000));
        EXPECT_TRUE(waitUntil([&] { return watch.paints() >= 5 || ended.has_value(); }, 90000));
        EXPECT_GE(watch.paints(), 5);
        release();
        ASSERT_TRUE(waitUntil([&] { return ended.has_value(); }, 90000));
        EXPECT_TRUE(*ended);
        EXPECT_LT(watch.stop(), kLongestPaintGapMs);
        const auto posted = server.requestsTo(result);
        ASSERT_EQ(posted.size(), 1);
        EXPECT_TRUE(posted[0].body.contains(t.reply)) << posted[0].body.toStdString();
        held.reset();
        AgentChatSessionStore::instance().clear(key);
        settle();
    }
}

} // namespace
} // namespace velmora::test
