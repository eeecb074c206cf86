#pragma once

#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "features/sleep/data/repositories/sleep_save.h"

namespace velmora {

/// A Polar night joined with its nightly recharge: upserts the polar_sleeps row, then writes
/// the series. The row stays when the sample step fails; the failure is returned.
VoidResult savePolarSleepJson(SleepStores stores, const Value &night);

/// A series keyed by clock time ("23:30") as a JSON object keyed by decimal epoch
/// milliseconds, each time placed on the night's day by the hypnogram rule. Keys that are
/// already epoch milliseconds stay; bad keys are left out.
QString polarSeriesToEpochJson(const ValueMap &series, const DateTime &nightDay);

} // namespace velmora
