#pragma once

#include "core/foundation/types/value.h"
#include "models/widget_models/model_error.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace velmora::map_reading {

// Typed lookups of one key of a stored map. Absent and null both give nothing; a present value
// of another kind throws a "type" ModelError naming the key, so no partial record is produced.

[[noreturn]] void throwTypeError(QStringView key, const char *expected, const Value &found);

std::optional<QString> optString(const ValueMap &map, QStringView key);
std::optional<bool> optBool(const ValueMap &map, QStringView key);
/// Whole numbers only: 2.0 is refused.
std::optional<int64_t> optInt(const ValueMap &map, QStringView key);
/// Whole or real, held as a real.
std::optional<double> optNumber(const ValueMap &map, QStringView key);
std::optional<ValueMap> optMap(const ValueMap &map, QStringView key);
std::optional<ValueList> optList(const ValueMap &map, QStringView key);
std::optional<QStringList> optStringList(const ValueMap &map, QStringView key);

/// Every element must be a map; each goes through read in order.
template<typename T, typename Read>
std::vector<T> readMapList(const ValueList &list, QStringView key, Read &&read)
{
    std::vector<T> out;
    out.reserve(list.size());
    for (const Value &element : list) {
        if (!element.isMap())
            throwTypeError(key, "a map element", element);
        out.push_back(read(element.toMap()));
    }
    return out;
}

template<typename T, typename Read>
std::vector<T> optMapList(const ValueMap &map, QStringView key, Read &&read)
{
    std::optional<ValueList> list = optList(map, key);
    return list ? readMapList<T>(*list, key, read) : std::vector<T> {};
}

/// Colours are stored as one 32-bit ARGB whole number; higher bits are dropped.
inline uint32_t argbFromStored(int64_t stored)
{
    return uint32_t(uint64_t(stored) & 0xFFFFFFFFu);
}

/// Hash mixing for records whose equal values must hash equally.
inline void hashCombine(size_t &seed, size_t value)
{
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}
size_t hashOf(const QString &text);
size_t hashOf(const Value &value); // numbers by value, so 5 and 5.0 agree

template<typename T>
size_t hashOfOptional(const std::optional<T> &value, size_t (*hashValue)(const T &))
{
    return value ? hashValue(*value) ^ 0x51ed27u : 0x2545f491u;
}

/// The stored list form of records that write themselves with toMap().
template<typename T> ValueList mapsOf(const std::vector<T> &items)
{
    ValueList list;
    list.reserve(items.size());
    for (const T &item : items)
        list.push_back(Value(item.toMap()));
    return list;
}

} // namespace velmora::map_reading
