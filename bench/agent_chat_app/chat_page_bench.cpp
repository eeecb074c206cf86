// The chat window with a stored conversation of 1,000 messages: opened until its last message
// is on the screen (aim: under 500 ms), scrolled from the end to the first message a wheel step
// at a time (aim: no frame over 16 ms, in wall time and in the main thread's CPU time), and a
// streamed delta of the answer (aim: one message view redrawn, none built).
#include "core/foundation/common/background_work.h"
#include "core/foundation/registry/service_registry.h"
#include "features/agent/data/chat_history_repository.h"
#include "features/agent/ui/models/agent_conversation.h"
#include "features/agent/ui/state/agent_chat_session_store.h"
#include "features/agent/ui/state/agent_chat_state_notifier.h"
#include "views/agent_chat_app/agent_chat_app.h"
#include "views/agent_messages/markdown_widget_registry.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

namespace velmora {
namespace {

// openStored waits for exactly this many messages, so the stored history and the loaded one are
// measured by the same number. As it is even, the last message, index 999, is an assistant answer.
constexpr int kMessages = 1000;

/// CPU time of the calling thread.
double threadCpuMs()
{
    // CLOCK_THREAD_CPUTIME_ID advances only while this thread runs, so time spent sleeping or
    // preempted is left out. Seconds and nanoseconds are joined into milliseconds: 2 s and 500,000
    // ns give 2000.5.
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Markdown with bold text and a list, so an answer costs more to parse and lay out than one plain
// line. The number keeps the texts distinct.
QString answerText(int i)
{
    return QStringLiteral("Answer %1: your **easy runs** kept a steady pace this week, and the "
                          "long ride on Sunday added most of the load.\n\n- Monday: rest\n- "
                          "Tuesday: intervals")
        .arg(i);
}

/// One registry with the history in a folder of its own and one stored conversation.
struct Fixture
{
    ServiceRegistry registry;
    QString conversationId;

    Fixture()
    {
        // The folder name is fixed, and mkpath also succeeds when the folder already exists, so a
        // repeated run can start on it.
        const QString data = QDir::temp().filePath(QStringLiteral("chat_page_bench"));
        QDir().mkpath(data);
        // The repository gets its folder from a function. The lambda holds its own copy of the
        // path, so it stays valid after this constructor returns.
        auto repository
            = std::make_shared<ChatHistoryRepository>([data] { return Result<QString>(data); });
        registry.put(repository);
        registry.put(std::make_shared<MarkdownWidgetRegistry>());
        AgentConversation conversation = AgentConversation::create();
        conversation.title = QStringLiteral("A long conversation");
        for (int i = 0; i < kMessages; ++i) {
            // Even indexes become questions and odd ones answers: "Question 0", "Answer 1", up to
            // "Answer 999". The answers are marked completed and not streaming, so they stand as
            // finished history.
            AgentMessage m = i % 2 ? AgentMessage::assistant().copyWith({.content = answerText(i),
                                 .status = AgentMessageStatus::completed,
                                 .isStreaming = false})
                                   : AgentMessage::user(QStringLiteral("Question %1").arg(i));
            conversation.messages.append(m);
        }
        conversationId = conversation.id;
        // The windows receive only the conversation's id, so it must be in the repository before
        // the first one opens. Without it no benchmark here could run, hence the abort.
        if (repository->saveConversation(conversation).isFailure())
            qFatal("could not store the conversation");
    }
};

Fixture &fixture()
{
    // Built on the first call and kept until the process ends, so the 1,000 messages are stored
    // once for all three benchmarks.
    static Fixture f;
    return f;
}

/// Opens the stored conversation in a new window and waits until its last message is shown.
std::unique_ptr<AgentChatApp> openStored(const QString &key, double *ms = nullptr)
{
    Fixture &f = fixture();
    // State kept under this key by an earlier window is cleared first, so that the open is
    // measured from the stored history.
    AgentChatSessionStore::instance().clear(key);
    QElapsedTimer timer;
    // Started before the window is constructed, so construction, loading, layout and the first
    // paint all count, while building the fixture does not.
    timer.start();
    AgentChatAppParams params;
    params.sessionKey = key;
    params.conversationId = f.conversationId;
    auto chat = std::make_unique<AgentChatApp>(params, f.registry);
    chat->resize(1000, 800);
    chat->show();
    for (;;) {
        // Loading and layout advance through the event loop, so it has to be run here by hand.
        // Each pass handles events for about 5 ms at most before the conditions are tested again.
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        // The conditions build on each other: the right conversation is current, it holds all its
        // messages, the last one has a view, that view is visible, and the list stands at its end.
        const auto &c = chat->notifier()->state().currentConversation;
        if (c && c->id == f.conversationId && c->messages.size() == kMessages)
            if (AgentMessageWidget *last = chat->page()->messageView(c->messages.last().id))
                if (last->isVisible()) {
                    QScrollBar *bar = chat->page()->messageList()->verticalScrollBar();
                    // Before the list is laid out both value and maximum can be 0 and would
                    // compare equal, so a maximum above 0 is required as well.
                    if (bar->maximum() > 0 && bar->value() == bar->maximum())
                        break;
                }
        // After 20 seconds the process aborts instead of looping forever on a conversation that
        // never appears.
        if (timer.elapsed() > 20000)
            qFatal("the stored conversation was not shown");
    }
    // repaint() draws at once instead of queuing a paint, so the measured time includes the
    // drawing.
    chat->repaint();
    if (ms)
        *ms = timer.nsecsElapsed() / 1e6;
    return chat;
}

void BM_StoredConversationOpened(benchmark::State &state)
{
    // Stores the history before the loop, so the first iteration does the same work as the later
    // ones.
    fixture();
    double worst = 0;
    int built = 0;
    for (auto _ : state) {
        double ms = 0;
        auto chat = openStored(QStringLiteral("bench_open"), &ms);
        worst = std::max(worst, ms);
        built = chat->page()->messageViewsBuilt();
        // Manual time is given in seconds, so 250 ms is reported as 0.25. Closing the window and
        // clearing the session stay outside it.
        state.SetIterationTime(ms / 1000);
        // The window is destroyed before its session is cleared, so no open window is left on the
        // key when its state goes.
        chat.reset();
        AgentChatSessionStore::instance().clear(QStringLiteral("bench_open"));
    }
    state.counters["worst_ms"] = worst;
    state.counters["views_built"] = built;
}
BENCHMARK(BM_StoredConversationOpened)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

// Wheel steps of 120 pixels from the end to the first message; rows above are built on the way.
void BM_ScrolledToTheTop(benchmark::State &state)
{
    std::vector<double> times;
    std::vector<double> cpuTimes;
    for (auto _ : state) {
        auto chat = openStored(QStringLiteral("bench_scroll"));
        AgentChatPage *page = chat->page();
        QScrollBar *bar = page->messageList()->verticalScrollBar();
        QElapsedTimer timer;
        // Both conditions are needed: the bar can reach 0 while older messages are still to be put
        // above the first shown row, and the first message can be in the list while the bar is
        // still below the top.
        while (page->firstShownMessage() > 0 || bar->value() > 0) {
            timer.start();
            const double cpuStart = threadCpuMs();
            // The bar limits the value to its range, so a step from 50 asks for -70 and lands on
            // 0.
            bar->setValue(bar->value() - 120);
            // Work posted by the scroll, such as building rows above, runs here and is charged to
            // this frame, before the repaint draws the result.
            QApplication::processEvents();
            chat->repaint();
            times.push_back(timer.nsecsElapsed() / 1e6);
            cpuTimes.push_back(threadCpuMs() - cpuStart);
            // Bounds the loop if the top is never reached: 20,000 steps of 120 pixels would cover
            // 2.4 million pixels.
            if (times.size() > 20000)
                qFatal("the list did not reach its first message");
        }
        chat.reset();
        AgentChatSessionStore::instance().clear(QStringLiteral("bench_scroll"));
    }
    std::sort(times.begin(), times.end());
    state.counters["frames"] = double(times.size());
    // The sorted list lets upper_bound find the first frame above 16.0; a frame of exactly 16 ms
    // is not counted. Times of 3, 16, 17 and 40 ms give 2.
    state.counters["frames_over_16ms"]
        = double(times.end() - std::upper_bound(times.begin(), times.end(), 16.0));
    // With 500 frames this reads index 495 of the sorted times. A list that was at its top from
    // the start has no frames, and the counters then report 0.
    state.counters["p99_frame_ms"] = times.empty() ? 0 : times[times.size() * 99 / 100];
    state.counters["worst_frame_ms"] = times.empty() ? 0 : times.back();
    // The main thread's own time per frame, which other work on a busy machine does not add to.
    std::sort(cpuTimes.begin(), cpuTimes.end());
    // The two lists are sorted separately, so the worst CPU time and the worst wall time may come
    // from different frames.
    state.counters["cpu_frames_over_16ms"]
        = double(cpuTimes.end() - std::upper_bound(cpuTimes.begin(), cpuTimes.end(), 16.0));
    state.counters["p99_frame_cpu_ms"]
        = cpuTimes.empty() ? 0 : cpuTimes[cpuTimes.size() * 99 / 100];
    state.counters["worst_frame_cpu_ms"] = cpuTimes.empty() ? 0 : cpuTimes.back();
}
BENCHMARK(BM_ScrolledToTheTop)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_StreamedDelta(benchmark::State &state)
{
    // One window serves all deltas, and opening it stays outside the timed loop.
    auto chat = openStored(QStringLiteral("bench_delta"));
    AgentChatStateNotifier *notifier = chat->notifier();
    AgentChatPage *page = chat->page();
    const QString conversation = notifier->state().currentConversation->id;
    AgentMessage answer = AgentMessage::assistant().copyWith(
        {.status = AgentMessageStatus::streaming, .isStreaming = true});
    notifier->addMessage(conversation, answer);
    notifier->setCurrentProcessingMessageId(answer.id);
    // Lets the page build the view of the new answer before the two baselines are read, so that
    // this build is not charged to the deltas.
    QApplication::processEvents();
    const int built = page->messageViewsBuilt();
    const int updated = page->messageViewsUpdated();
    int deltas = 0;
    double worst = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // The local copy is the source of the growing text: each delta appends 7 characters, and
        // the same message id is updated every time.
        answer = answer.copyWith({.content = answer.content + QStringLiteral(" steady")});
        notifier->updateMessage(conversation, answer.id, answer);
        chat->repaint();
        worst = std::max(worst, timer.nsecsElapsed() / 1e6);
        ++deltas;
    }
    state.counters["worst_ms"] = worst;
    // The baselines are subtracted so that only work done in the loop counts: 500 redraws over 500
    // deltas give 1. The fixed iteration count keeps the divisor above zero.
    state.counters["views_built_per_delta"] = double(page->messageViewsBuilt() - built) / deltas;
    state.counters["views_redrawn_per_delta"]
        = double(page->messageViewsUpdated() - updated) / deltas;
    // notifier and page were obtained from this window and must not be used after this line.
    chat.reset();
    AgentChatSessionStore::instance().clear(QStringLiteral("bench_delta"));
}
BENCHMARK(BM_StreamedDelta)->Unit(benchmark::kMillisecond)->Iterations(500);

} // namespace
} // namespace velmora
