/*
 * Picks the sample maps a converter works on and condenses a single map to a mean, minimum or
 * maximum; the condensing helpers keep no state and give no value for an empty map, so absence
 * stays distinct from 0.
 */
#include "features/sleep/domain/mappers/sleep_samples.h"

#include <cmath>

namespace velmora {

HydratedSleepSamples hydrateSleepSamples(const std::optional<SleepSamplesData> &samples,
    const std::function<HydratedSleepSamples()> &fallback)
{
    // Samples that are present but wholly empty count as missing, so the fallback still runs.
    if (samples && !samples->isEmpty())
        return *samples;
    return fallback ? fallback() : HydratedSleepSamples {};
}

std::optional<int64_t> averageIntSample(const std::map<DateTime, int64_t> &samples)
{
    if (samples.empty())
        return std::nullopt;
    int64_t sum = 0;
    for (const auto &[t, v] : samples)
        sum += v;
    // 61 and 62 sum to 123, and the mean 61.5 becomes 62.
    return int64_t(std::round(double(sum) / double(samples.size())));
}

std::optional<double> averageDoubleSample(const std::map<DateTime, double> &samples)
{
    if (samples.empty())
        return std::nullopt;
    double sum = 0;
    for (const auto &[t, v] : samples)
        sum += v;
    return sum / double(samples.size());
}

std::optional<int64_t> minIntSample(const std::map<DateTime, int64_t> &samples)
{
    std::optional<int64_t> out;
    for (const auto &[t, v] : samples)
        if (!out || v < *out)
            out = v;
    return out;
}

std::optional<int64_t> maxIntSample(const std::map<DateTime, int64_t> &samples)
{
    std::optional<int64_t> out;
    for (const auto &[t, v] : samples)
        if (!out || v > *out)
            out = v;
    return out;
}

std::optional<double> minDoubleSample(const std::map<DateTime, double> &samples)
{
    std::optional<double> out;
    // After a NaN the next value replaces it too, so 5, NaN, 7 in time order gives 7.
    for (const auto &[t, v] : samples)
        if (!out || !(*out < v))
            out = v;
    return out;
}

std::optional<double> maxDoubleSample(const std::map<DateTime, double> &samples)
{
    std::optional<double> out;
    for (const auto &[t, v] : samples)
        if (!out || !(*out > v))
            out = v;
    return out;
}

} // namespace velmora
