/*
 * Gathers short messages and labels from several areas in one list, and adds two things the list
 * cannot express: messages whose wording depends on a count, and a display name for the default
 * dashboard. Plain texts go through VELMORA_TEXTS, which makes each entry a constant;
 * dashboardNameShown depends on this, as it uses homeDefaultDashboard from the list. Counted
 * messages are LocalizedPlural objects with separate wordings for one and for many, reachable
 * through their own table. The order matters: the list has to be expanded before the function that
 * names one of its entries.
 */
#pragma once

#include "core/foundation/l10n/app_localizations.h"

// What services report to the user (planning's exports and Garmin calls), planning's dialogs, the
// advanced settings page with its checks, and a few labels of the pages: the default dashboard's
// name, the calendar's week numbers, the x-axis types and script types by name, the
// clickable path, and a few toasts of the pages.
namespace velmora::l10n {

// Numbers tie values to both wordings, so Finnish may place them differently: explorerAskAddOfType
// with 3 and "Running" gives "Add 3 Running sessions to workbench?" and "Lisätäänkö työpöydälle 3
// harjoitusta (Running)?". Swapping %1 and %2 in one language would swap count and sport there.
// Many planGarmin names pair a short title with a longer text of the same name plus Help.
// advPortInvalid has its limits, 1024 and 65535, typed into both wordings, so a change of the
// accepted range has to be made there too. Long wordings are split into neighbouring literals
// without commas, because a comma would pass an extra argument to X.
#define VELMORA_NOTICE_TEXTS(X)                                                                    \
    X(homeDefaultDashboard, u"default", u"oletus")                                                 \
    X(planWeekNumber, u"W%1", u"vk %1")                                                            \
    X(planFitExportFailed, u"FIT export failed", u"FIT-vienti epäonnistui")                        \
    X(planFitNotWritten, u"The workout file could not be written",                                 \
        u"Harjoitustiedostoa ei voitu kirjoittaa")                                                 \
    X(planFitNotWrittenOf, u"The workout file of %1 could not be written",                         \
        u"Harjoituksen %1 tiedostoa ei voitu kirjoittaa")                                          \
    X(planGarminInvalidData, u"Invalid Workout Data", u"Virheelliset harjoitustiedot")             \
    X(planGarminInvalidDataHelp, u"There may be an issue with your workout structure",             \
        u"Harjoituksen rakenteessa voi olla virhe")                                                \
    X(planGarminAuthError, u"Garmin Authentication Error", u"Garmin-tunnistautumisvirhe")          \
    X(planGarminAuthErrorHelp, u"Please reconnect your Garmin account in Settings",                \
        u"Yhdistä Garmin-tilisi uudelleen asetuksissa")                                            \
    X(planGarminDenied, u"Garmin Access Denied", u"Garmin esti pääsyn")                            \
    X(planGarminDeniedHelp, u"Check your Garmin Connect permissions",                              \
        u"Tarkista Garmin Connectin käyttöoikeudet")                                               \
    X(planGarminMissingPermissions, u"Missing Garmin Permissions",                                 \
        u"Garmin-käyttöoikeudet puuttuvat")                                                        \
    X(planGarminMissingPermissionsHelp, u"Grant workout import permissions in Garmin Connect",     \
        u"Salli harjoitusten tuonti Garmin Connectissa")                                           \
    X(planGarminTooManyRequests, u"Too Many Requests", u"Liian monta pyyntöä")                     \
    X(planGarminTooManyRequestsHelp, u"Please wait a few minutes before trying again",             \
        u"Odota muutama minuutti ja yritä uudelleen")                                              \
    X(planGarminSyncFailed, u"Garmin Sync Failed", u"Garmin-synkronointi epäonnistui")             \
    X(planGarminUnknownError, u"Unknown error", u"Tuntematon virhe")                               \
    X(planGarminScheduleNotDeleted, u"Garmin schedule not deleted",                                \
        u"Garmin-kalenterin merkintää ei poistettu")                                               \
    X(planGarminEarlierEntryStays, u"The earlier entry stays on your Garmin calendar: %1",         \
        u"Aiempi merkintä jää Garmin-kalenteriisi: %1")                                            \
    X(planGarminSessionEntryStays, u"The session's entry stays on your Garmin calendar: %1",       \
        u"Harjoituksen merkintä jää Garmin-kalenteriisi: %1")                                      \
    X(planGarminSynced, u"Workout synced to Garmin Connect",                                       \
        u"Harjoitus synkronoitu Garmin Connectiin")                                                \
    X(planGarminSyncedHelp, u"%1 has been added to your Garmin calendar",                          \
        u"%1 lisättiin Garmin-kalenteriisi")                                                       \
    X(planGarminDeleteFailed, u"Failed to delete workout", u"Harjoituksen poisto epäonnistui")     \
    X(planGarminDeleteFailedHelp, u"Could not delete workout from Garmin Connect",                 \
        u"Harjoitusta ei voitu poistaa Garmin Connectista")                                        \
    X(planGarminDeleted, u"Workout deleted", u"Harjoitus poistettu")                               \
    X(planGarminDeletedHelp, u"Successfully deleted workout from Garmin Connect",                  \
        u"Harjoitus poistettiin Garmin Connectista")                                               \
    X(planGarminLoadFailed, u"Failed to load Garmin workouts",                                     \
        u"Garmin-harjoitusten lataus epäonnistui")                                                 \
    X(planGarminLoadFailedHelp, u"Please check your Garmin connection and try again",              \
        u"Tarkista Garmin-yhteys ja yritä uudelleen")                                              \
    X(advAssistantHelp,                                                                            \
        u"The address of your own assistant service. Leave it empty to use the built-in "          \
        u"assistant.",                                                                             \
        u"Oman avustajapalvelusi osoite. Jätä tyhjäksi, niin käytetään sisäänrakennettua " \
        u"avustajaa.")                                                                             \
    X(advAssistantAddress, u"Custom assistant address", u"Oman avustajan osoite")                  \
    X(advHttpApi, u"Local HTTP API", u"Paikallinen HTTP-rajapinta")                                \
    X(advEnableHttpApi, u"Enable HTTP API", u"Ota HTTP-rajapinta käyttöön")                        \
    X(advEnableHttpApiHelp, u"Lets programs on this computer read your data at 127.0.0.1",         \
        u"Tämän tietokoneen ohjelmat voivat lukea tietojasi osoitteesta 127.0.0.1")                \
    X(advPort, u"Port", u"Portti")                                                                 \
    X(advRequireSignIn, u"Require a user name and password", u"Vaadi käyttäjätunnus ja salasana")  \
    X(advRequireSignInHelp, u"Requests must then sign in with Basic authentication",               \
        u"Pyyntöjen on silloin kirjauduttava Basic-tunnistautumisella")                            \
    X(advUserName, u"User name", u"Käyttäjätunnus")                                                \
    X(advPasswordUnreadable,                                                                       \
        u"The API password cannot be read from the keychain, so the HTTP API stays off. Enter "    \
        u"the password again and save to store it.",                                               \
        u"Rajapinnan salasanaa ei voi lukea avainnipusta, joten HTTP-rajapinta pysyy pois "        \
        u"päältä. Kirjoita salasana uudelleen ja tallenna se.")                                    \
    X(advPasswordNotStored,                                                                        \
        u"The API password is not stored in the keychain, so the HTTP API stays off. Enter the "   \
        u"password again and save to store it.",                                                   \
        u"Rajapinnan salasanaa ei ole tallennettu avainnippuun, joten HTTP-rajapinta pysyy pois "  \
        u"päältä. Kirjoita salasana uudelleen ja tallenna se.")                                    \
    X(advRunningAt, u"Running at http://127.0.0.1:%1",                                             \
        u"Käynnissä osoitteessa http://127.0.0.1:%1")                                              \
    X(advNotRunning, u"Not running", u"Ei käynnissä")                                              \
    X(advPortInvalid, u"The port must be a whole number from 1024 to 65535",                       \
        u"Portin on oltava kokonaisluku väliltä 1024–65535")                                       \
    X(advCredentialsMissing, u"Enter a user name and a password, or turn off the sign-in",         \
        u"Anna käyttäjätunnus ja salasana tai poista kirjautuminen käytöstä")                      \
    X(advSettingsNotLoaded, u"The settings are not loaded", u"Asetuksia ei ole ladattu")           \
    X(advSaveFailed, u"Failed to save settings: %1", u"Asetusten tallennus epäonnistui: %1")       \
    X(advApiNotStarted, u"The HTTP API could not be started: %1",                                  \
        u"HTTP-rajapintaa ei voitu käynnistää: %1")                                                \
    X(advPreferencesUnavailable, u"The preferences are not available",                             \
        u"Asetukset eivät ole käytettävissä")                                                      \
    X(axisXAxisType, u"X-axis-type", u"X-akselin tyyppi")                                          \
    X(axisXAxisTypePlaceholder, u"x-axis-type", u"x-akselin tyyppi")                               \
    X(axisIntraDay, u"Time of day", u"Vuorokauden aika")                                           \
    X(axisMinute, u"Minute", u"Minuutti")                                                          \
    X(axisHour, u"Hour", u"Tunti")                                                                 \
    X(axisDate, u"Date", u"Päivämäärä")                                                            \
    X(axisMonth, u"Month", u"Kuukausi")                                                            \
    X(axisWeek, u"Week", u"Viikko")                                                                \
    X(axisCategory, u"Category", u"Luokka")                                                        \
    X(scriptTypeSession, u"Session", u"Harjoitus")                                                 \
    X(scriptTypeDate, u"Date", u"Päivämäärä")                                                      \
    X(pdSelectTemplate, u"Select Template", u"Valitse harjoituspohja")                             \
    X(pdTime, u"Time", u"Aika")                                                                    \
    X(pdSchedule, u"Schedule", u"Ajoita")                                                          \
    X(pdScheduleTitle, u"Schedule Training Session", u"Ajoita harjoitus")                          \
    X(pdScheduleMessage, u"Schedule a training session for %1", u"Ajoita harjoitus päivälle %1")   \
    X(pdScheduledOk, u"Training session scheduled successfully", u"Harjoitus ajoitettiin")         \
    X(pdUpdatedOk, u"Training session updated successfully", u"Harjoitus päivitettiin")            \
    X(pdScheduleFailed, u"Failed to schedule training session",                                    \
        u"Harjoituksen ajoitus epäonnistui")                                                       \
    X(pdUpdateFailed, u"Failed to update training session", u"Harjoituksen päivitys epäonnistui")  \
    X(pdLinkSessions, u"Link Sessions", u"Yhdistä harjoitukset")                                   \
    X(pdLoading, u"Loading...", u"Ladataan…")                                                      \
    X(pdBpmAverage, u"%1 bpm avg", u"keskim. %1 bpm")                                              \
    X(pdCurrentLinks, u"Current Links", u"Nykyiset yhteydet")                                      \
    X(pdNotesOf, u"Notes: %1", u"Muistiinpanot: %1")                                               \
    X(pdUnlink, u"Unlink", u"Poista yhteys")                                                       \
    X(pdNoAvailable, u"No Available Sessions", u"Ei vapaita harjoituksia")                         \
    X(pdNoUnlinked, u"No unlinked training sessions found on %1.",                                 \
        u"Päivältä %1 ei löytynyt yhdistämättömiä harjoituksia.")                                  \
    X(pdAvailable, u"Available Sessions (%1)", u"Vapaat harjoitukset (%1)")                        \
    X(pdNotesOptional, u"Notes (optional)", u"Muistiinpanot (valinnainen)")                        \
    X(pdNotesPlaceholder, u"Add notes about this link...",                                         \
        u"Lisää muistiinpanoja tästä yhteydestä…")                                                 \
    X(pdLinkedOk, u"Sessions linked successfully", u"Harjoitukset yhdistettiin")                   \
    X(pdLinkFailed, u"Failed to link sessions", u"Harjoitusten yhdistäminen epäonnistui")          \
    X(pdUnlinkedOk, u"Session unlinked successfully", u"Linkitys poistettu")                       \
    X(pdUnlinkFailed, u"Failed to unlink session", u"Linkityksen poisto epäonnistui")              \
    X(pdLinkTitle, u"Link Training Session", u"Yhdistä harjoitus")                                 \
    X(pdLinkMessage, u"Link \"%1\" to a completed training session from %2",                       \
        u"Yhdistä \"%1\" tehtyyn harjoitukseen päivältä %2")                                       \
    X(pdManageTitle, u"Manage Session Links", u"Hallitse harjoituksen yhteyksiä")                  \
    X(pdManageMessage, u"Manage links for \"%1\" from %2",                                         \
        u"Hallitse harjoituksen \"%1\" yhteyksiä päivältä %2")                                     \
    X(pdDeletePlanned, u"Delete Planned Session", u"Poista suunniteltu harjoitus")                 \
    X(pdConfirmDelete, u"Are you sure you want to delete \"%1\"?",                                 \
        u"Haluatko varmasti poistaa kohteen \"%1\"?")                                              \
    X(pdDeleted, u"Deleted \"%1\"", u"Poistettiin \"%1\"")                                         \
    X(pdDeleteSessionFailed, u"Failed to delete session", u"Harjoituksen poisto epäonnistui")      \
    X(pdDeleteTemplate, u"Delete Template", u"Poista harjoituspohja")                              \
    X(pdTemplateDeleted, u"Template deleted successfully", u"Harjoituspohja poistettiin")          \
    X(pdTemplateDeleteFailed, u"Failed to delete template", u"Harjoituspohjan poisto epäonnistui") \
    X(pdProvider, u"Provider", u"Palveluntarjoaja")                                                \
    X(pdDeleteGarminWorkout, u"Delete Garmin Workout", u"Poista Garmin-harjoitus")                 \
    X(pdConfirmDeleteGarmin, u"Are you sure you want to delete \"%1\" from Garmin Connect?",       \
        u"Haluatko varmasti poistaa harjoituksen \"%1\" Garmin Connectista?")                      \
    X(pdViewDetails, u"View Details", u"Näytä tiedot")                                             \
    X(pdFitMoveHelp,                                                                               \
        u"Move the workout .fit files to your Garmin watch's workout folder. This is typically "   \
        u"located at:",                                                                            \
        u"Siirrä harjoitusten .fit-tiedostot Garmin-kellosi harjoituskansioon. Se on yleensä "   \
        u"täällä:")                                                                                \
    X(pdFitWatchFolder, u"YourWatch/Internal Storage/GARMIN/Workouts",                             \
        u"Kellosi/Sisäinen tallennustila/GARMIN/Workouts")                                         \
    X(pathOpenTooltip, u"Click to open in file explorer",                                          \
        u"Avaa tiedostonhallinnassa napsauttamalla")                                               \
    X(pathCouldNotOpen, u"Could not open file location", u"Sijaintia ei voitu avata")              \
    X(pathCopyToClipboard, u"Copy to clipboard", u"Kopioi leikepöydälle")                          \
    X(pathCopied, u"Copied", u"Kopioitu")                                                          \
    X(pathCopiedHelp, u"Path copied to clipboard", u"Polku kopioitu leikepöydälle")                \
    X(pathOpenInExplorer, u"Open in file explorer", u"Avaa tiedostonhallinnassa")                  \
    X(filterSaved, u"Filter saved", u"Suodatin tallennettu")                                       \
    X(metricsViewNotSaved, u"Could not save the view: %1", u"Näkymää ei voitu tallentaa: %1")      \
    X(searchFailed, u"Search failed", u"Haku epäonnistui")                                         \
    X(searchFailedHelp, u"Error searching training sessions: %1",                                  \
        u"Harjoitusten haku epäonnistui: %1")                                                      \
    X(explorerNoSessionsOfType, u"No %1 sessions found in selected time range",                    \
        u"Valitulta aikaväliltä ei löytynyt harjoituksia (%1)")                                    \
    X(explorerNoSessionsWithTag, u"No sessions with tag \"%1\" found in selected time range",      \
        u"Valitulta aikaväliltä ei löytynyt harjoituksia tunnisteella \"%1\"")                     \
    X(explorerAddFailedOfType, u"Failed to add sessions of type %1",                               \
        u"Harjoitusten lisäys epäonnistui (%1)")                                                   \
    X(explorerAddFailedWithTag, u"Failed to add sessions with tag \"%1\"",                         \
        u"Tunnisteen \"%1\" harjoitusten lisäys epäonnistui")                                      \
    X(explorerAskAddOfType, u"Add %1 %2 sessions to workbench?",                                   \
        u"Lisätäänkö työpöydälle %1 harjoitusta (%2)?")                                            \
    X(explorerAskAddWithTag, u"Add %1 sessions with tag \"%2\" to workbench?",                     \
        u"Lisätäänkö työpöydälle %1 harjoitusta tunnisteella \"%2\"?")                             \
    X(explorerWillAdd, u"This will add %1 sessions to the workbench.",                             \
        u"Työpöydälle lisätään %1 harjoitusta.")                                                   \
    X(explorerAddAllOfType, u"Add all %1 for time range",                                          \
        u"Lisää aikavälin kaikki harjoitukset (%1)")                                               \
    X(explorerAddAllWithTag, u"Add all with %1", u"Lisää kaikki tunnisteella %1")                  \
    X(explorerRemoveTagNamed, u"Remove %1", u"Poista %1")                                          \
    X(explorerTagNameAssigned, u"%1 assigned.", u"%1 määritetty.")                                 \
    X(explorerConfirmDelete,                                                                       \
        u"Are you sure you want to delete this training session? This action cannot be undone.",   \
        u"Haluatko varmasti poistaa tämän harjoituksen? Toimintoa ei voi perua.")                  \
    /* end */

VELMORA_TEXTS(noticeTexts, VELMORA_NOTICE_TEXTS)

/// The explorer's toast after adding all sessions of a sport (%1) to the workbench.
inline constexpr LocalizedPlural explorerAddedOfType {"explorerAddedOfType",
    u"Added 1 %1 session to workbench", u"Added {n} %1 sessions to workbench",
    u"Työpöydälle lisättiin 1 harjoitus (%1)", u"Työpöydälle lisättiin {n} harjoitusta (%1)"};
/// The same for all sessions with a tag (%1).
inline constexpr LocalizedPlural explorerAddedWithTag {"explorerAddedWithTag",
    u"Added 1 session with tag \"%1\" to workbench",
    u"Added {n} sessions with tag \"%1\" to workbench",
    u"Työpöydälle lisättiin 1 harjoitus tunnisteella \"%1\"",
    u"Työpöydälle lisättiin {n} harjoitusta tunnisteella \"%1\""};
// Plurals have their own table because they are a different type with five fields: a key, then one
// and many in English, then one and many in Finnish. The count goes into {n}, which leaves %1 for
// the sport or tag. With 4 sessions of "Running", the many form reads "Added 4 Running sessions to
// workbench"; the form for one has the 1 written out and no {n}. The table is filled by hand, so a
// new plural must be added here as well. It stores addresses, which stay valid because the objects
// are namespace-scope constants that live as long as the program.
inline constexpr const LocalizedPlural *noticePlurals[]
    = {&explorerAddedOfType, &explorerAddedWithTag};

/// A dashboard's stored name as it reads: the one made at the first start keeps its stored
/// name "default" and reads in the language shown; a name the user gave reads as given.
inline QString dashboardNameShown(const QString &stored)
{
    // The comparison is exact and case-sensitive, so "Default" comes back unchanged, while
    // "default" reads "default" in English and "oletus" in Finnish. It tests the stored literal
    // and not homeDefaultDashboard, so rewording that text does not affect which dashboard is
    // recognised. A dashboard that a user names "default" is treated the same way, as the name is
    // all this function sees. Use the result for display only: if "oletus" were saved as the name,
    // it would no longer match and would stay Finnish after a change of language.
    return stored == QLatin1String("default") ? tx(homeDefaultDashboard) : stored;
}

} // namespace velmora::l10n
