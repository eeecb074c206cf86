#pragma once

#include "features/analytics/util/sample_series.h"

#include <optional>
#include <vector>

namespace velmora {

/// Threshold running pace: the best 20-minute mean pace, 5 % slower, in whole s/km.
class FtpaEstimator
{
public:
    static std::optional<int64_t> estimate(const SampleSeries &paceSamplesMinPerKm);
};

/// Lactate threshold heart rate: the mean of the later half of a long enough session.
class LthrEstimator
{
public:
    static constexpr int kMinSamples = 200;
    static constexpr int64_t kMinDurationSec = 1800;
    static std::optional<int64_t> estimateFromSession(
        const SampleSeries &hrSamples, int64_t durationSec);
};

/// VO2max in ml/kg/min.
class Vo2MaxEstimator
{
public:
    /// Median of the last ten recorded values (oldest first in the list).
    static std::optional<double> estimateFromRecentSessions(const std::vector<double> &values);
    /// 483 / t + 3.5 with t the minutes of a 1.5-mile (2.414 km) run at the threshold pace.
    static std::optional<double> estimateFromFtpa(int64_t ftpaSecPerKm);
};

} // namespace velmora
