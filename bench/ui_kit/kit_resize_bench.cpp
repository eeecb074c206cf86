// Re-forming a page of kit controls when the window crosses the kit's 600 px width limit; a tall
// vertical scroll bar painted again after each step of a scroll (the sleep list's, a details
// window's), as the banded style draws it.
#include "kit_page.h"

#include "kit/ui_kit/theme/theme_controller.h"
#include "kit/ui_kit/theme/ui_fonts.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace {

void runResizes(benchmark::State &state, bool paint, int narrowPx = 599, int widePx = 600)
{
    velmora::loadUiFonts();
    velmora::applyApplicationTheme(true);
    const int wanted = int(state.range(0));
    const int groups = (wanted + velmora::kKitControlsPerGroup - 1) / velmora::kKitControlsPerGroup;
    QWidget window;
    window.setObjectName(QStringLiteral("VelmoraRoot"));
    QWidget *page = velmora::buildKitScrollPage(groups, &window);
    window.resize(640, 800);
    page->resize(window.size());
    window.show();
    QApplication::processEvents();
    if (window.minimumSizeHint().width() > 599)
        state.SkipWithError("the page keeps the window from crossing 600");
    bool narrow = false;
    for (auto _ : state) {
        narrow = !narrow;
        // One resize across the limit, then the layouts (and, when asked, one painted frame).
        window.resize(narrow ? narrowPx : widePx, 800);
        page->resize(window.size());
        QApplication::processEvents();
        if (paint)
            benchmark::DoNotOptimize(page->grab(QRect(0, 0, 600, 800)));
    }
    state.counters["controls"] = double(groups * velmora::kKitControlsPerGroup);
}

/// The crossing with the relayout it causes.
void BM_ResizeAcross600ReformsKitPage(benchmark::State &state)
{
    runResizes(state, false);
}
/// The same and one painted frame of the visible part.
void BM_ResizeAcross600ReformsAndPaintsKitPage(benchmark::State &state)
{
    runResizes(state, true);
}
/// For comparison: the same page resized by one pixel well above the limit (no re-form).
void BM_ResizeAbove600KeepsKitPageForm(benchmark::State &state)
{
    runResizes(state, false, 700, 701);
}
/// A 706 px scroll bar painted at each of the steps of a scroll down a list fifty pages long.
void BM_TallScrollBarPaintedAtEachStep(benchmark::State &state)
{
    velmora::loadUiFonts();
    velmora::applyApplicationTheme(false);
    QScrollArea area;
    auto *content = new QWidget;
    content->setFixedSize(300, 706 * 50);
    area.setWidget(content);
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area.resize(320, 706);
    area.show();
    QApplication::processEvents();
    QScrollBar *bar = area.verticalScrollBar();
    int step = 0;
    for (auto _ : state) {
        bar->setValue((step++ * bar->pageStep()) % bar->maximum());
        bar->repaint();
    }
    state.counters["bar_px"] = double(bar->height());
}

BENCHMARK(BM_ResizeAbove600KeepsKitPageForm)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResizeAcross600ReformsKitPage)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResizeAcross600ReformsAndPaintsKitPage)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TallScrollBarPaintedAtEachStep)->Unit(benchmark::kMicrosecond);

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
