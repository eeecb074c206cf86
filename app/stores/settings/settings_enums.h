#pragma once

#include "core/foundation/types/backup_enums.h"

#include <QString>

#include <optional>

namespace velmora {

/// Where the data and configuration folders live.
enum class StorageLocation { defaultLocation, custom, iCloudDrive };

// Text forms are "<Type>.<value>" ("StorageLocation.iCloudDrive"). Reading accepts that text and
// any text whose part after the last dot (or the whole text) is a value name, case-sensitively.
QString toText(StorageLocation value);
std::optional<StorageLocation> parseStorageLocation(const QString &text);

/// The backup location that a storage location implies.
BackupLocation backupLocationFor(StorageLocation location);

} // namespace velmora
