/*
 * Reads typed values out of a ValueMap by key and throws a FormatError when the data doesn't fit.
 * The required readers go through present, which rejects a missing or null key, while the optional
 * ones turn both cases into an unset value; either kind throws on a value of the wrong type. Calls
 * therefore have to run inside guarded, which turns the exception into a failed Result. The
 * remaining functions write optional values and compare maps.
 */
#include "features/agent/ui/models/agent_json_read.h"

#include "features/agent/ui/models/json_encodable.h"

namespace velmora::agent_json {
namespace {

// The returned reference points into map, so it holds only while the map lives and the entry is
// left alone.
const Value &present(const ValueMap &map, const char *key)
{
    const auto it = map.find(QString::fromLatin1(key));
    if (it == map.end() || it->second.isNull())
        fail(QStringLiteral("Missing required key \"%1\"").arg(QLatin1String(key)));
    return it->second;
}

// expected carries its own article, as it ends the sentence: wrongType("success", "a flag") gives
// "success" is not a flag. The kind is type, whereas a missing key keeps the default kind, format.
[[noreturn]] void wrongType(const char *key, const char *expected)
{
    fail(QStringLiteral("\"%1\" is not %2").arg(QLatin1String(key), QLatin1String(expected)),
        FailureKind::type);
}

} // namespace

void fail(QString message, FailureKind kind)
{
    throw FormatError {std::move(message), kind};
}

QString requiredString(const ValueMap &map, const char *key)
{
    const Value &v = present(map, key);
    if (!v.isString())
        wrongType(key, "a text");
    return v.toString();
}

std::optional<QString> optionalString(const ValueMap &map, const char *key)
{
    const Value &v = map.value(QString::fromLatin1(key));
    if (v.isNull())
        return std::nullopt;
    if (!v.isString())
        wrongType(key, "a text");
    return v.toString();
}

bool requiredBool(const ValueMap &map, const char *key)
{
    const Value &v = present(map, key);
    if (!v.isBool())
        wrongType(key, "a flag");
    return v.toBool();
}

std::optional<bool> optionalBool(const ValueMap &map, const char *key)
{
    const Value &v = map.value(QString::fromLatin1(key));
    if (v.isNull())
        return std::nullopt;
    if (!v.isBool())
        wrongType(key, "a flag");
    return v.toBool();
}

int64_t requiredInt(const ValueMap &map, const char *key)
{
    const Value &v = present(map, key);
    if (!v.isInt())
        wrongType(key, "an integer");
    return v.toInt();
}

std::optional<int64_t> optionalInt(const ValueMap &map, const char *key)
{
    const Value &v = map.value(QString::fromLatin1(key));
    if (v.isNull())
        return std::nullopt;
    if (!v.isInt())
        wrongType(key, "an integer");
    return v.toInt();
}

double requiredNumber(const ValueMap &map, const char *key)
{
    const Value &v = present(map, key);
    if (!v.isNumber())
        wrongType(key, "a number");
    return v.toDouble();
}

std::optional<double> optionalNumber(const ValueMap &map, const char *key)
{
    const Value &v = map.value(QString::fromLatin1(key));
    if (v.isNull())
        return std::nullopt;
    if (!v.isNumber())
        wrongType(key, "a number");
    return v.toDouble();
}

std::optional<double> optionalReal(const ValueMap &map, const char *key)
{
    const Value &v = map.value(QString::fromLatin1(key));
    if (v.isNull())
        return std::nullopt;
    if (!v.isDouble())
        wrongType(key, "a real");
    return v.toDouble();
}

// The value may hold a DateTime already, or a date-time text. A value of another type fails with
// kind type, a text that doesn't parse with kind format.
static DateTime parseDateTime(const Value &v, const char *key)
{
    if (v.isDateTime())
        return v.toDateTime();
    if (!v.isString())
        wrongType(key, "a date-time text");
    const auto parsed = DateTime::tryParse(v.toString());
    if (!parsed)
        fail(QStringLiteral("\"%1\" is not an ISO-8601 date-time").arg(QLatin1String(key)));
    return *parsed;
}

DateTime requiredDateTime(const ValueMap &map, const char *key)
{
    return parseDateTime(present(map, key), key);
}

std::optional<DateTime> optionalDateTime(const ValueMap &map, const char *key)
{
    const Value &v = map.value(QString::fromLatin1(key));
    if (v.isNull())
        return std::nullopt;
    return parseDateTime(v, key);
}

// Hands out a reference into the outer map, so nested readers work without a copy; optionalMap
// returns a copy because an optional can't hold a reference.
const ValueMap &requiredMap(const ValueMap &map, const char *key)
{
    const Value &v = present(map, key);
    if (!v.isMap())
        wrongType(key, "an object");
    return v.toMap();
}

std::optional<ValueMap> optionalMap(const ValueMap &map, const char *key)
{
    const Value &v = map.value(QString::fromLatin1(key));
    if (v.isNull())
        return std::nullopt;
    if (!v.isMap())
        wrongType(key, "an object");
    return v.toMap();
}

const ValueList &optionalList(const ValueMap &map, const char *key)
{
    const Value &v = map.value(QString::fromLatin1(key));
    if (!v.isNull() && !v.isList())
        wrongType(key, "an array");
    return v.toList();
}

const ValueList &requiredList(const ValueMap &map, const char *key)
{
    const Value &v = present(map, key);
    if (!v.isList())
        wrongType(key, "an array");
    return v.toList();
}

// listKey serves only the message, which names the list but not the position of the element.
const ValueMap &elementMap(const Value &element, const char *listKey)
{
    if (!element.isMap())
        fail(QStringLiteral("An element of \"%1\" is not an object").arg(QLatin1String(listKey)),
            FailureKind::type);
    return element.toMap();
}

// Being no template, this overload wins over the general putWhenSet for a date-time, which is how
// the text form gets written.
void putWhenSet(ValueMap &map, const char *key, const std::optional<DateTime> &value)
{
    if (value)
        map.insert(QString::fromLatin1(key), value->toIso8601String());
}

void putWhenSet(ValueMap &map, const char *key, const std::optional<ValueMap> &value)
{
    if (value)
        map.insert(QString::fromLatin1(key), makeJsonEncodable(*value));
}

bool sameMap(const ValueMap &a, const ValueMap &b)
{
    // With equal sizes and unique keys, finding each entry of a in b is enough: {x:1} and {y:1}
    // have the same size, but the lookup of x fails.
    if (a.size() != b.size())
        return false;
    for (const auto &[key, value] : a) {
        const auto it = b.find(key);
        if (it == b.end() || !(it->second == value))
            return false;
    }
    return true;
}

bool sameMap(const std::optional<ValueMap> &a, const std::optional<ValueMap> &b)
{
    // An unset map equals only another unset one; unset against an empty map is a difference.
    if (!a || !b)
        return !a && !b;
    return sameMap(*a, *b);
}

} // namespace velmora::agent_json
