/*
 * Keeps the settings as one JSON text in the preferences store and the HTTP API password in secure
 * storage, with a copy in memory that answers later loads. The first load parses and normalises
 * the text, fetches the password when the text has none, and saves the result straight back.
 * Loading and saving share one internal save that runs under the mutex and refreshes the copy only
 * after both stores have accepted the data. Text that cannot be read or parsed gives way to
 * defaults in memory, and is copied to another key before a save replaces it.
 */
#include "settings/file_settings_repository.h"

#include "config.h"
#include "core/types/json.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace velmora {

FileSettingsRepository::FileSettingsRepository(std::shared_ptr<PreferencesStore> preferences,
    std::shared_ptr<SecureStorage> secureStorage, Logger &logger)
    : m_preferences(std::move(preferences)), m_secureStorage(std::move(secureStorage)),
      m_logger(logger)
{
}

QString FileSettingsRepository::settingsKey()
{
    return namespacedStorageName(QStringLiteral("app_settings"));
}

QString FileSettingsRepository::passwordKey()
{
    return namespacedStorageName(QStringLiteral("http_api_password"));
}

// Failures are logged and not returned: every path fills the cache, so the caller gets usable
// settings, at worst the defaults.
SettingsModel FileSettingsRepository::loadSettings()
{
    std::lock_guard lock(m_mutex);
    if (m_cache)
        return *m_cache;

    const auto stored = m_preferences->getString(settingsKey());
    if (stored.isFailure()) {
        m_logger.error(QStringLiteral("Error loading settings: ") + stored.error().message);
        // The defaults are cached but not saved, so the stored record stays untouched until
        // somebody saves, and that save first tries to read it again.
        m_storedTextPending = true;
        m_cache = SettingsModel();
        return *m_cache;
    }
    if (!stored.value()) {
        const SettingsModel defaults;
        // A successful save fills the cache itself. After a failed one it is still empty, and the
        // dereference below needs a value.
        if (auto saved = saveLocked(defaults); saved.isFailure())
            m_cache = defaults;
        return *m_cache;
    }

    auto parsed = SettingsModel::fromJson(*stored.value());
    if (parsed.isFailure()) {
        m_logger.error(QStringLiteral("Error loading settings: ") + parsed.error().message);
        // The original stays under its own key either way. The flag is set only when the copy
        // failed, so that the next save tries again.
        if (keepStoredTextAside(*stored.value()).isFailure())
            m_storedTextPending = true;
        m_cache = SettingsModel();
        return *m_cache;
    }

    SettingsModel settings = parsed.value().normalizedCloudLocationSettings();
    // A clear password in the JSON was written by an earlier version: it moves to secure storage
    // with the save below. Otherwise secure storage holds it.
    if (!settings.httpServer.password) {
        const auto secret = m_secureStorage->read(passwordKey());
        if (secret.isFailure()) {
            m_logger.error(
                QStringLiteral("Could not read the HTTP API password from secure storage: ")
                + secret.error().message);
            m_passwordUnknown = true;
        } else {
            settings.httpServer.password = secret.value();
        }
    }
    // Set before the save, so that a failed save still leaves the loaded settings to return.
    m_cache = settings;
    // Writes a normalised record and moves a clear password out of the stored text at once.
    (void)saveLocked(settings);
    return *m_cache;
}

VoidResult FileSettingsRepository::saveSettings(const SettingsModel &settings)
{
    std::lock_guard lock(m_mutex);
    return saveLocked(settings);
}

