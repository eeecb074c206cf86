#pragma once

#include "core/types/date_time.h"

#include <map>

namespace velmora {

/// Time-keyed samples of one quantity (power in W, heart rate in bpm, pace in min/km...).
using SampleSeries = std::map<DateTime, double>;

/// Whole seconds from a to b, the fraction dropped (toward zero).
inline int64_t wholeSecondsBetween(const DateTime &a, const DateTime &b)
{
    return (b.microsecondsSinceEpoch() - a.microsecondsSinceEpoch()) / 1'000'000;
}

/// Seconds from a to b as whole milliseconds / 1000 (microseconds truncated first).
inline double millisecondSecondsBetween(const DateTime &a, const DateTime &b)
{
    return double((b.microsecondsSinceEpoch() - a.microsecondsSinceEpoch()) / 1000) / 1000.0;
}

} // namespace velmora
