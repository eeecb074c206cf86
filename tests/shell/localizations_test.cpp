#include "core/foundation/l10n/app_localizations.h"
#include "core/foundation/l10n/catalogue.h"
#include "core/foundation/l10n/texts/metric_description_texts.h"
#include "core/foundation/l10n/texts/premade_dashboard_texts.h"
#include "core/foundation/l10n/texts/similar_sessions_texts.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(Localizations, locales_are_matched_on_their_language_only)
{
    EXPECT_EQ(lookupAppLocalizations(QLocale("fi_FI")).localeName(), "fi");
    EXPECT_EQ(lookupAppLocalizations(QLocale("fi")).localeName(), "fi");
    EXPECT_EQ(lookupAppLocalizations(QLocale("en_GB")).localeName(), "en");
    EXPECT_EQ(lookupAppLocalizations(QString("en-US")).localeName(), "en");
    EXPECT_TRUE(AppLocalizations::isSupported(QLocale("fi_FI")));
    EXPECT_FALSE(AppLocalizations::isSupported(QLocale("sv_SE")));
}

TEST(Localizations, an_unsupported_locale_is_named_in_the_error)
{
    try {
        lookupAppLocalizations(QLocale("sv_SE"));
        FAIL() << "Swedish must not load";
    } catch (const UnsupportedLocale &e) {
        EXPECT_NE(std::string(e.what()).find("sv_SE"), std::string::npos) << e.what();
    }
    EXPECT_THROW(lookupAppLocalizations(QString("xx")), UnsupportedLocale);
}

TEST(Localizations, similar_sessions_summary_follows_the_plural_rule)
{
    struct Case
    {
        int tags, sessions;
        QString en, fi;
    };
    const Case cases[] = {
        {0, 1, "Assign 0 tags to 1 session",
            QString::fromUtf8("Määritä 0 tunnistetta kohteeseen 1 harjoitus")},
        {3, 2, "Assign 3 tags to 2 sessions",
            QString::fromUtf8("Määritä 3 tunnistetta kohteeseen 2 harjoitusta")},
        {1, 0, "Assign 1 tag to 0 sessions",
            QString::fromUtf8("Määritä 1 tunniste kohteeseen 0 harjoitusta")},
        {11, 21, "Assign 11 tags to 21 sessions",
            QString::fromUtf8("Määritä 11 tunnistetta kohteeseen 21 harjoitusta")},
    };
    const AppLocalizations &en = lookupAppLocalizations(QLocale("en"));
    const AppLocalizations &fi = lookupAppLocalizations(QLocale("fi"));
    for (const Case &c : cases) {
        EXPECT_EQ(similarSessionsAssignSummary(en, c.tags, c.sessions), c.en);
        EXPECT_EQ(similarSessionsAssignSummary(fi, c.tags, c.sessions), c.fi);
    }
}

TEST(Localizations, premade_texts_are_complete_and_keys_unique)
{
    QSet<QString> keys;
    const AppLocalizations &en = lookupAppLocalizations(QLocale("en"));
    const AppLocalizations &fi = lookupAppLocalizations(QLocale("fi"));
    for (const LocalizedText *text : l10n::premadeDashboardTexts) {
        EXPECT_FALSE(en.text(*text).isEmpty()) << text->key;
        EXPECT_FALSE(fi.text(*text).isEmpty()) << text->key;
        EXPECT_FALSE(keys.contains(text->key)) << text->key;
        keys.insert(text->key);
    }
    EXPECT_EQ(en(l10n::premadeWidgetRecentRidesMap), "Recent Rides Map");
    EXPECT_EQ(fi(l10n::premadeWidgetRecentRidesMap),
        QString::fromUtf8("Viimeaikaiset pyöräilyt kartalla"));
    // The Finnish name joins its words with an en dash, the English one with a hyphen-minus.
    EXPECT_EQ(en(l10n::premadeMetricNameHrPowerFactor), "HR-Power Factor");
    EXPECT_EQ(fi(l10n::premadeMetricNameHrPowerFactor), QString::fromUtf16(u"Syke\u2013tehosuhde"));
}

/// The placeholders of a form ("%1", "{n}"), sorted: both languages must take the same.
QStringList placeholders(const QString &form)
{
    static const QRegularExpression pattern(QStringLiteral(R"(%\d|\{[A-Za-z]+\})"));
    QStringList found;
    for (auto it = pattern.globalMatch(form); it.hasNext();)
        found << it.next().captured();
    found.sort();
    return found;
}

