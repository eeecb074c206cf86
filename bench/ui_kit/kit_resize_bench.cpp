// Re-forming a page of kit controls when the window crosses the kit's 600 px width limit.
#include "kit_page.h"

#include "ui_library/theme/theme_controller.h"
#include "ui_library/theme/ui_fonts.h"

#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace {

void BM_ResizeAcross600ReformsKitPage(benchmark::State &state)
{
    velmora::loadUiFonts();
    velmora::applyApplicationTheme(true);
    const int groups = int(state.range(0)) / velmora::kKitControlsPerGroup;
    QWidget window;
    window.setObjectName(QStringLiteral("VelmoraRoot"));
    QWidget *page = velmora::buildKitPage(groups, &window);
    window.resize(640, 4000);
    page->resize(window.size());
    window.show();
    QApplication::processEvents();
    bool narrow = false;
    for (auto _ : state) {
        narrow = !narrow;
        // One resize across the limit, then the layouts and one frame of painting.
        window.resize(narrow ? 599 : 600, 4000);
        page->resize(window.size());
        QApplication::processEvents();
        benchmark::DoNotOptimize(page->grab(QRect(0, 0, 600, 800)));
    }
    state.counters["controls"] = double(groups * velmora::kKitControlsPerGroup);
}
BENCHMARK(BM_ResizeAcross600ReformsKitPage)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
