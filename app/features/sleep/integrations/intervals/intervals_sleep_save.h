#pragma once

#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"

namespace velmora {

class VelmoraDatabase;

/// The sleep fields of an intervals.icu wellness day: upserts the intervals_sleeps row keyed
/// by the day's id; a new row takes its sync time from the column default, an updated one keeps it.
VoidResult saveIntervalsSleepJson(VelmoraDatabase &database, const Value &day);

} // namespace velmora
