/*
 * Reads and writes the version fields of a record and decides which of two copies is newer.
 * Parsing turns absent or null fields into empty optionals, and the comparisons rely on that: a
 * pair of times decides only when both sides have one, otherwise the next pair is tried. Nothing
 * here changes either copy.
 */
#include "core/foundation/utils/versioned_record.h"

namespace velmora {
namespace {

// Success with an empty optional means the date is absent, while Failure means it is present but
// unreadable. A value already held as a DateTime is taken without parsing.
Result<std::optional<DateTime>> readDate(const ValueMap &map, const char *key)
{
    const Value &value = map.value(QString::fromLatin1(key));
    if (value.isNull())
        return std::optional<DateTime>();
    if (value.isDateTime())
        return std::optional<DateTime>(value.toDateTime());
    if (!value.isString())
        return Failure(QStringLiteral("\"%1\" is not a date-time text").arg(QLatin1String(key)),
            FailureKind::validation);
    auto parsed = DateTime::tryParse(value.toString());
    if (!parsed)
        return Failure(QStringLiteral("\"%1\" is not an ISO-8601 date-time: %2")
                           .arg(QLatin1String(key), value.toString()),
            FailureKind::validation);
    return std::optional<DateTime>(*parsed);
}

// Strictly later wins for the cloud; equal or earlier keeps the local copy.
std::optional<bool> decideByTimes(
    const std::optional<DateTime> &local, const std::optional<DateTime> &cloud)
{
    // No value means undecided, which differs from false, the decision to keep the local copy.
    if (!local || !cloud)
        return std::nullopt;
    return cloud->isAfter(*local);
}

} // namespace

ValueMap VersionFields::toMap() const
{
    ValueMap map;
    if (fileVersion)
        map.insert(QStringLiteral("fileVersion"), *fileVersion);
    if (updatedAt)
        map.insert(QStringLiteral("updatedAt"), updatedAt->toIso8601String());
    if (createdAt)
        map.insert(QStringLiteral("createdAt"), createdAt->toIso8601String());
    return map;
}

void VersionFields::appendTo(ValueMap &recordMap) const
{
    for (const auto &[key, value] : toMap())
        recordMap.insert(key, value);
}

Result<VersionFields> VersionFields::parse(const ValueMap &recordMap)
{
    VersionFields fields;
    const Value &fileVersion = recordMap.value(u"fileVersion");
    if (!fileVersion.isNull()) {
        if (!fileVersion.isString())
            return Failure(QStringLiteral("\"fileVersion\" is not text"), FailureKind::validation);
        fields.fileVersion = fileVersion.toString();
    }
    // Fields are checked in a fixed order and the first bad one is reported; no partly filled
    // result is returned.
    auto updated = readDate(recordMap, "updatedAt");
    if (updated.isFailure())
        return updated.error();
    fields.updatedAt = updated.value();
    auto created = readDate(recordMap, "createdAt");
    if (created.isFailure())
        return created.error();
    fields.createdAt = created.value();
    return fields;
}

bool prefersCloudVersion(const VersionFields &local, const VersionFields &cloud,
    MissingVersionResolution resolution, const std::optional<DateTime> &localSecondary,
    const std::optional<DateTime> &cloudSecondary)
{
    // The condition tests whether a decision was made, not which side won. Equal updatedAt times
    // therefore return false here and end the search, even if createdAt would favour the cloud.
    if (auto byUpdated = decideByTimes(local.updatedAt, cloud.updatedAt))
        return *byUpdated;
    if (auto bySecondary = decideByTimes(localSecondary, cloudSecondary))
        return *bySecondary;
    if (auto byCreated = decideByTimes(local.createdAt, cloud.createdAt))
        return *byCreated;
    if (resolution == MissingVersionResolution::preferCloudWhenBothVersioned)
        return cloud.fileVersion.has_value();
    return false;
}

bool isLocalVersionNewerThanCloud(const VersionFields &local, const VersionFields &cloud)
{
    // Once both updatedAt values exist, createdAt is not consulted. For equal times this returns
    // false, as prefersCloudVersion does, so neither copy counts as newer.
    if (local.updatedAt && cloud.updatedAt)
        return local.updatedAt->isAfter(*cloud.updatedAt);
    if (local.createdAt && cloud.createdAt)
        return local.createdAt->isAfter(*cloud.createdAt);
    return false;
}

} // namespace velmora
