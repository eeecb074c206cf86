#pragma once

#include "features/analytics/power_curve/power_curve_point.h"
#include "features/analytics/util/sample_series.h"

#include <vector>

namespace velmora {

/// Mean-maximal power of one sport's samples for each fixed duration.
class PowerCurveMmpCalculator
{
public:
    /// Points for the durations that have a qualifying stretch, in duration order.
    /// Negative and non-finite powers are dropped; zero watts count.
    static std::vector<PowerCurvePoint> calculate(const SampleSeries &samples,
        const QString &sessionId, const DateTime &sessionStartAt, const QString &sportType);
};

} // namespace velmora
