/*
 * Times the tag list and the similar-sessions screens against real stores and real widgets. Two
 * stores, built on first use and shared by the benchmarks after that, hold 500 tag types and 2,000
 * sessions. Changes reach the list through the database watch or are handed to it directly, and
 * the flow is opened over the stored sessions. The interface thread advances while a benchmark
 * pumps events, so the waits are bounded event loops around a condition.
 */
#include "../support/similar_sessions_shape.h"
#include "core/foundation/common/background_work.h"
#include "core/foundation/registry/service_registry.h"
#include "features/tag_store/data/abstract_tag.h"
#include "kit/ui_kit/dialog/modal_overlay.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "kit/ui_kit/theme/ui_fonts.h"
#include "stores/database/velmora_database.h"
#include "stores/database/watched_select.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/sample_store_services.h"
#include "stores/training/data/training_session_repository.h"
#include "views/tags/similar_sessions_flow.h"
#include "views/tags/tag_list.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace velmora {
namespace {

// Runs the event loop in slices of up to 1 ms until the condition holds or the time is up. The
// condition is checked once more at the end, so one that came true in the last slice still counts;
// false means a timeout.
bool pumpUntil(const std::function<bool()> &done, int timeoutMs = 60000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs)
        QApplication::processEvents(QEventLoop::AllEvents, 1);
    return done();
}

struct ListStore
{
    QTemporaryDir dir;
    std::shared_ptr<VelmoraDatabase> db;
    std::unique_ptr<QWidget> window;
    TagList *list = nullptr;
};

// 500 tag types on a list in a window, built once.
ListStore &listStore()
{
    // Allocated and never deleted, so no static destructor takes widgets down after main has
    // returned. The lambda runs on the first call; later calls get the same list, with the names
    // that earlier runs wrote.
    static ListStore *s = [] {
        auto *st = new ListStore;
        st->db = std::make_shared<VelmoraDatabase>(st->dir.filePath("db"));
        for (int i = 0; i < 500; ++i)
            (void)insertAbstractTag(*st->db,
                AbstractTag {QStringLiteral("type%1").arg(i), QStringLiteral("code_%1").arg(i),
                    QStringLiteral("Tag %1").arg(i), QStringLiteral("velmora"),
                    QStringLiteral("#ff336699")});
        st->window = std::make_unique<QWidget>();
        st->window->resize(900, 700);
        st->list = new TagList(st->db, {}, st->window.get());
        st->list->setGeometry(0, 0, 800, 600);
        st->window->show();
        pumpUntil([st] { return st->list->tiles().size() == 500; });
        return st;
    }();
    return *s;
}

// A rename written to the store until the list shows it: the watch's read, the diff of 500 rows
// and the one tile built again.
void BM_TagListOf500ShowsAChange(benchmark::State &state)
{
    ListStore &s = listStore();
    int n = 0;
    for (auto _ : state) {
        const QString name = QStringLiteral("Renamed %1").arg(++n);
        const auto start = std::chrono::steady_clock::now();
        (void)updateAbstractTag(*s.db, QStringLiteral("type250"),
            AbstractTag {QStringLiteral("type250"), QStringLiteral("code_250"), name,
                QStringLiteral("velmora"), QStringLiteral("#ff336699")});
        const bool shown = pumpUntil([&] {
            // The size is tested first, so index 250 is read just from a list that holds all 500
            // tiles.
            const auto tiles = s.list->tiles();
            return tiles.size() == 500 && tiles[250]->tag().customName == name;
        });
        QApplication::processEvents(); // the layout and paint of the change
        // Manual timing counts what is reported here and nothing else, so an iteration that failed
        // reports its time too before the loop is left.
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // SkipWithError marks the run but does not leave the loop, hence the break.
        if (!shown) {
            state.SkipWithError("the change never showed");
            break;
        }
    }
    state.counters["built"] = s.list->lastBuiltCount();
}
BENCHMARK(BM_TagListOf500ShowsAChange)->UseManualTime()->Unit(benchmark::kMillisecond);

// The display part alone: the list takes in 500 rows with one renamed and lays itself out.
void BM_TagListOf500TakesInRows(benchmark::State &state)
{
    ListStore &s = listStore();
    auto rows = s.db->select(QStringLiteral("SELECT * FROM abstract_tags"));
    if (!rows) {
        state.SkipWithError("no rows");
        return;
    }
    QList<ValueMap> list = rows.value();
    int n = 0;
    for (auto _ : state) {
        // Row 100 is a position in the result, not a given type, since the query has no order. The
        // change goes into the benchmark's own copy, so the database and its watch stay out of the
        // measurement.
        list[100].insert(QStringLiteral("custom_name"), Value(QStringLiteral("Shown %1").arg(++n)));
        s.list->showRows(list);
        QApplication::processEvents();
    }
    state.counters["built"] = s.list->lastBuiltCount();
}
BENCHMARK(BM_TagListOf500TakesInRows)->Unit(benchmark::kMillisecond);

