// Training analytics: load, power curve, capacity, efficiency, splits, zones.
#pragma once

namespace velmora {

/// Kilometres (per hour) to miles (per hour).
inline double convertValueToMiles(double value)
{
    return value * 0.621371;
}

} // namespace velmora
