#pragma once

#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"

#include <QString>

#include <optional>

namespace velmora {

/// One wellness day of intervals.icu. Whole-number fields take only JSON integers; real fields
/// take any number.
struct IntervalsWellness
{
    QString id; // the day, "yyyy-MM-dd"; empty when the service sent none
    std::optional<int64_t> sleepSecs;
    std::optional<double> sleepScore;
    std::optional<int64_t> sleepQuality;
    std::optional<double> avgSleepingHr;
    std::optional<double> readiness;
    std::optional<int64_t> fatigue;
    std::optional<int64_t> stress;
    std::optional<int64_t> soreness;
    std::optional<int64_t> mood;
    std::optional<double> hrv;
    std::optional<int64_t> restingHR;
    std::optional<double> vo2max;
    std::optional<double> hrvSDNN;
    std::optional<double> spO2;
    std::optional<int64_t> steps;

    /// The sleep values are read under the service's names (`sleepSecs`, `sleepScore`,
    /// `sleepQuality`, `avgSleepingHR`) and, when those are missing, under `sleep_secs`,
    /// `sleep_score`, `sleep_quality`, `avg_sleeping_hr`. A value of the wrong type fails.
    static Result<IntervalsWellness> fromJson(const Value &json);
    /// All sixteen keys in the order above (the sleep keys in snake case), absent values null.
    ValueMap toJson() const;

    bool operator==(const IntervalsWellness &) const = default;
};

/// What one wellness sync did.
struct WellnessSyncResult
{
    int processed = 0;
    int stress = 0;
    int sensing = 0;
    int sleep = 0;
    int activityMetrics = 0;
    int errors = 0;

    bool operator==(const WellnessSyncResult &) const = default;
    QString toString() const;
};

} // namespace velmora
