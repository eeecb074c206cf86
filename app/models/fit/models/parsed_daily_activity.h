#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/value.h"

#include <QString>

#include <cstdint>
#include <map>

namespace velmora {

/// One day read from a FIT monitoring file. Times are local; the field names are the JSON keys.
struct ParsedDailyActivity
{
    QString summaryId;
    DateTime date;
    int64_t steps = 0;
    double distanceInMeters = 0.0;
    int64_t activeTimeInSeconds = 0;
    int64_t activeKilocalories = 0;
    int64_t bmrKilocalories = 0;
    int64_t minHeartRateInBeatsPerMinute = 0;
    int64_t maxHeartRateInBeatsPerMinute = 0;
    int64_t averageHeartRateInBeatsPerMinute = 0;
    int64_t moderateIntensityDurationInSeconds = 0;
    int64_t vigorousIntensityDurationInSeconds = 0;
    int64_t floorsClimbed = 0; // monitoring files carry no floors
    std::map<DateTime, int64_t> hrSamples;
    std::map<DateTime, int64_t> activityClassSamples;
    // Stress comes from other files; kept for the record's shape.
    int64_t averageStressLevel = 0;
    int64_t maxStressLevel = 0;
    int64_t restStressDurationInSeconds = 0;
    int64_t activityStressDurationInSeconds = 0;

    /// Every field under its own name, in declaration order; times as local ISO-8601 texts.
    ValueMap toJson() const;
    /// "ParsedDailyActivity(<summaryId>, <date>)".
    QString toString() const;
};

} // namespace velmora
