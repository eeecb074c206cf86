#pragma once

#include "stores/samples/duckdb/sleep/sleep_samples_data.h"

#include <functional>
#include <optional>

namespace velmora {

/// The seven sample maps a converter works with: the stored ones or a source's fallback.
using HydratedSleepSamples = SleepSamplesData;

/// The stored samples when any map has an entry; otherwise the fallback (run only then).
HydratedSleepSamples hydrateSleepSamples(const std::optional<SleepSamplesData> &samples,
    const std::function<HydratedSleepSamples()> &fallback);

/// Mean rounded half away from zero.
std::optional<int64_t> averageIntSample(const std::map<DateTime, int64_t> &samples);
std::optional<double> averageDoubleSample(const std::map<DateTime, double> &samples);
std::optional<int64_t> minIntSample(const std::map<DateTime, int64_t> &samples);
std::optional<int64_t> maxIntSample(const std::map<DateTime, int64_t> &samples);
/// A NaN value replaces the running value, as a comparison with it is never true.
std::optional<double> minDoubleSample(const std::map<DateTime, double> &samples);
std::optional<double> maxDoubleSample(const std::map<DateTime, double> &samples);

} // namespace velmora
