/*
 * Builds synthetic training sessions from an index and a random generator: sport, length and
 * distance are chosen first, then laps are cut from the length and filled with a position and a
 * heart rate for each second. The generator is drawn from just for the loop sessions, so the same
 * seed gives the same set only when the sessions are made in the same order.
 */
#pragma once

#include "stores/training/model/training_session.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace velmora {

inline DateTime shapeUtcAt(int64_t s)
{
    return DateTime::fromSecondsSinceEpoch(s, true);
}

// One session at 1 Hz with a GPS track; about a third repeat the loop of session 0 with small
// differences, the rest are other sports, lengths and places.
inline TrainingSession makeSimilarSessionsShape(int i, std::mt19937 &rng)
{
    std::uniform_real_distribution<double> jitter(-1.0, 1.0);
    const bool loop = i % 3 == 0;
    const QString type = loop || i % 3 == 1 ? QStringLiteral("running") : QStringLiteral("cycling");
    const int64_t durationSec
        = loop ? int64_t(3600 + 500 * jitter(rng)) : int64_t(1800 + (i % 7) * 900);
    const double distanceM = loop ? 10000 + 900 * jitter(rng) : 5000 + (i % 11) * 3000;
    const int64_t start = 1577865600 + int64_t(i) * 86400 / 2;
    TrainingSession s(QStringLiteral("s%1").arg(i), type, QStringLiteral("garmin"),
        DateTime::fromLocalDate(QDate(2020, 1, 1)), shapeUtcAt(start),
        shapeUtcAt(start + durationSec), Duration::seconds(durationSec));
    s.totalDistance = distanceM;
    s.hrAverage = 140 + i % 20;
    TrainingSubSession segment(QStringLiteral("seg"), s.startTime, s.endTime, s.duration);
    segment.sessionId = s.id;
    segment.type = type;
    const double baseLat = loop ? 60.17 : 60.0 + (i % 50) * 0.05;
    const double baseLon = loop ? 24.94 : 24.0 + (i % 40) * 0.05;
    // Laps are 1000 s with both ends inclusive, and the last is cut at the session's final second,
    // so no second falls in two laps. With 1800 s, lap 1 runs from second 1000 to 1799 and lasts
    // 800 s.
    for (int lapIndex = 0; lapIndex * 1000 < durationSec; ++lapIndex) {
        const int64_t lapStart = start + lapIndex * 1000;
        const int64_t lapEnd = std::min(start + durationSec - 1, lapStart + 999);
        Lap lap(QStringLiteral("lap%1").arg(lapIndex), shapeUtcAt(lapStart), shapeUtcAt(lapEnd),
            Duration::seconds(lapEnd - lapStart + 1));
        lap.sessionId = s.id;
        lap.subSessionId = segment.id;
        for (int64_t t = lapStart; t <= lapEnd; ++t) {
            // One full turn over the session, so the track closes whatever the length; the total
            // distance is set apart from it.
            const double phase = double(t - start) / double(durationSec) * 6.283185307179586;
            lap.positionSamples[shapeUtcAt(t)]
                = GeoPosition {baseLat + 0.02 * std::sin(phase), baseLon + 0.04 * std::cos(phase)};
            lap.hrSamples[shapeUtcAt(t)] = s.hrAverage;
        }
        segment.laps.push_back(std::move(lap));
    }
    s.sessions = {segment};
    return s;
}

} // namespace velmora
