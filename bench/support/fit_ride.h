#pragma once

#include <QByteArray>

#include <cstdint>

namespace velmora {

/// The shape of a synthetic 1 Hz ride with position, heart rate, cadence, distance, speed,
/// power and altitude in every record.
struct FitRideShape
{
    int64_t startMs = 0;
    int seconds = 3600;
    int phase = 0; // shifts the speed wave, so rides differ
    bool temperatureAndBalance = false; // two more record fields
    int lapSeconds = 0; // a lap message every so many seconds; 0: none
    bool sessionTotals = false; // sport, sub-sport name, calories, heart rate and power
};

/// The ride as FIT bytes; aborts when the codec refuses it (a fixture fault).
QByteArray buildFitRide(const FitRideShape &shape);

} // namespace velmora
