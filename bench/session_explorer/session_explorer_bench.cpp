// The session explorer over real stores: a year of 700 sessions listed in the table, and 20
// one-hour 1 Hz sessions put on the workbench, loaded and drawn, with the longest interface
// turn on the way.
#include "core/foundation/common/background_work.h"
#include "core/foundation/registry/service_registry.h"
#include "features/training_queries/queries/training_metric_reader.h"
#include "kit/ui_kit/slippy_map/slippy_map_widget.h"
#include "kit/ui_kit/velmora_widgets/session_map/session_map_widget.h"
#include "query/engine/metric_query_services.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/sample_store_services.h"
#include "stores/training/data/training_session_repository.h"
#include "views/session_comparison/multi_session_map.h"
#include "views/session_comparison/training_multi_session_graph.h"
#include "views/session_comparison/training_multi_session_graph_provider.h"
#include "views/session_explorer/session_explorer_state.h"
#include "views/session_explorer/session_explorer_workbench.h"
#include "views/widget_kinds/data_table/data_table_widget_editor.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>

namespace velmora {
namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Makes a closed circle with one sample of each kind per second, from 0 to 3599. The index changes
// the radius and the phase of the heart rate, speed and power waves, so the sessions differ in
// route and curves.
TrainingSession oneHour(int index, const DateTime &start)
{
    const int seconds = 3600;
    TrainingSession s(QStringLiteral("w%1").arg(index), QStringLiteral("running"),
        QStringLiteral("garmin"), start, start, start.add(Duration::seconds(seconds)),
        Duration::seconds(seconds));
    TrainingSubSession sub;
    sub.id = s.id + QStringLiteral("_sub");
    // The parent ids are set by hand on the sub session and the lap, so that the stored parts can
    // be tied to their session.
    sub.sessionId = s.id;
    Lap lap(s.id + QStringLiteral("_lap"), start, s.endTime, s.duration);
    lap.sessionId = s.id;
    lap.subSessionId = sub.id;
    const double lat = 60.17, lng = 24.94, r = 600 + 10 * index;
    for (int i = 0; i < seconds; ++i) {
        const DateTime t = start.add(Duration::seconds(i));
        const double a = 2 * std::numbers::pi * i / seconds;
        lap.positionSamples[t] = GeoPosition {lat + r / 111320.0 * std::sin(a),
            lng + r / (111320.0 * std::cos(lat * std::numbers::pi / 180)) * std::cos(a)};
        lap.hrSamples[t] = int64_t(130 + 20 * std::sin(i / 200.0 + index));
        lap.speedSamples[t] = 10 + 2 * std::cos(i / 150.0 + index);
        lap.powerSamples[t] = 220 + 40 * std::sin(i / 90.0 + index);
        // Distance grows evenly by 2.8 per second, from 0 to 10,077.2 at the last sample. It is
        // not summed up from the speed or the positions.
        lap.distanceSamples[t] = i * 2.8;
        lap.altitudeSamples[t] = 20 + 5 * std::sin(i / 300.0);
    }
    sub.laps.push_back(std::move(lap));
    s.sessions.push_back(std::move(sub));
    return s;
}

// A year of 700 runs and rides in the relational store, and 20 one-hour sessions with their
// samples in both stores.
struct Stores
{
    // First member, so it is destroyed after the stores that keep their files in it.
    QTemporaryDir dir;
    ServiceRegistry registry;
    std::shared_ptr<VelmoraDatabase> database;
    std::shared_ptr<DuckDBService> samples;
    QStringList workbenchIds;
    // The end of the range that the listing asks for. It lies after the start of each stored
    // session.
    DateTime yearEnd = DateTime::local(2025, 12, 31, 23, 59);

    Stores()
    {
        // The database is registered before the sample store is opened with the same registry, and
        // the query services follow once both are there.
        database = std::make_shared<VelmoraDatabase>(dir.filePath(QStringLiteral("data")));
        registry.put<VelmoraDatabase>(database);
        samples = initializeSampleStore(registry, dir.filePath(QStringLiteral("samples"))).value();
        registerTrainingQueryServices(registry);
        (void)database->transaction([](DatabaseExecutor &db) -> VoidResult {
            for (int i = 0; i < 700; ++i) {
                // Two sessions a day, at 06:00 and ten hours later, so 700 cover 350 days. Number
                // 3, for example, falls on 2 January at 16:00.
                const int64_t start
                    = DateTime::local(2025, 1, 1, 6).addDays(i / 2).secondsSinceEpoch()
                    + (i % 2) * 36000;
                auto stored = db.execute(
                    QStringLiteral("INSERT INTO training_sessions (id, type, integration, "
                                   "start_time, end_time, duration_seconds, total_distance, "
                                   "hr_average) VALUES (?, ?, 'garmin', ?, ?, 3600, ?, ?)"),
                    {QStringLiteral("s%1").arg(i),
                        i % 3 ? QStringLiteral("running") : QStringLiteral("cycling"), start,
                        start + 3600, 5000.0 + i % 700, int64_t(130 + i % 30)});
                // The first failed insert leaves the callback with its error, so the remaining
                // rows are not tried.
                if (stored.isFailure())
                    return stored.error();
            }
            return {};
        });
        TrainingSessionRepository repository(*database, samples);
        for (int i = 0; i < 20; ++i) {
            // Starts run from 1 to 20 June at 07:00, one a day, inside the year that is listed.
            const TrainingSession s = oneHour(i, DateTime::local(2025, 6, 1 + i, 7));
            // Only ids that were really stored are offered to the workbench. The benchmark that
            // adds them waits for exactly 20, so all the saves have to succeed.
            if (repository.save(s).isSuccess())
                workbenchIds << s.id;
        }
    }

