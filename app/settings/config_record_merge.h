#pragma once

#include "core/types/date_time.h"
#include "core/types/result.h"
#include "core/types/value.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace velmora {

/// The three version fields every record of a configuration file may carry.
struct RecordVersion
{
    std::optional<QString> fileVersion;
    std::optional<DateTime> updatedAt;
    std::optional<DateTime> createdAt;
};

/// Reads "fileVersion", "updatedAt" and "createdAt"; missing and null are absent. Fails when
/// "fileVersion" is not text or a date is not an ISO-8601 text.
Result<RecordVersion> parseRecordVersion(const ValueMap &record);

enum class MissingVersionResolution { preferLocal, preferCloudWhenBothVersioned };

/// One record of a list as the merge sees it: its key, its JSON object and its version.
struct VersionedConfigRecord
{
    QString key;
    ValueMap record;
    RecordVersion version;
    std::optional<DateTime> secondaryTimestamp;
};

/// True when the cloud copy is the newer one: updatedAt on both; else the secondary time on
/// both; else createdAt on both (each strictly later, compared as instants); else the
/// resolution. Equal times keep the local copy.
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
