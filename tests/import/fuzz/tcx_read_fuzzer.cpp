// Feeds arbitrary bytes to the TCX reader and reads every lap and sample of a session it gives.

#include "features/import/tcx/tcx_parser.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

using namespace velmora;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A detached copy of exactly `size` bytes, so that any read past them is caught.
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    auto parsed = parseTcxBytes(bytes);
    if (parsed.isFailure() || !parsed.value())
        return 0;
    const TrainingSession &session = *parsed.value();
    volatile double sink = session.totalDistance + double(session.hrMax);
    for (const TrainingSubSession &sub : session.sessions)
        for (const Lap &lap : sub.laps) {
            sink = sink + lap.altitudeAverage + double(lap.duration.inSeconds());
            for (const auto &[time, value] : lap.hrSamples)
                sink = sink + double(time.millisecondsSinceEpoch()) + double(value.value_or(0));
            for (const auto &[time, value] : lap.positionSamples)
                if (value)
                    sink = sink + value->latitude + value->longitude;
            for (const auto *series : {&lap.speedSamples, &lap.cadenceSamples, &lap.powerSamples,
                     &lap.altitudeSamples, &lap.distanceSamples})
                for (const auto &[time, value] : *series)
                    sink = sink + value.value_or(0.0);
        }
    (void)sink;
    return 0;
}
