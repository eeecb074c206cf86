/*
 * Reads the optional fields of a stored record map with strict type checks. Null becomes an empty
 * success, while a value of the wrong type becomes a failure built by recordTypeFailure, so
 * callers can tell missing data from malformed data.
 */
#include "features/planning/record_map_fields.h"

#include "features/planning/workout_template.h"

namespace velmora {

Failure recordTypeFailure(const char *what, const QString &problem)
{
    return Failure(QLatin1String(what) + QStringLiteral(": ") + problem, FailureKind::type);
}

Result<std::optional<QString>> optionalTextField(
    const ValueMap &map, const char *key, const char *what)
{
    const Value &v = map[key];
    if (v.isNull())
        return std::optional<QString>();
    // An empty text passes and comes back as a present value, distinct from none.
    if (!v.isString())
        return recordTypeFailure(
            what, QStringLiteral("\"%1\" is not a text").arg(QLatin1String(key)));
    return std::optional<QString>(v.toString());
}

Result<std::optional<IntegrationMetadata>> integrationField(const ValueMap &map, const char *what)
{
    const Value &v = map["integration"];
    if (v.isNull())
        return std::optional<IntegrationMetadata>();
    if (!v.isMap())
        return recordTypeFailure(what, QStringLiteral("\"integration\" is not an object"));
    auto metadata = IntegrationMetadata::fromMap(v.toMap());
    // A parse error goes out unchanged, without the record prefix.
    if (!metadata)
        return metadata.error();
    return std::optional<IntegrationMetadata>(metadata.value());
}

Result<QStringList> textListField(const Value &value, const char *what)
{
    QStringList out;
    if (value.isNull())
        return out;
    if (!value.isList())
        return recordTypeFailure(what, QStringLiteral("\"tagIds\" is not a list"));
    // One bad item fails the whole list; items already gathered are dropped.
    for (const Value &item : value.toList()) {
        if (!item.isString())
            return recordTypeFailure(what, QStringLiteral("a tag id is not a text"));
        out << item.toString();
    }
    return out;
}

Value millisecondsValue(const std::optional<DateTime> &time)
{
    // Null keeps "no time" apart from 0, which is the epoch itself.
    return time ? Value(millisecondsOf(*time)) : Value();
}

} // namespace velmora
