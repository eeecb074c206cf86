#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace velmora {

/// The three version fields every record of the user's own JSON files carries.
struct VersionFields
{
    std::optional<QString> fileVersion;
    std::optional<DateTime> updatedAt;
    std::optional<DateTime> createdAt;

    /// "fileVersion", "updatedAt", "createdAt", only those present, in that order; dates as
    /// ISO-8601 text (local without zone, UTC with "Z").
    ValueMap toMap() const;
    /// Appends toMap() after the record's own keys.
    void appendTo(ValueMap &recordMap) const;
    /// Reads the three keys; a missing key and null both read as absent. Fails when
    /// "fileVersion" is not text, or a date is not ISO-8601 text.
    static Result<VersionFields> parse(const ValueMap &recordMap);
};

/// A record with version fields; records implement it to take part in the newest-wins merge.
class Versionable
{
public:
    virtual ~Versionable() = default;
    virtual VersionFields versionFields() const = 0;

    std::optional<QString> fileVersion() const { return versionFields().fileVersion; }
    std::optional<DateTime> updatedAt() const { return versionFields().updatedAt; }
    std::optional<DateTime> createdAt() const { return versionFields().createdAt; }
    ValueMap versionToMap() const { return versionFields().toMap(); }
    /// The three fields of a record's JSON object (see VersionFields::parse).
    static Result<VersionFields> parseVersion(const ValueMap &recordMap)
    {
        return VersionFields::parse(recordMap);
    }
};

/// How two copies are decided when their time fields cannot decide.
enum class MissingVersionResolution { preferLocal, preferCloudWhenBothVersioned };

/// The second time a record may offer (for example its own modification time).
template<typename T> using SecondaryTimestamp = std::function<std::optional<DateTime>(const T &)>;

/// True for the cloud copy, false for the local one: updatedAt on both decides, then the
/// secondary times when both are given, then createdAt on both (strictly later wins, equal
/// keeps local), then the resolution.
bool prefersCloudVersion(const VersionFields &local, const VersionFields &cloud,
    MissingVersionResolution resolution = MissingVersionResolution::preferLocal,
    const std::optional<DateTime> &localSecondary = {},
    const std::optional<DateTime> &cloudSecondary = {});

/// True when the local copy is strictly newer by updatedAt (both present), else by createdAt.
bool isLocalVersionNewerThanCloud(const VersionFields &local, const VersionFields &cloud);

namespace detail {
template<typename T> const Versionable &asVersionable(const T &record)
{
    if constexpr (std::is_base_of_v<Versionable, T>)
        return record;
    else
        return *record; // shared_ptr, unique_ptr or plain pointer to a Versionable
}
} // namespace detail

template<typename T>
const T &selectNewestVersionedItem(const T &local, const T &cloud,
    MissingVersionResolution resolution = MissingVersionResolution::preferLocal,
    const std::type_identity_t<SecondaryTimestamp<T>> &secondaryTimestamp = {})
{
    std::optional<DateTime> localSecondary, cloudSecondary;
    if (secondaryTimestamp) {
        localSecondary = secondaryTimestamp(local);
        cloudSecondary = secondaryTimestamp(cloud);
    }
    return prefersCloudVersion(detail::asVersionable(local).versionFields(),
               detail::asVersionable(cloud).versionFields(), resolution, localSecondary,
               cloudSecondary)
        ? cloud
        : local;
}

/// Merges two copies of one list of records: one entry per local key in local order (the newer
/// of the local and the cloud copy), then the cloud-only records in cloud order. A key that
/// occurs more than once in one list is one record: its copies are reduced to the newest, at
/// the place of its first occurrence. The inputs are not changed.
template<typename T>
std::vector<T> mergeVersionedCollectionsByKey(const std::vector<T> &local,
    const std::vector<T> &cloud,
    const std::type_identity_t<std::function<QString(const T &)>> &keyOf,
    MissingVersionResolution resolution = MissingVersionResolution::preferLocal,
    const std::type_identity_t<SecondaryTimestamp<T>> &secondaryTimestamp = {})
{
    const auto dedupe = [&](const std::vector<T> &list, std::vector<QString> &keys) {
        std::vector<T> unique;
        for (const T &record : list) {
            const QString key = keyOf(record);
            qsizetype at = -1;
            for (size_t i = 0; i < keys.size(); ++i)
                if (keys[i] == key) {
                    at = qsizetype(i);
                    break;
                }
            if (at < 0) {
                keys.push_back(key);
                unique.push_back(record);
            } else {
                // Same rule as between the two sides: a later copy wins only when newer.
                unique[size_t(at)] = selectNewestVersionedItem(unique[size_t(at)], record,
                    MissingVersionResolution::preferLocal, secondaryTimestamp);
            }
        }
        return unique;
    };
    std::vector<QString> localKeys, cloudKeys;
    const std::vector<T> localUnique = dedupe(local, localKeys);
    const std::vector<T> cloudUnique = dedupe(cloud, cloudKeys);

    std::vector<T> merged;
    merged.reserve(localUnique.size() + cloudUnique.size());
    for (size_t i = 0; i < localUnique.size(); ++i) {
        const QString &key = localKeys[i];
        size_t match = cloudKeys.size();
        for (size_t j = 0; j < cloudKeys.size(); ++j)
            if (cloudKeys[j] == key) {
                match = j;
                break;
            }
        if (match == cloudKeys.size())
            merged.push_back(localUnique[i]);
        else
            merged.push_back(selectNewestVersionedItem(
                localUnique[i], cloudUnique[match], resolution, secondaryTimestamp));
    }
    for (size_t j = 0; j < cloudUnique.size(); ++j) {
        bool inLocal = false;
        for (const QString &key : localKeys)
            if (key == cloudKeys[j]) {
                inLocal = true;
                break;
            }
        if (!inLocal)
            merged.push_back(cloudUnique[j]);
    }
    return merged;
}

} // namespace velmora
