#pragma once

#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"

namespace velmora {

class DatabaseExecutor;

/// One wellness day's stress, sensing or step values ("id" is the day text) upserted into its
/// table. Every column is written, absent members as null; the first save's `synced_at` is kept. A
/// wrongly typed member writes nothing.
VoidResult saveIntervalsStressJson(DatabaseExecutor &database, const ValueMap &day);
VoidResult saveIntervalsSensingJson(DatabaseExecutor &database, const ValueMap &day);
VoidResult saveIntervalsActivityMetricsJson(DatabaseExecutor &database, const ValueMap &day);

} // namespace velmora
