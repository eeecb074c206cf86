#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace velmora {

/// The metadata record of one backup set, written as the set's ".meta.json" file last.
struct ICloudBackupMetadata
{
    QString deviceId;
    DateTime timestamp; // local time of the backup
    QString dbChecksum; // SHA-256 of the .sqlite file, lowercase hex
    int64_t dbSizeBytes = 0;
    int schemaVersion = 36;
    std::optional<QString> deviceName;
    bool hasDuckDB = false;
    std::optional<QString> duckDbChecksum;
    std::optional<int64_t> duckDbSizeBytes;
    /// The stem shared by the set's files; older sets lack it and are found by their timestamp.
    std::optional<QString> backupName;
    /// The relational database's backup generation in this set; 0 for older sets.
    int64_t generation = 0;

    ValueMap toJson() const;
    QString toJsonString() const;
    /// Fails when one of deviceId, timestamp, dbChecksum, dbSizeBytes, schemaVersion is
    /// missing or of the wrong kind, or when backupName is not a stem a backup writes.
    static Result<ICloudBackupMetadata> fromJson(const ValueMap &map);

    /// The file stem of the set: backupName, else "velmora_backup_" + the local timestamp as
    /// yyyy-MM-dd_HHmmss (the older naming).
    QString stem() const;
    /// True for the stems a backup writes: "velmora_backup_" + yyyy-MM-dd_HHmmss, optionally
    /// followed by "Z_" and six lowercase hex digits. Nothing else may name a set's files: a
    /// name from a metadata file is joined onto the backup folder.
    static bool isBackupStem(const QString &name);
    QString toString() const;
    bool operator==(const ICloudBackupMetadata &) const = default;
};

} // namespace velmora
