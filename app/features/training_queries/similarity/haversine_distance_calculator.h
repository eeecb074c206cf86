#pragma once

#include "stores/samples/duckdb/training/lap_samples.h"

namespace velmora {

/// Great-circle distance between two positions on a sphere of the earth's mean radius.
class HaversineDistanceCalculator
{
public:
    static constexpr double kEarthRadiusM = 6371000.0;

    /// Metres between a and b (degrees, latitude first); NaN when a coordinate is NaN.
    double calculate(const GeoPosition &a, const GeoPosition &b) const;
};

} // namespace velmora
