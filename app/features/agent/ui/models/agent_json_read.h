#pragma once

// Strict readers of the stored records: a missing required key or a value of another JSON type
// ends the read of the whole record with a message that names the key, never its value (values
// are the user's texts). And the writers' shared pieces.
#include "core/foundation/types/date_time.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"

#include <QString>

#include <optional>
#include <utility>

namespace velmora::agent_json {

struct FormatError
{
    QString message;
    FailureKind kind = FailureKind::format;
};

[[noreturn]] void fail(QString message, FailureKind kind = FailureKind::format);

QString requiredString(const ValueMap &map, const char *key);
std::optional<QString> optionalString(const ValueMap &map, const char *key);
bool requiredBool(const ValueMap &map, const char *key);
std::optional<bool> optionalBool(const ValueMap &map, const char *key);
int64_t requiredInt(const ValueMap &map, const char *key);
std::optional<int64_t> optionalInt(const ValueMap &map, const char *key);
/// An integer or a real, as a real.
double requiredNumber(const ValueMap &map, const char *key);
std::optional<double> optionalNumber(const ValueMap &map, const char *key);
/// A JSON real only; an integer fails.
std::optional<double> optionalReal(const ValueMap &map, const char *key);
DateTime requiredDateTime(const ValueMap &map, const char *key);
std::optional<DateTime> optionalDateTime(const ValueMap &map, const char *key);
const ValueMap &requiredMap(const ValueMap &map, const char *key);
std::optional<ValueMap> optionalMap(const ValueMap &map, const char *key);
/// Missing or null gives the empty list.
const ValueList &optionalList(const ValueMap &map, const char *key);
const ValueList &requiredList(const ValueMap &map, const char *key);
/// An element of a list that must be an object.
const ValueMap &elementMap(const Value &element, const char *listKey);

/// Runs a throwing reader and turns its failure into a Result.
template<typename F> auto guarded(F &&read) -> Result<decltype(read())>
{
    using T = decltype(read());
    try {
        return Result<T>(read());
    } catch (const FormatError &e) {
        return Result<T>::failure(e.message, e.kind);
    }
}

/// The value of a Result, or the failure thrown on, for readers inside readers.
template<typename T> T valueOrThrow(Result<T> result)
{
    if (result.isFailure())
        fail(result.error().message, result.error().kind);
    return std::move(result).value();
}

/// Writes the key only when the value is set: date-times as ISO-8601 text, free-form maps made
/// encodable.
template<typename T> void putWhenSet(ValueMap &map, const char *key, const std::optional<T> &value)
{
    if (value)
        map.insert(QString::fromLatin1(key), Value(*value));
}
void putWhenSet(ValueMap &map, const char *key, const std::optional<DateTime> &value);
void putWhenSet(ValueMap &map, const char *key, const std::optional<ValueMap> &value);

/// Each element written by write, in order.
template<typename List, typename Write> ValueList writeList(const List &list, Write write)
{
    ValueList out;
    out.reserve(size_t(list.size()));
    for (const auto &element : list)
        out.push_back(write(element));
    return out;
}

/// Maps that hold the same keys with equal values, in any order.
bool sameMap(const ValueMap &a, const ValueMap &b);
bool sameMap(const std::optional<ValueMap> &a, const std::optional<ValueMap> &b);

} // namespace velmora::agent_json
