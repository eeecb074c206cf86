// The template editor with a 40-phase template: the page built and laid out at 1400 x 1000
// (aim: under 300 ms), and the
// preview chart rebuilt after one phase changed (aim: under 30 ms).
#include "kit/template_graph/training_template_graph_widget.h"
#include "views/template_editor/complex_template_editor.h"

#include <QApplication>
#include <QLayout>

#include <benchmark/benchmark.h>

namespace velmora {
namespace {

// Active and rest phases alternate, and lengths cycle through 180, 210, 240, 270 and 300 s, so
// neighbours differ. Both benchmarks start from this template; names count from 1, indexes from 0.
TrainingSessionTemplate fortyPhases()
{
    TrainingSessionTemplate t;
    t.id = QStringLiteral("bench");
    t.title = QStringLiteral("Forty phases");
    t.workoutType = WorkoutType::run;
    for (int i = 0; i < 40; ++i) {
        WorkoutStep s;
        s.name = QStringLiteral("Phase %1").arg(i + 1);
        s.intensityClass = i % 2 ? IntensityClass::rest : IntensityClass::active;
        s.length = {LengthUnit::second, 180.0 + 30 * (i % 5)};
        s.intensityTarget
            = IntensityTarget {IntensityUnit::heartRate, 150.0 + i % 20, 140.0, 165.0};
        t.structure.push_back(s);
    }
    return t;
}

// The editor is built and destroyed inside the loop, so the time covers its destruction as well.
void BM_EditorLaidOut(benchmark::State &state)
{
    const TrainingSessionTemplate t = fortyPhases();
    for (auto _ : state) {
        ComplexTemplateEditor editor(t, {}, TemplateEditorServices {});
        editor.resize(1400, 1000);
        editor.show();
        // Carries out the pending layout now instead of leaving it to the event pass below.
        editor.layout()->activate();
        QApplication::processEvents();
        benchmark::DoNotOptimize(editor.phaseEditors().size());
    }
}
BENCHMARK(BM_EditorLaidOut)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PreviewRebuiltAfterAnEdit(benchmark::State &state)
{
    std::vector<WorkoutStep> steps = fortyPhases().structure;
    TrainingTemplateGraphWidget graph(steps, 300, nullptr);
    graph.resize(900, 420);
    graph.show();
    // The first show and its events are handled before timing starts.
    QApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
        // Lengthens one phase by 30 s a turn and keeps the earlier changes. The 20 iterations
        // reach indexes 0 to 19 once each, so phase 0 goes from 180 to 210 s; the modulo keeps the
        // index valid beyond 40 turns.
        steps[size_t(i++ % 40)].length.value += 30;
        graph.setSteps(steps);
        QApplication::processEvents();
        benchmark::DoNotOptimize(graph.points().size());
    }
}
BENCHMARK(BM_PreviewRebuiltAfterAnEdit)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
} // namespace velmora
