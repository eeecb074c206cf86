#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "core/foundation/utils/versioned_record.h"

#include <QString>

#include <optional>
#include <vector>

namespace velmora {

/// The version fields of a configuration record.
using RecordVersion = VersionFields;

/// Reads "fileVersion", "updatedAt" and "createdAt" (see VersionFields::parse).
inline Result<RecordVersion> parseRecordVersion(const ValueMap &record)
{
    return VersionFields::parse(record);
}

/// One record of a configuration file as the merge sees it: its key, its JSON object and its
/// version.
struct VersionedConfigRecord : public Versionable
{
    QString key;
    ValueMap record;
    RecordVersion version;
    std::optional<DateTime> secondaryTimestamp;

    VersionFields versionFields() const override { return version; }
};

/// True when the cloud copy is the newer one, by the shared newest-wins rule.
bool isCloudCopyNewer(const VersionedConfigRecord &local, const VersionedConfigRecord &cloud,
    MissingVersionResolution resolution = MissingVersionResolution::preferLocal);

/// Each key once: later copies of a key fold into its first place, a later copy winning only
/// when strictly newer.
std::vector<VersionedConfigRecord> collapseDuplicateKeys(
    std::vector<VersionedConfigRecord> records);

/// Newest-wins merge by key: the local records in local order (each replaced by its cloud copy
/// when that is newer), then the cloud-only records in cloud order. Every key appears once.
std::vector<VersionedConfigRecord> mergeVersionedRecordsByKey(
    const std::vector<VersionedConfigRecord> &local,
    const std::vector<VersionedConfigRecord> &cloud,
    MissingVersionResolution resolution = MissingVersionResolution::preferLocal);

/// Records present on both sides whose JSON texts differ.
int countConflicts(const std::vector<VersionedConfigRecord> &local,
    const std::vector<VersionedConfigRecord> &cloud);

} // namespace velmora
