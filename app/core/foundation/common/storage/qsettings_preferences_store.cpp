#include "core/foundation/common/storage/qsettings_preferences_store.h"

#include <QSettings>

namespace velmora {
namespace {

Failure settingsFailure(const QSettings &settings, const QString &what)
{
    const QString reason = settings.status() == QSettings::FormatError
        ? QStringLiteral("the file is malformed")
        : QStringLiteral("access was denied");
    return Failure(
        what + QStringLiteral(": ") + reason + QStringLiteral(" (") + settings.fileName() + u')',
        FailureKind::io);
}

} // namespace

QSettingsPreferencesStore::QSettingsPreferencesStore() : m_settings(std::make_unique<QSettings>())
{
}

QSettingsPreferencesStore::QSettingsPreferencesStore(const QString &filePath)
    : m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat))
{
}

QSettingsPreferencesStore::~QSettingsPreferencesStore() = default;

Result<std::optional<QString>> QSettingsPreferencesStore::getString(const QString &key) const
{
    std::lock_guard lock(m_mutex);
    if (m_settings->status() != QSettings::NoError)
        return settingsFailure(*m_settings, QStringLiteral("Preferences cannot be read"));
    const QVariant value = m_settings->value(key);
    if (!value.isValid())
        return std::optional<QString>();
    return std::optional<QString>(value.toString());
}

VoidResult QSettingsPreferencesStore::setString(const QString &key, const QString &value)
{
    std::lock_guard lock(m_mutex);
    m_settings->setValue(key, value);
    return flush();
}

VoidResult QSettingsPreferencesStore::remove(const QString &key)
{
    std::lock_guard lock(m_mutex);
    m_settings->remove(key);
    return flush();
}

bool QSettingsPreferencesStore::contains(const QString &key) const
{
    std::lock_guard lock(m_mutex);
    return m_settings->contains(key);
}

VoidResult QSettingsPreferencesStore::flush()
{
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError)
        return settingsFailure(*m_settings, QStringLiteral("Preferences cannot be written"));
    return {};
}

} // namespace velmora
