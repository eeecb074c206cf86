/*
 * Supplies the English and Finnish wording for language, updates, AI features, storage, backups,
 * date format and account settings. Like the session texts, it is a single row list handed to
 * VELMORA_TEXTS, here under the name settingsTexts. There is no plural table, because none of
 * these texts changes form with a count. Many rows come in pairs, a short label and a longer
 * explanation whose name adds Why, as with setAutoUpdates and setAutoUpdatesWhy. The pairing
 * exists in the names alone, so renaming or removing one half leaves the other in place without
 * any error.
 */
#pragma once

#include "core/foundation/l10n/app_localizations.h"
#include "core/foundation/l10n/texts/common_texts.h"

namespace velmora::l10n {

#define VELMORA_SETTINGS_TEXTS(X)                                                                   \
    X(setLanguage, u"Language", u"Kieli")                                                           \
    X(setChangeLanguage, u"Change the app language", u"Vaihda sovelluksen kieltä")                  \
    X(setSelectLanguage, u"Select Language", u"Valitse kieli")                                      \
    X(setAutoUpdates, u"Automatically check for updates", u"Tarkista päivitykset automaattisesti")  \
    X(setAutoUpdatesWhy,                                                                            \
        u"When enabled, the app will periodically check for new versions in the background",        \
        u"Kun käytössä, sovellus tarkistaa säännöllisesti uusia versioita taustalla")               \
    X(setCheckForUpdates, u"Check for updates", u"Tarkista päivitykset")                            \
    X(setCheckingForUpdates, u"Checking for updates\u2026", u"Tarkistetaan päivityksiä\u2026")      \
    X(setEnableAi, u"Enable AI Features", u"Ota AI-ominaisuudet käyttöön")                          \
    X(setEnableAiWhy, u"The assistant chat, the question prompts and the AI suggestions",           \
        u"Avustajan keskustelu, kysymyskehotteet ja AI-ehdotukset")                                 \
    X(setAllowTools, u"Allow AI tool calls by default", u"Salli AI-työkalukutsut oletuksena")       \
    X(setAllowToolsWhy,                                                                             \
        u"When enabled, the AI agent can execute tools without asking for approval",                \
        u"Kun käytössä, AI-agentti voi suorittaa työkaluja kysymättä lupaa")                        \
    X(setNoUserInfo, u"No user info found", u"Käyttäjätietoja ei löytynyt")                         \
    X(setSignIn, u"Sign in", u"Kirjaudu sisään")                                                    \
    X(setStorageLocation, u"App Storage Location", u"Sovelluksen tallennuspaikka")                  \
    X(setLocalStorage, u"Local Storage", u"Paikallinen tallennus")                                  \
    X(setLocalStorageWhy, u"Store files only in the app's local directory",                         \
        u"Tallenna tiedostot vain sovelluksen paikalliseen kansioon")                               \
    X(setBackupFrequency, u"Database Backup Frequency", u"Tietokannan varmuuskopioinnin tiheys")    \
    X(setBackupFrequencyWhy, u"Choose how often your database is backed up to iCloud.",             \
        u"Valitse, kuinka usein tietokanta varmuuskopioidaan iCloudiin.")                           \
    X(setAfterEachSync, u"After each sync", u"Jokaisen synkronoinnin jälkeen")                      \
    X(setAfterEachSyncWhy, u"Backup after syncing with Oura, Garmin, etc.",                         \
        u"Varmuuskopioi synkronoinnin jälkeen (Oura, Garmin jne.)")                                 \
    X(setManualOnly, u"Manual only", u"Vain käsin")                                                 \
    X(setManualOnlyWhy, u"Only backup when you tap the button",                                     \
        u"Varmuuskopioi vain painiketta painamalla")                                                \
    X(setOncePerDay, u"Once per day", u"Kerran päivässä")                                           \
    X(setOncePerDayWhy, u"Backup once every 24 hours, (app needs to be open)",                      \
        u"Varmuuskopioi kerran vuorokaudessa (sovelluksen on oltava auki)")                         \
    X(setBackupNow, u"Backup Now", u"Varmuuskopioi nyt")                                            \
    X(setDateFormat, u"Date and Time Format", u"Päivämäärän ja ajan muoto")                         \
    X(setDateFormatWhy, u"Choose how dates and times are displayed throughout the application.",    \
        u"Valitse, miten päivämäärät ja ajat näytetään koko sovelluksessa.")                        \
    X(setFormat, u"Format", u"Muoto")                                                               \
    X(setAdvancedSettings, u"Advanced Settings", u"Lisäasetukset")                                  \
    X(setDeleteAccount, u"Delete Account", u"Poista tili")                                          \
    X(setDeletingAccount, u"Deleting account…", u"Poistetaan tiliä…")                               \
    X(setAppVersion, u"App Version: ", u"Sovelluksen versio: ")                                     \
    X(setOpenInFileExplorer, u"Open in file explorer", u"Avaa tiedostonhallinnassa")                \
    X(setCopyToClipboard, u"Copy to clipboard", u"Kopioi leikepöydälle")                            \
    X(setActiveIntegrations, u"Active Integrations", u"Käytössä olevat integraatiot")               \
    X(setAfterSync, u"After Sync", u"Synkronoinnin jälkeen")                                        \
    X(setOnAppClose, u"On App Close", u"Sovellusta suljettaessa")                                   \
    X(setManual, u"Manual", u"Käsin")                                                               \
    X(setDaily, u"Daily", u"Päivittäin")                                                            \
    X(setLastBackup, u"Last backup: ", u"Viimeisin varmuuskopio: ")                                 \
    X(setStorageWhy,                                                                                \
        u"Choose where your app data is stored. Changing this requires app restart. Application "   \
        u"data contains setting files and custom metric files.",                                    \
        u"Valitse, mihin sovelluksen tiedot tallennetaan. Muutos vaatii sovelluksen "               \
        u"uudelleenkäynnistyksen. Sovelluksen tietoihin kuuluvat asetustiedostot ja omien "        \
        u"mittarien tiedostot.")                                                                    \
    X(setRestartNotice,                                                                             \
        u"You changed the storage location. Please restart the app for changes to take effect.",    \
        u"Vaihdoit tallennuspaikan. Käynnistä sovellus uudelleen, jotta muutos tulee voimaan.")     \
    X(setICloudWhy,                                                                                 \
        u"Sync configuration files across iCloud connected devices and store database backups in "  \
        u"iCloud",                                                                                  \
        u"Synkronoi asetustiedostot iCloudiin yhdistettyjen laitteiden välillä ja tallenna "      \
        u"tietokannan varmuuskopiot iCloudiin")                                                     \
    X(setFontAttribution,                                                                           \
        u"The font used in this app: %1. It is a free and open source font. This attribution is "   \
        u"a recognition and appreciation of the work that the authors have performed.",             \
        u"Sovelluksessa käytetty fontti: %1. Se on vapaa ja avoimen lähdekoodin fontti. Tällä " \
        u"maininnalla tunnustamme ja arvostamme sen tekijöiden työtä.")                             \
    X(setCurrentLocation, u"Current location: %1", u"Nykyinen sijainti: %1")                        \
    X(setSystemDefault, u"System default", u"Järjestelmän oletus")                                  \
    X(setAthlete, u"Athlete", u"Urheilija")                                                         \
    X(setAccount, u"Account", u"Tili")                                                              \
    X(setVersion, u"Version", u"Versio")                                                            \
    X(setManageTags, u"Manage training session tags", u"Hallitse harjoitusten tunnisteita")         \
    X(setSignInToSync, u"Sign in to sync your data and connect your services",                      \
        u"Kirjaudu sisään synkronoidaksesi tietosi ja yhdistääksesi palvelusi")                     \
    /* end */

VELMORA_TEXTS(settingsTexts, VELMORA_SETTINGS_TEXTS)

} // namespace velmora::l10n