// A premade tile keeps the title it was made with; it shows in the language of the moment,
// whichever language made it, while a title of the user's own shows as it is.
TEST(Localizations, a_premade_title_shows_in_the_language_shown)
{
    struct Case
    {
        const char *stored;
        const char *en;
        const char *fi;
    };
    const Case cases[] = {
        {"Recent Runs", "Recent Runs", "Viimeaikaiset juoksut"},
        {"Viimeaikaiset juoksut", "Recent Runs", "Viimeaikaiset juoksut"},
        {"Zone 3", "Zone 3", "Alue 3"},
        {"Alue 3", "Zone 3", "Alue 3"},
        {"Distance", "Distance", "Matka"},
        // Not a premade title: the user's own, a cut one, a zone that is no number.
        {"My runs", "My runs", "My runs"},
        {"Recent Ru", "Recent Ru", "Recent Ru"},
        {"Zone x", "Zone x", "Zone x"},
        {"", "", ""},
    };
    for (const char *language : {"en", "fi"}) {
        AppLocalizations::setCurrent(lookupAppLocalizations(QString::fromLatin1(language)));
        const bool fi = language[0] == 'f';
        for (const Case &c : cases)
            EXPECT_EQ(l10n::premadeTitleShown(QString::fromUtf8(c.stored)),
                QString::fromUtf8(fi ? c.fi : c.en))
                << c.stored << " " << language;
    }
    AppLocalizations::setCurrent(lookupAppLocalizations(QStringLiteral("en")));
}

TEST(Localizations, every_text_of_the_catalogue_has_both_languages_under_one_key)
{
    const AppLocalizations &en = lookupAppLocalizations(QLocale("en"));
    const AppLocalizations &fi = lookupAppLocalizations(QLocale("fi"));
    QSet<QString> keys;
    ASSERT_FALSE(allLocalizedTexts().empty());
    for (const LocalizedText *text : allLocalizedTexts()) {
        const QString key = QString::fromLatin1(text->key);
        EXPECT_FALSE(key.isEmpty());
        EXPECT_FALSE(keys.contains(key)) << "two texts under " << text->key;
        keys.insert(key);
        EXPECT_FALSE(en(*text).trimmed().isEmpty()) << text->key;
        EXPECT_FALSE(fi(*text).trimmed().isEmpty()) << text->key;
        EXPECT_EQ(placeholders(en(*text)), placeholders(fi(*text))) << text->key;
    }
    for (const LocalizedPlural *plural : allLocalizedPlurals()) {
        EXPECT_FALSE(keys.contains(QString::fromLatin1(plural->key))) << plural->key;
        keys.insert(QString::fromLatin1(plural->key));
        for (const char16_t *form :
            {plural->enOne, plural->enOther, plural->fiOne, plural->fiOther})
            EXPECT_FALSE(QString::fromUtf16(form).trimmed().isEmpty()) << plural->key;
        EXPECT_EQ(placeholders(QString::fromUtf16(plural->enOther)),
            placeholders(QString::fromUtf16(plural->fiOther)))
            << plural->key;
    }
}

// The same English text read in two places must read the same in Finnish, or the user meets two
// words for one command; only words of two meanings may differ.
TEST(Localizations, one_english_text_has_one_finnish_form)
{
    const QSet<QString> twoMeanings {
        QStringLiteral("Light"), // light sleep, the light look
        QStringLiteral("Run"), // the sport, running a script
        QStringLiteral("Steps"), // steps walked, a workout's steps
        QStringLiteral("View"), // the menu bar's menu, a chart's view
        QStringLiteral("Delete section"), // a dashboard's section, a route's section
        QStringLiteral("Import"), // the command, the heading of what it does
        // The storage dialog's list of what moves keeps its own given wording.
        QStringLiteral("Custom metrics"),
    };
    const AppLocalizations &en = lookupAppLocalizations(QLocale("en"));
    const AppLocalizations &fi = lookupAppLocalizations(QLocale("fi"));
    QHash<QString, QPair<QString, const char *>> seen;
    for (const LocalizedText *text : allLocalizedTexts()) {
        const QString english = en(*text);
        if (twoMeanings.contains(english))
            continue;
        const auto it = seen.constFind(english);
        if (it == seen.constEnd()) {
            seen.insert(english, {fi(*text), text->key});
            continue;
        }
        EXPECT_EQ(it->first.toStdString(), fi(*text).toStdString())
            << "\"" << english.toStdString() << "\": " << it->second << " and " << text->key;
    }
}

// A Finnish description reads Finnish: the English name it describes never opens it (an
// abbreviation such as "TSS" may stay inside it).
TEST(Localizations, a_metric_description_in_finnish_does_not_open_with_its_english_name)
{
    const AppLocalizations &en = lookupAppLocalizations(QLocale("en"));
    const AppLocalizations &fi = lookupAppLocalizations(QLocale("fi"));
    for (const LocalizedText *text : l10n::metricDescriptionTexts) {
        const QString english = en(*text);
        const QString name = english.section(QStringLiteral(" ("), 0, 0);
        if (name.count(u' ') < 1)
            continue; // one word, often a shared abbreviation
        EXPECT_FALSE(fi(*text).startsWith(name)) << text->key << ": " << fi(*text).toStdString();
    }
}

} // namespace
} // namespace velmora
