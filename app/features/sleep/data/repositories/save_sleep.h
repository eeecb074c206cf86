#pragma once

#include "core/foundation/types/result.h"
#include "features/sleep/data/repositories/sleep_save.h"
#include "features/sleep/domain/models/sleep.h"
#include "stores/database/table_row.h"

namespace velmora {

/// Stores a night held as a Sleep: Polar nights as their row and series (the series in the
/// one phase code table), intervals.icu nights as their row. Oura and Garmin nights are
/// refused (their savers read the source objects).
VoidResult saveSleep(SleepStores stores, const Sleep &sleep, bool shouldOverride);
/// Replace mode when shouldOverride, else an existing row of the date is kept.
VoidResult savePolarEntity(VelmoraDatabase &database, const TableRow &row, bool shouldOverride);
Result<TableRow> polarSleepFromSleepModel(const Sleep &sleep);

/// A phase map as a JSON object from decimal epoch milliseconds to phase positions.
QString phaseSamplesToEpochJson(const PhaseSamples &phases);

} // namespace velmora
