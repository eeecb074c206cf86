#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/time_series_map.h"

#include <utility>
#include <vector>

namespace velmora {

/// Time-keyed samples of one quantity (power in W, heart rate in bpm, pace in min/km...).
using SampleSeries = TimeSeriesMap<DateTime, double>;

/// Adds the present values of a time-ordered series (values plain or optional) to `to`; a time
/// `to` already holds keeps its value. Entries that do not go last, as from overlapping laps,
/// are merged in one pass, so no input makes this quadratic.
template<typename Series> void addPresentKeepingFirst(SampleSeries &to, const Series &from)
{
    std::vector<std::pair<DateTime, double>> overlapping;
    auto add = [&](const DateTime &time, double value) {
        if (overlapping.empty() && (to.empty() || to.rbegin()->first < time))
            to.emplace_hint(to.end(), time, value);
        else
            overlapping.emplace_back(time, value);
    };
    for (const auto &[time, value] : from) {
        if constexpr (requires { value.has_value(); }) {
            if (value)
                add(time, double(*value));
        } else {
            add(time, double(value));
        }
    }
    to.mergeSorted(overlapping.begin(), overlapping.end(), [](double &, double) {});
}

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
