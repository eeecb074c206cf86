#pragma once

#include "core/types/date_time.h"
#include "core/types/duration.h"
#include "core/types/result.h"
#include "core/types/value.h"
#include "data/duckdb/training/lap_samples.h"

#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

namespace velmora {

/// Zone name -> value, in insertion order.
template<typename V>
using ZoneMap = std::vector<std::pair<QString, V>>;

/// One lap of a sport segment with its time-keyed sample maps (the sample store's shape).
/// An immutable value: build a changed lap by copying and assigning the copy's fields.
struct Lap : LapSampleMaps
{
    QString id;
    QString subSessionId;
    QString sessionId;
    DateTime startTime;
    DateTime endTime;
    QString type;
    double cadenceAverage = 0;
    double totalDistance = 0;
    QString distanceUnits;
    Duration duration;
    QString durationUnits;
    int64_t caloriesTotal = 0;
    double paceAverage = 0;
    double paceMax = 0;
    double paceMin = 0;
    double altitudeAverage = 0;
    double altitudeMax = 0;
    double altitudeMin = 0;
    double ascentTotal = 0;
    double descentTotal = 0;
    double cadenceMax = 0;
    double speedMax = 0;
    double speedAvg = 0;
    QString notes;
    double powerAverage = 0;
    QString triggerMethod;
    double powerMax = 0;
    int64_t stepsTotal = 0;
    int64_t stridesTotal = 0;
    double strideLengthAverage = 0;
    int64_t hrAverage = 0;
    int64_t hrMax = 0;
    ZoneMap<double> hrPercentageInZones;
    ZoneMap<Duration> hrDurationInZones;
    ZoneMap<Duration> paceDurationInZones;
    ZoneMap<Duration> powerDurationInZones;

    Lap() = default;
    Lap(QString lapId, DateTime start, DateTime end, Duration lapDuration)
        : id(std::move(lapId)), startTime(start), endTime(end), duration(lapDuration)
    {
    }

    const LapSampleMaps &samples() const { return *this; }

    /// Plain map form; every key always written.
    ValueMap toMap() const;
    QString toJson() const;
    /// Reads what toMap writes; fails with a type error on a missing or mistyped required key.
    static Result<Lap> fromMap(const ValueMap &map);

    bool operator==(const Lap &other) const;
    bool operator!=(const Lap &other) const { return !(*this == other); }
    size_t hash() const;
    QString toString() const;
};

} // namespace velmora
