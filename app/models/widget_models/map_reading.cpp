/*
 * Reads single keys of a stored map as one expected kind and hashes values for the model records.
 * Each reader treats a null lookup as nothing and sends a value of another kind to throwTypeError,
 * so a caller sees a value, nothing or a ModelError. The hashes follow equality by number, which
 * the records' own hash methods build on.
 */
#include "models/widget_models/map_reading.h"

#include <QHash>

#include <cmath>

namespace velmora::map_reading {

namespace {
const char *kindName(const Value &value)
{
    switch (value.type()) {
    case Value::Type::Null:
        return "null";
    case Value::Type::Bool:
        return "a boolean";
    case Value::Type::Int:
        return "an integer";
    case Value::Type::Double:
        return "a real";
    case Value::Type::String:
        return "a text";
    case Value::Type::DateTime:
        return "a date-time";
    case Value::Type::List:
        return "a list";
    case Value::Type::Map:
        return "a map";
    }
    return "a value";
}
} // namespace

void throwTypeError(QStringView key, const char *expected, const Value &found)
{
    // All three parts are filled in by one arg call, so a "%2" inside a key is left as it stands.
    // A text where a number belongs reads: "value" must hold a number, not a text.
    throw ModelError(FailureKind::type,
        QStringLiteral("\"%1\" must hold %2, not %3")
            .arg(key, QLatin1String(expected), QLatin1String(kindName(found))));
}

std::optional<QString> optString(const ValueMap &map, QStringView key)
{
    const Value &v = map.value(key);
    if (v.isNull())
        return std::nullopt;
    if (!v.isString())
        throwTypeError(key, "a text", v);
    return v.toString();
}

std::optional<bool> optBool(const ValueMap &map, QStringView key)
{
    const Value &v = map.value(key);
    if (v.isNull())
        return std::nullopt;
    if (!v.isBool())
        throwTypeError(key, "a boolean", v);
    return v.toBool();
}

std::optional<int64_t> optInt(const ValueMap &map, QStringView key)
{
    const Value &v = map.value(key);
    if (v.isNull())
        return std::nullopt;
    if (!v.isInt())
        throwTypeError(key, "a whole number", v);
    return v.toInt();
}

std::optional<double> optNumber(const ValueMap &map, QStringView key)
{
    const Value &v = map.value(key);
    if (v.isNull())
        return std::nullopt;
    if (!v.isNumber())
        throwTypeError(key, "a number", v);
    // Whole numbers beyond 2^53 may be rounded here; optInt keeps them exact.
    return v.toDouble();
}

std::optional<ValueMap> optMap(const ValueMap &map, QStringView key)
{
    const Value &v = map.value(key);
    if (v.isNull())
        return std::nullopt;
    if (!v.isMap())
        throwTypeError(key, "a map", v);
    return v.toMap();
}

std::optional<ValueList> optList(const ValueMap &map, QStringView key)
{
    const Value &v = map.value(key);
    if (v.isNull())
        return std::nullopt;
    if (!v.isList())
        throwTypeError(key, "a list", v);
    return v.toList();
}

// An empty list gives an empty QStringList, while an absent one gives nothing. A single element
// that is not text, null included, rejects the whole list.
std::optional<QStringList> optStringList(const ValueMap &map, QStringView key)
{
    std::optional<ValueList> list = optList(map, key);
    if (!list)
        return std::nullopt;
    QStringList out;
    for (const Value &element : *list) {
        if (!element.isString())
            throwTypeError(key, "text elements", element);
        out << element.toString();
    }
    return out;
}

size_t hashOf(const QString &text)
{
    return qHash(text);
}

size_t hashOf(const Value &value)
{
    // Int and Double share one branch because equality ignores which of the two holds the number;
    // separate branches would give 5 and 5.0 different hashes.
    switch (value.type()) {
    case Value::Type::Int:
    case Value::Type::Double: {
        double d = value.toDouble();
        return d == 0.0 ? 0 : std::hash<double> {}(d); // 0.0 and -0.0 are equal
    }
    case Value::Type::String:
        return qHash(value.toString());
    case Value::Type::Bool:
        return value.toBool() ? 1231 : 1237;
    case Value::Type::Null:
        return 0x9e37;
    default:
        // Date-times, lists and maps are hashed through their display text.
        return qHash(value.toDisplayString());
    }
}

} // namespace velmora::map_reading
