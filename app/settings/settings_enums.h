#pragma once

#include <QString>

#include <optional>

namespace velmora {

/// Where the data and configuration folders live.
enum class StorageLocation { defaultLocation, custom, iCloudDrive };

/// Where database backups go; always derived from the storage location.
enum class BackupLocation { none, iCloud };

/// When database backups run. onAppClose is read and kept, but nothing backs up at close.
enum class ICloudBackupFrequency { afterSync, onAppClose, manual, daily };

// Text forms are "<Type>.<value>" ("StorageLocation.iCloudDrive"). Reading accepts that text and
// any text whose part after the last dot (or the whole text) is a value name, case-sensitively.
QString toText(StorageLocation value);
QString toText(BackupLocation value);
QString toText(ICloudBackupFrequency value);
std::optional<StorageLocation> parseStorageLocation(const QString &text);
std::optional<BackupLocation> parseBackupLocation(const QString &text);
std::optional<ICloudBackupFrequency> parseICloudBackupFrequency(const QString &text);

/// The backup location that a storage location implies.
BackupLocation backupLocationFor(StorageLocation location);

} // namespace velmora
