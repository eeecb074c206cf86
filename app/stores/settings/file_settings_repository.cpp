#include "stores/settings/file_settings_repository.h"

#include "core/foundation/config.h"
#include "core/foundation/l10n/texts/storage_error_texts.h"
#include "core/foundation/types/json.h"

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

SettingsModel FileSettingsRepository::loadSettings()
{
    std::lock_guard lock(m_mutex);
    if (m_cache)
        return *m_cache;

    const auto stored = m_preferences->getString(settingsKey());
    if (stored.isFailure()) {
        m_logger.error(QStringLiteral("Error loading settings: ") + stored.error().message);
        m_storedTextPending = true;
        m_cache = SettingsModel();
        return *m_cache;
    }
    if (!stored.value()) {
        const SettingsModel defaults;
        if (auto saved = saveLocked(defaults); saved.isFailure())
            m_cache = defaults;
        return *m_cache;
    }

    auto parsed = SettingsModel::fromJson(*stored.value());
    if (parsed.isFailure()) {
        m_logger.error(QStringLiteral("Error loading settings: ") + parsed.error().message);
        if (keepStoredTextAside(*stored.value()).isFailure())
            m_storedTextPending = true;
        m_cache = SettingsModel();
        return *m_cache;
    }

    SettingsModel settings = parsed.value().normalizedCloudLocationSettings();
    // A clear password in the JSON was written by an earlier version: it moves to secure storage
    // with the save below. Otherwise secure storage holds it.
    if (settings.httpServer.password) {
        m_clearPasswordInText = true;
    } else {
        const auto secret = m_secureStorage->read(passwordKey());
        if (secret.isFailure()) {
            const QString line
                = QStringLiteral("Could not read the HTTP API password from secure storage: ")
                + secret.error().message;
            // Without a user name no password is used: a desktop without a keychain is no fault.
            if (settings.httpServer.username)
                m_logger.error(line);
            else
                m_logger.info(line);
            m_storedPassword = StoredPassword::unknown;
            settings.httpServer.passwordUnreadable = true;
        } else {
            settings.httpServer.password = secret.value();
            m_storedPassword = secret.value() ? StoredPassword::present : StoredPassword::absent;
        }
    }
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

VoidResult FileSettingsRepository::saveLocked(const SettingsModel &input)
{
    SettingsModel settings = input.normalizedCloudLocationSettings();
    settings.httpServer.passwordUnreadable = false;
    const auto fail = [this](const QString &error) {
        m_logger.error(QStringLiteral("Error saving settings: ") + error);
        return VoidResult::failure(error, FailureKind::io);
    };

    if (m_storedTextPending) {
        if (auto kept = keepPendingTextAside(); kept.isFailure())
            return fail(kept.error().message);
    }

    // The secret goes first: if it cannot be stored while the old text still holds a clear
    // password, that text stays as it is rather than losing the password.
    StoredPassword after = m_storedPassword;
    std::optional<Failure> passwordRefused;
    if (settings.httpServer.password) {
        if (auto written = m_secureStorage->write(passwordKey(), *settings.httpServer.password);
            written.isFailure()) {
            if (m_clearPasswordInText)
                return fail(QStringLiteral("secure storage: ") + written.error().message);
            passwordRefused = written.error();
        } else {
            after = StoredPassword::present;
        }
    } else if (m_storedPassword == StoredPassword::present
        || m_storedPassword == StoredPassword::notChecked) {
        if (auto removed = m_secureStorage->remove(passwordKey()); removed.isFailure()) {
            // A password known to be stored would come back at the next start.
            if (m_storedPassword == StoredPassword::present)
                return fail(QStringLiteral("secure storage: ") + removed.error().message);
            // Nothing was known to be there: a keychain that cannot be reached needs no removal.
            after = StoredPassword::unknown;
        } else {
            after = StoredPassword::absent;
        }
    }

    SettingsModel stored = settings;
    // A refused password leaves secure storage holding what it held before.
    if (passwordRefused)
        stored.httpServer.password = after == StoredPassword::present && m_cache
            ? m_cache->httpServer.password
            : std::nullopt;
    stored.httpServer.passwordUnreadable
        = !stored.httpServer.password && after == StoredPassword::unknown;

    if (auto written = m_preferences->setString(settingsKey(), stored.toJson());
        written.isFailure())
        return fail(written.error().message);
    m_storedPassword = after;
    m_clearPasswordInText = false;
    m_cache = stored;
    if (passwordRefused) {
        const QString message
            = QStringLiteral("The HTTP API password was not saved because the keychain cannot "
                             "store it (%1); the other settings were saved")
                  .arg(passwordRefused->message);
        m_logger.error(QStringLiteral("Error saving settings: ") + message);
        // The code says why, so the views can say what to do about it.
        return Failure(message, FailureKind::passwordNotSaved, passwordRefused->code);
    }
    return {};
}

VoidResult FileSettingsRepository::keepStoredTextAside(const QString &text)
{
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
    const auto stored = m_preferences->getString(settingsKey());
    if (stored.isFailure())
        return VoidResult::failure(tx(l10n::storeSettingsUnreadable).arg(stored.error().message));
    // Whatever is stored now was never loaded into this process: keep it before replacing it.
    if (stored.value() && !stored.value()->isEmpty()) {
        if (auto kept = keepStoredTextAside(*stored.value()); kept.isFailure())
            return VoidResult::failure(tx(l10n::storeSettingsNotKept).arg(kept.error().message));
    }
    m_storedTextPending = false;
    return {};
}

bool FileSettingsRepository::validateDirectory(const QString &path)
{
    if (!QFileInfo(path).isDir()) {
        m_logger.debug(QStringLiteral("Directory does not exist, attempting to create: ") + path);
        if (!QDir().mkpath(path) || !QFileInfo(path).isDir()) {
            m_logger.error(QStringLiteral("Error validating directory: cannot create ") + path);
            return false;
        }
    }
    QProcess ls;
    ls.start(QStringLiteral("ls"), {QStringLiteral("-la"), path});
    if (ls.waitForFinished(5000) && ls.exitStatus() == QProcess::NormalExit)
        m_logger.debug(QStringLiteral("Directory permissions: ")
            + QString::fromLocal8Bit(ls.readAllStandardOutput()));
    else
        m_logger.error(
            QStringLiteral("Could not check directory permissions: ") + ls.errorString());
    return true;
}

} // namespace velmora
