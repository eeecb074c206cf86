#pragma once

#include "core/foundation/common/storage/preferences_store.h"
#include "core/foundation/logger.h"
#include "core/foundation/types/result.h"
#include "stores/settings/settings_model.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace velmora {

class ICloudService;
class ServiceRegistry;

/// The user's documents folder (QStandardPaths::DocumentsLocation), or the empty text.
QString standardDocumentsFolder();

/// Where the data directory (databases, logs) and the configuration directory (the user's JSON
/// definitions) lie for a storage location:
///
/// | location          | data directory      | configuration directory                    |
/// | default           | <documents>/<name>  | <documents>/<name>                         |
/// | custom, with path | <custom>/<name>     | <custom>/<name>                            |
/// | iCloud Drive      | <documents>/<name>  | <icloud>/<name>, else <documents>/<name>   |
///
/// <name> is "beta-velmora". Every root is injected, so tests run in temporary folders.
/// Stateless: each lookup reads the stored settings record again.
class VelmoraDirectories
{
public:
    VelmoraDirectories(std::shared_ptr<PreferencesStore> preferences, const ICloudService &iCloud,
        std::function<QString()> documentsFolder = standardDocumentsFolder,
        Logger &logger = getLogger("settings"));

    /// The data directory. A custom folder that cannot be reached is a failure
    /// ("Failed to access custom directory"), never a quiet switch to the documents folder: a
    /// fresh empty database there would later prune the good backups.
    Result<QString> resolveAppDirectory() const;
    /// The configuration directory for the stored record, or for settings when given.
    Result<QString> resolveSettingsDirectory(
        const std::optional<SettingsModel> &settings = {}) const;
    /// The iCloud configuration directory with no local fallback: a failure when the container
    /// cannot be reached. For moves into iCloud, which must never write the local files.
    Result<QString> resolveICloudSettingsDirectory() const;

    /// The same lookups as texts; the empty text stands for no folder.
    QString appDirectory() const;
    QString settingsDirectory(const std::optional<SettingsModel> &settings = {}) const;

    /// The settings holder's own base folder: the custom folder itself, else <documents>/velmora.
    Result<QString> holderAppDirectory(const SettingsModel &settings) const;

    Result<QString> documentsFolder() const;
    static QString joinDirectory(const QString &base, const QString &name);

private:
    Result<SettingsModel> storedSettings() const;
    Result<QString> localDirectory(const SettingsModel &settings) const;
    Result<QString> customDirectory(const QString &path) const;

    std::shared_ptr<PreferencesStore> m_preferences;
    const ICloudService &m_iCloud;
    std::function<QString()> m_documentsFolder;
    Logger &m_logger;
};

/// The data directory from the registered VelmoraDirectories; the empty text when there is none.
QString getVelmoraAppDirectory(ServiceRegistry &registry);
/// The configuration directory from the registered VelmoraDirectories.
QString getVelmoraSettingsDirectory(
    ServiceRegistry &registry, const std::optional<SettingsModel> &settings = {});

} // namespace velmora
