// Chat history at a heavy user's size: a conversation of 1,000 messages (tool results, content
// blocks, attachments) read and written off the interface thread, and the index of 2,000
// conversations loaded.
#include "features/agent/data/chat_history_repository.h"
#include "features/agent/providers/chat_history_provider.h"
#include "features/agent/ui/models/agent_conversation.h"

#include <QEventLoop>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace velmora;

namespace {

// Every tenth message, from 0 on, also carries a training session, so 50 of 500 have an
// attachment. The index goes into the text, the session id and the start day, which keeps messages
// distinct.
AgentMessage userMessage(int i)
{
    AgentMessage m = AgentMessage::user(
        QStringLiteral("How did my training go in week %1 compared to the one before? ")
            .arg(i)
            .repeated(3));
    if (i % 10 == 0) {
        auto ride = std::make_shared<TrainingSessionAttachment>();
        ride->trainingSessionId = QStringLiteral("session-%1").arg(i);
        ride->startTime = DateTime::local(2024, 3, 5, 18).addDays(i);
        ride->sportType = QStringLiteral("cycling");
        ride->distance = 42195.5;
        ride->durationMinutes = 95;
        ride->tags = QList<ValueMap> {ValueMap {{QStringLiteral("customName"), "Race"}}};
        m.attachments = {ride};
    }
    return m;
}

// Builds a finished reply with many kinds of nested content: a tool result of 20 rows, a thinking
// step, a plan step, three content blocks and token counts. This makes reading and writing cover
// more than plain text.
AgentMessage answer(int i)
{
    AgentMessage m = AgentMessage::assistant();
    ValueList rows;
    // Row r = 0 holds "2024-03-1", 40.5 and 140; the last holds "2024-03-20", 59.5 and 159. The
    // date is plain text without a leading zero.
    for (int r = 0; r < 20; ++r)
        rows.push_back(ValueMap {{QStringLiteral("date"), QStringLiteral("2024-03-%1").arg(r + 1)},
            {QStringLiteral("load"), 40.5 + r}, {QStringLiteral("hr"), 140 + r}});
    AgentToolResult result;
    result.toolName = QStringLiteral("velmora_query");
    result.success = true;
    result.result = ValueMap {{QStringLiteral("rows"), rows}};
    result.timestamp = DateTime::nowLocal();
    result.arguments = ValueMap {{QStringLiteral("metrics"), ValueList {"training.load"}}};
    result.toolCallId = QStringLiteral("call-%1").arg(i);
    ThinkingStep step {ThinkingType::agentStep, QStringLiteral("Reading your sessions"),
        QStringLiteral("Looking at the last weeks"), DateTime::nowLocal(),
        QStringLiteral("tools.query")};
    // The fields are gathered here and applied in one copyWith at the end, so a single copy of the
    // message is made.
    AgentMessageChanges changes;
    changes.content
        = QStringLiteral("Your load rose by a tenth while your heart rate stayed. ").repeated(8);
    changes.status = AgentMessageStatus::completed;
    changes.isStreaming = false;
    changes.toolResults
        = QList<AgentToolResultRef> {std::make_shared<const AgentToolResult>(result)};
    changes.thinkingSteps = QList<ThinkingStepRef> {std::make_shared<const ThinkingStep>(step)};
    changes.planSteps = QList<PlanStep> {
        {QStringLiteral("p1"), QStringLiteral("Query"), PlanStepStatus::completed}};
    changes.assistantContentBlocks = QList<AssistantContentBlock> {
        AssistantTextContentBlock {QStringLiteral("Here is the chart.")},
        AssistantWidgetContentBlock {
            QStringLiteral("widget-%1").arg(i), ValueMap {{QStringLiteral("type"), "chart"}}},
        AssistantQuestionPromptContentBlock {QStringLiteral("q-%1").arg(i),
            QuestionPromptWidgetModel {
                QStringLiteral("Compare with last year?"), std::nullopt, std::nullopt}}};
    // The figures agree with each other: 1000 + 200 = 1200, which is 0.6 percent of 200000 and
    // leaves 198800.
    changes.tokenUsage = std::optional(TokenUsageRef(std::make_shared<const TokenUsage>(
        TokenUsage {{1000, 200, 1200}, {100, 20, 120}, 200000, 0.6, 198800})));
    return m.copyWith(changes);
}

AgentConversation thousandMessages()
{
    AgentConversation c = AgentConversation::create();
    // A fixed id, because the read benchmark loads the conversation by this name.
    c.id = QStringLiteral("long_conversation");
    QList<AgentMessage> messages;
    // Each round adds a question and its answer, so 500 rounds give the 1,000 messages the read
    // benchmark checks for.
    for (int i = 0; i < 500; ++i) {
        messages.push_back(userMessage(i));
        messages.push_back(answer(i));
    }
    return c.copyWith({.messages = messages});
}

// Member order matters: the directory comes before the repository that asks for its path, and the
// conversation is complete before the constructor body saves it. The path callback captures this,
// so the object must stay at its address.
struct History
{
    QTemporaryDir dir;
    std::shared_ptr<ChatHistoryRepository> repository;
    AgentConversation conversation = thousandMessages();

