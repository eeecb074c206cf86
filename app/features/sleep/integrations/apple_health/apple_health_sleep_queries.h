#pragma once

#include "core/foundation/types/result.h"
#include "features/sleep/domain/models/sleep.h"

#include <vector>

namespace velmora {

class VelmoraDatabase;

/// Fills each night with the Apple Health vitals measured between its start and end (both
/// included): heart rate, HRV, breathing rate and blood oxygen, with their statistics. One
/// query serves all nights; a row in two nights' windows counts for the first.
Result<std::vector<Sleep>> enrichSleepWithVitalsBatch(
    VelmoraDatabase &database, std::vector<Sleep> sleeps);
Result<Sleep> enrichAppleHealthSleepWithVitals(VelmoraDatabase &database, Sleep sleep);

} // namespace velmora
