/*
 * Times moving the trackball of a graph widget that holds five series of 365 days. The widget is
 * built and shown once, and each iteration then asks for the trackball at the next pixel. The main
 * function sets up Qt before the benchmarks run.
 */
#include "kit/graphs/basic_graph_widget.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cmath>

using namespace velmora;

namespace {

// One pointer move over a date graph of five line series of a year each.
void trackballMoveFiveSeries(benchmark::State &state)
{
    std::vector<VelmoraVariableWithData> vars;
    for (int i = 0; i < 5; ++i) {
        VelmoraVariableWithData v;
        v.variable.key = QString::number(i);
        v.variable.metric = QStringLiteral("training.metric_%1").arg(i);
        v.variable.name = QStringLiteral("Metric %1").arg(i);
        for (int d = 0; d < 365; ++d)
            v.data.push_back(
                ValueMap {{"date", DateTime::fromLocalDate(QDate(2024, 1, 1).addDays(d))},
                    {v.variable.metric, 10 + std::sin(d * 0.1 + i)}});
        vars.push_back(std::move(v));
    }
    GraphConfiguration c;
    c.id = "bench";
    BasicGraphWidget graph(c, vars);
    graph.resize(900, 480);
    graph.show();
    // Handles the events raised by showing the widget, so they do not fall into the first
    // iteration.
    QApplication::processEvents();
    int x = 60;
    for (auto _ : state) {
        graph.showTrackballAtPixel(QPointF(x, 120));
        // Runs from 60 to 802 in steps of 7 and then returns to 60, staying within the width of
        // 900.
        x = x >= 800 ? 60 : x + 7;
    }
}
BENCHMARK(trackballMoveFiveSeries)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication, which picks its platform when constructed. A value that is
    // already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the options it knows, so whatever is left is an error.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