struct SessionStore
{
    QTemporaryDir dir;
    ServiceRegistry registry;
    std::shared_ptr<VelmoraDatabase> db;
    std::shared_ptr<DuckDBService> samples;
    std::unique_ptr<QWidget> window;
};

// 2,000 stored sessions, as the similar-sessions benchmark keeps them, built once.
SessionStore &sessionStore()
{
    static SessionStore *s = [] {
        auto *st = new SessionStore;
        st->db = std::make_shared<VelmoraDatabase>(st->dir.filePath("db"));
        st->samples = initializeSampleStore(st->registry, st->dir.filePath("samples")).value();
        st->samples->setCheckpointAfterWrites(false);
        TrainingSessionRepository repo(*st->db, st->samples);
        // A fixed seed and saves in rising index order give the same sessions on each run. Indexes
        // divisible by 3 are loop sessions: 667 of the 2,000, among them s0, which the benchmarks
        // search from.
        std::mt19937 rng(7);
        // A failed save throws out of the static's initialiser, so a half-filled store is never
        // handed out.
        for (int i = 0; i < 2000; ++i)
            if (auto r = repo.save(makeSimilarSessionsShape(i, rng)); r.isFailure())
                throw std::runtime_error(r.error().message.toStdString());
        st->window = std::make_unique<QWidget>();
        st->window->resize(1000, 760);
        st->window->show();
        return st;
    }();
    return *s;
}

// Opening the flow until its loading state is on screen; then, untimed, the search runs on a
// worker while a 5 ms timer on the interface thread records the longest wait between its ticks.
void BM_SimilarSessionsFlowOpensLoading(benchmark::State &state)
{
    SessionStore &s = sessionStore();
    double longestGapMs = 0;
    double searchMs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        showSimilarSessionsTaggingFlow(
            s.window.get(), TagScreenServices {s.db, s.samples, {}}, {}, QStringLiteral("s0"));
        QApplication::processEvents();
        // Looked up by type, so the flow of the previous iteration must be gone by now; the end of
        // the loop sees to that.
        auto *body = s.window->findChild<SimilarSessionsQueryBody *>();
        const bool loading = body && body->state() == SimilarSessionsQueryBody::State::loading
            && body->findChild<QLabel *>(QStringLiteral("similar_sessions_loading_text"))
                   ->isVisible();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!loading) {
            state.SkipWithError("no loading state");
            break;
        }
        QElapsedTimer gap, search;
        gap.start();
        search.start();
        QTimer ticks;
        ticks.setInterval(5);
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            // The gap includes the timer's own interval: an idle thread shows about 5 ms, and 45
            // ms means roughly 40 ms of blocking. This maximum runs over all iterations, while
            // searchMs keeps the last one.
            longestGapMs = std::max(longestGapMs, double(gap.nsecsElapsed()) / 1e6);
            gap.restart();
        });
        ticks.start();
        pumpUntil([&] { return body->state() != SimilarSessionsQueryBody::State::loading; });
        ticks.stop();
        searchMs = double(search.nsecsElapsed()) / 1e6;
        for (ModalOverlay *o : s.window->findChildren<ModalOverlay *>())
            if (!o->isClosed())
                o->closeOverlay();
        QApplication::processEvents();
        // Deferred deletes are not reliably carried out by processEvents outside a running loop,
        // so they are flushed here.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["longestUiGapMs"] = longestGapMs;
    state.counters["searchMs"] = searchMs;
}
BENCHMARK(BM_SimilarSessionsFlowOpensLoading)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// What the interface thread does when the search answers: the content with its rows, shown.
void BM_SimilarSessionsContentShown(benchmark::State &state)
{
    SessionStore &s = sessionStore();
    const TagScreenServices services {s.db, s.samples, {}};
    // Loaded once, outside the loop: the search is not part of the figure, and the iterations show
    // the same result.
    auto loaded = loadSimilarSessions(services, QStringLiteral("s0"));
    if (loaded.isFailure()) {
        state.SkipWithError("no sessions");
        return;
    }
    for (auto _ : state) {
        auto *content = new SimilarSessionsContent(
            services, loaded.value(), {}, true, s.window.get(), {}, s.window.get());
        content->setGeometry(0, 0, 500, 470);
        content->show();
        QApplication::processEvents();
        // Destruction and the events it leaves are kept out of the time, and the next content is
        // built in a window without the old one.
        state.PauseTiming();
        delete content;
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(loaded.value().result.sessions.size());
}
BENCHMARK(BM_SimilarSessionsContentShown)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace velmora
