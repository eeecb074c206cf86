// Makes the ten-year data set ahead of the benchmarks that read it (they make it themselves
// when it is missing). `bench_tenyear_dataset [scale]`; the scale also comes from
// VELMORA_BENCH_TENYEAR_SCALE, the folder from VELMORA_BENCH_TENYEAR_DIR.
#include "tenyear_dataset.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc > 1)
        qputenv("VELMORA_BENCH_TENYEAR_SCALE", argv[1]);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const auto scale = velmora::TenYearScale::fromEnvironment();
    const QString folder = velmora::tenYearFolder(scale);
    const auto made = velmora::ensureTenYearDataset(folder, scale);
    if (made.isFailure()) {
        std::fprintf(stderr, "%s\n", qPrintable(made.error().message));
        return 1;
    }
    std::printf("%s: %d sessions, %lld samples, %d nights, %d days, %d tags; %s\n",
        qPrintable(folder), made.value().sessions, static_cast<long long>(made.value().samples),
        made.value().nights, made.value().days, made.value().tags,
        made.value().madeSeconds > 0
            ? qPrintable(QStringLiteral("made in %1 s").arg(made.value().madeSeconds, 0, 'f', 1))
            : "reused");
    return 0;
}
