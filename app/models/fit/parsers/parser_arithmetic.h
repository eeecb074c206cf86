#pragma once

// Arithmetic of the wellness parsers on values a file declares however it likes: a field may
// come as a 64-bit integer or a float, so sums, products and time steps are checked.

#include <cmath>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace velmora::fit_parsers {

/// A real truncated toward zero; none where no integer holds it.
inline std::optional<int64_t> truncated(double v)
{
    if (!std::isfinite(v) || std::abs(v) >= 9.2e18)
        return std::nullopt;
    return int64_t(v);
}

/// A time in milliseconds since 1970 that a calendar can hold; FIT's own range is 1989 to 2126.
inline std::optional<int64_t> plausibleTimeMs(std::optional<int64_t> ms)
{
    constexpr int64_t kLimitMs = int64_t(1) << 46; // about the year 4200
    if (!ms || *ms <= -kLimitMs || *ms >= kLimitMs)
        return std::nullopt;
    return ms;
}

inline int64_t checkedAdd(int64_t a, int64_t b)
{
    int64_t r;
    if (__builtin_add_overflow(a, b, &r))
        throw std::overflow_error("value out of range");
    return r;
}

inline int64_t checkedSub(int64_t a, int64_t b)
{
    int64_t r;
    if (__builtin_sub_overflow(a, b, &r))
        throw std::overflow_error("value out of range");
    return r;
}

inline int64_t checkedMul(int64_t a, int64_t b)
{
    int64_t r;
    if (__builtin_mul_overflow(a, b, &r))
        throw std::overflow_error("value out of range");
    return r;
}

} // namespace velmora::fit_parsers
