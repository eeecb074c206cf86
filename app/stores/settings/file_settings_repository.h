#pragma once

#include "core/foundation/common/storage/preferences_store.h"
#include "core/foundation/logger.h"
#include "stores/settings/abstract_settings_repository.h"

#include <memory>
#include <mutex>

namespace velmora {

/// The settings record as JSON text in the preferences store under "beta-app_settings"; the
/// HTTP API password in secure storage under "beta-http_api_password". Thread-safe.
class FileSettingsRepository final : public AbstractSettingsRepository
{
public:
    FileSettingsRepository(std::shared_ptr<PreferencesStore> preferences,
        std::shared_ptr<SecureStorage> secureStorage, Logger &logger = getLogger("settings"));

    SettingsModel loadSettings() override;
    VoidResult saveSettings(const SettingsModel &settings) override;

    /// Makes the folder when missing and lists it into the debug log; false when it cannot be made.
    bool validateDirectory(const QString &path);

    static QString settingsKey();
    static QString passwordKey();

private:
    VoidResult saveLocked(const SettingsModel &settings);
    VoidResult keepStoredTextAside(const QString &text);
    VoidResult keepPendingTextAside();

    std::shared_ptr<PreferencesStore> m_preferences;
    std::shared_ptr<SecureStorage> m_secureStorage;
    Logger &m_logger;
    std::recursive_mutex m_mutex;
    std::optional<SettingsModel> m_cache;
    // What secure storage is known to hold under the password key. Unknown after a failed
    // read: a save without a password must not delete it. Not checked before the first load
    // of a stored record, when any entry is left over from an earlier install.
    enum class StoredPassword { notChecked, absent, present, unknown };
    StoredPassword m_storedPassword = StoredPassword::notChecked;
    // The stored text still holds a clear password from an earlier version: it is replaced
    // only once secure storage has taken the password.
    bool m_clearPasswordInText = false;
    // The stored record could not be read, or was unreadable and is not yet copied aside:
    // the next save must keep it first, so the user's settings are never lost to defaults.
    bool m_storedTextPending = false;
};

} // namespace velmora
