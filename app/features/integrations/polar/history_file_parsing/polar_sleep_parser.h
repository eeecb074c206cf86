#pragma once

#include "core/foundation/logger.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "features/daily/generic_period/generic_period.h"
#include "features/integrations/polar/history_file_parsing/polar_recovery_and_hr_parsers.h"
#include "features/sleep/domain/models/sleep.h"

#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace velmora {

/// What the import read before the sleep files: the range, the 24/7 heart rate and the nightly
/// recovery maps (keyed by the night's local midnight).
struct PolarSleepContext
{
    PolarImportRange range;
    std::vector<GenericPeriodEntity> heartRate;
    std::map<DateTime, PolarNightlyRecoveryDataPoint> recoveryDataPoints;
    std::map<DateTime, PolarNightlyRecoverySampleDataPoint> recoverySamples;
};

/// Heart-rate variability figures of a night's series, rounded: the mean, the largest, and the
/// smallest above 0 (0 when none is).
int64_t polarHrvAverage(const PolarNightlyRecoverySampleDataPoint &point);
int64_t polarHrvMax(const PolarNightlyRecoverySampleDataPoint &point);
int64_t polarHrvMin(const PolarNightlyRecoverySampleDataPoint &point);

/// The nights of a Polar export's sleep result files as `Sleep` records, with the night's sleep
/// score, the 24/7 heart rate during it and its nightly recovery values. Pure; the import runs it
/// on a worker.
namespace PolarHistorySleepDataParser {

/// The nights in the range, in file order, without scores. Text that is not a JSON array fails;
/// a night that cannot be read is logged and left out, the others stay.
Result<std::vector<Sleep>> parseSleepEntriesWithScoresAndHrFromJsonString(const QString &text,
    const PolarSleepContext &context, Logger &logger = getLogger("integrations"));

/// The same, each night with the score record of its `night` text.
Result<std::vector<Sleep>> parseSleepEntriesWithScoresMapAndHrFromJsonString(const QString &text,
    const PolarSleepContext &context, const std::map<QString, ValueMap> &scores,
    Logger &logger = getLogger("integrations"));

/// One night; none outside the range, a failure when a key it needs is missing or of another
/// kind.
Result<std::optional<Sleep>> parseSleepEntryWithScoreAndHr(
    const ValueMap &night, const std::optional<ValueMap> &score, const PolarSleepContext &context);

} // namespace PolarHistorySleepDataParser

} // namespace velmora
