// How long a context menu of 25 entries and the time range picker take from the call to their
// first paint, offscreen, on a wide and a narrow window.

#include "core/foundation/types/clock.h"
#include "kit/ui_kit/context_menu/velmora_context_menu.h"
#include "kit/ui_kit/dialog/modal_overlay.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "kit/ui_kit/theme/ui_fonts.h"
#include "kit/ui_kit/time_range_picker/velmora_time_range_picker.h"

#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace velmora {
namespace {

// Labels run from "Entry 1" to "Entry 25"; the entries share one icon and their tap handlers do
// nothing.
std::vector<VelmoraMenuItem> entries()
{
    std::vector<VelmoraMenuItem> items(25);
    for (int i = 0; i < 25; ++i) {
        items[size_t(i)].icon = 0xE1F9;
        items[size_t(i)].label = QStringLiteral("Entry %1").arg(i + 1);
        items[size_t(i)].onTap = [] {};
    }
    return items;
}

/// Shows and paints the window once, as the first frame after the call would.
void paint(QWidget &window)
{
    // Events first, so pending layout is done; grab() then renders the window at once without
    // waiting for a paint event.
    QApplication::processEvents();
    window.grab();
}

// Returns the window to its state before the menu was shown, so each iteration starts with no open
// layer.
void closeLayers(QWidget &window)
{
    for (ModalOverlay *o : window.findChildren<ModalOverlay *>())
        o->closeOverlay();
    QApplication::processEvents();
    // Deferred deletes have to be sent explicitly, because processEvents() does not run them
    // outside an event loop. Otherwise overlays released with deleteLater() would pile up under
    // the window.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_ContextMenu25Shown(benchmark::State &state)
{
    QWidget window;
    window.resize(int(state.range(0)), 900);
    window.show();
    // The window's own first paint happens here, outside the timing.
    paint(window);
    const std::vector<VelmoraMenuItem> items = entries();
    for (auto _ : state) {
        showVelmoraContextMenu(&window, items, QRect(100, 40, 1, 1), [](VoidResult) {});
        paint(window);
        state.PauseTiming();
        // Closing is kept off the clock; the time covers the call and the paint after it.
        closeLayers(window);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ContextMenu25Shown)->Arg(1200)->Arg(599)->Unit(benchmark::kMillisecond);

void BM_TimeRangePickerShown(benchmark::State &state)
{
    QWidget window;
    window.resize(int(state.range(0)), 700);
    window.show();
    paint(window);
    // A fixed time keeps the rolling 28 days the same in every run.
    const FixedClock clock(DateTime::local(2024, 6, 12, 15, 30));
    for (auto _ : state) {
        // Building the picker is part of the measured time, as are its placing, showing and first
        // paint.
        auto *picker = new VelmoraTimeRangePicker(
            {VelmoraTimeRange(
                 std::nullopt, std::nullopt, VelmoraTimeRangeQuickSelection::pastRolling28Days),
                [](const VelmoraTimeRange &) {}, state.range(1) != 0, {}},
            &window, clock);
        picker->setGeometry(16, 16, 420, 80);
        picker->show();
        paint(window);
        state.PauseTiming();
        delete picker;
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
// The first argument is the window width, the second the flag handed to the picker; the narrow
// window is measured only with the flag on.
BENCHMARK(BM_TimeRangePickerShown)
    ->Args({1200, 1})
    ->Args({1200, 0})
    ->Args({599, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace velmora

int main(int argc, char **argv)
{
    // The last argument 0 keeps a platform already set in the environment, so the benchmark can
    // also be run on a real display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    velmora::loadUiFonts();
    velmora::applyApplicationTheme(true);
    benchmark::Initialize(&argc, argv);
    // Initialize() has removed the flags it knows, so what is left here is a mistyped or unknown
    // one and ends the program.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
