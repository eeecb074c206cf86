// Extraction of a Garmin export zip of 200 MB and of 2 GB of unpacked FIT rides (synthetic 1 Hz
// rides of 1 to 6 hours, deflated as an export's uploads are), each entry streamed from the
// archive on disk to its file. Reports the
// unpacked bytes written per second and the peak resident memory the extraction added; the aims
// are at least 100 MB/s and under 64 MB more for 2 GB than for 200 MB.

#include "features/integrations/garmin/history_file_parsing/garmin_archive_utils.h"
#include "support/fit_ride.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace velmora {
namespace {

// Kilobytes of a /proc/self/status line ("VmRSS:", "VmHWM:").
qint64 statusKb(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = field;
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::stoll(line.substr(prefix.size()));
    return -1;
}

// Lets the next VmHWM reading start from the present resident size.
void resetPeakResident()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Twelve rides of 1 to 6 hours, shared by the archives' entries.
const std::vector<QByteArray> &rides()
{
    static const std::vector<QByteArray> made = [] {
        std::vector<QByteArray> r;
        for (int i = 0; i < 12; ++i)
            r.push_back(buildFitRide({.startMs = 1420099200000 + int64_t(i) * 86'400'000,
                .seconds = (1 + i % 6) * 3600,
                .phase = i,
                .lapSeconds = 600,
                .sessionTotals = true}));
        return r;
    }();
    return made;
}

// Written once per size, shared by every run.
QString exportZip(int megabytes)
{
    static std::map<int, QString> made;
    if (auto it = made.find(megabytes); it != made.end())
        return it->second;
    const QString path = QDir::tempPath() + QStringLiteral("/export_%1mb.zip").arg(megabytes);
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return {};
    const qint64 total = qint64(megabytes) * 1024 * 1024;
    qint64 written = 0;
    for (qint64 e = 0; written < total; ++e) {
        const QByteArray &ride = rides()[size_t(e) % rides().size()];
        written += ride.size();
        QuaZipFile file(&zip);
        const QString name
            = QStringLiteral("DI_CONNECT/DI-Connect-Uploaded-Files/%1/%2.fit").arg(e / 1000).arg(e);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name), nullptr, 0, Z_DEFLATED, 6))
            return {};
        file.write(ride);
        file.close();
    }
    zip.close();
    made[megabytes] = path;
    return path;
}

qint64 peakAddedFor200MbKb = -1;

void BM_ExtractExportZip(benchmark::State &state)
{
    const int megabytes = int(state.range(0));
    const QString zip = exportZip(megabytes);
    if (zip.isEmpty()) {
        state.SkipWithError("the export zip could not be written");
        return;
    }
    const QString root = QDir::tempPath() + QStringLiteral("/extraction");
    qint64 written = 0;
    qint64 peakAddedKb = 0;
    for (auto _ : state) {
        GarminArchiveUtils archives(root);
        resetPeakResident();
        const qint64 before = statusKb("VmRSS:");
        const auto result = archives.extractZipToTemp(zip);
        const qint64 peak = statusKb("VmHWM:");
        if (result.isFailure()) {
            state.SkipWithError(result.error().message.toStdString().c_str());
            return;
        }
        written += archives.bytesWritten();
        peakAddedKb = std::max(peakAddedKb, peak - before);
        state.PauseTiming();
        archives.cleanupTempDirectory(result.value().extractedPath);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(written);
    state.counters["peak_rss_added_MB"] = double(peakAddedKb) / 1024.0;
    if (megabytes == 200)
        peakAddedFor200MbKb = peakAddedKb;
    else if (peakAddedFor200MbKb >= 0)
        state.counters["rss_over_200MB_run_MB"]
            = double(peakAddedKb - peakAddedFor200MbKb) / 1024.0;
}

BENCHMARK(BM_ExtractExportZip)
    ->Arg(200)
    ->Arg(2048)
    ->Iterations(2)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace
} // namespace velmora