    SessionExplorerServices services()
    {
        SessionExplorerServices s;
        s.database = database;
        s.samples = samples;
        // The query function holds the readers through this shared pointer, so they stay alive as
        // long as a copy of the function does, even after the services object is gone. The readers
        // refer to one set for both uses.
        auto readers
            = std::make_shared<MetricQueryReaders>(metricQueryReadersFromRegistry(registry));
        s.readers = readers;
        s.query
            = [readers](const QStringList &v, const DateTime &a, const DateTime &b,
                  const MetricQueryOptions &o) { return velmoraMetricQuery(*readers, v, a, b, o); };
        return s;
    }
};

// Built on the first call and kept for the whole process. As it is never deleted, its destructor
// does not run among those of other static objects at exit.
Stores &stores()
{
    static auto *s = new Stores;
    return *s;
}

// Runs the event loop until done, and gives the longest single turn in milliseconds.
template<typename Done> double runUntil(Done done)
{
    // Stays 0 if the condition already holds at the start. The condition is checked between turns,
    // so its own cost is not counted in a turn.
    double longest = 0;
    while (!done()) {
        const auto t0 = Clock::now();
        // The 5 ms only limit the taking up of further events. A handler that has begun runs to
        // its end, so one slow handler shows as a turn longer than that.
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        const double turn = msSince(t0);
        longest = std::max(longest, turn);
    }
    return longest;
}

// A year asked for: the query on a worker, 700 rows normalised and sorted, and the table
// rebuilt with them.
void BM_AYearOf700SessionsListed(benchmark::State &state)
{
    Stores &s = stores();
    QWidget window;
    window.resize(1400, 1000);
    SessionExplorerState explorer(s.services(), &window);
    auto *view = new SessionExplorerWorkbenchWidget(explorer, &window);
    view->resize(window.size());
    window.show();
    // The load that the view makes on opening must be over, or it could be counted as the first
    // timed one.
    runUntil([&] { return explorer.loadsFinished() > 0; });
    bool flip = false;
    size_t rows = 0;
    for (auto _ : state) {
        // The start moves between midnight and one second before it, so each request differs from
        // the last one. No session starts within that second, so the rows are the same.
        flip = !flip;
        const DateTime start
            = DateTime::local(2025, 1, 1).subtract(Duration::seconds(flip ? 1 : 0));
        const int before = explorer.loadsFinished();
        explorer.setTimeRange(VelmoraTimeRange(start, s.yearEnd, std::nullopt));
        // Both tests are needed. The table keeps the rows of the previous pass, equal in number,
        // so the size alone would be true at once; the counter alone would not show that the table
        // has been filled.
        runUntil([&] {
            return explorer.loadsFinished() > before
                && view->table()->table()->rows().size() == explorer.sessionRows().size();
        });
        rows = explorer.sessionRows().size();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_AYearOf700SessionsListed)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// 20 one-hour sessions ticked at once: one load of rows, laps, positions and samples, the maps
// built, the series generated on a worker, the charts and the map drawn (its routes' layer drawn
// on a worker and shown).
void BM_TwentyHourSessionsAddedAndDrawn(benchmark::State &state)
{
    Stores &s = stores();
    // Both figures are the worst value over the passes, not a mean.
    double longestTurn = 0;
    double repaint = 0;
    std::unique_ptr<QWidget> window;
    for (auto _ : state) {
        state.PauseTiming();
        // The old page goes first, with its state and view, so a pass starts with an empty
        // workbench and no second window alive.
        window.reset();
        QApplication::processEvents();
        window = std::make_unique<QWidget>();
        window->resize(1400, 1000);
        auto *explorer = new SessionExplorerState(s.services(), window.get());
        auto *view = new SessionExplorerWorkbenchWidget(*explorer, window.get());
        view->resize(window->size());
        window->show();
        runUntil([&] { return explorer->loadsFinished() > 0; });
        // Read after the first load and before the sessions are added, so only a generation that
        // lands later satisfies the wait.
        const int landed = view->graphProvider()->generationsLanded();
        state.ResumeTiming();
        explorer->addMultipleToWorkbench(s.workbenchIds);
        // The conditions follow the stages: all sessions loaded, a new series landed with none
        // under way, the charts shown in place of another state, and the map's line layer up to
        // date. Leaving one out would end the time before that stage is done.
        const double turn = runUntil([&] {
            return explorer->workbenchSessions().size() == 20
                && view->graphProvider()->generationsLanded() > landed
                && !view->graphProvider()->isLoading() && view->graph()->shownState() == "charts"
                && view->map()->map()->map()->isLineLayerCurrent();
        });
        const auto t0 = Clock::now();
        // Paints at once instead of queueing an update, so the clock around it sees the whole
        // painting. It is also part of the time of the pass.
        window->repaint();
        repaint = std::max(repaint, msSince(t0));
        longestTurn = std::max(longestTurn, turn);
    }
    state.counters["longest_turn_ms"] = longestTurn;
    // The whole window painted at once after the last landing.
    state.counters["full_repaint_ms"] = repaint;
}
BENCHMARK(BM_TwentyHourSessionsAddedAndDrawn)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace
} // namespace velmora
