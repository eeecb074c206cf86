#pragma once

#include "core/foundation/logger.h"
#include "core/foundation/types/date_time.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "stores/samples/duckdb/continuous_hr/continuous_hr_data.h"

#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace velmora {

/// The days an import keeps, by local calendar day, both ends included; an absent end does not
/// limit.
struct PolarImportRange
{
    std::optional<DateTime> start;
    std::optional<DateTime> end;
    bool contains(const DateTime &day) const;
};

/// One night's recovery summary of a Polar export.
struct PolarNightlyRecoveryDataPoint
{
    DateTime night;
    std::optional<double> ansStatus;
    std::optional<int64_t> ansRate;
    std::optional<int64_t> meanNightlyRecoveryRmssd;
    bool operator==(const PolarNightlyRecoveryDataPoint &) const = default;
};

/// One night's heart-rate variability and breathing-rate series.
struct PolarNightlyRecoverySampleDataPoint
{
    std::map<DateTime, double> hrvSamples;
    std::map<DateTime, double> breathingSamples;
    bool operator==(const PolarNightlyRecoverySampleDataPoint &) const = default;
};

/// A nightly-recovery file's nights, both maps keyed by the night's local midnight.
struct PolarNightlyRecoveryMaps
{
    std::map<DateTime, PolarNightlyRecoveryDataPoint> recoveryDataPoints;
    std::map<DateTime, PolarNightlyRecoverySampleDataPoint> recoverySamples;
};

namespace PolarHistoryNightlyRecoveryParser {

/// The file's nights: summaries of the nights in the range, and every night's series. Text that
/// is not a JSON list gives both maps empty; a summary or a series that cannot be read is logged
/// and left out, the rest of the file stays.
PolarNightlyRecoveryMaps parseNightlyRecoveryFromJsonStringToMaps(
    const QString &text, const PolarImportRange &range, Logger &logger = getLogger("integrations"));

/// A night's summary; none when `night` is missing or a key has the wrong kind.
std::optional<PolarNightlyRecoveryDataPoint> parseSummaryEntry(const ValueMap &night);

/// Adds the night object's series to the map under its `night` (the series' start day when it
/// has none); a series that cannot be read fails and adds nothing.
VoidResult parseTimeSeriesDataToMap(
    const ValueMap &night, std::map<DateTime, PolarNightlyRecoverySampleDataPoint> &samples);

} // namespace PolarHistoryNightlyRecoveryParser

namespace PolarHistoryHrDataParser {

/// The days of a 24/7 heart-rate file in the range, in file order; a failure for text that is
/// not a JSON object.
Result<std::vector<ContinuousHrData>> parseHrDataFromJsonString(
    const QString &text, const PolarImportRange &range, Logger &logger = getLogger("integrations"));

/// A day that cannot be read (a date that is no date, a sample or a value of the wrong kind)
/// is logged and left out; the other days stay.
std::vector<ContinuousHrData> parseHrData(const ValueMap &file, const PolarImportRange &range,
    Logger &logger = getLogger("integrations"));

} // namespace PolarHistoryHrDataParser

} // namespace velmora
