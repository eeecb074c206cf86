/*
 * Supplies the English and Finnish wording of the integration pages: connecting an account,
 * syncing a date range, and importing history from Garmin and Polar exports or from Apple Health.
 * Plain texts are rows of one list macro, which is handed to VELMORA_TEXTS with the name
 * integrationPageTexts. Texts that depend on a count are written out as LocalizedPlural constants,
 * since they need four wordings where a row holds two, and their addresses are gathered in
 * integrationPagePlurals. Callers fill %1 and %2 in the rows and {n} in the plurals. A new row
 * needs no second entry, while a new plural must also be put in the array.
 */
#pragma once

#include "core/foundation/l10n/app_localizations.h"

// The page behind an integration's tile: connection, manual sync, history import, metric types.
namespace velmora::l10n {

// Each row calls X with three arguments: the constant's name, the English and the Finnish. The
// compiler joins the pieces of a long text with nothing between them, so the space between two
// words has to stand inside a piece, as in "finish the " before "connection". Commas inside quotes
// do not split arguments; those outside do. Every line but the last ends in a backslash. A //
// comment within the list would swallow all rows after it, because lines are spliced before
// comments are removed. To add a row after hiCompleted, first give hiCompleted a backslash.
#define VELMORA_INTEGRATION_PAGE_TEXTS(X)                                                           \
    X(ipDisconnect, u"Disconnect", u"Katkaise yhteys")                                              \
    X(ipWaitingForBrowser, u"Waiting for browser callback...", u"Odotetaan selaimen paluuta...")    \
    X(ipConnectWith, u"Connect with %1 Account", u"Yhdistä %1-tili")                                \
    X(ipTryAgain, u"Try again", u"Yritä uudelleen")                                                 \
    X(ipUseWebFlow, u"Use Web Flow Instead", u"Käytä verkkoyhteyttä")                               \
    X(ipManualSync, u"Manual Sync", u"Synkronoi käsin")                                             \
    X(ipConnected, u"Connected", u"Yhdistetty")                                                     \
    X(ipConnectedText, u"%1 account connected successfully.", u"%1-tili yhdistettiin.")             \
    X(ipTimedOut, u"Connection Timed Out", u"Yhteys aikakatkaistiin")                               \
    X(ipTimedOutText,                                                                               \
        u"Native connection did not complete in time. You can use the web flow instead.",           \
        u"Yhteys ei valmistunut ajoissa. Voit käyttää verkkoyhteyttä.")                             \
    X(ipConnectionFailed, u"Connection Failed", u"Yhdistäminen epäonnistui")                        \
    X(ipCouldNotConnect, u"Could not connect %1: %2", u"Palvelua %1 ei voitu yhdistää: %2")         \
    X(ipContinueInBrowser, u"Continue in Browser", u"Jatka selaimessa")                             \
    X(ipWebFlowOpened, u"The %1 web connection flow was opened in your browser.",                   \
        u"Palvelun %1 yhdistäminen avattiin selaimeesi.")                                           \
    X(ipWebFlowNotOpened, u"Could not open the %1 web connection flow: %2",                         \
        u"Palvelun %1 yhdistämistä ei voitu avata selaimessa: %2")                                  \
    X(ipInstructions, u"See instructions how to get the export file from %1 here: %2",              \
        u"Ohjeet vientitiedoston hakemiseen palvelusta %1: %2")                                     \
    X(ipImportHistory, u"Import History", u"Tuo historia")                                          \
    X(ipImporting, u"Importing...", u"Tuodaan...")                                                  \
    X(ipMetricTypes, u"Metric types", u"Mittarityypit")                                             \
    X(ipSyncRangeTitle, u"Manual Sync Range", u"Manuaalisen synkronoinnin aikaväli")                \
    X(ipStartSync, u"Start Sync", u"Aloita synkronointi")                                           \
    X(ipSelectSyncRange, u"Select the date range to manually sync from",                            \
        u"Valitse aikaväli, jolta haluat synkronoida manuaalisesti")                                \
    X(ipWebFallback,                                                                                \
        u"If the native flow does not complete, you can use the web flow fallback to finish the "   \
        u"connection in the browser.",                                                              \
        u"Jos yhdistäminen ei valmistu, voit viimeistellä sen verkkoyhteydellä selaimessa.")        \
    X(ipNativeFlow,                                                                                 \
        u"Clicking connect will start the %1 connection flow in your browser and return you to "    \
        u"Velmora automatically when native OAuth is available.",                                   \
        u"Yhdistä-painike aloittaa palvelun %1 yhdistämisen selaimessasi ja palauttaa sinut "     \
        u"Velmoraan automaattisesti, kun OAuth on käytettävissä.")                                  \
    X(ipGarminImportTitle, u"Historical Data Import With Garmin Connect Export",                    \
        u"Historiatietojen tuonti Garmin Connectin viennistä")                                      \
    X(ipGarminImportText,                                                                           \
        u"Import data from a Garmin Connect export zip file. This allows you to import "            \
        u"historical data from Garmin Connect that may not be available through the API. Your "     \
        u"training session data can be imported this way.",                                         \
        u"Tuo tiedot Garmin Connectin vientitiedostosta (zip). Näin saat historiatietoja, joita "  \
        u"rajapinta ei ehkä tarjoa. Harjoitustietosi voi tuoda tällä tavalla.")                     \
    X(ipGarminImportStep,                                                                           \
        u"Simply select the downloaded zip file you received from Garmin Connect. The importer "    \
        u"will automatically find and extract all .fit files from the zip file.",                   \
        u"Valitse Garmin Connectista ladattu zip-tiedosto. Tuonti etsii ja purkaa siitä "          \
        u"automaattisesti kaikki .fit-tiedostot.")                                                  \
    X(ipPolarImportTitle, u"Historical Data Import With Polar Export Folder",                       \
        u"Historiatietojen tuonti Polarin vientikansiosta")                                         \
    X(ipPolarImportText,                                                                            \
        u"Import data from a Polar export folder. This allows you to import historical data "       \
        u"from Polar Flow that may not be available through the API. Your whole training "          \
        u"session, activity and hr 24/7 data can be imported this way.",                            \
        u"Tuo tiedot Polarin vientikansiosta. Näin saat Polar Flow'sta historiatietoja, joita "    \
        u"rajapinta ei ehkä tarjoa. Kaikki harjoitus-, aktiivisuus- ja ympärivuorokautiset "      \
        u"syketiedot voi tuoda tällä tavalla.")                                                     \
    X(ipPolarImportStep1,                                                                           \
        u"Due to how the Polar API works, we can only sync training data starting a month back "    \
        u"from the moment you create the integration. Sleep and nightly recharge data will be "     \
        u"read for 1 year back.",                                                                   \
        u"Polarin rajapinnan takia harjoitustiedot synkronoidaan vain kuukauden ajalta ennen "      \
        u"integraation luomista. Uni- ja yöpalautumistiedot luetaan vuoden ajalta.")                \
    X(ipPolarImportStep2,                                                                           \
        u"If you would like to import your data from whole Polar history, see 'Import "             \
        u"Historical Data From Folder' below. You can use the Data Folder import to get all of "    \
        u"your historical data and then keep your data up to date automatically with the Web "      \
        u"Oauth integration.",                                                                      \
        u"Jos haluat tuoda koko Polar-historiasi, katso alta kohta 'Tuo historia'. Kansiosta "      \
        u"tuomalla saat kaikki historiatietosi, ja verkkointegraatio pitää ne sen jälkeen "      \
        u"automaattisesti ajan tasalla.")                                                           \
    X(ipIntervalsConnection,                                                                        \
        u"Connect your Intervals.icu account using your Athlete ID and API Key. You can find "      \
        u"these credentials in your Intervals.icu settings.",                                       \
        u"Yhdistä Intervals.icu-tilisi urheilijatunnuksella ja API-avaimella. Löydät ne "        \
        u"Intervals.icu-asetuksistasi.")                                                            \
    X(ipOuraDataHeading, u"Oura data in Velmora", u"Oura-data Velmorassa")                          \
    X(ipOuraReadOnlyText,                                                                           \
        u"Velmora only downloads your Oura data for viewing and analysis on your device. "          \
        u"Nothing is written back to your Oura account.",                                           \
        u"Velmora lataa Oura-datasi vain laitteellasi tarkasteltavaksi ja analysoitavaksi. "        \
        u"Mitään ei kirjoiteta takaisin Oura-tilillesi.")                                           \
    X(ipReadOnly, u"Read-only", u"Vain luku")                                                       \
    X(ipOuraSynced,                                                                                 \
        u"We synchronize: sleep (nights, stages, sleep and readiness scores, heart rate and HRV "   \
        u"during sleep); daily activity summaries; continuous heart rate samples; stress-related "  \
        u"daily data; wellness metrics such as cardiovascular age, SpO\u2082, and VO\u2082 max "    \
        u"when available; and tags you created in Oura.",                                           \
        u"Synkronoimme: unta (yöt, unenvaiheet, uni- ja valmiuspisteet, syke ja HRV unen "         \
        u"aikana); päivittäiset aktiivisuustiivistelmät; jatkuvan sykkeen näytteet; stressiin " \
        u"liittyvää päivittäistä dataa; hyvinvointitietoja kuten kardiovaskulaarinen ikä, "   \
        u"SpO\u2082 ja VO\u2082 max saatavuuden mukaan; sekä Ouraan tekemäsi tunnisteet (tagit).")  \
    X(ipAthleteId, u"Athlete ID: %1", u"Urheilijatunnus: %1")                                       \
    X(ipConnectAccount, u"Connect Account", u"Yhdistä tili")                                        \
    X(ipGoToIntervalsSettings, u"Go to Intervals.icu Settings", u"Avaa Intervals.icu-asetukset")    \
    X(ipNotConnected, u"Not Connected", u"Ei yhdistetty")                                           \
    X(ipAboutApiKeys, u"About API Keys", u"Tietoa API-avaimista")                                   \
    X(ipApiKeyStored,                                                                               \
        u"Your API key is stored securely on your device. You can regenerate or revoke it "         \
        u"anytime in your Intervals.icu settings.",                                                 \
        u"API-avaimesi tallennetaan turvallisesti laitteellesi. Voit luoda sen uudelleen tai "      \
        u"perua sen milloin tahansa Intervals.icu-asetuksissa.")                                    \
    X(ipApiKeyKeptForThisRun,                                                                       \
        u"No keychain service is running: your API key is kept only until Velmora closes, and "     \
        u"you connect again at the next start. You can regenerate or revoke it anytime in your "    \
        u"Intervals.icu settings.",                                                                 \
        u"Avainnippupalvelua ei ole käynnissä: API-avaimesi säilyy vain, kunnes Velmora "        \
        u"suljetaan, ja yhdistät uudelleen seuraavalla käynnistyskerralla. Voit luoda sen "       \
        u"uudelleen tai perua sen milloin tahansa Intervals.icu-asetuksissa.")                      \
    X(ipIntervalsDisconnectQuestion,                                                                \
        u"Are you sure you want to disconnect your Intervals.icu account? You can reconnect "       \
        u"anytime.",                                                                                \
        u"Haluatko varmasti katkaista yhteyden Intervals.icu-tiliisi? Voit yhdistää sen "         \
        u"uudelleen milloin tahansa.")                                                              \
    X(ipIntervalsDisconnectTitle, u"Disconnect Intervals.icu", u"Katkaise Intervals.icu-yhteys")    \
    X(ipIntervalsCredentialsTitle, u"Connect Intervals.icu", u"Yhdistä Intervals.icu")              \
    X(ipIntervalsCredentialsText, u"Enter your Intervals.icu API credentials",                      \
        u"Anna Intervals.icu-rajapinnan tunnuksesi")                                                \
    X(ipIntervalsAthleteIdLabel, u"Athlete ID", u"Urheilijatunnus")                                 \
    X(ipIntervalsAthleteIdHint, u"e.g., i12345", u"esim. i12345")                                   \
    X(ipIntervalsApiKeyLabel, u"API Key", u"API-avain")                                             \
    X(ipIntervalsApiKeyHint, u"Your personal API key", u"Henkilökohtainen API-avaimesi")            \
    X(ipIntervalsConnect, u"Connect", u"Yhdistä")                                                   \
    X(ipIntervalsBothRequired, u"Please enter both Athlete ID and API Key",                         \
        u"Anna sekä urheilijatunnus että API-avain")                                                \
    X(ipIntervalsInvalidAthleteId, u"Please enter a valid Athlete ID (e.g., i12345)",               \
        u"Anna kelvollinen urheilijatunnus (esim. i12345)")                                         \
    X(ipIntervalsConnectFailed, u"Failed to connect to intervals.icu",                              \
        u"Yhdistäminen intervals.icu-palveluun epäonnistui")                                        \
    X(ipIntervalsCheckError, u"Error: %1", u"Virhe: %1")                                            \
    X(ipIntervalsKeyRefused, u"intervals.icu refused the API key or athlete ID",                    \
        u"intervals.icu hylkäsi API-avaimen tai urheilijatunnuksen")                                \
    X(ipIntervalsKeptForThisRun,                                                                    \
        u"No keychain service is running: the key is kept only until Velmora closes.",              \
        u"Avainnippupalvelua ei ole käynnissä: avain säilyy vain, kunnes Velmora suljetaan.")       \
    X(ahAccessNotChecked, u"Access not checked", u"Käyttöoikeutta ei ole tarkistettu")              \
    X(ahAccessNotAvailable, u"Apple Health access: not available",                                  \
        u"Apple Health -käyttöoikeus: ei saatavilla")                                               \
    X(ahAccessGranted, u"Apple Health access granted", u"Apple Health -käyttöoikeus myönnetty")     \
    X(ahAccessDenied, u"Apple Health access not granted",                                           \
        u"Apple Health -käyttöoikeutta ei ole myönnetty")                                           \
    X(ahNoStore,                                                                                    \
        u"This device has no Apple Health store to read. Apple Health can be read on an iPhone.",   \
        u"Tällä laitteella ei ole luettavaa Apple Health -tietovarastoa. Apple Health -tietoja "  \
        u"voi lukea iPhonella.")                                                                    \
    X(ahLastSync, u"Last sync: %1", u"Viimeisin synkronointi: %1")                                  \
    X(ahSyncing, u"Syncing...", u"Synkronoidaan...")                                                \
    X(ahImportHeading, u"Import", u"Tuonti")                                                        \
    X(ahImportText,                                                                                 \
        u"Import the Apple Health data of a date range. A range imported again replaces its "       \
        u"records.",                                                                                \
        u"Tuo aikavälin Apple Health -tiedot. Uudelleen tuotu aikaväli korvaa aiemmat tietonsa.")   \
    X(ahImportData, u"Import Data", u"Tuo tiedot")                                                  \
    X(ahImportFoundNothing, u"Import finished: no Apple Health data was found.",                    \
        u"Tuonti valmis: Apple Health -tietoja ei löytynyt.")                                       \
    X(ahMetricTypesText,                                                                            \
        u"The data types available for import depend on what data is stored in Apple Health and "   \
        u"what you choose to enable during setup. Once imported, Apple Health data becomes "        \
        u"available as queryable metrics.",                                                         \
        u"Tuotavat tietotyypit riippuvat siitä, mitä Apple Healthiin on tallennettu ja mitä "    \
        u"sallit käyttöönotossa. Tuodut Apple Health -tiedot ovat käytettävissä mittareina "  \
        u"kyselyissä.")                                                                             \
    X(ahNoMetrics,                                                                                  \
        u"No Apple Health data found in database. Connect your Apple Health account and import "    \
        u"data to see available metrics.",                                                          \
        u"Tietokannassa ei ole Apple Health -tietoja. Yhdistä Apple Health -tilisi ja tuo "        \
        u"tietoja, niin näet käytettävissä olevat mittarit.")                                       \
    X(hiGarminTitle, u"Import Historical Garmin Connect Data", u"Tuo Garmin Connect -historia")     \
    X(hiGarminIntro,                                                                                \
        u"Select either a zip file or folder containing your Garmin Connect export data.",          \
        u"Valitse zip-tiedosto tai kansio, jossa on Garmin Connectista viety data.")                \
    X(hiGarminSelect, u"Select Garmin Export (Zip or Folder)",                                      \
        u"Valitse Garmin-vienti (zip tai kansio)")                                                  \
    X(hiNoFileOrFolder, u"No file or folder selected", u"Tiedostoa tai kansiota ei ole valittu")    \
    X(hiGarminMissing, u"Please select a Garmin Connect export zip file or folder",                 \
        u"Valitse Garmin Connectin vientitiedosto (zip) tai -kansio")                               \
    X(hiGarminFit, u"Training Session Data (.fit files)", u"Harjoitustiedot (.fit-tiedostot)")      \
    X(hiDailyActivity, u"Daily Activity Data", u"Päivittäiset aktiivisuustiedot")                   \
    X(hiSleepData, u"Sleep Data", u"Unitiedot")                                                     \
    X(hiGarminZipPicker, u"Select Garmin Export", u"Valitse Garmin-vienti")                         \
    X(hiGarminFolderPicker, u"Select Garmin Export Folder", u"Valitse Garmin-viennin kansio")       \
    X(hiPolarTitle, u"Import Historical Polar Data", u"Tuo Polar-historia")                         \
    X(hiPolarIntro, u"Select the ZIP file or directory containing your Polar export data files.",   \
        u"Valitse zip-tiedosto tai kansio, jossa on Polarista viedyt datatiedostot.")               \
    X(hiPolarSelect, u"Select Polar Export (Zip or Folder)",                                        \
        u"Valitse Polar-vienti (zip tai kansio)")                                                   \
    X(hiNoFileOrDirectory, u"No file or directory selected",                                        \
        u"Tiedostoa tai hakemistoa ei ole valittu")                                                 \
    X(hiPolarMissing, u"Please select a ZIP file or directory with Polar export data",              \
        u"Valitse zip-tiedosto tai hakemisto, jossa on Polarin vientidata")                         \
    X(hiActivityData, u"Activity Data", u"Aktiivisuustiedot")                                       \
    X(hiTrainingSessionData, u"Training Session Data", u"Harjoitustiedot")                          \
    X(hiHeartRate247, u"24/7 Heart Rate Data", u"Ympärivuorokautiset syketiedot")                   \
    X(hiPolarZipPicker, u"Select Polar Export", u"Valitse Polar-vienti")                            \
    X(hiPolarFolderPicker, u"Select Polar Export Folder", u"Valitse Polar-viennin kansio")          \
    X(hiSelectKinds, u"Select data types to import:", u"Valitse tuotavat tietotyypit:")             \
    X(hiKindsMissing, u"Please select at least one data type",                                      \
        u"Valitse vähintään yksi tietotyyppi")                                                      \
    X(hiOverride, u"Override existing data", u"Korvaa olemassa olevat tiedot")                      \
    X(hiDateRange, u"Date range for imported data:", u"Tuotavien tietojen aikaväli:")               \
    X(hiAllDates, u"Import all available dates", u"Tuo kaikki saatavilla olevat päivät")            \
    X(hiStart, u"Start Import", u"Aloita tuonti")                                                   \
    X(hiZipFiles, u"Zip files (*.zip)", u"Zip-tiedostot (*.zip)")                                   \
    X(hiImportFailedTitle, u"Import Failed", u"Tuonti epäonnistui")                                 \
    X(hiImportFailedBecause, u"Import failed: %1", u"Tuonti epäonnistui: %1")                       \
    X(hiErrorImporting, u"Error importing data: %1", u"Virhe tietoja tuotaessa: %1")                \
    X(hiKnownHrZones, u"Heart rate zones already stored", u"Sykealueet on jo tallennettu")          \
    X(hiKnownPowerZones, u"Power zones already stored", u"Tehoalueet on jo tallennettu")            \
    X(hiNoNewDataBut, u"Import completed with no new data found: %1",                               \
        u"Tuonti valmis, uusia tietoja ei löytynyt: %1")                                            \
    X(hiUpdatedHrZones, u"Updated heart rate zones", u"Sykealueet päivitetty")                      \
    X(hiUpdatedPowerZones, u"Updated power zones", u"Tehoalueet päivitetty")                        \
    X(hiPolarDirectoryMissing, u"Please select a directory with Polar export data",                 \
        u"Valitse hakemisto, jossa on Polarin vientidata")                                          \
    X(hiKindsMissingToImport, u"Please select at least one data type to import",                    \
        u"Valitse vähintään yksi tuotava tietotyyppi")                                              \
    X(hiPreparing, u"Preparing import...", u"Valmistellaan tuontia...")                             \
    X(hiStartedTitle, u"Import Started", u"Tuonti alkoi")                                           \
    X(hiGarminStarted,                                                                              \
        u"Importing historical data from Garmin Connect export folder, this might take a while.",   \
        u"Historiaa tuodaan Garmin Connectin vientikansiosta. Tämä voi kestää hetken.")             \
    X(hiPolarStarted,                                                                               \
        u"Importing historical data from Polar export folder, this might take a while.",            \
        u"Historiaa tuodaan Polarin vientikansiosta. Tämä voi kestää hetken.")                      \
    X(hiCompleteTitle, u"Import Complete", u"Tuonti valmis")                                        \
    X(hiNoNewData, u"Import completed with no new data found",                                      \
        u"Tuonti valmis: uusia tietoja ei löytynyt")                                                \
    X(hiCompleted, u"Import completed successfully", u"Tuonti onnistui")

// The list is passed by name, with no parentheses after it, so it is not expanded yet and
// VELMORA_TEXTS can apply it to an X of its own. Some rows are alternatives and must match the
// real state: ipApiKeyStored says the key is stored on the device, ipApiKeyKeptForThisRun that it
// is lost when Velmora closes. Rows with two marks need their values in order: in
// ipCouldNotConnect %1 is the service and %2 the reason, as in "Could not connect Polar: no
// network". Periods such as Polar's month and year are plain words, to be changed by hand in both
// languages.
VELMORA_TEXTS(integrationPageTexts, VELMORA_INTEGRATION_PAGE_TEXTS)

/// What an import added, counted: "Imported 1 training session", "Imported 3 ...".
inline constexpr LocalizedPlural hiImportedSessionsCount {"hiImportedSessionsCount",
    u"Imported {n} training session", u"Imported {n} training sessions", u"Tuotu {n} harjoitus",
    u"Tuotu {n} harjoitusta"};
// Finnish puts the noun after 1 in its basic form and after other whole numbers in the partitive
// singular, so the two Finnish forms differ: 1 gives "Tuotu 1 päivän aktiivisuustieto" and 4 gives
// "Tuotu 4 päivän aktiivisuustietoa". In English only the ending of "record" changes. The five
// values are told apart by position alone: key, English one, English many, Finnish one, Finnish
// many. Two of them swapped still compile, and the page then shows the wrong form or the wrong
// language.
inline constexpr LocalizedPlural hiImportedDailyCount {"hiImportedDailyCount",
    u"Imported {n} daily activity record", u"Imported {n} daily activity records",
    u"Tuotu {n} päivän aktiivisuustieto", u"Tuotu {n} päivän aktiivisuustietoa"};
// The Finnish sets the count behind a colon, after a plural noun that suits any number, so its one
// and many forms are the same: 1 gives "Tuotuja unitietoja: 1" and 6 gives "Tuotuja unitietoja:
// 6". Both places are filled all the same, because the English still tells "1 sleep record" from
// "6 sleep records" and the choice between one and many is made by count in either language. A
// rewording of one Finnish form has to be repeated in the other.
inline constexpr LocalizedPlural hiImportedSleepCount {"hiImportedSleepCount",
    u"Imported {n} sleep record", u"Imported {n} sleep records", u"Tuotuja unitietoja: {n}",
    u"Tuotuja unitietoja: {n}"};
// Has no verb and starts in lower case, unlike hiImportedSleepCount, so it is a phrase for use
// inside a longer message and not a sentence of its own. A count of 3 gives "3 sleep records" and
// "unitietoja: 3". The message around it has to say what happened to the records, since the phrase
// alone does not tell whether they were added or only found. Setting it after hiImportedSleepCount
// would name the same kind of record twice.
inline constexpr LocalizedPlural hiSleepRecordsCount {"hiSleepRecordsCount", u"{n} sleep record",
    u"{n} sleep records", u"unitietoja: {n}", u"unitietoja: {n}"};
// Says "activity record" where hiImportedDailyCount says "daily activity record", and the Finnish
// leaves out "päivän" in the same way. The pair runs through the other texts too: hiActivityData
// beside hiDailyActivity, and hiKnownActivityCount beside hiKnownDailyCount. A message should keep
// to one wording, so that "2 activity records" is not followed by "3 daily activity records
// already stored" for the same kind of data.
inline constexpr LocalizedPlural hiActivityRecordsCount {"hiActivityRecordsCount",
    u"{n} activity record", u"{n} activity records", u"aktiivisuustietoja: {n}",
    u"aktiivisuustietoja: {n}"};
// The number leads in English and closes in Finnish. Counts of 2 and 40, in hiActivityRecordsCount
// and here, give "2 activity records" and "40 heart rate records", but "aktiivisuustietoja: 2" and
// "syketietoja: 40". Phrases set in a row therefore need a separator between them, or the Finnish
// number runs into the next noun. Code should also not look for the count at the start of the
// text.
inline constexpr LocalizedPlural hiHeartRateRecordsCount {"hiHeartRateRecordsCount",
    u"{n} heart rate record", u"{n} heart rate records", u"syketietoja: {n}", u"syketietoja: {n}"};
/// What a re-import found stored already, counted.
inline constexpr LocalizedPlural hiKnownSessionsCount {"hiKnownSessionsCount",
    u"{n} training session already stored", u"{n} training sessions already stored",
    u"Jo tallennettuja harjoituksia: {n}", u"Jo tallennettuja harjoituksia: {n}"};
// Can fill the %1 of hiNoNewDataBut. With 5 records that reads "Import completed with no new data
// found: 5 daily activity records already stored", and in Finnish "Tuonti valmis, uusia tietoja ei
// löytynyt: Jo tallennettuja päivän aktiivisuustietoja: 5". The {n} has to be filled before the
// phrase is put into the other text, as that row speaks only of %1. The Finnish starts with a
// capital letter, so it also reads well on a line of its own.
inline constexpr LocalizedPlural hiKnownDailyCount {"hiKnownDailyCount",
    u"{n} daily activity record already stored", u"{n} daily activity records already stored",
    u"Jo tallennettuja päivän aktiivisuustietoja: {n}",
    u"Jo tallennettuja päivän aktiivisuustietoja: {n}"};
// Counterpart of hiImportedSleepCount: that text counts what was added, this one what was there
// before, so a record belongs to one count and not to both. Of 7 records with 2 stored earlier, 5
// go there and 2 here. The phrase is written out whole because it cannot be built by adding an
// ending to hiSleepRecordsCount: English closes with "already stored", while Finnish opens with
// "Jo tallennettuja".
inline constexpr LocalizedPlural hiKnownSleepCount {"hiKnownSleepCount",
    u"{n} sleep record already stored", u"{n} sleep records already stored",
    u"Jo tallennettuja unitietoja: {n}", u"Jo tallennettuja unitietoja: {n}"};
// Keeps the noun of hiActivityRecordsCount in both languages, so the two should be reworded
// together. A count of 1 gives "1 activity record already stored" and 8 gives "8 activity records
// already stored"; the Finnish reads "Jo tallennettuja aktiivisuustietoja: 8" and differs between
// counts only in the number. A count of 0 would tell the user that 0 records were already stored,
// so a caller that wants to stay silent about an empty kind has to leave the phrase out itself.
inline constexpr LocalizedPlural hiKnownActivityCount {"hiKnownActivityCount",
    u"{n} activity record already stored", u"{n} activity records already stored",
    u"Jo tallennettuja aktiivisuustietoja: {n}", u"Jo tallennettuja aktiivisuustietoja: {n}"};
// Counts heart rate records and not heart rate zones. Zones have their own row, hiKnownHrZones,
// which takes no number, so they must not be added to {n} here. With 12 records and known zones
// the two texts are "12 heart rate records already stored" and "Heart rate zones already stored".
// The same split holds for news: hiUpdatedHrZones reports changed zones without a count, while
// hiHeartRateRecordsCount gives the number of records.
inline constexpr LocalizedPlural hiKnownHeartRateCount {"hiKnownHeartRateCount",
    u"{n} heart rate record already stored", u"{n} heart rate records already stored",
    u"Jo tallennettuja syketietoja: {n}", u"Jo tallennettuja syketietoja: {n}"};
/// What an Apple Health import saved, counted.
inline constexpr LocalizedPlural ahImportFinishedCount {"ahImportFinishedCount",
    u"Import finished: {n} record saved.", u"Import finished: {n} records saved.",
    u"Tuonti valmis: tallennettuja tietueita {n}.", u"Tuonti valmis: tallennettuja tietueita {n}."};
// Lists the twelve plurals of this area by address, each of them once. The constants must be
// declared above the array, and the array takes its length from its entries, so adding a plural
// means one new line here and no count to adjust. A forgotten entry raises no error: the text
// still works where it is used by name, but a walk over the list passes it by. An entry given
// twice is not caught either and would be met twice. Because the constants are inline, each has
// one address in the whole program, so these pointers are the same wherever the header is
// included.
inline constexpr const LocalizedPlural *integrationPagePlurals[] = {
    &hiImportedSessionsCount,
    &hiImportedDailyCount,
    &hiImportedSleepCount,
    &hiSleepRecordsCount,
    &hiActivityRecordsCount,
    &hiHeartRateRecordsCount,
    &hiKnownSessionsCount,
    &hiKnownDailyCount,
    &hiKnownSleepCount,
    &hiKnownActivityCount,
    &hiKnownHeartRateCount,
    &ahImportFinishedCount,
};

} // namespace velmora::l10n
