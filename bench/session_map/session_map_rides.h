#pragma once

#include "kit/ui_kit/velmora_widgets/session_map/session_route.h"

#include <vector>

namespace velmora::bench {

/// Six-hour rides at 1 Hz (21,600 points each) wandering around Helsinki, one per seed.
std::vector<SessionRoute> sixHourRides(int count, int pointsPerRide = 21600);

} // namespace velmora::bench
