#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "stores/settings/settings_enums.h"

#include <QString>

#include <optional>

namespace velmora {

/// Settings of the local HTTP API. The password never goes into the settings JSON; the
/// repository keeps it in secure storage.
struct HttpServerSettings
{
    bool enabled = false;
    int64_t port = 19001;
    std::optional<QString> username;
    std::optional<QString> password;
    /// Not stored: secure storage could not be read or could not take the password, so the
    /// absent password says nothing about the one the user set. The API must not start open.
    bool passwordUnreadable = false;

    /// {"enabled", "port", "username"}: no password.
    ValueMap toMap() const;
    /// Log form; the password prints as "[HIDDEN]".
    QString toString() const;
    bool operator==(const HttpServerSettings &) const = default;
};

/// The fields SettingsModel::copyWith may replace; an absent field keeps the current value.
struct SettingsModelChanges
{
    std::optional<StorageLocation> storageLocation;
    std::optional<QString> customDirectoryPath;
    std::optional<ICloudBackupFrequency> backupFrequency;
    std::optional<DateTime> lastICloudBackup;
    std::optional<DateTime> lastICloudRestore;
    std::optional<BackupLocation> backupLocation;
    std::optional<bool> hasSeenWelcomeDialog;
    std::optional<bool> allowAiToolCallsByDefault;
    std::optional<bool> aiFeaturesEnabled;
};

/// The application settings, one immutable record stored as JSON in the preferences store.
struct SettingsModel
{
    StorageLocation storageLocation = StorageLocation::defaultLocation;
    std::optional<QString> customDirectoryPath;
    std::optional<QString> customDirectoryBookmark;
    std::optional<QString> customLLMUrl;
    HttpServerSettings httpServer;
    bool iCloudBackupEnabled = false;
    ICloudBackupFrequency backupFrequency = ICloudBackupFrequency::afterSync;
    std::optional<DateTime> lastICloudBackup; // local time
    std::optional<DateTime> lastICloudRestore; // local time
    BackupLocation backupLocation = BackupLocation::none;
    bool hasSeenWelcomeDialog = false;
    bool allowAiToolCallsByDefault = false;
    bool aiFeaturesEnabled = true;

    /// The thirteen keys in declaration order; absent values as null; no password.
    ValueMap toMap() const;
    QString toJson() const;
    /// Missing keys and nulls take the defaults; a value of the wrong type or an unknown
    /// enumeration name makes the whole record unreadable. Unknown keys are ignored. A clear
    /// "password" inside "httpServer" (written by old versions) is read into the record.
    static Result<SettingsModel> fromMap(const ValueMap &map);
    static Result<SettingsModel> fromJson(const QString &text);

    /// The record with backupLocation derived from storageLocation.
    SettingsModel normalizedCloudLocationSettings() const;
    SettingsModel copyWith(const SettingsModelChanges &changes) const;
    /// Log form: every field in order; the bookmark prints as "[BOOKMARK_DATA]".
    QString toString() const;

    bool operator==(const SettingsModel &) const = default;
};

} // namespace velmora
