/*
 * Supplies the session details page and its trim dialog with English and Finnish wording, from
 * headings and statistic labels to training advice and messages about linking a planned session.
 * The rows form one macro table that VELMORA_TEXTS expands inside velmora::l10n to give
 * sessionDetailsTexts. The table macro itself is not confined to that namespace, since the
 * preprocessor knows no scopes, so its name must stay unique among all headers included together.
 * Including this header also brings in the common texts, and a source file may come to rely on
 * that. Which advice or load rating applies to a session is decided by the calling code, not here.
 */
#pragma once

#include "core/foundation/l10n/app_localizations.h"
#include "core/foundation/l10n/texts/common_texts.h"

namespace velmora::l10n {

#define VELMORA_SESSION_DETAILS_TEXTS(X)                                                           \
    X(detTrimSession, u"Trim session", u"Rajaa harjoitus")                                         \
    X(trimQuickTrim, u"Quick Trim", u"Pikarajaus")                                                 \
    X(trimQuickTrimOf, u"Quick Trim - %1", u"Pikarajaus - %1")                                     \
    X(trimOriginal, u"Original:", u"Alkuperäinen:")                                                \
    X(trimAfter, u"After trim:", u"Rajauksen jälkeen:")                                            \
    X(trimApply, u"Apply Trim", u"Käytä rajausta")                                                 \
    X(trimSaveTitle, u"Save trimmed session", u"Tallenna rajattu harjoitus")                       \
    X(trimSaveText,                                                                                \
        u"You can either save the trimmed session as a new session or overwrite the original "     \
        u"session",                                                                                \
        u"Voit tallentaa rajatun harjoituksen uutena harjoituksena tai korvata alkuperäisen "     \
        u"harjoituksen")                                                                           \
    X(trimSaveAsNew, u"Save as new session", u"Tallenna uutena harjoituksena")                     \
    X(trimSaveFailed, u"Failed to save trimmed session: %1",                                       \
        u"Rajatun harjoituksen tallennus epäonnistui: %1")                                         \
    X(trimNoStore, u"The session store is not available",                                          \
        u"Harjoitusvarasto ei ole käytettävissä")                                                  \
    X(detTagOptions, u"Tag options", u"Tunnistevalinnat")                                          \
    X(detStatisticsCaps, u"STATISTICS", u"TILASTOT")                                               \
    X(detNotesCaps, u"NOTES", u"MUISTIINPANOT")                                                    \
    X(detEditNotes, u"Edit Notes", u"Muokkaa muistiinpanoja")                                      \
    X(detPlannedSessionCaps, u"PLANNED SESSION: ", u"SUUNNITELTU HARJOITUS: ")                     \
    X(detTrainingDataCaps, u"TRAINING DATA", u"HARJOITUSTIEDOT")                                   \
    X(detErrorPrefix, u"Error: ", u"Virhe: ")                                                      \
    X(detHrZonesCaps, u"HEART RATE ZONES", u"SYKEALUEET")                                          \
    X(detPaceZonesCaps, u"PACE ZONES", u"VAUHTIALUEET")                                            \
    X(detPowerZonesCaps, u"POWER ZONES", u"TEHOALUEET")                                            \
    X(detLapsCaps, u"LAPS", u"KIERROKSET")                                                         \
    X(detDatabaseNotOpen, u"The database is not open", u"Tietokanta ei ole auki")                  \
    X(detNotesUpdated, u"Session Notes updated.", u"Muistiinpanot päivitetty.")                    \
    X(detTagSession, u"Tag session", u"Lisää tunniste")                                            \
    X(detTagsAssigned, u"Tags assigned", u"Tunnisteet määritetty")                                 \
    X(detTagAssigned, u"Tag '%1' assigned.", u"Tunniste '%1' määritetty.")                         \
    X(detTrainingSession, u"Training Session", u"Harjoitus")                                       \
    X(detErrorLoading, u"Error loading training session", u"Harjoituksen lataus epäonnistui")      \
    X(detNotFound, u"Training session not found", u"Harjoitusta ei löytynyt")                      \
    X(detNotFoundText, u"The requested training session (ID: %1) could not be found.",             \
        u"Pyydettyä harjoitusta (tunnus: %1) ei löytynyt.")                                        \
    X(detMyRoute, u"My Route: ", u"Oma reitti: ")                                                  \
    X(detViewMyRoute, u"View My Route", u"Näytä oma reitti")                                       \
    X(detSaveAsMyRoute, u"Save as My Route", u"Tallenna omaksi reitiksi")                          \
    X(detPace, u"Pace", u"Vauhti")                                                                 \
    X(detHeartRate, u"Heart Rate", u"Syke")                                                        \
    X(detSpeed, u"Speed", u"Nopeus")                                                               \
    X(detPower, u"Power", u"Teho")                                                                 \
    X(detCadence, u"Cadence", u"Kadenssi")                                                         \
    X(detAltitude, u"Altitude", u"Korkeus")                                                        \
    X(detDevice, u"Device", u"Laite")                                                              \
    X(detCardioLoad, u"Cardio Load", u"Sydänkuormitus")                                            \
    X(detMuscleLoad, u"Muscle Load", u"Lihaskuormitus")                                            \
    X(detPerceivedLoad, u"Perceived Load", u"Koettu kuormitus")                                    \
    X(detStrideLength, u"Stride Length", u"Askelpituus")                                           \
    X(detGroundContact, u"Ground Contact", u"Maakontakti")                                         \
    X(detVerticalOsc, u"Vertical Osc.", u"Pystyheilahdus")                                         \
    X(detLRBalance, u"L/R Balance", u"V/O-tasapaino")                                              \
    X(detTorqueEffect, u"Torque Effect.", u"Vääntöteho")                                           \
    X(detPedalSmooth, u"Pedal Smooth.", u"Polkimen tasaisuus")                                     \
    X(detPowerBasedTss, u"Power-based (TSS)", u"Tehoon perustuva (TSS)")                           \
    X(detPaceBasedRss, u"Pace-based (RSS)", u"Vauhtiin perustuva (RSS)")                           \
    X(detHrBasedTrimp, u"HR-based (TRIMP)", u"Sykkeeseen perustuva (TRIMP)")                       \
    X(detEffortScore, u"Effort Score", u"Rasituspisteet")                                          \
    X(detHighLoad, u"High training load. Consider 1-2 easy days or rest.",                         \
        u"Suuri harjoituskuormitus. Harkitse 1\u20132 kevyttä päivää tai lepoa.")                  \
    X(detModerateLoad, u"Moderate training load. Easy day recommended tomorrow.",                  \
        u"Kohtalainen harjoituskuormitus. Huomiseksi suositellaan kevyttä päivää.")                \
    X(detGoodStimulus, u"Good training stimulus. Normal recovery expected.",                       \
        u"Hyvä harjoitusärsyke. Palautuminen normaali.")                                           \
    X(detLightSession, u"Light session. Ready for more training.",                                 \
        u"Kevyt harjoitus. Valmis lisäharjoitteluun.")                                             \
    X(detHighFatigue, u" High accumulated fatigue - prioritize recovery.",                         \
        u" Paljon kertynyttä väsymystä \u2013 keskity palautumiseen.")                             \
    X(detDistanceUnit, u"Distance (%1)", u"Matka (%1)")                                            \
    X(detAvgHr, u"Avg HR (bpm)", u"Keskisyke (bpm)")                                               \
    X(detMaxHr, u"Max HR (bpm)", u"Maksimisyke (bpm)")                                             \
    X(detAvgSpeedUnit, u"Avg Speed (%1)", u"Keskinopeus (%1)")                                     \
    X(detMaxSpeedUnit, u"Max Speed (%1)", u"Maksiminopeus (%1)")                                   \
    X(detAvgCadence, u"Avg Cadence (spm)", u"Keskikadenssi (spm)")                                 \
    X(detMaxCadence, u"Max Cadence (spm)", u"Maksimikadenssi (spm)")                               \
    X(detCaloriesKcal, u"Calories (kcal)", u"Kalorit (kcal)")                                      \
    X(detAscentM, u"Ascent (m)", u"Nousu (m)")                                                     \
    X(detDescentM, u"Descent (m)", u"Lasku (m)")                                                   \
    X(detAvgPower, u"Avg Power (W)", u"Keskiteho (W)")                                             \
    X(detMaxPower, u"Max Power (W)", u"Maksimiteho (W)")                                           \
    X(detMinMiPerBpm, u"min/mi per bpm", u"min/mi lyöntiä kohden")                                 \
    X(detLoadVeryLow, u"Very low", u"Hyvin matala")                                                \
    X(detLoadVeryHigh, u"Very high", u"Hyvin korkea")                                              \
    X(detLoadNotRated, u"Not rated", u"Ei arvioitu")                                               \
    X(detMinKmPerBpm, u"min/km per bpm", u"min/km lyöntiä kohden")                                 \
    X(detSplitHalves, u"First half: %1 \u2192 Second half: %2",                                    \
        u"Alkupuolisko: %1 \u2192 Loppupuolisko: %2")                                              \
    X(detMin, u"Min", u"Min")                                                                      \
    X(detMax, u"Max", u"Maks")                                                                     \
    X(detAvg, u"Avg", u"Ka")                                                                       \
    X(detStatSummary, u"%1: min %2, max %3, avg %4 %5", u"%1: min %2, maks %3, ka %4 %5")          \
    X(detStatistics, u"Statistics", u"Tilastot")                                                   \
    X(det2EfficiencyPacing, u"EFFICIENCY & PACING", u"TEHOKKUUS JA VAUHDINJAKO")                   \
    X(det2HrPaceFactor, u"HR-Pace Factor", u"Syke\u2013vauhtisuhde")                               \
    X(det2RunningEconomy, u"Running Economy", u"Juoksun taloudellisuus")                           \
    X(det2Decoupling, u"Decoupling", u"Irtikytkentä")                                              \
    X(det2Split, u"%1 SPLIT  %2", u"%1 JAKO  %2")                                                  \
    X(det2Negative, u"NEGATIVE", u"NEGATIIVINEN")                                                  \
    X(det2Positive, u"POSITIVE", u"POSITIIVINEN")                                                  \
    X(det2Even, u"EVEN", u"TASAINEN")                                                              \
    X(det2DecouplingCaps, u"DECOUPLING", u"IRTIKYTKENTÄ")                                          \
    X(det2Drift, u"%1% drift", u"%1 % ajautuma")                                                   \
    X(det2PaceHr, u"Pace/HR", u"Vauhti/syke")                                                      \
    X(det2PowerHr, u"Power/HR", u"Teho/syke")                                                      \
    X(det2EarlyLate, u"%1 early %2 \u00b7 late %3", u"%1 alussa %2 \u00b7 lopussa %3")             \
    X(det2EfficiencyTrend, u"EFFICIENCY TREND", u"TEHOKKUUDEN KEHITYS")                            \
    X(det2OptimalZone, u"OPTIMAL ZONE", u"OPTIMAALINEN ALUE")                                      \
    X(det2ZoneBasedOn, u"Based on %1 sessions", u"Perustuu %1 harjoitukseen")                      \
    X(det2ConfidenceHigh, u"High confidence", u"Korkea luotettavuus")                              \
    X(det2ConfidenceMedium, u"Medium confidence", u"Kohtalainen luotettavuus")                     \
    X(det2ConfidenceLow, u"Low confidence", u"Matala luotettavuus")                                \
    X(det2RecentShift, u"Recent shift: %1 \u2192 %2", u"Viimeaikainen muutos: %1 \u2192 %2")       \
    X(det2TrainingLoad, u"TRAINING LOAD", u"HARJOITUSKUORMITUS")                                   \
    X(det2EffortScore, u"Session Effort Score", u"Harjoituksen rasituspisteet")                    \
    X(det2Impact, u"Impact on Fitness/Fatigue/Form",                                               \
        u"Vaikutus kuntoon, väsymykseen ja vireeseen")                                             \
    X(det2Was, u"%1, was %2, %3", u"%1, oli %2, %3")                                               \
    X(det2Atl, u"ATL (Fatigue)", u"ATL (väsymys)")                                                 \
    X(det2Ctl, u"CTL (Fitness)", u"CTL (kunto)")                                                   \
    X(det2Tsb, u"TSB (Form)", u"TSB (vire)")                                                       \
    X(det2PowerCurve, u"POWER CURVE", u"TEHOKÄYRÄ")                                                \
    X(det2AllTime, u"All-Time", u"Kaikkien aikojen")                                               \
    X(det2Last90d, u"Last 90d", u"90 pv")                                                          \
    X(det2PrevSeason, u"Prev Season", u"Edellinen kausi")                                          \
    X(det2Auto, u"Auto", u"Automaattinen")                                                         \
    X(det2NoLinkStore, u"Session link repository not available",                                   \
        u"Harjoitusten linkityksiä ei voi käyttää")                                                \
    X(det2FailedToUnlink, u"Failed to unlink session", u"Linkityksen poisto epäonnistui")          \
    X(det2Unlinked, u"Session unlinked successfully", u"Linkitys poistettu")                       \
    X(det2Linked, u"Linked to Planned Session", u"Linkitetty suunniteltuun harjoitukseen")         \
    X(det2Unlink, u"Unlink Session", u"Poista linkitys")                                           \
    X(det2Scheduled, u"Scheduled: ", u"Suunniteltu: ")                                             \
    X(det2HideTemplateGraph, u"Hide Template Graph", u"Piilota pohjan kaavio")                     \
    X(det2ShowTemplateGraph, u"Show Template Graph", u"Näytä pohjan kaavio")                       \
    X(det2Biomechanics, u"BIOMECHANICS", u"BIOMEKANIIKKA")                                         \
    X(det2RunningDynamics, u"Running Dynamics", u"Juoksun dynamiikka")                             \
    X(det2CyclingDynamics, u"Cycling Dynamics", u"Pyöräilyn dynamiikka")                           \
    X(det2HrZoneBpm, u"HR Zone (bpm)", u"Sykealue (bpm)")                                          \
    X(det2RelativeDecoupling, u"Relative Decoupling", u"Suhteellinen irtikytkentä")                \
    X(det2PowerFtp, u"Power % FTP", u"Teho % FTP:stä")                                             \
    X(det2HrMax, u"HR % Max", u"Syke % maksimista")                                                \
    X(det2DriftPoints, u"Drift: %1 percentage points", u"Ajautuma: %1 prosenttiyksikköä")          \
    X(det2CardiacDrift, u" (significant cardiac drift)", u" (merkittävä sykkeen ajautuma)")        \
    /* end */

VELMORA_TEXTS(sessionDetailsTexts, VELMORA_SESSION_DETAILS_TEXTS)

} // namespace velmora::l10n
