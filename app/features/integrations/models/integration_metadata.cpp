/*
 * Converts the metadata to and from a map, with times as ISO-8601 text and absent values as null.
 * Reading checks one field after another and returns the first failure, so a caller gets either a
 * complete object or one message.
 */
#include "features/integrations/models/integration_metadata.h"

namespace velmora {

namespace {

Value timeValue(const std::optional<DateTime> &time)
{
    return time ? Value(time->toIso8601String()) : Value();
}

// Null is a valid absent time and gives success with an empty optional. A value that is not text
// and text that does not parse end in the same validation failure, naming the key.
Result<std::optional<DateTime>> readTime(const ValueMap &map, const char *key)
{
    const Value &v = map[key];
    if (v.isNull())
        return std::optional<DateTime>();
    const std::optional<QString> text = v.asString();
    const std::optional<DateTime> time = text ? DateTime::tryParse(*text) : std::nullopt;
    if (!time)
        return Failure(QStringLiteral("\"%1\" is not an ISO-8601 time").arg(QLatin1String(key)),
            FailureKind::validation);
    return time;
}

} // namespace

ValueMap IntegrationMetadata::toMap() const
{
    return {{QStringLiteral("source"), source},
        {QStringLiteral("externalId"), externalId ? Value(*externalId) : Value()},
        {QStringLiteral("lastSynced"), timeValue(lastSynced)},
        {QStringLiteral("lastModifiedBySource"), timeValue(lastModifiedBySource)}};
}

Result<IntegrationMetadata> IntegrationMetadata::fromMap(const ValueMap &map)
{
    const std::optional<QString> source = map["source"].asString();
    if (!source)
        return Failure(QStringLiteral("\"source\" must be text"), FailureKind::validation);
    const Value &id = map["externalId"];
    if (!id.isNull() && !id.isString())
        return Failure(
            QStringLiteral("\"externalId\" must be text or null"), FailureKind::validation);
    auto synced = readTime(map, "lastSynced");
    if (synced.isFailure())
        return synced.error();
    auto modified = readTime(map, "lastModifiedBySource");
    if (modified.isFailure())
        return modified.error();
    // Only text or null is left for the id by now, so an empty asString() means null and not a
    // wrong type.
    return IntegrationMetadata {*source, id.asString(), synced.value(), modified.value()};
}

// Both times are replaced even when the argument is empty: passing nullopt clears a time, it does
// not keep the old one.
IntegrationMetadata IntegrationMetadata::copyWith(
    std::optional<DateTime> synced, std::optional<DateTime> modified) const
{
    return {source, externalId, std::move(synced), std::move(modified)};
}

} // namespace velmora
