#pragma once

#include <QString>

#include <cstdint>
#include <stdexcept>

class QLocale;

namespace velmora {

/// One translated text: its key (for diagnostics) and its English and Finnish forms. Each area
/// keeps its texts as constants in its own header under l10n/texts/.
struct LocalizedText
{
    const char *key;
    const char16_t *en;
    const char16_t *fi;
};

/// A counted text: the singular form for a count of exactly 1, the plural form for every other
/// count. "{n}" in a form is replaced by the count in decimal digits.
struct LocalizedPlural
{
    const char *key;
    const char16_t *enOne;
    const char16_t *enOther;
    const char16_t *fiOne;
    const char16_t *fiOther;
};

/// Thrown by lookupAppLocalizations for a language other than English and Finnish.
class UnsupportedLocale : public std::invalid_argument
{
public:
    using std::invalid_argument::invalid_argument;
};

/// The catalogue of the application's texts in one language.
class AppLocalizations
{
public:
    enum class Language { en, fi };

    virtual ~AppLocalizations() = default;

    /// "en" or "fi".
    virtual QString localeName() const = 0;
    virtual Language language() const = 0;

    QString text(const LocalizedText &text) const;
    QString operator()(const LocalizedText &t) const { return text(t); }
    QString plural(const LocalizedPlural &plural, int64_t count) const;

    /// True for English and Finnish locales, whatever their country or script.
    static bool isSupported(const QLocale &locale);

    /// The catalogue the interface shows; English until setCurrent is called, which also makes
    /// the language's locale QLocale's default.
    static const AppLocalizations &current();
    static void setCurrent(const AppLocalizations &localizations);
};

class AppLocalizationsEn final : public AppLocalizations
{
public:
    QString localeName() const override { return QStringLiteral("en"); }
    Language language() const override { return Language::en; }
};

class AppLocalizationsFi final : public AppLocalizations
{
public:
    QString localeName() const override { return QStringLiteral("fi"); }
    Language language() const override { return Language::fi; }
};

/// The catalogue for the locale's language; throws UnsupportedLocale naming the locale for any
/// other language (only reachable when a caller skips isSupported).
const AppLocalizations &lookupAppLocalizations(const QLocale &locale);
/// The same for a locale name such as "fi", "fi_FI" or "en-GB".
const AppLocalizations &lookupAppLocalizations(const QString &localeName);

/// The text in the language the interface shows now.
inline QString tx(const LocalizedText &text)
{
    return AppLocalizations::current().text(text);
}
inline QString tx(const LocalizedPlural &plural, int64_t count)
{
    return AppLocalizations::current().plural(plural, count);
}

/// The plural rule of both languages: exactly 1 is singular.
constexpr bool isSingularCount(int64_t count)
{
    return count == 1;
}

} // namespace velmora

// An area's texts as one list: X(name, u"English", u"Finnish") per text. VELMORA_TEXTS(table,
// LIST) makes a constant for each text and the area's table of them, which the catalogue's
// listing (l10n/catalogue.cpp) takes.
#define VELMORA_TEXT_CONSTANT_(name, en, fi)                                                       \
    inline constexpr ::velmora::LocalizedText name {#name, en, fi};
#define VELMORA_TEXT_POINTER_(name, en, fi) &name,
#define VELMORA_TEXTS(table, LIST)                                                                 \
    LIST(VELMORA_TEXT_CONSTANT_)                                                                   \
    inline constexpr const ::velmora::LocalizedText *table[] = {LIST(VELMORA_TEXT_POINTER_)};