// The caller must hold m_mutex. Each failing step returns before the later ones, so the cache
// keeps its previous content. A secret already written is not rolled back when the record write
// then fails.
VoidResult FileSettingsRepository::saveLocked(const SettingsModel &input)
{
    const SettingsModel settings = input.normalizedCloudLocationSettings();
    const auto fail = [this](const QString &error) {
        m_logger.error(QStringLiteral("Error saving settings: ") + error);
        return VoidResult::failure(error, QStringLiteral("io"));
    };

    if (m_storedTextPending) {
        if (auto kept = keepPendingTextAside(); kept.isFailure())
            return fail(kept.error().message);
    }

    // The secret goes first: if it cannot be stored, the old text (which may still hold a clear
    // password) stays as it is rather than losing the password.
    bool passwordKnownAfterSave = !m_passwordUnknown;
    if (settings.httpServer.password) {
        if (auto written = m_secureStorage->write(passwordKey(), *settings.httpServer.password);
            written.isFailure())
            return fail(QStringLiteral("secure storage: ") + written.error().message);
        passwordKnownAfterSave = true;
    } else if (!m_passwordUnknown) {
        // Settings without a password delete the secret, but only when its state is known. If the
        // load could not read the secret and the user then changes another setting, the password
        // is empty and the flag is true, so neither branch runs and the secret survives.
        if (auto removed = m_secureStorage->remove(passwordKey()); removed.isFailure())
            return fail(QStringLiteral("secure storage: ") + removed.error().message);
    }

    if (auto written = m_preferences->setString(settingsKey(), settings.toJson());
        written.isFailure())
        return fail(written.error().message);
    m_passwordUnknown = !passwordKnownAfterSave;
    m_cache = settings;
    return {};
}

VoidResult FileSettingsRepository::keepStoredTextAside(const QString &text)
{
    // Colons are dropped from the key: a time of 10:20:30 becomes 102030.
    const QString stamp = DateTime::nowUtc().toIso8601String().remove(QLatin1Char(':'));
    const QString key = settingsKey() + QStringLiteral(".unreadable-") + stamp;
    auto written = m_preferences->setString(key, text);
    if (written.isFailure()) {
        m_logger.error(QStringLiteral("Could not keep the unreadable settings aside: ")
            + written.error().message);
        return written;
    }
    m_logger.warning(QStringLiteral("Unreadable settings kept aside under ") + key);
    return {};
}

VoidResult FileSettingsRepository::keepPendingTextAside()
{
    // Read again, because the read that failed during the load may work by now. While it keeps
    // failing, every save is refused.
    const auto stored = m_preferences->getString(settingsKey());
    if (stored.isFailure())
        return VoidResult::failure(QStringLiteral("the stored settings cannot be read, so they are "
                                                  "not replaced: ")
            + stored.error().message);
    // Whatever is stored now was never loaded into this process: keep it before replacing it.
    if (stored.value() && !stored.value()->isEmpty()) {
        if (auto kept = keepStoredTextAside(*stored.value()); kept.isFailure())
            return VoidResult::failure(QStringLiteral("the stored settings could not be kept "
                                                      "aside: ")
                + kept.error().message);
    }
    // Also reached when nothing, or an empty text, is stored, since there is nothing to keep then.
    m_storedTextPending = false;
    return {};
}

bool FileSettingsRepository::validateDirectory(const QString &path)
{
    if (!QFileInfo(path).isDir()) {
        m_logger.debug(QStringLiteral("Directory does not exist, attempting to create: ") + path);
        // A plain file at this path also fails isDir; no folder can be made over it, so the result
        // is false.
        if (!QDir().mkpath(path) || !QFileInfo(path).isDir()) {
            m_logger.error(QStringLiteral("Error validating directory: cannot create ") + path);
            return false;
        }
    }
    QProcess ls;
    ls.start(QStringLiteral("ls"), {QStringLiteral("-la"), path});
    // The listing only informs the log: it blocks the caller for at most 5000 ms, and a failure
    // does not change the result.
    if (ls.waitForFinished(5000) && ls.exitStatus() == QProcess::NormalExit)
        m_logger.debug(QStringLiteral("Directory permissions: ")
            + QString::fromLocal8Bit(ls.readAllStandardOutput()));
    else
        m_logger.error(
            QStringLiteral("Could not check directory permissions: ") + ls.errorString());
    return true;
}

} // namespace velmora
