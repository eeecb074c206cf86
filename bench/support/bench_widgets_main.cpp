#include "core/foundation/common/background_work.h"
#include "kit/ui_kit/theme/theme_controller.h"
#include "kit/ui_kit/theme/ui_fonts.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

// The main of the benchmarks that show widgets: an offscreen application with the interface
// fonts and the light theme, the tests' time zone, and one temporary folder removed at exit.
int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("TZ", "Europe/Helsinki", 1);
    QTemporaryDir scratch;
    if (scratch.isValid())
        qputenv("TMPDIR", scratch.path().toLocal8Bit());
    QApplication app(argc, argv);
    velmora::loadUiFonts();
    velmora::applyApplicationTheme(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    velmora::BackgroundWork::instance().drain();
    return 0;
}
