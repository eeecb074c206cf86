#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/duration.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "stores/samples/duckdb/training/lap_samples.h"
#include "stores/training/model/summary_metrics.h"

#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

namespace velmora {

/// Zone name -> value, in insertion order.
template<typename V> using ZoneMap = std::vector<std::pair<QString, V>>;

/// One lap of a sport segment with its time-keyed sample maps (the sample store's shape).
/// An immutable value: build a changed lap by copying and assigning the copy's fields.
struct Lap : LapSampleMaps, SummaryMetrics
{
    QString id;
    QString subSessionId;
    QString sessionId;
    QString type;
    double paceMin = 0;
    ZoneMap<double> hrPercentageInZones;
    ZoneMap<Duration> hrDurationInZones;
    ZoneMap<Duration> paceDurationInZones;
    ZoneMap<Duration> powerDurationInZones;

    Lap() = default;
    Lap(QString lapId, DateTime start, DateTime end, Duration lapDuration) : id(std::move(lapId))
    {
        startTime = start;
        endTime = end;
        duration = lapDuration;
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
