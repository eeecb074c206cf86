#pragma once

#include "stores/training/model/training_session.h"

#include <QColor>

#include <memory>
#include <vector>

namespace velmora::test {

/// A 6-hour 1 Hz ride with 30 laps: FIT bytes from the FIT ride builder, read by the FIT
/// import, saved through the relational and the sample store and read back with its samples.
/// Built once per test program; null when the builder is not part of this build.
std::shared_ptr<const TrainingSession> sixHourRide();

/// The FIT bytes of the same ride, for callers that store it themselves.
QByteArray sixHourRideFit();

/// A small session: laps of `secondsPerLap` 1 Hz samples from the start, with the kinds asked.
struct SmallSessionShape
{
    int laps = 3;
    int secondsPerLap = 600;
    bool hr = true;
    bool speed = true;
    bool pace = false;
    bool power = false;
    bool cadence = false;
    bool distance = false;
    bool altitude = false;
};
TrainingSession smallSession(const SmallSessionShape &shape, const DateTime &start);

} // namespace velmora::test
