#pragma once

#include "stores/samples/duckdb/training/lap_samples.h"

namespace velmora {

/// Geodesic distance on the WGS-84 ellipsoid by Vincenty's inverse formula.
class VincentyDistanceCalculator
{
public:
    static constexpr double kSemiMajorAxisM = 6378137.0;
    static constexpr double kFlattening = 1.0 / 298.257223563;

    /// Metres between a and b (degrees), rounded to whole metres. NaN when a coordinate is not
    /// finite or the iteration does not settle (nearly antipodal points).
    double calculate(const GeoPosition &a, const GeoPosition &b) const;
    /// The same without rounding.
    double calculateExact(const GeoPosition &a, const GeoPosition &b) const;
};

} // namespace velmora
