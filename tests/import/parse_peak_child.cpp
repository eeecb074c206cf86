// Reads one training file as the import does (the capped read, then the FIT or TCX reader) and
// prints what the reader gave and the process's peak resident memory in kilobytes:
// "<session|none|failure kind> <peak kB>". The memory table starts one per file. The peak is the
// high-water mark of this program's own memory: ru_maxrss would count the parent's memory that
// the fork copied before the program was started.
#include "core/foundation/types/failure_kind.h"
#include "core/foundation/utils/capped_file_reader.h"
#include "features/import/fit/fit_parser.h"
#include "features/import/tcx/tcx_parser.h"

#include <QFile>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>

using namespace velmora;

int main(int argc, char **argv)
{
    if (argc != 3 || (std::strcmp(argv[1], "fit") != 0 && std::strcmp(argv[1], "tcx") != 0)) {
        std::fprintf(stderr, "usage: parse_peak_child fit|tcx <file>\n");
        return 2;
    }
    QString outcome;
    {
        auto read = readRegularFileCapped(QString::fromLocal8Bit(argv[2]));
        if (read.isFailure()) {
            outcome = failureKindName(read.error().kind);
        } else {
            auto parsed = std::strcmp(argv[1], "fit") == 0 ? parseFitBytes(read.value())
                                                           : parseTcxBytes(read.value());
            if (parsed.isFailure())
                std::fprintf(stderr, "%s\n", parsed.error().message.toUtf8().constData());
            outcome = parsed.isFailure()     ? failureKindName(parsed.error().kind)
                : parsed.value().has_value() ? QStringLiteral("session")
                                             : QStringLiteral("none");
        }
    }
    long peakKb = -1;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                peakKb = line.mid(6).trimmed().split(' ').value(0).toLong();
    if (peakKb < 0) {
        struct rusage usage
        {
        };
        getrusage(RUSAGE_SELF, &usage);
#ifdef __APPLE__
        peakKb = long(usage.ru_maxrss / 1024);
#else
        peakKb = long(usage.ru_maxrss);
#endif
    }
    std::printf("%s %ld\n", outcome.toUtf8().constData(), peakKb);
    return 0;
}
