#pragma once

#include <QString>

#include <optional>

namespace velmora {

// Settings values that the backup scheduler below the settings reads as well.

/// Where database backups go; always derived from the storage location.
enum class BackupLocation { none, iCloud };

/// When database backups run. onAppClose is read and kept, but nothing backs up at close.
enum class ICloudBackupFrequency { afterSync, onAppClose, manual, daily };

// Text forms are "<Type>.<value>", read as tolerantly as the other settings enumerations.
QString toText(BackupLocation value);
QString toText(ICloudBackupFrequency value);
std::optional<BackupLocation> parseBackupLocation(const QString &text);
std::optional<ICloudBackupFrequency> parseICloudBackupFrequency(const QString &text);

} // namespace velmora
