#include "settings/settings_enums.h"

#include <array>

namespace velmora {
namespace {

template<typename E, size_t N> struct EnumTable
{
    const char *typeName;
    std::array<const char *, N> names;

    QString text(E value) const
    {
        return QString::fromLatin1(typeName) + QLatin1Char('.')
            + QString::fromLatin1(names[size_t(value)]);
    }
    std::optional<E> parse(const QString &text) const
    {
        const qsizetype dot = text.lastIndexOf(QLatin1Char('.'));
        const QString bare = dot < 0 ? text : text.mid(dot + 1);
        for (size_t i = 0; i < N; ++i) {
            if (bare == QLatin1String(names[i]))
                return E(i);
        }
        return std::nullopt;
    }
};

constexpr EnumTable<StorageLocation, 3> kStorageLocation {
    "StorageLocation", {"defaultLocation", "custom", "iCloudDrive"}};
constexpr EnumTable<BackupLocation, 2> kBackupLocation {"BackupLocation", {"none", "iCloud"}};
constexpr EnumTable<ICloudBackupFrequency, 4> kFrequency {
    "ICloudBackupFrequency", {"afterSync", "onAppClose", "manual", "daily"}};

} // namespace

QString toText(StorageLocation value)
{
    return kStorageLocation.text(value);
}
QString toText(BackupLocation value)
{
    return kBackupLocation.text(value);
}
QString toText(ICloudBackupFrequency value)
{
    return kFrequency.text(value);
}

std::optional<StorageLocation> parseStorageLocation(const QString &text)
{
    return kStorageLocation.parse(text);
}
std::optional<BackupLocation> parseBackupLocation(const QString &text)
{
    return kBackupLocation.parse(text);
}
std::optional<ICloudBackupFrequency> parseICloudBackupFrequency(const QString &text)
{
    return kFrequency.parse(text);
}

BackupLocation backupLocationFor(StorageLocation location)
{
    return location == StorageLocation::iCloudDrive ? BackupLocation::iCloud : BackupLocation::none;
}

} // namespace velmora
