/*
 * Turns a settings record into the folders for data and configuration, creating custom and iCloud
 * folders on the way where needed. Lookups start from the stored record or from one the caller
 * passes, and the local cases meet in one helper that chooses between the custom and the documents
 * folder. iCloud is resolved in two ways: one falls back to the local folder, the other reports a
 * failure. The text versions at the end reduce any failure to the empty text.
 */
#include "stores/settings/velmora_directories.h"

#include "core/foundation/config.h"
#include "core/foundation/icloud/icloud_service.h"
#include "core/foundation/l10n/texts/storage_error_texts.h"
#include "core/foundation/registry/service_registry.h"
#include "stores/settings/file_settings_repository.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace velmora {
namespace {

Failure noDocumentsFolder()
{
    return Failure(
        QStringLiteral("Failed to get application documents directory"), FailureKind::noDocuments);
}

// mkpath creates missing parents and also succeeds when the folder already exists, so repeated
// lookups can call this freely.
bool makeDirectory(const QString &path)
{
    return QDir().mkpath(path) && QFileInfo(path).isDir();
}

} // namespace

QString standardDocumentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

VelmoraDirectories::VelmoraDirectories(std::shared_ptr<PreferencesStore> preferences,
    const ICloudService &iCloud, std::function<QString()> documentsFolder, Logger &logger)
    : m_preferences(std::move(preferences)), m_iCloud(iCloud),
      m_documentsFolder(std::move(documentsFolder)), m_logger(logger)
{
}

// Avoids a doubled slash: "/data" and "/data/" both give "/data/x" for the name "x". An empty base
// would give "/x" at the root of the file system, which is why callers rule out empty folders
// first.
QString VelmoraDirectories::joinDirectory(const QString &base, const QString &name)
{
    return base.endsWith(QLatin1Char('/')) ? base + name : base + QLatin1Char('/') + name;
}

// An unset function counts as an empty folder, so both end in the same failure.
Result<QString> VelmoraDirectories::documentsFolder() const
{
    const QString folder = m_documentsFolder ? m_documentsFolder() : QString();
    if (folder.isEmpty())
        return noDocumentsFolder();
    return folder;
}

Result<SettingsModel> VelmoraDirectories::storedSettings() const
{
    // Straight from the store, not through the repository's cache; no record reads as "{}".
    const auto text = m_preferences->getString(FileSettingsRepository::settingsKey());
    if (text.isFailure())
        return text.error();
    // A store without a record means default settings, while a read error above stays an error.
    // Mixing the two would send a user with a custom folder to the documents folder whenever the
    // read fails.
    if (!text.value())
        return SettingsModel();
    return SettingsModel::fromJson(*text.value());
}

// Creates and tests the chosen folder itself; the subfolder is only added to the returned path and
// is not created here. An existing folder that is read-only is also a failure.
Result<QString> VelmoraDirectories::customDirectory(const QString &path) const
{
    if (!makeDirectory(path) || !QFileInfo(path).isWritable()) {
        m_logger.error(QStringLiteral("Failed to access custom directory"),
            QStringLiteral("cannot create or write ") + path);
        return Failure(tx(l10n::storeCustomFolderUnreachable).arg(path),
            FailureKind::customDirectoryUnreachable);
    }
    return joinDirectory(path, velmoraStorageDirectoryName());
}

// Only a custom location with a non-empty path leads to the custom folder. Custom without a path
// ends in the documents folder like the default location, and so would iCloud Drive, which callers
// handle before coming here.
Result<QString> VelmoraDirectories::localDirectory(const SettingsModel &settings) const
{
    if (settings.storageLocation == StorageLocation::custom && settings.customDirectoryPath
        && !settings.customDirectoryPath->isEmpty())
        return customDirectory(*settings.customDirectoryPath);
    auto documents = documentsFolder();
    if (documents.isFailure()) {
        m_logger.error(documents.error().message);
        return documents.error();
    }
    return joinDirectory(documents.value(), velmoraStorageDirectoryName());
}

Result<QString> VelmoraDirectories::resolveAppDirectory() const
{
    auto settings = storedSettings();
    if (settings.isFailure()) {
        m_logger.error(QStringLiteral("Error in getVelmoraAppDirectory"), settings.error().message);
        return settings.error();
    }
    // The databases stay on this machine also with iCloud Drive.
    SettingsModel local = settings.value();
    // Changed on a copy, so the stored record keeps iCloud Drive as its location.
    if (local.storageLocation == StorageLocation::iCloudDrive)
        local.storageLocation = StorageLocation::defaultLocation;
    return localDirectory(local);
}