    History()
        : repository(
            std::make_shared<ChatHistoryRepository>([this] { return Result<QString>(dir.path()); }))
    {
        // A failed save only prints here; the read benchmark then finds no 1,000 messages and
        // reports the error.
        if (!repository->saveConversation(conversation))
            std::fprintf(stderr, "save failed\n");
    }
};

// Made on the first call and shared by the read and write benchmarks. Both call it ahead of their
// timed loop, so building and saving the conversation is not measured.
History &history()
{
    static auto *made = new History();
    return *made;
}

/// From the call to the answer on the calling thread.
template<typename Call> void waitFor(Call call)
{
    // The answer has to arrive through this loop after exec() has begun: a quit() before that has
    // no effect, and the wait would not end.
    QEventLoop loop;
    call([&loop] { loop.quit(); });
    loop.exec();
}

void BM_ReadConversationOfThousandMessages(benchmark::State &state)
{
    auto &h = history();
    ChatHistoryProvider provider(h.repository);
    qsizetype messages = 0;
    for (auto _ : state) {
        waitFor([&](auto done) {
            // The callback runs after the enclosing lambda has returned, so done is captured by
            // value. The other captures may be references because waitFor blocks until the answer
            // is in.
            provider.loadConversation(
                QStringLiteral("long_conversation"), [&, done](std::optional<AgentConversation> c) {
                    // A conversation that did not load counts as 0 messages and so fails the check
                    // after the loop.
                    messages = c ? c->messages.size() : 0;
                    done();
                });
        });
    }
    if (messages != 1000)
        state.SkipWithError("the conversation did not read back");
    state.counters["messages"] = double(messages);
}
BENCHMARK(BM_ReadConversationOfThousandMessages)->Unit(benchmark::kMillisecond);

// Saves the same conversation under the same id each round, so it overwrites one entry and leaves
// the read benchmark's data as it was.
void BM_WriteConversationOfThousandMessages(benchmark::State &state)
{
    auto &h = history();
    ChatHistoryProvider provider(h.repository);
    bool ok = true;
    for (auto _ : state) {
        waitFor([&](auto done) {
            provider.saveConversation(h.conversation, [&, done](VoidResult r) {
                // Collects over all rounds, so one early failure is not hidden by later successes.
                ok = ok && r.isSuccess();
                done();
            });
        });
    }
    if (!ok)
        state.SkipWithError("a save failed");
}
BENCHMARK(BM_WriteConversationOfThousandMessages)->Unit(benchmark::kMillisecond);

// Uses a directory of its own, apart from the long conversation, so the index holds exactly the
// 2,000 entries made here.
struct TwoThousand
{
    QTemporaryDir dir;
    std::shared_ptr<ChatHistoryRepository> repository;

    TwoThousand()
        : repository(
            std::make_shared<ChatHistoryRepository>([this] { return Result<QString>(dir.path()); }))
    {
        // The files are written directly and the index once, as years of chats leave them.
        for (int i = 0; i < 2000; ++i) {
            // Ids run from c_0 to c_1999. Two conversations with one id would share an entry and
            // leave the index short of 2,000.
            AgentConversation c = AgentConversation::create();
            c.id = QStringLiteral("c_%1").arg(i);
            // addMessage returns the extended conversation, so the result is assigned back.
            c = c.addMessage(userMessage(i)).addMessage(answer(i));
            c.title = QStringLiteral("Conversation %1").arg(i);
            if (!repository->saveConversation(c))
                std::fprintf(stderr, "save failed\n");
        }
    }
};

void BM_LoadIndexOfTwoThousandConversations(benchmark::State &state)
{
    // The benchmark library may call this function several times while it settles on a round
    // count; the static keeps the 2,000 saves to the first call, outside the timed loop.
    static auto *made = new TwoThousand();
    size_t entries = 0;
    for (auto _ : state) {
        auto all = made->repository->getAllMetadata();
        // A failed load counts as 0, so the check below catches it together with an incomplete
        // index. Only the last round's count is checked.
        entries = all.isSuccess() ? all.value().size() : 0;
        benchmark::DoNotOptimize(all);
    }
    if (entries != 2000)
        state.SkipWithError("the index did not load whole");
    state.counters["conversations"] = double(entries);
}
BENCHMARK(BM_LoadIndexOfTwoThousandConversations)->Unit(benchmark::kMillisecond);

} // namespace
