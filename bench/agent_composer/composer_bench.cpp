// The composer's work per keystroke on a long message full of mentions: parsing the mention at
// the caret and listing the mention tokens (what the field draws on every repaint).
#include "features/search/queries/domain_search_query.h"
#include "stores/database/velmora_database.h"
#include "views/agent_composer/agent_chat_input_widget.h"
#include "views/agent_composer/mention_rules.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <QDate>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace velmora {
namespace {

// Builds the given number of finished mentions and ends in a started one, "@training/ru", as if
// the user were still typing it. With 100 mentions the text therefore holds 101 @ signs.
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
    // The token list is computed once, on the empty cache, before the body fills it. The timed
    // calls then find each token's text already in the cache; the hits themselves are null.
    for (const MentionToken &token : findMentionTokens(text, cache))
        cache.insert(token.text, nullptr);
    for (auto _ : state) {
        auto parsed = parseMentionContext(-1, text);
        auto tokens = findMentionTokens(text, cache);
        // Both results are otherwise unread, so without these calls the optimizer could drop work
        // that is meant to be timed.
        benchmark::DoNotOptimize(parsed);
        benchmark::DoNotOptimize(tokens);
    }
    state.counters["chars"] = double(text.size());
}
BENCHMARK(BM_KeystrokeMentionWork)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// Ten years of one run a day, searched as a mention keystroke does: one domain, tags on, 8 hits.
struct TenYears
{
    QTemporaryDir dir;
    std::shared_ptr<VelmoraDatabase> database;
    domain_search::DomainSearchStores stores;

    TenYears()
    {
        database = std::make_shared<VelmoraDatabase>(dir.filePath(QStringLiteral("data")));
        (void)database->transaction([](DatabaseExecutor &db) -> VoidResult {
            // 3,653 days from here are ten years with the leap days of 2016, 2020 and 2024, so the
            // last row falls on 2024-12-31. All rows are inserted within one transaction, not one
            // each.
            const QDate first(2015, 1, 1);
            for (int i = 0; i < 3653; ++i) {
                // Each session starts at 7:00 local time and ends 3,600 seconds later, in step
                // with its stored duration. Every third one is cycling, 1,218 in all.
                const int64_t start
                    = DateTime::fromLocalDate(first.addDays(i), QTime(7, 0)).secondsSinceEpoch();
                auto stored = db.execute(
                    QStringLiteral("INSERT INTO training_sessions (id, type, integration, "
                                   "start_time, end_time, duration_seconds, total_distance) "
                                   "VALUES (?, ?, 'garmin', ?, ?, 3600, ?)"),
                    {QStringLiteral("s%1").arg(i),
                        i % 3 == 0 ? QStringLiteral("cycling") : QStringLiteral("running"), start,
                        start + 3600, 5000.0 + i % 700});
                // A failed insert ends the fill at that row by returning its error.
                if (stored.isFailure())
                    return stored.error();
            }
            return {};
        });
    }
};

