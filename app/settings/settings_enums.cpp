/*
 * Converts the storage and backup enums to text and back through one name list per type, and
 * derives the backup location from the storage location.
 */
#include "settings/settings_enums.h"

#include "utils/enum_parsing.h"

namespace velmora {

// The names stand in the order of the enumerators in the header; keep both in step.
VELMORA_ENUM_NAMES(StorageLocation, "defaultLocation", "custom", "iCloudDrive")
VELMORA_ENUM_NAMES(BackupLocation, "none", "iCloud")
VELMORA_ENUM_NAMES(ICloudBackupFrequency, "afterSync", "onAppClose", "manual", "daily")

QString toText(StorageLocation value)
{
    return enumText(value);
}
QString toText(BackupLocation value)
{
    return enumText(value);
}
QString toText(ICloudBackupFrequency value)
{
    return enumText(value);
}

std::optional<StorageLocation> parseStorageLocation(const QString &text)
{
    return attemptToParseEnum<StorageLocation>(Value(text));
}
std::optional<BackupLocation> parseBackupLocation(const QString &text)
{
    return attemptToParseEnum<BackupLocation>(Value(text));
}
std::optional<ICloudBackupFrequency> parseICloudBackupFrequency(const QString &text)
{
    return attemptToParseEnum<ICloudBackupFrequency>(Value(text));
}

BackupLocation backupLocationFor(StorageLocation location)
{
    // Only iCloudDrive gives iCloud; defaultLocation and custom both give none.
    return location == StorageLocation::iCloudDrive ? BackupLocation::iCloud : BackupLocation::none;
}

} // namespace velmora
