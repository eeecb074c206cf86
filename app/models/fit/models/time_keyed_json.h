#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/value.h"

#include <map>

namespace velmora {

/// A time-keyed series as the JSON form of the parsed records writes it: ISO-8601 time to value,
/// in time order.
template<typename T> Value timeKeyedJson(const std::map<DateTime, T> &samples)
{
    ValueMap out;
    out.reserve(samples.size());
    for (const auto &[time, value] : samples)
        out.insert(time.toIso8601String(), value);
    return out;
}

} // namespace velmora
