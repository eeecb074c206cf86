// The interface thread's share of a streamed answer: each text delta applied to the turn's
// message through the chat state, in a conversation that already holds a long history.
// Aim: 2,000 deltas, each under 1 ms, none over 16 ms.
#include "core/foundation/types/json.h"
#include "features/agent/ui/models/agent_conversation.h"
#include "features/agent/ui/state/agent_chat_state_notifier.h"
#include "views/agent_chat/message_event_handling.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <algorithm>
#include <vector>

using namespace velmora;

namespace {

void BM_DeltaApplied(benchmark::State &state)
{
    Logger &log = getLogger("assistant");
    const SSEEvent delta = SSEEvent::fromJson(
        parseJson(QByteArrayView(R"({"type":"assistant_text_delta","delta":"steady aerobic "})"))
            .value()
            .toMap())
                               .value();
    std::vector<double> ms;
    double worst = 0;
    for (auto _ : state) {
        AgentChatStateNotifier notifier;
        int changes = 0;
        QObject::connect(
            &notifier, &AgentChatStateNotifier::changed, &notifier, [&] { ++changes; });
        notifier.createConversation();
        const QString id = notifier.state().currentConversation->id;
        for (int i = 0; i < 200; ++i)
            notifier.addMessage(
                id, AgentMessage::user(QStringLiteral("earlier message ") + QString::number(i)));
        AgentMessage answer = AgentMessage::assistant();
        notifier.addMessage(id, answer);
        ms.clear();
        QElapsedTimer timer;
        for (int i = 0; i < 2000; ++i) {
            timer.start();
            // What the turn's posted step does for one delta.
            const auto conversation = notifier.conversation(id);
            const AgentMessage &current = conversation->messages.last();
            if (auto next = applyStreamEvent(current, delta, {}, log))
                notifier.updateMessage(id, current.id, *next);
            ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        benchmark::DoNotOptimize(changes);
        worst = std::max(worst, *std::max_element(ms.begin(), ms.end()));
    }
    std::sort(ms.begin(), ms.end());
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[ms.size() * 99 / 100];
    state.counters["max_ms"] = worst;
}
BENCHMARK(BM_DeltaApplied)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
