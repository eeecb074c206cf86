#pragma once

#include "core/foundation/types/value.h"

#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <span>
#include <vector>

// Declares the name table of an enumeration; the names must follow the enumerators' order.
#define VELMORA_ENUM_NAMES(E, ...)                                                                 \
    template<> struct EnumNameTable<E>                                                             \
    {                                                                                              \
        static constexpr const char *typeName = #E;                                                \
        static constexpr std::array names {__VA_ARGS__};                                           \
    };

namespace velmora {

/// The name table of one enumeration: its type name and its value names in index order.
/// Every stored enumeration specialises this once, beside its declaration.
template<typename E> struct EnumNameTable;

namespace enum_detail {
/// Index of the value a stored text names, tolerantly: the full "Type.value" form first, then
/// the part after the last "." against the bare names. Exact and case-sensitive; -1 for none.
int tolerantIndex(const QString &text, const char *typeName, std::span<const char *const> names);
/// Index of the value whose bare name equals text exactly; -1 for none.
int exactIndex(QStringView text, std::span<const char *const> names);
} // namespace enum_detail

/// The bare value name, as maps and JSON files store it ("smoothLine").
template<typename E> QString enumName(E value)
{
    return QString::fromLatin1(EnumNameTable<E>::names[static_cast<size_t>(value)]);
}

/// The full text form "<EnumName>.<valueName>".
template<typename E> QString enumText(E value)
{
    return QString::fromLatin1(EnumNameTable<E>::typeName) + QLatin1Char('.') + enumName(value);
}

/// All values in index order.
template<typename E> std::vector<E> enumValues()
{
    std::vector<E> values;
    for (size_t i = 0; i < EnumNameTable<E>::names.size(); ++i)
        values.push_back(static_cast<E>(i));
    return values;
}

/// The value whose bare name is exactly text; for readers that do not accept other forms.
template<typename E> std::optional<E> enumFromExactName(QStringView text)
{
    int index = enum_detail::exactIndex(text, EnumNameTable<E>::names);
    return index < 0 ? std::nullopt : std::optional<E>(static_cast<E>(index));
}

/// Tolerant reading of a stored enumeration value: null gives the default; any other value is
/// taken in its text form and matched by full name, then by the part after its last ".".
/// Never fails: anything unrecognised gives the default (absent when none is given).
template<typename E>
std::optional<E> attemptToParseEnum(
    const Value &value, std::optional<E> defaultValue = std::nullopt)
{
    if (value.isNull())
        return defaultValue;
    int index = enum_detail::tolerantIndex(
        value.toDisplayString(), EnumNameTable<E>::typeName, EnumNameTable<E>::names);
    return index < 0 ? defaultValue : std::optional<E>(static_cast<E>(index));
}

/// The same with a default that is always there, for fields that cannot be unset.
template<typename E> E attemptToParseEnum(const Value &value, E defaultValue)
{
    return *attemptToParseEnum<E>(value, std::optional<E>(defaultValue));
}

} // namespace velmora