// An error from the service, a missing or empty path and a folder that cannot be created all end
// as icloudUnavailable, so a caller can test one kind and still show a fitting message.
Result<QString> VelmoraDirectories::resolveICloudSettingsDirectory() const
{
    const auto path = m_iCloud.getICloudDocumentsPath();
    if (path.isFailure())
        return Failure(tx(l10n::storeICloudPathUnavailable).arg(path.error().message),
            FailureKind::icloudUnavailable);
    if (!path.value() || path.value()->isEmpty())
        return Failure(tx(l10n::storeICloudUnavailable), FailureKind::icloudUnavailable);
    const QString directory = joinDirectory(*path.value(), velmoraStorageDirectoryName());
    if (!makeDirectory(directory))
        return Failure(
            tx(l10n::storeICloudFolderNotCreated).arg(directory), FailureKind::icloudUnavailable);
    return directory;
}

// A record passed in replaces the stored one completely and the store is not read, which lets a
// caller ask about settings that are not saved yet.
Result<QString> VelmoraDirectories::resolveSettingsDirectory(
    const std::optional<SettingsModel> &given) const
{
    SettingsModel settings;
    if (given) {
        settings = *given;
    } else {
        auto stored = storedSettings();
        if (stored.isFailure()) {
            m_logger.error(
                QStringLiteral("Error in getVelmoraSettingsDirectory"), stored.error().message);
            return stored.error();
        }
        settings = stored.value();
    }
    if (settings.storageLocation != StorageLocation::iCloudDrive)
        return localDirectory(settings);

    // None of the iCloud obstacles returns here: each falls through to the local folder below. An
    // error and a failed creation are logged, whereas a missing or empty path switches over
    // without a log entry.
    const auto path = m_iCloud.getICloudDocumentsPath();
    if (path.isFailure()) {
        m_logger.error(QStringLiteral("Failed to get iCloud path, falling back to local"),
            path.error().message);
    } else if (path.value() && !path.value()->isEmpty()) {
        const QString directory = joinDirectory(*path.value(), velmoraStorageDirectoryName());
        if (makeDirectory(directory))
            return directory;
        m_logger.error(QStringLiteral("Failed to create iCloud directory"), directory);
    }
    SettingsModel fallback = settings;
    fallback.storageLocation = StorageLocation::defaultLocation;
    return localDirectory(fallback);
}

// The error is dropped here, but the lookup has already logged it. Callers must test for the empty
// text before building a path from it.
QString VelmoraDirectories::appDirectory() const
{
    return resolveAppDirectory().valueOr(QString());
}

QString VelmoraDirectories::settingsDirectory(const std::optional<SettingsModel> &settings) const
{
    return resolveSettingsDirectory(settings).valueOr(QString());
}

// Differs from the local lookup in three ways: a custom folder is returned as it is without a
// subfolder, it only has to exist and need not be writable, and the documents case uses the fixed
// name "velmora". Failures are returned without being logged.
Result<QString> VelmoraDirectories::holderAppDirectory(const SettingsModel &settings) const
{
    if (settings.storageLocation == StorageLocation::custom && settings.customDirectoryPath
        && !settings.customDirectoryPath->isEmpty()) {
        if (!makeDirectory(*settings.customDirectoryPath))
            return Failure(tx(l10n::storeCannotCreate).arg(*settings.customDirectoryPath),
                FailureKind::customDirectoryUnreachable);
        return *settings.customDirectoryPath;
    }
    auto documents = documentsFolder();
    if (documents.isFailure())
        return documents.error();
    return joinDirectory(documents.value(), QStringLiteral("velmora"));
}

// The empty text can mean that no directories are registered or that the lookup failed; only the
// log tells them apart.
QString getVelmoraAppDirectory(ServiceRegistry &registry)
{
    auto directories = registry.tryFind<VelmoraDirectories>();
    if (!directories) {
        getLogger("settings")
            .error(QStringLiteral("Error in getVelmoraAppDirectory"),
                QStringLiteral("no directories registered"));
        return {};
    }
    return directories->appDirectory();
}

QString getVelmoraSettingsDirectory(
    ServiceRegistry &registry, const std::optional<SettingsModel> &settings)
{
    auto directories = registry.tryFind<VelmoraDirectories>();
    if (!directories) {
        getLogger("settings")
            .error(QStringLiteral("Error in getVelmoraSettingsDirectory"),
                QStringLiteral("no directories registered"));
        return {};
    }
    return directories->settingsDirectory(settings);
}

} // namespace velmora
