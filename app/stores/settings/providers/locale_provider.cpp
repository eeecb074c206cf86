#include "stores/settings/providers/locale_provider.h"

namespace velmora {

LocaleProvider::LocaleProvider(std::shared_ptr<PreferencesStore> preferences, QObject *parent)
    : QObject(parent), m_preferences(std::move(preferences))
{
    const auto stored = m_preferences->getString(QString::fromLatin1(kLocaleCodeKey));
    if (stored.isSuccess() && stored.value() && !stored.value()->isEmpty())
        m_locale = *stored.value();
}

VoidResult LocaleProvider::setLocaleCode(const std::optional<QString> &code)
{
    const QString key = QString::fromLatin1(kLocaleCodeKey);
    const bool chosen = code && !code->isEmpty();
    // Held only once stored: a refused write leaves the language the file has.
    const VoidResult stored
        = chosen ? m_preferences->setString(key, *code) : m_preferences->remove(key);
    if (stored.isFailure())
        return stored;
    m_locale = chosen ? code : std::nullopt;
    Q_EMIT changed();
    return {};
}

} // namespace velmora

#include "moc_locale_provider.cpp"
