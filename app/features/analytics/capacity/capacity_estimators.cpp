/*
 * Pure calculations behind the capacity estimates, without database access or shared state. They
 * return nothing rather than a number when the input is too short or unusable, so callers must
 * check before use.
 */
#include "features/analytics/capacity/capacity_estimators.h"

#include "features/analytics/util/best_window.h"

#include <algorithm>
#include <cmath>

namespace velmora {

std::optional<int64_t> FtpaEstimator::estimate(const SampleSeries &paceSamplesMinPerKm)
{
    SortedSamples sorted;
    for (const auto &[t, pace] : paceSamplesMinPerKm) {
        if (std::isfinite(pace) && pace > 0) {
            sorted.times.push_back(t);
            sorted.values.push_back(pace);
        }
    }
    if (sorted.times.size() < 2)
        return std::nullopt;
    const BestWindowSearch search(std::move(sorted));
    const auto best = search.find(1200, /*preferLower=*/true);
    if (!best)
        return std::nullopt;
    // A best mean of 4.0 min/km gives 4.0 * 1.05 * 60 = 252 s/km; the larger number is the slower
    // pace.
    return int64_t(std::llround(best->mean * 1.05 * 60.0));
}

std::optional<int64_t> LthrEstimator::estimateFromSession(
    const SampleSeries &hrSamples, int64_t durationSec)
{
    if (durationSec < kMinDurationSec || hrSamples.size() < size_t(kMinSamples))
        return std::nullopt;
    // Halves by sample count, not by time, and an odd sample goes to the dropped part: of 201
    // samples 101 are skipped and 100 averaged.
    const size_t drop = (hrSamples.size() + 1) / 2;
    double sum = 0;
    size_t count = 0;
    size_t index = 0;
    for (const auto &[t, hr] : hrSamples) {
        if (index++ < drop)
            continue;
        sum += hr;
        ++count;
    }
    if (count == 0)
        return std::nullopt;
    return int64_t(std::llround(sum / double(count)));
}

std::optional<double> Vo2MaxEstimator::estimateFromRecentSessions(const std::vector<double> &values)
{
    if (values.empty())
        return std::nullopt;
    std::vector<double> last(
        values.end() - long(std::min<size_t>(10, values.size())), values.end());
    // Sorts the copy, so the caller's list keeps its time order. Ten values give the mean of the
    // fifth and sixth smallest.
    std::sort(last.begin(), last.end());
    const size_t mid = last.size() / 2;
    return last.size() % 2 ? last[mid] : (last[mid - 1] + last[mid]) / 2.0;
}

std::optional<double> Vo2MaxEstimator::estimateFromFtpa(int64_t ftpaSecPerKm)
{
    if (ftpaSecPerKm <= 0)
        return std::nullopt;
    // The formula takes a 1.5-mile race time, not a pace: 2.414 km at the threshold pace.
    const double minutes = double(ftpaSecPerKm) * 2.414 / 60.0;
    // A threshold pace of 300 s/km gives 12.07 minutes and so about 43.5.
    return 483.0 / minutes + 3.5;
}

} // namespace velmora
