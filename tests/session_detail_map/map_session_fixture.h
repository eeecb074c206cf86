#pragma once

#include "stores/training/model/training_session.h"

#include <cmath>

namespace velmora::test {

/// A session of `laps` laps of 1 Hz samples heading east from Helsinki's centre along a gentle
/// wave, each lap starting `gapSeconds` after the previous one ended, with heart rate, pace and
/// altitude rising over the session.
inline TrainingSession trackSession(int laps, int secondsPerLap, int gapSeconds = 0,
    DateTime start = DateTime::utc(2024, 5, 17, 7, 0, 0))
{
    TrainingSession session(QStringLiteral("s1"), QStringLiteral("running"), QStringLiteral("fit"),
        start, start, start, Duration::seconds(0));
    TrainingSubSession sub;
    int step = 0;
    DateTime lapStart = start;
    for (int l = 0; l < laps; ++l) {
        const DateTime lapEnd = lapStart.add(Duration::seconds(secondsPerLap - 1));
        Lap lap(QStringLiteral("lap%1").arg(l), lapStart, lapEnd, Duration::seconds(secondsPerLap));
        for (int s = 0; s < secondsPerLap; ++s, ++step) {
            const DateTime t = lapStart.add(Duration::seconds(s));
            lap.positionSamples[t]
                = GeoPosition {60.17 + 0.002 * std::sin(step / 60.0), 24.90 + step * 0.0001};
            lap.hrSamples[t] = int64_t(100 + step % 80);
            lap.paceSamples[t] = 4.0 + (step % 50) / 25.0;
            lap.altitudeSamples[t] = 20 + 10 * std::sin(step / 100.0);
        }
        lap.paceAverage = 4.5;
        lap.hrAverage = 140;
        lap.totalDistance = 1000;
        sub.laps.push_back(lap);
        lapStart = lapEnd.add(Duration::seconds(gapSeconds));
    }
    session.endTime = sub.laps.back().endTime;
    session.duration = session.endTime.difference(session.startTime);
    session.sessions.push_back(sub);
    return session;
}

} // namespace velmora::test
