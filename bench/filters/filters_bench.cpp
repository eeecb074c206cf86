// The filter editors as the user feels them: one keystroke of a metric name in the text
// editor, with the suggestions over the whole catalogue repainted; and the visual editor from a
// metric's pick to its first 50 of 10,000 known values on screen.

#include "core/foundation/common/background_work.h"
#include "kit/filter_editors/filter_editor_visual.h"
#include "kit/filter_editors/filter_input.h"
#include "kit/filter_editors/filter_suggestion_list.h"
#include "kit/ui_kit/input/velmora_text_fields.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "kit/ui_kit/theme/ui_fonts.h"
#include "query/engine/queryable_metric_catalogue.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace velmora {
namespace {

// Handles the waiting events first, so that the picture shows their effect, then renders the whole
// window into a pixmap at once. The cost of painting is thus counted even where no screen shows
// it.
void paint(QWidget &window)
{
    QApplication::processEvents();
    window.grab();
}

void BM_MetricNameSuggestionsPerKeystroke(benchmark::State &state)
{
    QWidget window;
    window.resize(1200, 800);
    window.show();
    // Keyboard focus takes effect only in the active window, so this comes before the editor's
    // setFocus.
    QApplication::setActiveWindow(&window);
    auto *input = new FilterInput(
        {}, [](const std::vector<VelmoraFilter> &) {}, FilterEditorServices {}, &window);
    input->setGeometry(10, 10, 1000, 300);
    input->show();
    paint(window);
    QWidget *editor = input->textField()->editor();
    editor->setFocus();
    const QString word = QStringLiteral("training.hr");
    qsizetype at = 0;
    for (auto _ : state) {
        // The word has 11 characters. After the last one the field is emptied outside the measured
        // time, so the iterations run through the prefixes from t to training.hr in turn.
        if (at == word.size()) {
            state.PauseTiming();
            input->textField()->plainTextEdit()->clear();
            paint(window);
            at = 0;
            state.ResumeTiming();
        }
        QTest::keyClick(editor, word.at(at++).toLatin1());
        paint(window);
    }
    state.counters["catalogue"] = double(allQueryableVariables().size());
    // Counts the suggestions for the prefix that the last iteration left: after 14 iterations the
    // field holds tra, three letters into the second round.
    state.counters["shown"] = double(input->suggestions().size());
}
BENCHMARK(BM_MetricNameSuggestionsPerKeystroke)->Unit(benchmark::kMillisecond);

void BM_VisualEditorFirstFiftyOfTenThousand(benchmark::State &state)
{
    QStringList values;
    for (int i = 0; i < 10000; ++i)
        values << QStringLiteral("Known value %1").arg(i);
    FilterEditorServices services;
    // The list is captured by value, so the callback does not depend on the local variable. It
    // ignores its argument and gives the same 10,000 values for whatever it is asked.
    services.valueSuggestions = [values](const QString &) -> Result<QStringList> { return values; };
    QWidget window;
    window.resize(1200, 800);
    window.show();
    QApplication::setActiveWindow(&window);
    auto *editor = new FilterEditorVisual(
        [](const VelmoraFilter &) {}, std::nullopt, 900, services, &window);
    editor->move(10, 10);
    editor->show();
    paint(window);
    // The result is dereferenced at once, so the catalogue must hold training.type. The copy
    // serves every iteration.
    const VelmoraQuerableMetric metric = *findQueryableMetric(QStringLiteral("training.type"));
    editor->valueField()->editor()->setFocus();
    paint(window);
    for (auto _ : state) {
        editor->handleMetricSelected(metric);
        // Events must go on being handled on this thread while the editor loads; the paint that
        // ends the iteration then shows the loaded list.
        while (editor->isLoading())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        paint(window);
    }
    // The first figure is what the list shows, the second is the full set that the editor holds.
    state.counters["shown"] = double(editor->suggestionList()->suggestions().size());
    state.counters["known"] = double(editor->suggestions().all.size());
    // Called while the window, the editor and the services still exist, before they go out of
    // scope.
    BackgroundWork::instance().drain();
}
BENCHMARK(BM_VisualEditorFirstFiftyOfTenThousand)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace velmora
