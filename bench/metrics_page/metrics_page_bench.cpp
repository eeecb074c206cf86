// The metrics page with six graphs of three variables over a year of day rows: from opening to
// every graph drawn, and a change of the page's time range to every graph redrawn. The rows come
// from an in-process reader, so the figure is the controller, the series and the frames.
#include "kit/graph_editors/metric_list/graph_editor_widgets.h"
#include "views/custom_metrics/metrics_page.h"
#include "views/custom_metrics/metrics_page_controller.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

namespace velmora {
namespace {

// The reader answers any range with one row per day and a value for each name asked for. It keeps
// no state, so a repeated query gets the same rows.
MetricsPageController::Services yearOfRows()
{
    MetricsPageController::Services s;
    s.query = [](const QStringList &names, const DateTime &start, const DateTime &end,
                  const MetricQueryOptions &) -> Result<QueryRows> {
        QueryRows rows;
        int i = 0;
        // Starts at the midnight of the first day and leaves out end. A range from 365 days ago to
        // now, begun in the afternoon, gives 366 rows: both partial days count.
        for (DateTime day = start.startOfDay(); day < end; day = day.addDays(1), ++i) {
            ValueMap row;
            row.insert(QStringLiteral("date"), day);
            // Values run from 40 to 69 and repeat every 30 days. For a name of 13 characters such
            // as sleep.metric0, row 5 gets 40 + (35 + 13) % 30 = 58. Names of equal length get
            // equal values.
            for (const QString &n : names)
                row.insert(n, 40.0 + (i * 7 + n.size()) % 30);
            rows.push_back(row);
        }
        return rows;
    };
    return s;
}

std::vector<VelmoraVariable> threeVariables(int graph)
{
    std::vector<VelmoraVariable> out;
    for (int v = 0; v < 3; ++v) {
        VelmoraVariable var;
        // Keys differ across the whole page, as in g2v1 for variable 1 of graph 2, while the
        // metrics are the same three in every graph.
        var.key = QStringLiteral("g%1v%2").arg(graph).arg(v);
        var.metric = QStringLiteral("sleep.metric%1").arg(v);
        var.calculationType = CalculationType::average;
        // Adds 0x20 to the green byte per variable, 0x63, 0x83 and 0xA3, without a carry into red.
        var.colorArgb = 0xFF2563EBu + uint32_t(v * 0x2000);
        out.push_back(var);
    }
    return out;
}

// Runs the event loop until no fetch is pending. After 60 seconds it returns even if some still
// are, so that a stuck fetch cannot hang the run.
void waitForFetches(MetricsPageController &c)
{
    QElapsedTimer guard;
    guard.start();
    while (c.pendingFetches() > 0 && guard.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    // One more pass handles events that the last fetch left in the queue, such as repaints.
    QApplication::processEvents();
}

void BM_SixGraphsOfAYearOpened(benchmark::State &state)
{
    const VelmoraTimeRange year(DateTime::nowLocal().addDays(-365), DateTime::nowLocal(),
        VelmoraTimeRangeQuickSelection::customDynamicFromCurrentDate);
    for (auto _ : state) {
        auto controller = std::make_shared<MetricsPageController>(yearOfRows());
        controller->setDashboardWidgetTimeRange(year);
        // The new controller must already hold a graph, as front() needs one. It takes the first
        // set of variables, and the loop adds five more to make six.
        const QString first = controller->graphConfigurations().front().id;
        (void)controller->saveVariables(first, threeVariables(0));
        for (int g = 1; g < 6; ++g)
            controller->onChangeGraphChanged(controller->newGraph(g, threeVariables(g)));
        // The fetches belong to the timed part; the page is built only after they have ended.
        waitForFetches(*controller);
        // Opening: the page builds its frames from the series already held, and paints.
        QWidget window;
        window.resize(1400, 900);
        auto *page = new MetricsPage(controller, nullptr, GraphEditorServices {}, &window);
        page->resize(1400, 900);
        window.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.grab());
        state.PauseTiming();
        window.hide();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SixGraphsOfAYearOpened)->Unit(benchmark::kMillisecond)->Iterations(3);

// Here the page is shown before the graphs get their variables, and all of that happens once, off
// the clock.
void BM_SixGraphsFetchedAndDrawn(benchmark::State &state)
{
    const VelmoraTimeRange year(DateTime::nowLocal().addDays(-365), DateTime::nowLocal(),
        VelmoraTimeRangeQuickSelection::customDynamicFromCurrentDate);
    auto controller = std::make_shared<MetricsPageController>(yearOfRows());
    QWidget window;
    window.resize(1400, 900);
    auto *page = new MetricsPage(controller, nullptr, GraphEditorServices {}, &window);
    page->resize(1400, 900);
    window.show();
    const QString first = controller->graphConfigurations().front().id;
    (void)controller->saveVariables(first, threeVariables(0));
    for (int g = 1; g < 6; ++g)
        controller->onChangeGraphChanged(controller->newGraph(g, threeVariables(g)));
    waitForFetches(*controller);
    bool shorter = false;
    for (auto _ : state) {
        // A time-range change: every graph refetched, reprocessed and repainted.
        shorter = !shorter;
        // The start alternates between 300 and 365 days ago, beginning with 300, so each iteration
        // sets a range that differs from the one before.
        controller->setDashboardWidgetTimeRange(VelmoraTimeRange(
            DateTime::nowLocal().addDays(shorter ? -300 : -365), DateTime::nowLocal(),
            VelmoraTimeRangeQuickSelection::customDynamicFromCurrentDate));
        waitForFetches(*controller);
        benchmark::DoNotOptimize(window.grab());
    }
}
BENCHMARK(BM_SixGraphsFetchedAndDrawn)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace velmora
