#pragma once

#include <cstdint>
#include <optional>

namespace velmora {

/// The whole part of a number as an int64_t; none for NaN, the infinities and numbers outside
/// its range, whose plain conversion is undefined (a file or an answer may hold 1e300).
inline std::optional<int64_t> wholeInt64(double value)
{
    // -2^63 is exact as a double and in range; 2^63 is the first number past the top.
    if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0))
        return std::nullopt;
    return static_cast<int64_t>(value);
}

} // namespace velmora
