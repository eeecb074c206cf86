#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// Stores that a benchmark builds once live in leaked statics, so their own temporary folders are
// never removed: every folder of the run goes below this one, which goes when the run ends.
int main(int argc, char **argv)
{
    QTemporaryDir scratch;
    if (scratch.isValid())
        qputenv("TMPDIR", scratch.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
