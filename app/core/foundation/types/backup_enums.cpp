/*
 * Converts the backup settings to and from text by passing each enumeration to the shared enum
 * helpers, with an optional as the result of reading.
 */
#include "core/foundation/types/backup_enums.h"

#include "core/foundation/utils/enum_parsing.h"

namespace velmora {

// The names stand in the order in which the header declares the enumerators.
VELMORA_ENUM_NAMES(BackupLocation, "none", "iCloud")
VELMORA_ENUM_NAMES(ICloudBackupFrequency, "afterSync", "onAppClose", "manual", "daily")

QString toText(BackupLocation value)
{
    return enumText(value);
}
QString toText(ICloudBackupFrequency value)
{
    return enumText(value);
}

std::optional<BackupLocation> parseBackupLocation(const QString &text)
{
    return attemptToParseEnum<BackupLocation>(Value(text));
}
std::optional<ICloudBackupFrequency> parseICloudBackupFrequency(const QString &text)
{
    return attemptToParseEnum<ICloudBackupFrequency>(Value(text));
}

} // namespace velmora
