/*
 * Holds the English and Finnish texts of the navigation and looks them up by key. UiLanguage keeps
 * the current language code and announces a change, upon which widgets such as NavigationTopBar
 * fetch their texts again. resolveLanguageCode reduces locale names to "fi" or "en", and
 * navigationText expects a code that has been through it.
 */
#include "navigation/navigation_texts.h"

namespace velmora {

namespace {

// One row per key. Keys are compared as Latin-1 and so should stay plain ASCII, while both texts
// are decoded as UTF-8 and may hold any character. Both texts must be set, even where they are the
// same.
struct TextRow
{
    const char *key;
    const char *en;
    const char *fi;
};

// Kept in one table so that both languages stay side by side.
const TextRow kTexts[] = {
    {"appTitle", "Velmora", "Velmora"},
    {"loadingPlaceholder", "Syncing your data...", "Syncing your data..."},
    {"integrations", "Integrations", "Integraatiot"},
    {"settings", "Settings", "Asetukset"},
    {"signIn", "Sign in", "Kirjaudu sisään"},
    {"signedInAs", "Signed in as", "Kirjautuneena käyttäjänä"},
    {"saveChanges", "Save changes", "Tallenna muutokset"},
    {"editDashboard", "Edit dashboard", "Muokkaa koontinäyttöä"},
    {"helpAndGettingStarted", "Help & Getting Started", "Ohjeet ja aloitusopas"},
    {"openCommandPalette", "Open command palette", "Avaa komentopaletti"},
    {"signOut", "Sign out", "Kirjaudu ulos"},
    {"unknownUser", "Unknown user", "Unknown user"},
    {"assistantName", "Assistant", "Avustaja"},
    {"searchPlaceholder", "Search, ask or type a command", "Search, ask or type a command"},
    {"collapseSidebar", "Collapse sidebar", "Collapse sidebar"},
    {"expandSidebar", "Expand sidebar", "Expand sidebar"},
    {"placeholderNotReady", "This page is not available yet.",
     "Tämä sivu ei ole vielä käytettävissä."},
    {"authErrorTitle", "Authentication Error", "Authentication Error"},
    {"authErrorMessage", "Failed to check sign-in state. Running in local-only mode.",
     "Failed to check sign-in state. Running in local-only mode."},
    {"dashboardRefreshTitle", "Dashboard", "Dashboard"},
    {"dashboardRefreshFailed", "Could not refresh dashboard data.",
     "Could not refresh dashboard data."},
    {"licensesTitle", "Licenses", "Lisenssit"},
    {"exportLicenses", "Export licenses", "Vie lisenssit"},
    {"licensesIntro",
     "Velmora uses Open Source 3rd party libraries that are licensed under the following "
     "licenses:",
     "Velmora käyttää avoimen lähdekoodin kolmannen osapuolen kirjastoja, joiden lisenssit ovat "
     "seuraavat:"},
    // Page names of the page stack (placeholders until their pages land).
    {"pageHome", "Home", "Koti"},
    {"pageSessions", "Sessions", "Harjoitukset"},
    {"pageSleep", "Sleep", "Uni"},
    {"pageMetrics", "Metrics", "Mittarit"},
    {"pagePlanning", "Planning", "Suunnittelu"},
    {"pageIntegrations", "Integrations", "Integraatiot"},
    {"pageSettings", "Settings", "Asetukset"},
    {"pageCustomMetrics", "Custom Metrics", "Omat mittarit"},
    {"pageTags", "Tags", "Tunnisteet"},
    {"pageCustomScripts", "Custom Scripts", "Omat skriptit"},
    {"pageAssistant", "Assistant", "Avustaja"},
};

} // namespace

UiLanguage::UiLanguage(QObject *parent) : QObject(parent) {}

void UiLanguage::setCode(const QString &code)
{
    // Resolved before the comparison, so going from "fi" to "fi_FI" counts as no change and emits
    // nothing.
    const QString resolved = resolveLanguageCode(code);
    if (resolved == m_code)
        return;
    // Stored before the signal, because listeners read code() while handling it.
    m_code = resolved;
    Q_EMIT changed();
}

QString navigationText(QStringView key, const QString &languageCode)
{
    // An exact match: a raw "fi_FI" would give the English text here.
    const bool finnish = languageCode == QLatin1String("fi");
    // Scans from the top, so the first row wins if a key is entered twice.
    for (const TextRow &row : kTexts) {
        if (key == QLatin1String(row.key))
            return QString::fromUtf8(finnish ? row.fi : row.en);
    }
    // An unknown key comes back as its own text, which makes a missing row visible on screen
    // instead of leaving a blank.
    return key.toString();
}

QString resolveLanguageCode(const QString &localeName)
{
    // Handles both separators and letter case: "fi_FI", "fi-FI" and "FI" all become "fi". Other
    // languages fall back to English, for example "sv_SE", and so does an empty name.
    const QString language = localeName.section(QLatin1Char('_'), 0, 0)
                                 .section(QLatin1Char('-'), 0, 0)
                                 .toLower();
    return language == QLatin1String("fi") ? QStringLiteral("fi") : QStringLiteral("en");
}

} // namespace velmora
