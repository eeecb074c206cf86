// The composer's work per keystroke on a long message full of mentions: parsing the mention at
// the caret and listing the mention tokens (what the field draws on every repaint).
#include "views/agent_composer/mention_rules.h"

#include <benchmark/benchmark.h>

namespace velmora {
namespace {

QString longMessage(int mentions)
{
    QString text;
    for (int i = 0; i < mentions; ++i)
        text += QStringLiteral("compare this run with @training/session-%1 and the night ").arg(i);
    return text + QStringLiteral("@training/ru");
}

void BM_KeystrokeMentionWork(benchmark::State &state)
{
    const QString text = longMessage(int(state.range(0)));
    MentionHitCache cache;
    for (const MentionToken &token : findMentionTokens(text, cache))
        cache.insert(token.text, nullptr);
    for (auto _ : state) {
        auto parsed = parseMentionContext(-1, text);
        auto tokens = findMentionTokens(text, cache);
        benchmark::DoNotOptimize(parsed);
        benchmark::DoNotOptimize(tokens);
    }
    state.counters["chars"] = double(text.size());
}
BENCHMARK(BM_KeystrokeMentionWork)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace velmora
