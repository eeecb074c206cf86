// The session sample graph over a 6-hour 1 Hz ride with 30 laps: its chart rows, showing the
// graph, a drag update and a trackball move over seven stacked charts.
#include "core/foundation/registry/service_registry.h"
#include "features/import/fit/fit_parser.h"
#include "kit/shell_kit/window/velmora_window_manager_controller.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "kit/ui_kit/theme/ui_fonts.h"
#include "support/fit_ride.h"
#include "views/session_graph/controller/session_selection_notifier.h"
#include "views/session_graph/controller/training_session_details_controller.h"
#include "views/session_graph/graph/graph_settings_notifier.h"
#include "views/session_graph/graph/session_graph_rules.h"
#include "views/session_graph/graph/training_multi_value_graph.h"

#include <QApplication>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <memory>

namespace velmora {
namespace {

using namespace session_graph;

// Parsed once and shared as const. Pace is 60 divided by speed, so a speed of 12 gives 5. Samples
// without a speed, or with one of zero or less, get no pace, which also avoids a division by zero.
std::shared_ptr<const TrainingSession> ride()
{
    static std::shared_ptr<const TrainingSession> session = [] {
        FitRideShape shape;
        shape.startMs = DateTime::utc(2024, 6, 1, 6, 0).millisecondsSinceEpoch();
        shape.seconds = 6 * 3600;
        // 21,600 seconds in laps of 720 make 30 laps.
        shape.lapSeconds = 720;
        auto parsed = parseFitBytes(buildFitRide(shape));
        TrainingSession s = *parsed.value();
        // Pace from speed, so that all seven variables are there.
        for (auto &sub : s.sessions)
            for (Lap &lap : sub.laps)
                for (const auto &[t, v] : lap.speedSamples)
                    if (v && *v > 0)
                        lap.paceSamples[t] = 60.0 / *v;
        return std::make_shared<const TrainingSession>(std::move(s));
    }();
    return session;
}

/// A 1200-wide window holding the graph of the ride.
struct Shown
{
    // Must outlive the graph, which is given its address. Members are destroyed in reverse order,
    // so the window and its children go before the registry.
    ServiceRegistry registry;
    std::unique_ptr<QWidget> window;
    GraphSettingsNotifier *settings = nullptr;
    SessionSelectionNotifier *selection = nullptr;
    TrainingMultiValueGraph *graph = nullptr;

    explicit Shown(bool multi = false)
    {
        window = std::make_unique<QWidget>();
        window->resize(1200, 1000);
        auto *layout = new QVBoxLayout(window.get());
        settings = new GraphSettingsNotifier(availableVariables(*ride()), window.get());
        // The mode is chosen before the graph is made, so the graph is built in it from the start.
        settings->toggleMultiGraphMode(multi);
        selection = new SessionSelectionNotifier(window.get());
        auto *details = new TrainingSessionDetailsController(*ride(), {}, {}, window.get());
        // The controller is initialised before the graph receives it through the config.
        details->onInit();
        TrainingMultiValueGraphConfig config;
        config.session = ride();
        config.lapColors = TrainingSessionDetailsController::lapColorsFor(*ride());
        config.detailsController = details;
        config.graphId = QStringLiteral("bench");
        graph
            = new TrainingMultiValueGraph(config, settings, selection, &registry, {}, window.get());
        layout->addWidget(graph);
        window->show();
        // The rows and the graph's own setup finish in later turns of the event loop. Callers read
        // the rows and charts straight after construction, so both must be ready here.
        while (!graph->rowsReady() || !graph->isSetUp())
            QApplication::processEvents();
        // An empty list of unselected metrics leaves all of them shown, which gives the stacked
        // mode its full set of charts.
        if (multi)
            settings->setUnselectedMetrics({});
        QApplication::processEvents();
    }
};

void BM_ChartRowsOfSixHourRide(benchmark::State &state)
{
    const auto session = ride();
    for (auto _ : state)
        benchmark::DoNotOptimize(prepareChartData(*session));
}
BENCHMARK(BM_ChartRowsOfSixHourRide)->Unit(benchmark::kMillisecond);

void BM_GraphShown(benchmark::State &state)
{
    // Makes the shared ride before the loop, so the first pass does not include parsing it.
    ride();
    for (auto _ : state) {
        Shown shown;
        QImage image(shown.window->size(), QImage::Format_ARGB32_Premultiplied);
        shown.window->render(&image);
        benchmark::DoNotOptimize(image.bits());
        state.PauseTiming();
        // The window is destroyed while the timing is paused. The struct's own destructor, which
        // runs after timing resumes, then has no widgets left to take down.
        shown.window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GraphShown)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DragUpdate(benchmark::State &state)
{
    Shown shown;
    // The drag begins 30 minutes after the first row, which leaves room for the longest selection
    // below within the six hours.
    const DateTime start = shown.graph->rows()->front().timestamp.add(Duration::minutes(30));
    shown.graph->onSelectionStart(start);
    int step = 0;
    for (auto _ : state) {
        // The end of the selection moves from 60 to 3659 seconds after the start and then jumps
        // back to 60, so its length and the statistics change with each pass.
        shown.graph->onSelectionUpdate(start.add(Duration::seconds(60 + (step++ % 3600))));
        benchmark::DoNotOptimize(shown.graph->currentStatistics());
    }
    shown.graph->onSelectionEnd();
}
BENCHMARK(BM_DragUpdate)->Unit(benchmark::kMillisecond);

void BM_TrackballMoveOverSevenCharts(benchmark::State &state)
{
    Shown shown(true);
    const auto charts = shown.graph->charts();
    // With another number of charts the figure would not be comparable, so the run is reported as
    // an error instead.
    if (charts.size() != 7) {
        state.SkipWithError("expected seven charts");
        return;
    }
    const QString first = charts.front()->chartId();
    // Marks the first chart as the touched one before its moves are reported under the same id.
    shown.graph->handleChartTouchDown(first);
    const auto &rows = *shown.graph->rows();
    size_t i = 0;
    for (auto _ : state) {
        // Jumps 97 rows each time and wraps at the end, so that neighbouring passes show different
        // times.
        const ChartRow &row = rows[(i += 97) % rows.size()];
        // The first chart's trackball is placed directly, then the graph is told of the move so
        // that the other charts can follow. A missing value is passed on as 0.
        charts.front()->showTrackballAt(row.timestamp);
        shown.graph->handleTrackballPositionChanging(
            first, row.timestamp, row.value(0).value_or(0));
        QApplication::processEvents(); // the others follow in the next turn
    }
}
BENCHMARK(BM_TrackballMoveOverSevenCharts)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace velmora
