// The metric picker's popover with the whole catalogue: from the tap to its first paint, and
// one keystroke of search to the repainted list; and a query table's texts by metric name.

#include "kit/query_pickers/datetime/variable_data_format.h"
#include "kit/query_pickers/input/queryable_metrics_dropdown.h"
#include "kit/ui_kit/input/velmora_text_fields.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "kit/ui_kit/theme/ui_fonts.h"
#include "query/engine/queryable_metric_catalogue.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace velmora {
namespace {

// Delivers pending events first, so layout and queued updates are done, then grab() renders the
// whole widget tree into a pixmap. That drawing happens inside the call, so its cost falls within
// the timed round.
void paint(QWidget &window)
{
    QApplication::processEvents();
    window.grab();
}

// The window is the picker's parent and owns it, so callers never delete the returned pointer and
// must not use it after the window is gone. The closing paint gets the first drawing of the closed
// picker out of the way before a caller starts its loop.
QuerableMetricsDropdown2 *makePicker(QWidget &window)
{
    QuerableMetricsDropdownOptions options;
    options.label = QStringLiteral("Metric");
    options.metrics = queryableMetricCatalogue();
    options.onMetricSelected = [](const VelmoraQuerableMetric &) {};
    auto *picker = new QuerableMetricsDropdown2(options, &window);
    picker->move(20, 20);
    picker->show();
    paint(window);
    return picker;
}

void BM_MetricPopoverOpenedWithCatalogue(benchmark::State &state)
{
    QWidget window;
    window.resize(1200, 900);
    window.show();
    auto *picker = makePicker(window);
    for (auto _ : state) {
        picker->tapTrigger();
        paint(window);
        // Closing and cleaning up stay off the clock; only the tap and the paint after it are
        // measured.
        state.PauseTiming();
        picker->closePopover();
        QApplication::processEvents();
        // processEvents() alone does not reliably carry out deleteLater() requests, so they are
        // flushed here. Otherwise widgets released that way could pile up from round to round and
        // slow the later ones.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["rows"] = double(picker->filteredMetrics().size());
}
BENCHMARK(BM_MetricPopoverOpenedWithCatalogue)->Unit(benchmark::kMillisecond);

void BM_MetricPopoverKeystroke(benchmark::State &state)
{
    QWidget window;
    window.resize(1200, 900);
    window.show();
    auto *picker = makePicker(window);
    picker->openPopover();
    paint(window);
    QWidget *editor = picker->searchField()->editor();
    // Flips every round: the first types the letter, the second removes it, the third types it
    // again. The reported time is therefore a mean over both kinds of repaint.
    bool typed = false;
    for (auto _ : state) {
        // One letter in, one letter out: every round filters the whole catalogue again.
        if (typed)
            QTest::keyClick(editor, Qt::Key_Backspace);
        else
            QTest::keyClick(editor, Qt::Key_E);
        typed = !typed;
        paint(window);
    }
}
BENCHMARK(BM_MetricPopoverKeystroke)->Unit(benchmark::kMillisecond);

void BM_FormatQueryTable500x6(benchmark::State &state)
{
    const QString columns[6]
        = {QStringLiteral("training.duration"), QStringLiteral("polar.training.distance"),
            QStringLiteral("garmin.sleep.start_time_from_midnight_hours"),
            QStringLiteral("speed_max"), QStringLiteral("sleep.start_time"), QStringLiteral("hrv")};
    std::vector<std::array<Value, 6>> rows;
    // Values differ from row to row in every column. The third, for example, climbs from 22.25 to
    // 27.24 and so passes 24 about a third of the way down.
    for (int i = 0; i < 500; ++i)
        rows.push_back({Value(3600 + i), Value(12345.678 + i), Value(22.25 + i * 0.01),
            Value(3.1 + i * 0.001), Value(int64_t(1781373900000) + i * 60000), Value(0.05 * i)});
    for (auto _ : state) {
        // Adding up the lengths gives each of the 3,000 formatted texts a use, and DoNotOptimize
        // keeps the sum, so the compiler cannot drop the calls.
        size_t characters = 0;
        for (const auto &row : rows)
            for (int c = 0; c < 6; ++c)
                characters += size_t(
                    display::attemptToFormatVariableData(columns[c], row[size_t(c)]).size());
        benchmark::DoNotOptimize(characters);
    }
}
BENCHMARK(BM_FormatQueryTable500x6)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace velmora
