#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/value.h"

#include <QString>

#include <cstdint>
#include <map>

namespace velmora {

/// Continuous heart rate of one day and source, as the daily-activity model hands it over.
struct ContinuousHrData
{
    std::map<DateTime, int64_t> data; // time -> beats per minute
    DateTime date; // the day
    QString integration; // source key ("polar", "garmin", ...)

    /// {"data": ISO-8601 time -> bpm, "date": epoch milliseconds, "integration"}.
    ValueMap toMap() const;
    QString toJson() const;
    /// One map per sample, in time order: "continuous_hr.value", ".integration", ".timestamp",
    /// ".time".
    ValueList toMapDomainPrefixed() const;
    QString toString() const;
    bool operator==(const ContinuousHrData &other) const;
};

} // namespace velmora