void BM_MentionSearchTenYears(benchmark::State &state)
{
    // Built when the benchmark is first entered and then kept, so both arguments search the same
    // rows and the inserts are never timed.
    static auto *data = new TenYears;
    domain_search::SearchOptions options;
    options.domains = std::set<domain_search::SearchDomain> {domain_search::SearchDomain::training};
    options.includeTags = true;
    options.limit = 8;
    options.offset = 0;
    // Argument 0 searches with no text at all, argument 1 with "cyc", the start of the type
    // "cycling".
    const std::optional<QString> query
        = state.range(0) ? std::optional<QString>(QStringLiteral("cyc")) : std::nullopt;
    for (auto _ : state) {
        auto found = domain_search::VelmoraSearchQuery::search(
            *data->database, data->stores, options, query);
        // Either search has far more than 8 rows to draw on, so the limit must be met exactly. The
        // failure test comes first, so value() is read only from a successful result.
        if (!found || found.value().allResults().size() != 8)
            state.SkipWithError("the search failed");
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_MentionSearchTenYears)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A composer holding five mention chips, typed into one key at a time: each key's handling and
// repaint on the interface thread, the longest one reported beside the mean.
void BM_TypingBesideFiveMentionChips(benchmark::State &state)
{
    AgentComposerServices services;
    // Answers any search with the same five runs, so no database time enters the keystroke
    // measurement. The ids run0 to run4 differ, which lets each choice become an attachment of its
    // own.
    services.search
        = [](const domain_search::SearchOptions &,
              const std::optional<QString> &) -> Result<domain_search::SearchResultSet> {
        domain_search::ResultsByDomain byDomain;
        for (int i = 0; i < 5; ++i) {
            domain_search::TrainingData run;
            run.startTime = DateTime::local(2026, 3, 1 + i, 7, 0);
            run.type = QStringLiteral("running");
            run.integration = QStringLiteral("garmin");
            run.durationSeconds = 3600;
            byDomain[domain_search::SearchDomain::training].push_back(
                std::make_shared<domain_search::TrainingSearchResult>(
                    QStringLiteral("run%1").arg(i), QStringLiteral("running"),
                    QStringLiteral("2026-03-0%1").arg(i + 1), run));
        }
        return domain_search::SearchResultSet(byDomain);
    };
    std::vector<AgentAttachmentRef> attachments;
    QWidget window;
    window.resize(1200, 300);
    // Declared before the widget exists because the callback inside params refers to it, while the
    // widget's constructor already needs params().
    AgentChatInputWidget *input = nullptr;
    // A named std::function, so the callback inside it can call it again to build fresh
    // parameters; a plain auto lambda could not name itself.
    std::function<AgentChatInputParams()> params = [&] {
        AgentChatInputParams p;
        p.onSendMessage = [](const QString &) {};
        p.attachments = attachments;
        p.mentionConfig = AgentMentionConfig::chatDefault();
        p.onAttachmentsAdded = [&](const std::vector<AgentAttachmentRef> &added) {
            // The attachments live here, outside the widget. After a choice the vector grows, and
            // the widget is given new parameters filled from it, so that it sees the added
            // attachment.
            attachments.insert(attachments.end(), added.begin(), added.end());
            input->setParams(params());
        };
        return p;
    };
    // The window is the widget's parent and deletes it, so there is no delete here.
    input = new AgentChatInputWidget(params(), services, &window);
    input->setGeometry(0, 0, 1200, 200);
    window.show();
    QElapsedTimer waited;
    for (int i = 0; i < 5; ++i) {
        QTest::keyClicks(input->field(), QStringLiteral("compare @training/"));
        waited.start();
        // Options may arrive through the event loop, so it is run until all five are listed, for
        // at most 10 seconds. A timeout is not reported here but shows in the chip count below.
        while (input->mentionOptions().size() != 5 && waited.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        // Round i picks option i, so each of the five mentions refers to a different run. The text
        // typed next separates the chip from the following mention.
        input->chooseOption(i);
        QTest::keyClicks(input->field(), QStringLiteral(" and "));
    }
    // Timing is only meaningful with all five chips in place; after SkipWithError the loop below
    // does not run.
    if (input->tokensByAttachmentId().size() != 5)
        state.SkipWithError("the five mentions did not become chips");
    qint64 longestNs = 0;
    QElapsedTimer key;
    for (auto _ : state) {
        key.start();
        QTest::keyClick(input->field(), Qt::Key_A);
        // The key is handled synchronously and the field is drawn at once; the events run after
        // that add whatever the key had posted to its time.
        input->field()->repaint();
        QApplication::processEvents();
        longestNs = std::max(longestNs, key.nsecsElapsed());
    }
    state.counters["longest_ms"] = double(longestNs) / 1e6;
    // Counted again after the typing, so a chip lost on the way would show as a number below 5.
    state.counters["chips"] = double(input->tokensByAttachmentId().size());
}
BENCHMARK(BM_TypingBesideFiveMentionChips)->Unit(benchmark::kMillisecond)->Iterations(300);

} // namespace
} // namespace velmora
