/*
 * Builds a synthetic ride through the FIT file builder: the file's identity first, then one record
 * a second with each lap placed after its last record, and the session at the end. A running
 * distance links them: records carry it as it grows, laps take the difference since the previous
 * lap, and the session takes the total. All values follow from the shape and the second's index,
 * with nothing random.
 */
#include "fit_ride.h"

#include "models/fit/fit_file.h"
#include "models/fit/fit_file_builder.h"
#include "models/fit/profile/messages/activity_messages.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace velmora {

QByteArray buildFitRide(const FitRideShape &shape)
{
    FitFileBuilder builder;
    FileIdMessage fileId;
    (void)fileId.setType(4);
    (void)fileId.setManufacturer(1);
    (void)fileId.setProduct(3121);
    (void)fileId.setSerialNumber(123456789);
    (void)fileId.setTimeCreated(DateTime::fromMillisecondsSinceEpoch(shape.startMs, true));
    (void)builder.add(fileId);
    double distanceM = 0;
    double lapStartDistanceM = 0;
    for (int i = 0; i < shape.seconds; ++i) {
        // The speed swings between 6 and 10 m/s. As each step is one second, it can be added to
        // the distance unchanged.
        const double speedMps = 8.0 + 2.0 * std::sin((i + shape.phase) / 300.0);
        distanceM += speedMps;
        RecordMessage r;
        (void)r.setValue(253, shape.startMs + int64_t(i) * 1000);
        (void)r.setValue(0, 60.17 + i * 1e-5);
        (void)r.setValue(1, 24.94 + i * 1e-5);
        (void)r.setValue(3, int64_t(120 + i % 50));
        (void)r.setValue(4, int64_t(85 + i % 10));
        (void)r.setValue(5, distanceM);
        (void)r.setValue(6, speedMps);
        (void)r.setValue(7, int64_t(180 + i % 120));
        if (shape.temperatureAndBalance) {
            (void)r.setValue(13, int64_t(18));
            (void)r.setValue(30, int64_t(50));
        }
        (void)r.setValue(78, 40.0 + 20.0 * std::sin(i / 900.0));
        (void)builder.add(r);
        // The last second closes a lap even when it is short. With 1,500 seconds and laps of 600,
        // laps close at i = 599, 1199 and 1499; the last has length 1499 % 600 + 1 = 300 and
        // starts at second 1200. The test for zero comes first, as it guards the modulo.
        if (shape.lapSeconds > 0 && ((i + 1) % shape.lapSeconds == 0 || i + 1 == shape.seconds)) {
            const int lapLength = (i % shape.lapSeconds) + 1;
            LapMessage lap;
            (void)lap.setValue(2, shape.startMs + int64_t(i + 1 - lapLength) * 1000);
            (void)lap.setValue(7, double(lapLength));
            (void)lap.setValue(9, distanceM - lapStartDistanceM);
            (void)lap.setValue(11, int64_t(lapLength / 6));
            (void)lap.setValue(15, int64_t(145));
            (void)lap.setValue(19, int64_t(240));
            (void)builder.add(lap);
            lapStartDistanceM = distanceM;
        }
    }
    SessionMessage session;
    (void)session.setValue(2, shape.startMs);
    (void)session.setValue(7, double(shape.seconds));
    if (shape.sessionTotals) {
        (void)session.setValue(5, int64_t(2));
        (void)session.setValue(110, QStringLiteral("Road"));
    }
    (void)session.setValue(9, distanceM);
    if (shape.sessionTotals) {
        (void)session.setValue(11, int64_t(shape.seconds / 6));
        (void)session.setValue(16, int64_t(145));
        (void)session.setValue(20, int64_t(240));
    }
    (void)builder.add(session);
    auto bytes = builder.build().value().toBytes();
    if (!bytes) {
        std::fprintf(stderr, "fixture: %s\n", qPrintable(bytes.error().message));
        std::abort();
    }
    return bytes.value();
}

} // namespace velmora
