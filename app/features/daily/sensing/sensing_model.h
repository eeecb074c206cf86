#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "stores/database/database_executor.h"
#include "stores/database/table_row.h"

#include <QString>

#include <optional>
#include <vector>

namespace velmora {

/// One vitals measurement of a day: Oura's daily values or one Polar biosensing result.
struct SensingModel
{
    DateTime date;
    DateTime timestamp;
    std::optional<double> cardiovascularAge;
    std::optional<double> vo2Max;
    std::optional<double> spo2Percentage;
    std::optional<double> breathingDisturbanceIndex;
    std::optional<double> temperatureCelsius;
    std::optional<int64_t> recordingTimeDeltaMilliseconds;
    std::optional<double> sleepTimeSkinTemperatureCelsius;
    std::optional<double> deviationFromBaselineCelsius;
    std::optional<QString> testStatus;
    std::optional<int64_t> bloodOxygenPercent;
    std::optional<QString> spo2Class;
    std::optional<QString> spo2ValueDeviationFromBaseline;
    std::optional<int64_t> spo2QualityAveragePercent;
    std::optional<int64_t> averageHeartRateBpm;
    std::optional<int64_t> heartRateVariabilityMs;
    std::optional<QString> spo2HrvDeviationFromBaseline;

    /// The 18 entries in their fixed order; absent values are null.
    ValueMap toMap() const;
    /// "domainType" = "sensing", then toMap's entries with "sensing." before each key.
    ValueMap toMapDomainPrefixed() const;
    QString toString() const;
    /// The first six fields only.
    bool operator==(const SensingModel &other) const;
};

SensingModel sensingFromOura(const TableRow &row);
/// The SpO2 percentage is also kept as a real; the time is the start, else the day.
SensingModel sensingFromPolar(const TableRow &row);

/// Oura rows, then Polar rows of [start, end], each block newest first.
Result<std::vector<SensingModel>> getSensingForRange(
    DatabaseExecutor &database, const DateTime &start, const DateTime &end);

} // namespace velmora
