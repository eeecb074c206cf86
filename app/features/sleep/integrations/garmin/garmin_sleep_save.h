#pragma once

#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "features/sleep/data/repositories/sleep_save.h"
#include "stores/database/table_row.h"

namespace velmora {

/// A Garmin night as the backend's sleep file gives it (HRV merged in): updates the row in
/// place, then writes the series; returns the stored row.
Result<TableRow> saveGarminSleepEntityFromJson(SleepStores stores, const Value &night);
/// The same night as the export import builds it: upserts the row, then writes the series.
VoidResult saveGarminSleepEntityFromJsonSimple(SleepStores stores, const Value &night);

} // namespace velmora
