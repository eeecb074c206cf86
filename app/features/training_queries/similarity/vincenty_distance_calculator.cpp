/*
 * Solves the inverse geodesic problem on the ellipsoid by refining a longitude difference until it
 * settles, then turning the resulting arc into metres. The exact method does the work and the
 * other rounds its result; neither keeps state between calls.
 */
#include "features/training_queries/similarity/vincenty_distance_calculator.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace velmora {

double VincentyDistanceCalculator::calculateExact(const GeoPosition &a, const GeoPosition &b) const
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // Infinite or NaN input is refused up front, because the loop's stopping test could not
    // succeed with a NaN lambda.
    if (!std::isfinite(a.latitude) || !std::isfinite(a.longitude) || !std::isfinite(b.latitude)
        || !std::isfinite(b.longitude))
        return nan;
    constexpr double deg = std::numbers::pi / 180.0;
    constexpr double f = kFlattening;
    constexpr double majorA = kSemiMajorAxisM;
    constexpr double minorB = majorA * (1 - f);

    const double L = (b.longitude - a.longitude) * deg;
    // Reduced latitudes carry the points onto an auxiliary sphere: 45 degrees becomes about
    // 44.904.
    const double U1 = std::atan((1 - f) * std::tan(a.latitude * deg));
    const double U2 = std::atan((1 - f) * std::tan(b.latitude * deg));
    const double sinU1 = std::sin(U1), cosU1 = std::cos(U1);
    const double sinU2 = std::sin(U2), cosU2 = std::cos(U2);

    double lambda = L;
    double sinSigma = 0, cosSigma = 0, sigma = 0, cosSqAlpha = 0, cos2SigmaM = 0;
    for (int iteration = 0;; ++iteration) {
        // Bounds the loop, since lambda may never settle for nearly antipodal points.
        if (iteration == 200)
            return nan;
        const double sinLambda = std::sin(lambda), cosLambda = std::cos(lambda);
        const double t1 = cosU2 * sinLambda;
        const double t2 = cosU1 * sinU2 - sinU1 * cosU2 * cosLambda;
        sinSigma = std::sqrt(t1 * t1 + t2 * t2);
        // Returning here also keeps the division by sinSigma below from becoming 0 / 0.
        if (sinSigma == 0)
            return 0; // the same point
        cosSigma = sinU1 * sinU2 + cosU1 * cosU2 * cosLambda;
        sigma = std::atan2(sinSigma, cosSigma);
        const double sinAlpha = cosU1 * cosU2 * sinLambda / sinSigma;
        cosSqAlpha = 1 - sinAlpha * sinAlpha;
        // On the equator cos²α is 0 and the term drops out.
        cos2SigmaM = cosSqAlpha != 0 ? cosSigma - 2 * sinU1 * sinU2 / cosSqAlpha : 0;
        const double C = f / 16 * cosSqAlpha * (4 + f * (4 - 3 * cosSqAlpha));
        const double previous = lambda;
        // Each pass starts again from L and adds a correction computed from the previous lambda,
        // so the corrections do not pile up.
        lambda = L
            + (1 - C) * f * sinAlpha
                * (sigma
                    + C * sinSigma
                        * (cos2SigmaM + C * cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM)));
        // A change of 1e-12 radians is about 0.006 mm along the equator.
        if (std::abs(lambda - previous) <= 1e-12)
            break;
    }
    // The series corrects the arc for the flattening. When cosSqAlpha is 0, uSq is 0, A is 1 and B
    // is 0, which leaves minorB * sigma.
    const double uSq = cosSqAlpha * (majorA * majorA - minorB * minorB) / (minorB * minorB);
    const double A = 1 + uSq / 16384 * (4096 + uSq * (-768 + uSq * (320 - 175 * uSq)));
    const double B = uSq / 1024 * (256 + uSq * (-128 + uSq * (74 - 47 * uSq)));
    const double deltaSigma = B * sinSigma
        * (cos2SigmaM
            + B / 4
                * (cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM)
                    - B / 6 * cos2SigmaM * (-3 + 4 * sinSigma * sinSigma)
                        * (-3 + 4 * cos2SigmaM * cos2SigmaM)));
    return minorB * A * (sigma - deltaSigma);
}

double VincentyDistanceCalculator::calculate(const GeoPosition &a, const GeoPosition &b) const
{
    // std::round passes NaN through, so callers still see a failed calculation.
    return std::round(calculateExact(a, b));
}

} // namespace velmora
