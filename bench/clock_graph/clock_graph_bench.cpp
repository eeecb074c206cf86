// The clock graph at a year of nights: the query rows of 365 nights in the sleep phases mode
// (about 32 phase runs a night) to items, curves, clusters and legend, as the worker does it;
// and one hover repaint of the time axis, which must recompute nothing.
#include "core/foundation/logger.h"
#include "kit/ui_kit/velmora_widgets/clock_graph/clock_graph_widget.h"
#include "views/clock_graph/clock_graph_with_query_controller.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace velmora {
namespace {

/// The engine's rows of a year of Oura nights: 8 hours in five-minute digits, a new phase
/// every 15 minutes, the start moving 0..39 minutes with the day.
const QueryRows &yearOfPhaseRows()
{
    static const QueryRows rows = [] {
        const QString cycle = QStringLiteral("21234");
        QString phases;
        for (int run = 0; run < 32; ++run)
            phases += QString(3, cycle[run % 5]);
        QueryRows out;
        for (int day = 0; day < 365; ++day) {
            const DateTime start
                = DateTime::local(2024, 1, 1, 23, 0).addDays(day).add(Duration::minutes(day % 40));
            out.push_back(ValueMap {{"id", QString::number(day)}, {"sleep.start_time", start},
                {"sleep.end_time", start.add(Duration::hours(8))}, {"sleep.sleep_phase", phases},
                {"integration", "oura"}});
        }
        return out;
    }();
    return rows;
}

class SilentLogger final : public Logger
{
public:
    void log(Level, const QString &, const QString &, const QString &) override { }
};

void BM_YearOfPhaseNightsToItemsCurvesClustersAndLegend(benchmark::State &state)
{
    SilentLogger log;
    MetricQueryReaders readers;
    readers.sleep
        = [](const MetricReadRequest &) -> Result<QueryRows> { return yearOfPhaseRows(); };
    ClockGraphFetchInput input;
    input.configuration.viewMode = ClockGraphViewMode::sleepPhases;
    input.dateRange = {DateTime::local(2024, 1, 1), DateTime::local(2025, 1, 2)};
    size_t items = 0;
    for (auto _ : state) {
        ClockGraphFetchOutcome out = runClockGraphFetch(readers, input, log);
        items = out.data.size();
        benchmark::DoNotOptimize(out);
    }
    state.counters["items"] = double(items);
}
BENCHMARK(BM_YearOfPhaseNightsToItemsCurvesClustersAndLegend)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

void BM_LinearHoverRepaint(benchmark::State &state)
{
    SilentLogger log;
    ClockGraphDataList data = clockGraphItemsFromRows(
        yearOfPhaseRows(), ClockGraphViewMode::sleepPhases, ClockFormat::hour24, log);
    const auto legend = clockGraphLegendForItems(data);
    addClockGraphClusters(data, log);
    ClockGraphConfiguration config;
    config.viewMode = ClockGraphViewMode::sleepPhases;
    config.displayMode = ClockGraphDisplayMode::linear;
    ClockGraphWidget graph(config, data, legend);
    graph.resize(460, 520);
    graph.show();
    QCoreApplication::processEvents();
    graph.finishEntryAnimation();
    ClockGraphChart *chart = graph.chart();
    QImage image(chart->size(), QImage::Format_ARGB32_Premultiplied);
    {
        QPainter warm(&image);
        chart->render(&warm);
    }
    const int builds = graph.linearPainter()->sceneBuilds();
    int x = 40;
    for (auto _ : state) {
        x = x >= 280 ? 40 : x + 7;
        QMouseEvent move(QEvent::MouseMove, QPointF(x, 150), QPointF(x, 150), Qt::NoButton,
            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(chart, &move);
        QPainter painter(&image);
        chart->render(&painter);
    }
    state.counters["sceneRebuilds"] = double(graph.linearPainter()->sceneBuilds() - builds);
}
BENCHMARK(BM_LinearHoverRepaint)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace
} // namespace velmora
