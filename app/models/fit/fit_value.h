#pragma once

#include <QString>

#include <cstdint>
#include <variant>

namespace velmora {

/// One FIT value, raw or decoded: a signed integer (every integer type but the two unsigned
/// 64-bit ones), an unsigned 64-bit integer, a real number or a text.
using FitValue = std::variant<int64_t, uint64_t, double, QString>;

inline bool isText(const FitValue &v)
{
    return std::holds_alternative<QString>(v);
}
inline bool isReal(const FitValue &v)
{
    return std::holds_alternative<double>(v);
}
inline bool isWholeNumber(const FitValue &v)
{
    return std::holds_alternative<int64_t>(v) || std::holds_alternative<uint64_t>(v);
}
/// The number as a real; 0 for a text.
inline double toReal(const FitValue &v)
{
    if (auto i = std::get_if<int64_t>(&v))
        return static_cast<double>(*i);
    if (auto u = std::get_if<uint64_t>(&v))
        return static_cast<double>(*u);
    if (auto d = std::get_if<double>(&v))
        return *d;
    return 0.0;
}

} // namespace velmora
