#pragma once

#include "core/foundation/types/result.h"
#include "features/sleep/domain/mappers/sleep_samples.h"
#include "features/sleep/domain/models/sleep.h"
#include "stores/database/table_row.h"

#include <optional>

namespace velmora {

/// Stored rows of the four read sources to nights. A date text that does not parse fails
/// (kind "parse"); faults in the stored series texts are logged and skipped.
Result<Sleep> sleepFromGarmin(
    const TableRow &row, const std::optional<SleepSamplesData> &samples = {});
Result<Sleep> sleepFromPolar(
    const TableRow &row, const std::optional<SleepSamplesData> &samples = {});
Result<Sleep> sleepFromOura(
    const TableRow &row, const std::optional<SleepSamplesData> &samples = {});
/// The stored minutes of the night (durations, latency) become seconds like every other
/// source's.
Result<Sleep> sleepFromAppleHealth(const TableRow &row,
    const std::optional<SleepSamplesData> &samples = {}, bool processSamples = true);

/// The value of a row's column by its SQL name; null for an unknown column.
const Value &rowColumn(const TableRow &row, QStringView column);
/// A "yyyy-MM-dd" text as local midnight.
Result<DateTime> parseSleepDay(const QString &text);

} // namespace velmora
