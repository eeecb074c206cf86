#pragma once

#include "core/foundation/common/storage/preferences_store.h"
#include "core/foundation/types/result.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace velmora {

/// The user's choice of interface language, kept in the preferences under "locale_code".
/// No choice means the system language (of English and Finnish).
class LocaleProvider : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *kLocaleCodeKey = "locale_code";

    /// Reads the stored choice at once; an empty stored text is no choice.
    explicit LocaleProvider(
        std::shared_ptr<PreferencesStore> preferences, QObject *parent = nullptr);

    /// The language code ("en", "fi"), or nothing to follow the system.
    std::optional<QString> locale() const { return m_locale; }

    /// A non-empty code is stored, an empty or absent one removes the choice. Listeners are told
    /// once the store has finished; a store failure is returned and nobody is told.
    VoidResult setLocaleCode(const std::optional<QString> &code);

Q_SIGNALS:
    void changed();

private:
    std::shared_ptr<PreferencesStore> m_preferences;
    std::optional<QString> m_locale;
};

} // namespace velmora
