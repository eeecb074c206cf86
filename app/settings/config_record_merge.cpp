/*
 * Decides between local and cloud copies of configuration records by their timestamps and joins
 * the two lists into one with a single record per key. parseRecordVersion reads the version
 * fields, isCloudCopyNewer compares two copies, and both the removal of duplicates and the merge
 * rest on that comparison. A record is taken whole from one side; fields of two copies are not
 * mixed. countConflicts stands apart and compares content instead of time.
 */
#include "settings/config_record_merge.h"

#include "core/types/json.h"

#include <QHash>

namespace velmora {
namespace {

// An empty return means success, also for a missing or null field, which leaves out untouched. A
// Failure comes back just for a value that is present but unusable.
std::optional<Failure> readDate(
    const ValueMap &record, const QString &key, std::optional<DateTime> &out)
{
    const Value &v = record.value(key);
    if (v.isNull())
        return std::nullopt;
    if (v.isDateTime()) {
        out = v.toDateTime();
        return std::nullopt;
    }
    if (!v.isString())
        return Failure(
            QStringLiteral("\"%1\" is not a date-time text").arg(key), QStringLiteral("type"));
    out = DateTime::tryParse(v.toString());
    if (!out)
        return Failure(QStringLiteral("\"%1\" is not a date-time: %2").arg(key, v.toString()),
            QStringLiteral("type"));
    return std::nullopt;
}

// Strictly later on both sides decides; nothing to compare gives nothing.
std::optional<bool> laterOf(
    const std::optional<DateTime> &local, const std::optional<DateTime> &cloud)
{
    if (!local || !cloud)
        return std::nullopt;
    return cloud->isAfter(*local);
}

} // namespace

// Missing fields are accepted and stay unset, but one field of the wrong type fails the whole
// record.
Result<RecordVersion> parseRecordVersion(const ValueMap &record)
{
    RecordVersion version;
    const Value &fileVersion = record.value(QStringLiteral("fileVersion"));
    if (!fileVersion.isNull()) {
        if (!fileVersion.isString())
            return Failure(QStringLiteral("\"fileVersion\" is not a text"), QStringLiteral("type"));
        version.fileVersion = fileVersion.toString();
    }
    if (auto f = readDate(record, QStringLiteral("updatedAt"), version.updatedAt))
        return *f;
    if (auto f = readDate(record, QStringLiteral("createdAt"), version.createdAt))
        return *f;
    return version;
}

// The first timestamp that both sides have settles the matter, even when equal. With the same
// updatedAt on both, the answer is false and createdAt is not looked at; a timestamp missing on
// one side passes the decision to the next.
bool isCloudCopyNewer(const VersionedConfigRecord &local, const VersionedConfigRecord &cloud,
    MissingVersionResolution resolution)
{
    if (auto decided = laterOf(local.version.updatedAt, cloud.version.updatedAt))
        return *decided;
    if (auto decided = laterOf(local.secondaryTimestamp, cloud.secondaryTimestamp))
        return *decided;
    if (auto decided = laterOf(local.version.createdAt, cloud.version.createdAt))
        return *decided;
    return resolution == MissingVersionResolution::preferCloudWhenBothVersioned
        && cloud.version.fileVersion.has_value();
}

// The newest record of a key wins but stays at the place of the first: A, B, newer A gives newer
// A, B. At equal deciding times the earlier one is kept.
std::vector<VersionedConfigRecord> collapseDuplicateKeys(std::vector<VersionedConfigRecord> records)
{
    std::vector<VersionedConfigRecord> unique;
    // Holds positions, not pointers, because unique may move its elements as it grows.
    QHash<QString, size_t> placeOfKey;
    for (auto &record : records) {
        auto it = placeOfKey.constFind(record.key);
        if (it == placeOfKey.constEnd()) {
            placeOfKey.insert(record.key, unique.size());
            unique.push_back(std::move(record));
        } else if (isCloudCopyNewer(unique[*it], record)) {
            unique[*it] = std::move(record);
        }
    }
    return unique;
}

// Keeps the local order and appends the keys found just in the cloud, in cloud order. Local A, B
// with cloud C and a newer B gives A, the cloud's B, C.
std::vector<VersionedConfigRecord> mergeVersionedRecordsByKey(
    const std::vector<VersionedConfigRecord> &localInput,
    const std::vector<VersionedConfigRecord> &cloudInput, MissingVersionResolution resolution)
{
    const auto local = collapseDuplicateKeys(localInput);
    const auto cloud = collapseDuplicateKeys(cloudInput);
    // Indexed by key: the Part-sized lists are small, but nothing here needs to be quadratic.
    QHash<QString, const VersionedConfigRecord *> cloudByKey;
    // The pointers stay valid because cloud is const and outlives the map's use.
    for (const auto &record : cloud)
        cloudByKey.insert(record.key, &record);

    std::vector<VersionedConfigRecord> merged;
    merged.reserve(local.size() + cloud.size());
    QHash<QString, bool> localKeys;
    for (const auto &record : local) {
        localKeys.insert(record.key, true);
        // A key absent from the cloud yields a null pointer, and the local record is kept.
        const auto *other = cloudByKey.value(record.key);
        merged.push_back(other && isCloudCopyNewer(record, *other, resolution) ? *other : record);
    }
    for (const auto &record : cloud) {
        if (!localKeys.contains(record.key))
            merged.push_back(record);
    }
    return merged;
}

// Counts keys present on both sides whose JSON text differs, whatever their timestamps. With A=1,
// B=2 locally and B=3, C=4 in the cloud the count is 1. A key repeated within a list is judged by
// its last record.
int countConflicts(const std::vector<VersionedConfigRecord> &local,
    const std::vector<VersionedConfigRecord> &cloud)
{
    QHash<QString, QByteArray> cloudText;
    for (const auto &record : cloud)
        cloudText.insert(record.key, toJsonBytes(record.record));
    QHash<QString, QByteArray> localText;
    for (const auto &record : local)
        localText.insert(record.key, toJsonBytes(record.record));
    int conflicts = 0;
    for (auto it = localText.constBegin(); it != localText.constEnd(); ++it) {
        auto other = cloudText.constFind(it.key());
        if (other != cloudText.constEnd() && *other != *it)
            ++conflicts;
    }
    return conflicts;
}

} // namespace velmora
