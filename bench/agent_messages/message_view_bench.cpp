// The message view on the interface thread: a streamed token from the chat state to the screen,
// the cost of each of 2,000 deltas of one answer, and the layout of a message with 20 tool
// results and 5 widgets.
#include "features/agent/ui/models/agent_conversation.h"
#include "features/agent/ui/state/agent_chat_state_notifier.h"
#include "views/agent_messages/agent_message_widget.h"
#include "views/agent_messages/markdown_widget_registry.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>

#include <algorithm>

namespace velmora {
namespace {

// Each call makes a new, separate widget registry and leaves the other services at their defaults.
AgentMessageServices benchServices()
{
    AgentMessageServices s;
    s.widgets = std::make_shared<MarkdownWidgetRegistry>();
    return s;
}

// Bold text and inline code give the markdown parser work. The trailing space separates the
// paragraph from text appended after it.
QString paragraphOf(int i)
{
    return QStringLiteral("Paragraph %1 keeps **steady** runs and `easy` rides in mind. ").arg(i);
}

// From the state's change to the painted view: the notifier publishes the grown message, the
// view takes it, and the window paints.
void BM_StreamedTokenToPaint(benchmark::State &state)
{
    AgentChatStateNotifier notifier;
    notifier.createConversation();
    const QString conversation = notifier.state().currentConversation->id;
    AgentMessage message = AgentMessage::assistant().copyWith(
        {.content = paragraphOf(0), .status = AgentMessageStatus::streaming, .isStreaming = true});
    notifier.addMessage(conversation, message);
    AgentMessageWidget view(message, benchServices(), {});
    // The streamed answer was added last, so last() finds it. With the view as context object, the
    // connection ends when the view is destroyed.
    QObject::connect(&notifier, &AgentChatStateNotifier::changed, &view,
        [&] { view.setMessage(notifier.state().currentConversation->messages.last()); });
    view.resize(900, 1200);
    view.show();
    // Handles the events of the first show before the loop, so they do not count towards the first
    // token.
    QApplication::processEvents();
    int n = 0;
    double worst = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // n is raised before the test, so the first 39 tokens add a word and the 40th opens a new
        // paragraph. Over 400 iterations that makes 10 new paragraphs.
        message = message.copyWith({.content = message.content
                + (++n % 40 == 0 ? QStringLiteral("\n\n") + paragraphOf(n)
                                 : QStringLiteral(" word"))});
        notifier.updateMessage(conversation, message.id, message);
        // Paints immediately. A queued update could be merged with others and would fall outside
        // the timer.
        view.repaint();
        worst = std::max(worst, timer.nsecsElapsed() / 1e6);
    }
    state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_StreamedTokenToPaint)->Iterations(400)->Unit(benchmark::kMillisecond);

// 2,000 deltas of one answer, each taken by the view (the paint is the benchmark above).
void BM_TwoThousandDeltas(benchmark::State &state)
{
    double worst = 0;
    for (auto _ : state) {
        // Message and view are new in each iteration, so every pass grows an answer from empty
        // text to its full length.
        AgentMessage message = AgentMessage::assistant().copyWith(
            {.status = AgentMessageStatus::streaming, .isStreaming = true});
        AgentMessageWidget view(message, benchServices(), {});
        view.resize(900, 1200);
        view.show();
        // Counting from 1 puts the paragraph breaks at 40, 80 and so on to 2000, 50 in all.
        for (int i = 1; i <= 2000; ++i) {
            QElapsedTimer timer;
            timer.start();
            message = message.copyWith({.content = message.content
                    + (i % 40 == 0 ? QStringLiteral("\n\n") + paragraphOf(i)
                                   : QStringLiteral(" token"))});
            view.setMessage(message);
            // Delivers the layout requests posted for any object, so the layout caused by this
            // delta is paid within its own time and does not pile up for a later one.
            QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            worst = std::max(worst, timer.nsecsElapsed() / 1e6);
        }
    }
    state.counters["worst_delta_ms"] = worst;
    state.counters["per_delta_ms"] = benchmark::Counter(
        2000.0 * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TwoThousandDeltas)->Iterations(3)->Unit(benchmark::kMillisecond);

// A finished message with 20 tool results and 5 widgets, built and laid out.
void BM_LayoutOfHeavyMessage(benchmark::State &state)
{
    QList<AgentToolResultRef> results;
    for (int i = 0; i < 20; ++i) {
        auto r = std::make_shared<AgentToolResult>();
        // Odd results name velmora_query and even ones sqlite_query. Results 0, 5, 10 and 15 are
        // failures, so the message shows 4 failed and 16 successful calls, each with a warning.
        r->toolName = i % 2 ? QStringLiteral("velmora_query") : QStringLiteral("sqlite_query");
        r->success = i % 5 != 0;
        r->messageToUser = QStringLiteral("Read %1 rows").arg(i * 10);
        r->metadata = ValueMap {{"query", "SELECT 1"}, {"validationWarnings", ValueList {"w"}}};
        r->timestamp = DateTime::nowLocal();
        results << r;
    }
    QList<AgentRenderedWidgetRef> widgets;
    // Holds a reference to each label through all iterations, so the same five bodies serve every
    // view that is built.
    std::vector<std::shared_ptr<QObject>> bodies;
    for (int i = 0; i < 5; ++i) {
        auto *body = new QLabel(QStringLiteral("chart %1").arg(i));
        // The fixed height gives the layout a known share: five bodies take 1,000 pixels.
        body->setFixedHeight(200);
        bodies.emplace_back(body);
        widgets << std::make_shared<const AgentRenderedWidget>(AgentRenderedWidget {
            QStringLiteral("w%1").arg(i), ValueMap {{"title", QStringLiteral("Widget %1").arg(i)}},
            bodies.back(), DateTime::nowLocal()});
    }
    // The message is built once, ahead of the loop, so only creating and laying out its view is
    // timed.
    const AgentMessage message = AgentMessage::assistant().copyWith({.content = paragraphOf(1),
        .status = AgentMessageStatus::completed,
        .toolResults = results,
        .renderedWidgets = widgets});
    QWidget window;
    window.resize(1000, 800);
    window.show();
    for (auto _ : state) {
        auto *view = new AgentMessageWidget(message, benchServices(), {}, {}, {}, {}, &window);
        // heightForWidth is not positive when a widget's height does not depend on its width;
        // 3,000 pixels are used in that case.
        view->resize(1000, view->heightForWidth(1000) > 0 ? view->heightForWidth(1000) : 3000);
        // A child added to a window that is already visible stays hidden until it is shown itself.
        view->show();
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        benchmark::DoNotOptimize(view->sizeHint());
        // The window would otherwise keep each view as a child. The view is deleted in every
        // round, with the clock stopped because only building and layout are of interest.
        state.PauseTiming();
        delete view;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LayoutOfHeavyMessage)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace velmora
