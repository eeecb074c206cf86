#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <optional>
#include <span>

namespace velmora {

/// One value of an enumeration with the name it is written under.
template<typename E> struct EnumEntry
{
    E value;
    const char *name;
};

/// The written names of an enumeration: its type name and one entry per value, in the order
/// the values are declared. The text form of a value is "<type name>.<value name>".
template<typename E> struct EnumNames
{
    const char *typeName;
    std::span<const EnumEntry<E>> entries;

    /// "custom" for StorageLocation::custom; empty for a value without an entry.
    QString name(E value) const
    {
        for (const EnumEntry<E> &entry : entries)
            if (entry.value == value)
                return QString::fromLatin1(entry.name);
        return {};
    }
    /// "StorageLocation.custom".
    QString fullName(E value) const
    {
        return QString::fromLatin1(typeName) + QLatin1Char('.') + name(value);
    }
    /// The value whose full name or bare name is exactly text, or nothing.
    std::optional<E> find(QStringView text) const
    {
        for (const EnumEntry<E> &entry : entries)
            if (text == QLatin1StringView(entry.name) || text == fullName(entry.value))
                return entry.value;
        return std::nullopt;
    }
};

/// The value written as "Type.value" or "value": the first value (in entry order) whose name
/// equals the text's part after its last "." (the whole text when it has none); nothing for
/// empty text or when none does.
template<typename E>
std::optional<E> parseEnumName(QStringView text, const EnumNames<E> &names)
{
    if (text.isEmpty())
        return std::nullopt;
    const qsizetype dot = text.lastIndexOf(QLatin1Char('.'));
    const QStringView lastPart = dot < 0 ? text : text.mid(dot + 1);
    for (const EnumEntry<E> &entry : names.entries)
        if (lastPart == QLatin1StringView(entry.name))
            return entry.value;
    return std::nullopt;
}

/// Reads a value written as "Type.value" or "value"; the default for empty text or a text that
/// names no value.
template<typename E>
E attemptToParseEnum(QStringView text, const EnumNames<E> &names, E defaultValue)
{
    return parseEnumName(text, names).value_or(defaultValue);
}

} // namespace velmora
