#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/value.h"
#include "stores/database/table_row.h"
#include "stores/samples/duckdb/activity/activity_samples_data.h"

#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace velmora {

/// One day of activity of one source, whatever recorded it; zeros where the source has no
/// counterpart. Times are seconds unless the name says minutes.
struct DailyActivity
{
    DateTime date;
    QString integration;
    int64_t steps = 0;
    int64_t stepsTarget = 0;
    int64_t caloriesActive = 0;
    int64_t caloriesTotal = 0;
    int64_t caloriesTarget = 0;
    int64_t sedentaryMetMinutes = 0;
    int64_t restingTime = 0;
    int64_t nonWearTime = 0;
    int64_t mediumActivityTime = 0;
    int64_t mediumActivityMetMinutes = 0;
    int64_t highActivityMetMinutes = 0;
    int64_t highActivityTime = 0;
    int64_t lowActivityTime = 0;
    int64_t lowActivityMetMinutes = 0;
    int64_t activeTimeMinutes = 0;
    int64_t inactivityAlerts = 0;
    int64_t equivalentWalkingDistanceMeters = 0;
    int64_t targetMeters = 0;
    int64_t sedentaryTime = 0;
    double averageMetMinutes = 0.0;
    int64_t score = 0;
    std::optional<double> averageHeartRate;
    std::optional<double> maxHeartRate;
    std::optional<double> minHeartRate;
    std::map<DateTime, int64_t> activityClasses; // ActivityClass codes per 5-minute slot
    std::vector<std::map<DateTime, int64_t>> stepSamples; // at most one map
    std::vector<std::map<DateTime, double>> metSamples; // at most one map
    ValueList hrSamples; // {"time", <source's value key>} maps

    /// The 31 entries in their fixed order; "device_id" is always null.
    ValueMap toMap() const;
    /// "domainType" = "activity", then toMap's entries with "activity." before each key.
    ValueMap toMapDomainPrefixed() const;
    QString toString() const;
    /// Samples, heart-rate figures and active minutes are not compared.
    bool operator==(const DailyActivity &other) const;
};

/// The heart-rate sample item of each source.
Value ouraHrItem(const DateTime &time, double bpm);
Value polarHrItem(const DateTime &time, const Value &bpm);
Value garminHrItem(const DateTime &time, int64_t bpm);

/// Conversions of one stored row. A class5min character that is not a digit is a failure.
Result<DailyActivity> ouraSummaryToDailyActivity(const TableRow &row, bool includeSamples,
    const std::optional<ActivitySamplesData> &duckDbSamples = {}, const ValueList &hrSamples = {});
DailyActivity garminActivityToDailyActivity(
    const TableRow &row, const std::optional<ActivitySamplesData> &duckDbSamples = {});
/// Without samples; the Polar reader attaches them.
DailyActivity polarRowToDailyActivity(const TableRow &row);

} // namespace velmora
