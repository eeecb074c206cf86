#include "settings/settings_enums.h"

#include "utils/enum_parsing.h"

namespace velmora {
namespace {

constexpr EnumEntry<StorageLocation> kStorageLocationEntries[] = {
    {StorageLocation::defaultLocation, "defaultLocation"},
    {StorageLocation::custom, "custom"},
    {StorageLocation::iCloudDrive, "iCloudDrive"}};
constexpr EnumEntry<BackupLocation> kBackupLocationEntries[] = {
    {BackupLocation::none, "none"}, {BackupLocation::iCloud, "iCloud"}};
constexpr EnumEntry<ICloudBackupFrequency> kFrequencyEntries[] = {
    {ICloudBackupFrequency::afterSync, "afterSync"},
    {ICloudBackupFrequency::onAppClose, "onAppClose"},
    {ICloudBackupFrequency::manual, "manual"},
    {ICloudBackupFrequency::daily, "daily"}};

constexpr EnumNames<StorageLocation> kStorageLocation{"StorageLocation", kStorageLocationEntries};
constexpr EnumNames<BackupLocation> kBackupLocation{"BackupLocation", kBackupLocationEntries};
constexpr EnumNames<ICloudBackupFrequency> kFrequency{"ICloudBackupFrequency", kFrequencyEntries};

} // namespace

QString toText(StorageLocation value)
{
    return kStorageLocation.fullName(value);
}
QString toText(BackupLocation value)
{
    return kBackupLocation.fullName(value);
}
QString toText(ICloudBackupFrequency value)
{
    return kFrequency.fullName(value);
}

std::optional<StorageLocation> parseStorageLocation(const QString &text)
{
    return parseEnumName(QStringView(text), kStorageLocation);
}
std::optional<BackupLocation> parseBackupLocation(const QString &text)
{
    return parseEnumName(QStringView(text), kBackupLocation);
}
std::optional<ICloudBackupFrequency> parseICloudBackupFrequency(const QString &text)
{
    return parseEnumName(QStringView(text), kFrequency);
}

BackupLocation backupLocationFor(StorageLocation location)
{
    return location == StorageLocation::iCloudDrive ? BackupLocation::iCloud : BackupLocation::none;
}

} // namespace velmora
