#pragma once

#include "core/types/result.h"
#include "core/types/value.h"
#include "data/database/table_row.h"
#include "features/sleep/data/repositories/sleep_save.h"

namespace velmora {

/// A Garmin night as the backend's sleep file gives it (HRV merged in): updates the row in
/// place, then writes the series; returns the stored row.
Result<TableRow> saveGarminSleepEntityFromJson(SleepStores stores, const Value &night);
/// The same night as the export import builds it: upserts the row, then writes the series.
VoidResult saveGarminSleepEntityFromJsonSimple(SleepStores stores, const Value &night);

} // namespace velmora
