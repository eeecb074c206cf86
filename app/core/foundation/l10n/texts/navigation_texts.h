/*
 * Defines the main window's texts one by one as constants, each with a lookup key, an English
 * wording and a Finnish wording, and then gathers their addresses in one table. Code that knows
 * the text at compile time can name the constant, while code that holds only a key can search the
 * table. The key is the constant's name without the nav prefix, so navSignIn has the key "signIn".
 * Constant and table entry are written separately, so a text added, renamed or removed has to be
 * changed in both places, and keys have to stay distinct for a search to find the right one.
 */
#pragma once

#include "core/foundation/l10n/app_localizations.h"

// Texts of the main window: root, navigation frame, sidebar, placeholder pages, licences.
namespace velmora::l10n {

// The wording is the same in both languages, but it is stored like the others so that it can be
// found by key and shown in the same way.
inline constexpr LocalizedText navAppTitle {"appTitle", u"Velmora", u"Velmora"};
inline constexpr LocalizedText navLoadingPlaceholder {
    "loadingPlaceholder", u"Syncing your data...", u"Synkronoidaan tietojasi..."};
// Reads the same as navPageIntegrations but has its own key, so either wording can change without
// the other. The same holds for navSettings with navPageSettings, and for navAssistantName with
// navPageAssistant.
inline constexpr LocalizedText navIntegrations {"integrations", u"Integrations", u"Integraatiot"};
inline constexpr LocalizedText navSettings {"settings", u"Settings", u"Asetukset"};
inline constexpr LocalizedText navSignIn {"signIn", u"Sign in", u"Kirjaudu sisään"};
// There is no numbered place for the user, so a name has to be shown beside or after this text.
// The Finnish wording ends in "käyttäjänä", which lets the name follow without a case ending.
inline constexpr LocalizedText navSignedInAs {
    "signedInAs", u"Signed in as", u"Kirjautuneena käyttäjänä"};
inline constexpr LocalizedText navSaveChanges {
    "saveChanges", u"Save changes", u"Tallenna muutokset"};
inline constexpr LocalizedText navEditDashboard {
    "editDashboard", u"Edit dashboard", u"Muokkaa koontinäyttöä"};
inline constexpr LocalizedText navHelpAndGettingStarted {
    "helpAndGettingStarted", u"Help & Getting Started", u"Ohjeet ja aloitusopas"};
inline constexpr LocalizedText navOpenCommandPalette {
    "openCommandPalette", u"Open command palette", u"Avaa komentopaletti"};
inline constexpr LocalizedText navSignOut {"signOut", u"Sign out", u"Kirjaudu ulos"};
inline constexpr LocalizedText navUnknownUser {
    "unknownUser", u"Unknown user", u"Tuntematon käyttäjä"};
inline constexpr LocalizedText navAssistantName {"assistantName", u"Assistant", u"Avustaja"};
inline constexpr LocalizedText navSearchPlaceholder {
    "searchPlaceholder", u"Search, ask or type a command", u"Hae, kysy tai kirjoita komento"};
inline constexpr LocalizedText navCollapseSidebar {
    "collapseSidebar", u"Collapse sidebar", u"Pienennä sivupalkki"};
inline constexpr LocalizedText navExpandSidebar {
    "expandSidebar", u"Expand sidebar", u"Laajenna sivupalkki"};
// Speaks of "this page" and takes no value, so the same text fits whichever page is not ready.
inline constexpr LocalizedText navPlaceholderNotReady {"placeholderNotReady",
    u"This page is not available yet.", u"Tämä sivu ei ole vielä käytettävissä."};
inline constexpr LocalizedText navAuthErrorTitle {
    "authErrorTitle", u"Authentication Error", u"Tunnistautumisvirhe"};
// The second sentence tells the user that the application goes on in local mode. If the behaviour
// after a failed check changes, both wordings have to change with it.
inline constexpr LocalizedText navAuthErrorMessage {"authErrorMessage",
    u"Failed to check sign-in state. Running in local-only mode.",
    u"Kirjautumisen tilaa ei voitu tarkistaa. Käytössä vain paikallinen tila."};
// The title only names the area concerned. That something failed is said by
// navDashboardRefreshFailed, so the title alone would not tell the user of an error.
inline constexpr LocalizedText navDashboardRefreshTitle {
    "dashboardRefreshTitle", u"Dashboard", u"Koontinäyttö"};
inline constexpr LocalizedText navDashboardRefreshFailed {"dashboardRefreshFailed",
    u"Could not refresh dashboard data.", u"Koontinäytön tietoja ei voitu päivittää."};
inline constexpr LocalizedText navLicensesTitle {"licensesTitle", u"Licenses", u"Lisenssit"};
inline constexpr LocalizedText navExportLicenses {
    "exportLicenses", u"Export licenses", u"Vie lisenssit"};
// Neighbouring literals join into one string, so each wording is a single field although it spans
// two lines. The space before the closing quote belongs to the text: without it the English would
// read "followinglicenses:". A comma between the two pieces would start the next field instead of
// continuing this one.
inline constexpr LocalizedText navLicensesIntro {"licensesIntro",
    u"Velmora uses Open Source 3rd party libraries that are licensed under the following "
    u"licenses:",
    u"Velmora käyttää avoimen lähdekoodin kolmannen osapuolen kirjastoja, joiden lisenssit "
    u"ovat seuraavat:"};
// Lower case in both languages, as is navLicenseIconFont, so it reads as a description within a
// line and not as a heading.
inline constexpr LocalizedText navLicenseFont {"licenseFont", u"font", u"fontti"};
inline constexpr LocalizedText navLicenseIconFont {
    "licenseIconFont", u"icon font", u"kuvakefontti"};
// The page titles start here. Their keys keep the word "page", which separates "pageSettings" from
// the plain "settings" above.
inline constexpr LocalizedText navPageHome {"pageHome", u"Home", u"Koti"};
// Finnish uses the word for training sessions, not a literal "sessions"; the notices about planned
// and linked sessions use the same word, so the two should stay in step.
inline constexpr LocalizedText navPageSessions {"pageSessions", u"Sessions", u"Harjoitukset"};
inline constexpr LocalizedText navPageExplore {"pageExplore", u"Explore", u"Tutki"};
inline constexpr LocalizedText navPageGeneral {"pageGeneral", u"General", u"Yleiset"};
inline constexpr LocalizedText navPageSleep {"pageSleep", u"Sleep", u"Uni"};
inline constexpr LocalizedText navPageMetrics {"pageMetrics", u"Metrics", u"Mittarit"};
inline constexpr LocalizedText navPagePlanning {"pagePlanning", u"Planning", u"Suunnittelu"};
inline constexpr LocalizedText navPageIntegrations {
    "pageIntegrations", u"Integrations", u"Integraatiot"};
inline constexpr LocalizedText navPageSettings {"pageSettings", u"Settings", u"Asetukset"};
// "Custom" is rendered as "Omat", meaning the user's own, here and in navPageCustomScripts.
inline constexpr LocalizedText navPageCustomMetrics {
    "pageCustomMetrics", u"Custom Metrics", u"Omat mittarit"};
inline constexpr LocalizedText navPageTags {"pageTags", u"Tags", u"Tunnisteet"};
inline constexpr LocalizedText navPageCustomScripts {
    "pageCustomScripts", u"Custom Scripts", u"Omat skriptit"};
inline constexpr LocalizedText navPageAssistant {"pageAssistant", u"Assistant", u"Avustaja"};
inline constexpr LocalizedText navPageOnboarding {"pageOnboarding", u"Onboarding", u"Käyttöönotto"};
inline constexpr LocalizedText navAddWidget {"addWidget", u"Add widget", u"Lisää widget"};
// A constant added after this one also needs a line in the table below. Leaving it out still
// compiles, and the constant still works by name, but a search through the table would not find
// it.
inline constexpr LocalizedText navAddDashboard {
    "addDashboard", u"Add dashboard", u"Lisää koontinäyttö"};

/// Every text of the main window, for lookup by key.
inline constexpr const LocalizedText *navigationTexts[] = {
    &navAppTitle,
    &navLoadingPlaceholder,
    &navIntegrations,
    &navSettings,
    &navSignIn,
    &navSignedInAs,
    &navSaveChanges,
    &navEditDashboard,
    &navHelpAndGettingStarted,
    &navOpenCommandPalette,
    &navSignOut,
    &navUnknownUser,
    &navAssistantName,
    &navSearchPlaceholder,
    &navCollapseSidebar,
    &navExpandSidebar,
    &navPlaceholderNotReady,
    &navAuthErrorTitle,
    &navAuthErrorMessage,
    &navDashboardRefreshTitle,
    &navDashboardRefreshFailed,
    &navLicensesTitle,
    &navExportLicenses,
    &navLicensesIntro,
    &navLicenseFont,
    &navLicenseIconFont,
    &navPageHome,
    &navPageSessions,
    &navPageExplore,
    &navPageGeneral,
    &navPageSleep,
    &navPageMetrics,
    &navPagePlanning,
    &navPageIntegrations,
    &navPageSettings,
    &navPageCustomMetrics,
    &navPageTags,
    &navPageCustomScripts,
    &navPageAssistant,
    &navPageOnboarding,
    &navAddWidget,
    &navAddDashboard,
};

} // namespace velmora::l10n
