#pragma once

#include "core/foundation/types/date_time.h"

#include <optional>
#include <vector>

namespace velmora {

/// Samples sorted by time, split into parallel lists for the window search.
struct SortedSamples
{
    std::vector<DateTime> times;
    std::vector<double> values;
};

/// Best stretch of one duration: its mean and the time of its first sample.
struct BestWindow
{
    double mean = 0;
    DateTime startAt;
};

/// Searches fixed-length windows over samples in linear time with prefix sums and a
/// monotone end index. A window qualifies when it holds at least 80 % of the samples the
/// sampling interval predicts and has no recording pause (a gap over kPauseGapSec) inside.
class BestWindowSearch
{
public:
    /// Gaps longer than this are a pause in recording. Shorter gaps (smart or 3-second
    /// recording, brief dropouts) are left to the coverage rule.
    static constexpr double kPauseGapSec = 10.0;
    static constexpr double kMinCoverage = 0.8;

    explicit BestWindowSearch(SortedSamples samples);

    /// Median of the gaps in (0, 10] s clamped to 0.5..5 s; 1 s when there is none.
    double samplingIntervalSec() const { return m_intervalSec; }
    /// Highest mean (or lowest with preferLower); of equal means the earliest start.
    std::optional<BestWindow> find(int durationSec, bool preferLower = false) const;

    static double estimateSamplingIntervalSeconds(const std::vector<DateTime> &times);

private:
    SortedSamples m_samples;
    std::vector<double> m_prefix;
    std::vector<int> m_pausePrefix;
    double m_intervalSec = 1.0;
};

} // namespace velmora
