#pragma once

#include "core/foundation/types/date_time.h"

namespace velmora {

struct TrainingSession;

/// Cuts a session down to [windowStart, windowEnd]: keeps the segments, laps and samples inside
/// it, moves the outer edges to the window and recomputes times and sample-based aggregates.
/// Pure: the input is left as it is.
TrainingSession trimTrainingSession(
    const TrainingSession &session, const DateTime &windowStart, const DateTime &windowEnd);

} // namespace velmora
