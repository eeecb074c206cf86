#pragma once

#include "common/storage/preferences_store.h"
#include "logger.h"
#include "settings/abstract_settings_repository.h"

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
    // The stored password could not be read: its state is unknown, so a save without a
    // password must not delete it.
    bool m_passwordUnknown = false;
    // The stored record could not be read, or was unreadable and is not yet copied aside:
    // the next save must keep it first, so the user's settings are never lost to defaults.
    bool m_storedTextPending = false;
};

} // namespace velmora
