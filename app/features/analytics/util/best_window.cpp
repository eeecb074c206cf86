/*
 * Finds the stretch of a given duration with the highest or lowest mean in one sample list. The
 * constructor prepares running totals of values and pauses and the typical sample spacing, so a
 * search is a single pass over the start positions and changes no state. The times must ascend and
 * match the values one to one, as both lists are indexed alike without a check.
 */
#include "features/analytics/util/best_window.h"

#include "features/analytics/util/sample_series.h"

#include <algorithm>
#include <cmath>

namespace velmora {

double BestWindowSearch::estimateSamplingIntervalSeconds(const std::vector<DateTime> &times)
{
    if (times.size() < 2)
        return 1.0;
    std::vector<double> gaps;
    gaps.reserve(times.size() - 1);
    for (size_t k = 0; k + 1 < times.size(); ++k) {
        const double gap = millisecondSecondsBetween(times[k], times[k + 1]);
        if (gap > 0 && gap <= 10.0)
            gaps.push_back(gap);
    }
    if (gaps.empty())
        return 1.0;
    const size_t mid = gaps.size() / 2;
    // nth_element leaves the smaller gaps in front of mid, so for an even count the other middle
    // gap is the largest of those: 1, 1, 2, 4 gives 2 and 1, a median of 1.5.
    std::nth_element(gaps.begin(), gaps.begin() + long(mid), gaps.end());
    double median = gaps[mid];
    if (gaps.size() % 2 == 0) {
        const double lower = *std::max_element(gaps.begin(), gaps.begin() + long(mid));
        median = (median + lower) / 2.0;
    }
    return std::clamp(median, 0.5, 5.0);
}

BestWindowSearch::BestWindowSearch(SortedSamples samples) : m_samples(std::move(samples))
{
    const size_t n = m_samples.times.size();
    m_prefix.assign(n + 1, 0.0);
    for (size_t k = 0; k < n; ++k)
        m_prefix[k + 1] = m_prefix[k] + m_samples.values[k];
    // Entry k counts the pauses before sample k, so two entries differ by the pauses between their
    // samples.
    m_pausePrefix.assign(n, 0);
    for (size_t k = 0; k + 1 < n; ++k) {
        const bool pause
            = millisecondSecondsBetween(m_samples.times[k], m_samples.times[k + 1]) > kPauseGapSec;
        m_pausePrefix[k + 1] = m_pausePrefix[k] + (pause ? 1 : 0);
    }
    m_intervalSec = estimateSamplingIntervalSeconds(m_samples.times);
}

std::optional<BestWindow> BestWindowSearch::find(int durationSec, bool preferLower) const
{
    const auto &t = m_samples.times;
    const size_t n = t.size();
    if (n == 0)
        return std::nullopt;
    // Both ends count: 60 s at a 1 s interval predicts 61 samples, and 49 is the fewest that pass.
    const double expected = std::max(std::ceil(durationSec / m_intervalSec) + 1.0, 1.0);
    const int64_t durationUs = int64_t(durationSec) * 1'000'000;
    std::optional<BestWindow> best;
    size_t i = 0;
    for (size_t j = 0; j < n; ++j) {
        const int64_t endUs = t[j].microsecondsSinceEpoch() + durationUs;
        while (i + 1 < n && t[i + 1].microsecondsSinceEpoch() <= endUs)
            ++i;
        if (i < j)
            i = j;
        const double count = double(i - j + 1);
        if (count / expected < kMinCoverage)
            continue;
        if (i > j && m_pausePrefix[i] - m_pausePrefix[j] > 0)
            continue;
        const double mean = (m_prefix[i + 1] - m_prefix[j]) / count;
        if (!best) {
            best = BestWindow {mean, t[j]};
            continue;
        }
        const double gain = preferLower ? best->mean - mean : mean - best->mean;
        // The margin keeps rounding noise in the prefix sums from replacing an earlier, equal
        // window.
        if (gain > 1e-9)
            best = BestWindow {mean, t[j]};
    }
    return best;
}

} // namespace velmora
