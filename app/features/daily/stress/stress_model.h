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

/// One source's stress or cardio load of one day.
struct StressModel
{
    QString id;
    DateTime date;
    double stressHigh = 0.0;
    double recoveryHigh = 0.0;
    QString daySummary;
    QString integration;
    std::optional<QString> resilienceLevel;
    std::optional<double> cardioLoad;
    std::optional<double> strain;
    std::optional<double> tolerance;
    std::optional<double> cardioLoadRatio;
    std::optional<double> veryLowLevel;
    std::optional<double> lowLevel;
    std::optional<double> mediumLevel;
    std::optional<double> highLevel;
    std::optional<double> veryHighLevel;
    std::optional<QString> cardioLoadStatus;

    /// The 18 entries in their fixed order; absent values are null, "device_id" always null.
    ValueMap toMap() const;
    /// "domainType" = "stress", then toMap's entries with "stress." before each key.
    ValueMap toMapDomainPrefixed() const;
    QString toString() const;
    /// Every field but the source.
    bool operator==(const StressModel &other) const;
};

/// High (> 70) and recovery (< 30) minutes from a Garmin day's three-minute stress levels;
/// whole numbers only. Never fails: unreadable text counts nothing ("Balanced").
StressModel stressFromGarmin(const TableRow &row);

/// Oura days, then Polar cardio load, then Garmin days of [start, end], each block newest first.
Result<std::vector<StressModel>> getStressForRange(
    DatabaseExecutor &database, const DateTime &start, const DateTime &end);

} // namespace velmora
