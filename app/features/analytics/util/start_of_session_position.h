#pragma once

#include "stores/samples/duckdb/training/lap_samples.h"

#include <optional>

namespace velmora {

struct TrainingSession;

/// The first position of the first lap of the first sub-session, where the map view centres;
/// none when that lap has no positions (later laps are not searched).
std::optional<GeoPosition> startOfSessionOrDefault(const TrainingSession &session);

} // namespace velmora
