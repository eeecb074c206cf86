/*
 * Computes the haversine distance in metres between two points given in degrees, keeping no state
 * between calls.
 */
#include "features/training_queries/similarity/haversine_distance_calculator.h"

#include <cmath>
#include <numbers>

namespace velmora {

double HaversineDistanceCalculator::calculate(const GeoPosition &a, const GeoPosition &b) const
{
    constexpr double kRad = std::numbers::pi / 180.0;
    const double phiA = a.latitude * kRad;
    const double phiB = b.latitude * kRad;
    const double dPhi = (b.latitude - a.latitude) * kRad;
    const double dLambda = (b.longitude - a.longitude) * kRad;
    const double sinPhi = std::sin(dPhi / 2);
    const double sinLambda = std::sin(dLambda / 2);
    // Squaring the half-angle sines makes direction and wrap-around irrelevant: longitudes 359
    // degrees apart give the same h as 1 degree apart.
    const double h = sinPhi * sinPhi + std::cos(phiA) * std::cos(phiB) * sinLambda * sinLambda;
    return 2 * std::atan2(std::sqrt(h), std::sqrt(1 - h)) * kEarthRadiusM;
}

} // namespace velmora
