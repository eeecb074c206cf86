/*
 * Holds an English and a Finnish wording for each text as compile-time constants in one namespace.
 * The plain texts sit in an X-macro list whose entries read key, English, Finnish, and
 * VELMORA_TEXTS gets that list together with the name chartTexts. Texts that change with a count
 * do not fit one string, so they are LocalizedPlural constants with two forms per language,
 * written out by hand and gathered as pointers in chartPlurals. The two routes use different
 * markers: list entries carry numbered ones such as %1, plurals carry {n}. Filling a marker and
 * choosing the language are left to the code that uses the texts.
 */
#pragma once

#include "core/foundation/l10n/app_localizations.h"

// Texts the charts and the dashboard's tiles show: the value tile's count, a chart's empty
// state, trackball and date axis, the correlation heat map, the tiles' empty lists, calendars'
// arrows, the tile menu and the composer's buttons.
namespace velmora::l10n {

// X takes three arguments per entry; a comma inside a string literal does not split them, so
// tileNoTraining may hold several. The last line has no backslash, so an entry added after calTags
// needs one put on the calTags line first. A marker has to stand in both languages, since the
// values are the same for both: pmcPeakDaysAgo with 62 and 5 reads "Peak fitness: 62 CTL · 5d
// ago", where d is a plain letter after %2, and "Huippukunto: 62 CTL · 5 pv sitten". The 7 and 14
// in pmcProjections are fixed text, so its two values must be for those days.
#define VELMORA_CHART_TEXTS(X)                                                                     \
    X(graphEmpty, u"No data to display", u"Ei näytettäviä tietoja")                                \
    X(graphRangeLow, u"%1 low", u"%1 alaraja")                                                     \
    X(chartWeekLabel, u"W%1", u"vk %1")                                                            \
    X(chartMonthLabel, u"M%1", u"kk %1")                                                           \
    X(correlationNoData, u"No correlation data available", u"Ei korrelaatiotietoja")               \
    X(correlationTitle, u"Correlation", u"Korrelaatio")                                            \
    X(correlationVeryStrong, u"Very strong", u"Erittäin vahva")                                    \
    X(correlationStrong, u"Strong", u"Vahva")                                                      \
    X(correlationModerate, u"Moderate", u"Kohtalainen")                                            \
    X(correlationWeak, u"Weak", u"Heikko")                                                         \
    X(correlationVeryWeak, u"Very weak", u"Erittäin heikko")                                       \
    X(correlationPositive, u"positive", u"positiivinen")                                           \
    X(correlationNegative, u"negative", u"negatiivinen")                                           \
    X(correlationPair, u"%1 vs %2", u"%1 vs. %2")                                                  \
    X(tileNoSleep, u"No sleep records", u"Ei unitietoja")                                          \
    X(tileNoTraining,                                                                              \
        u"No training sessions, try to change time range, filters or columns to see data",         \
        u"Ei harjoituksia. Muuta aikaväliä, suodattimia tai sarakkeita, niin näet tietoja")        \
    X(tileNoSessions, u"No sessions", u"Ei harjoituksia")                                          \
    X(tilePreviousMonth, u"Previous month", u"Edellinen kuukausi")                                 \
    X(tileNextMonth, u"Next month", u"Seuraava kuukausi")                                          \
    X(tilePreviousYear, u"Previous year", u"Edellinen vuosi")                                      \
    X(tileNextYear, u"Next year", u"Seuraava vuosi")                                               \
    X(tileValueOf, u"Value: %1", u"Arvo: %1")                                                      \
    X(tileActions, u"Widget actions", u"Widgetin toiminnot")                                       \
    X(tileRefresh, u"Refresh widget", u"Päivitä widget")                                           \
    X(tileEdit, u"Edit widget", u"Muokkaa widgettiä")                                              \
    X(tileFullScreen, u"Show fullscreen", u"Näytä koko näytöllä")                                  \
    X(tileExport, u"Export widget", u"Vie widget")                                                 \
    X(tileCopy, u"Copy widget", u"Kopioi widget")                                                  \
    X(tileCopyWithChanges, u"Copy widget with changes", u"Kopioi widget muutoksin")                \
    X(tileCopyDescribeChanges, u"Copy and describe changes", u"Kopioi ja kuvaile muutokset")       \
    X(tileAttachToChat, u"Attach to %1 chat", u"Liitä %1 -keskusteluun")                           \
    X(tileRemove, u"Remove widget", u"Poista widget")                                              \
    X(composerAttachWidget, u"Attach widget to AI chat", u"Liitä widget avustajan keskusteluun")   \
    X(composerNoWidgetsToAttach, u"No widgets to attach", u"Ei liitettäviä widgettejä")            \
    X(composerOpenSidePanel, u"Open side panel", u"Avaa sivupaneeli")                              \
    X(composerHide, u"Hide AI widget composer", u"Piilota widgetin luonti avustajalla")            \
    X(tileNoTemplates, u"No training session templates found.", u"Harjoituspohjia ei löytynyt.")   \
    X(tileTemplateLoadFailed, u"Failed to load template.", u"Pohjan lataus epäonnistui.")          \
    X(tileNoTemplateData, u"No template data available.", u"Pohjan tietoja ei ole.")               \
    X(tileTemplateStructure, u"Structure", u"Rakenne")                                             \
    X(tileClockNoData, u"No data to display.", u"Ei näytettäviä tietoja.")                         \
    X(tileProgressNoData, u"No progress data available", u"Ei edistymistietoja")                   \
    X(tileNoField, u"No field to display", u"Ei näytettävää kenttää")                              \
    X(tileGraphEmpty, u"No data to display. Check your filters and time range.",                   \
        u"Ei näytettäviä tietoja. Tarkista suodattimet ja aikaväli.")                              \
    X(tileGraphFailed, u"Error displaying chart: %1", u"Kaavion näyttäminen epäonnistui: %1")      \
    X(tileNoMetric, u"try to select a metric to display", u"valitse näytettävä mittari")           \
    X(tileNoSeries, u"try to modify the selected metrics", u"muuta valittuja mittareita")          \
    X(tileProgressFailed, u"Failed to load progress data. Please try again.",                      \
        u"Edistymistietojen lataus epäonnistui. Yritä uudelleen.")                                 \
    X(tileValueFailed, u"Failed to load data. Please try again.",                                  \
        u"Tietojen lataus epäonnistui. Yritä uudelleen.")                                          \
    X(tileClockFailed, u"Failed to load clock graph data. Please try again.",                      \
        u"Kellokaavion tietojen lataus epäonnistui. Yritä uudelleen.")                             \
    X(tileMapFailed, u"Failed to load map data. Please try again.",                                \
        u"Karttatietojen lataus epäonnistui. Yritä uudelleen.")                                    \
    X(tileCalendarFailed, u"Failed to load calendar data. Please try again.",                      \
        u"Kalenterin tietojen lataus epäonnistui. Yritä uudelleen.")                               \
    X(tileGraphDataFailed, u"Failed to load graph data. Please try again.",                        \
        u"Kaavion tietojen lataus epäonnistui. Yritä uudelleen.")                                  \
    X(graphDataFailedWith, u"Failed to load graph data: %1",                                       \
        u"Kaavion tietojen lataus epäonnistui: %1")                                                \
    X(graphPageTitle, u"Graph: %1", u"Kaavio: %1")                                                 \
    X(tileMarkdownEmpty, u"No content", u"Ei sisältöä")                                            \
    X(cardAverageThisMonth, u"Average this month: %1", u"Tämän kuun keskiarvo: %1")                \
    X(cardViewSession, u"View", u"Näytä")                                                          \
    X(pmcLoad, u"Load", u"Kuormitus")                                                              \
    X(pmcPower, u"Power", u"Teho")                                                                 \
    X(pmcNoData, u"No training load data", u"Ei kuormitustietoja")                                 \
    X(pmcFailed, u"Failed to load training load data", u"Kuormitustietojen lataus epäonnistui")    \
    X(pmcNoPowerCurve, u"No power curve data", u"Ei tehokäyrätietoja")                             \
    X(pmcPowerCurveFailed, u"Failed to load power curve data", u"Tehokäyrän lataus epäonnistui")   \
    X(pmcNoDatabase, u"Database not available", u"Tietokanta ei ole käytettävissä")                \
    X(pmcDatabaseNotReady, u"Database not initialized", u"Tietokantaa ei ole alustettu")           \
    X(pmcFitness, u"Fitness (CTL)", u"Kunto (CTL)")                                                \
    X(pmcFatigue, u"Fatigue (ATL)", u"Väsymys (ATL)")                                              \
    X(pmcForm, u"Form (TSB)", u"Vire (TSB)")                                                       \
    X(pmcOverreached, u"Overreached", u"Ylikuormittunut")                                          \
    X(pmcVeryFatigued, u"Very Fatigued", u"Hyvin väsynyt")                                         \
    X(pmcFatigued, u"Fatigued", u"Väsynyt")                                                        \
    X(pmcNeutral, u"Neutral", u"Neutraali")                                                        \
    X(pmcFresh, u"Fresh", u"Virkeä")                                                               \
    X(pmcVeryFresh, u"Very Fresh", u"Hyvin virkeä")                                                \
    X(pmcProjections, u"↗ +7d %1   +14d %2", u"↗ +7 pv %1   +14 pv %2")                            \
    X(pmcAtPeak, u"At peak fitness (%1 CTL)", u"Huippukunnossa (%1 CTL)")                          \
    X(pmcPeak, u"Peak fitness: %1 CTL", u"Huippukunto: %1 CTL")                                    \
    X(pmcPeakDaysAgo, u"Peak fitness: %1 CTL · %2d ago", u"Huippukunto: %1 CTL · %2 pv sitten")    \
    X(pmcAllTime, u"All-Time", u"Kaikkien aikojen")                                                \
    X(pmcLast90Days, u"Last 90d", u"90 pv")                                                        \
    X(pmcPreviousSeason, u"Prev Season", u"Edellinen kausi")                                       \
    X(pmcSport, u"Sport", u"Laji")                                                                 \
    X(pmcRunning, u"Running", u"Juoksu")                                                           \
    X(pmcRowing, u"Rowing", u"Soutu")                                                              \
    X(pmcCycling, u"Cycling", u"Pyöräily")                                                         \
    X(sleepCardHr, u"hr", u"syke")                                                                 \
    X(sleepCardHrv, u"hrv", u"HRV")                                                                \
    X(sleepCardBreathing, u"breath/min", u"hengitystä/min")                                        \
    X(sleepCardScore, u"score", u"pisteet")                                                        \
    X(calHideTimeLabels, u"Hide Time Labels", u"Piilota kellonajat")                               \
    X(calShowTimeLabels, u"Show Time Labels", u"Näytä kellonajat")                                 \
    X(calHideDetails, u"Hide Session Details", u"Piilota harjoitusten tiedot")                     \
    X(calShowDetails, u"Show Session Details", u"Näytä harjoitusten tiedot")                       \
    X(calDisableTap, u"Disable Session Tap", u"Estä harjoituksen avaus")                           \
    X(calEnableTap, u"Enable Session Tap", u"Salli harjoituksen avaus")                            \
    X(calHidePlanned, u"Hide Planned Sessions", u"Piilota suunnitellut harjoitukset")              \
    X(calShowPlanned, u"Show Planned Sessions", u"Näytä suunnitellut harjoitukset")                \
    X(calHideCompleted, u"Hide Completed Sessions", u"Piilota tehdyt harjoitukset")                \
    X(calShowCompleted, u"Show Completed Sessions", u"Näytä tehdyt harjoitukset")                  \
    X(calCompleted, u"Completed", u"Tehty")                                                        \
    X(calPlanned, u"Planned", u"Suunniteltu")                                                      \
    X(calActive, u"Active", u"Aktiivinen")                                                         \
    X(calSplitsOf, u"Splits: %1", u"Väliajat: %1")                                                 \
    X(calSplits, u"Splits %1", u"Väliajat %1")                                                     \
    X(calPlannedSession, u"Planned Session", u"Suunniteltu harjoitus")                             \
    X(calMetrics, u"Metrics", u"Mittarit")                                                         \
    X(calNoSessions, u"No sessions scheduled", u"Ei harjoituksia")                                 \
    X(calSessionsCount, u"Sessions (%1)", u"Harjoitukset (%1)")                                    \
    X(calTags, u"Tags", u"Tunnisteet")

// The list's name is passed without parentheses, so the preprocessor does not expand it here as a
// call; VELMORA_TEXTS can then apply it with an X of its own. An entry added to the list therefore
// needs no second edit on this line. When choosing a key, keep an empty result apart from a failed
// load: tileGraphEmpty asks the user to check filters and time range, tileGraphDataFailed asks to
// try again, and graphDataFailedWith and tileGraphFailed need a reason for %1, or the marker
// itself stays in the text.
VELMORA_TEXTS(chartTexts, VELMORA_CHART_TEXTS)

/// The value tile's count under its number; the English form is the same for every count.
inline constexpr LocalizedPlural queryValueDataPoints {"queryValueDataPoints", u"({n} data points)",
    u"({n} data points)", u"({n} datapiste)", u"({n} datapistettä)"};

/// The map's banner over the routes like the chosen one.
inline constexpr LocalizedPlural mapSimilarRoutesHighlighted {"mapSimilarRoutesHighlighted",
    u"1 similar route highlighted", u"{n} similar routes highlighted",
    u"1 samankaltainen reitti korostettu", u"{n} samankaltaista reittiä korostettu"};

// Pointers let the table refer to the constants above without copying them, and inline gives each
// constant one address in the whole program. A new plural is missing from the table until its
// address is added here, and the compiler does not notice. The strings run English one, English
// other, Finnish one, Finnish other: queryValueDataPoints reads "(1 datapiste)" for 1 and "(5
// datapistettä)" for 5. The singular forms of mapSimilarRoutesHighlighted have the digit 1 written
// in, so they fit a count of one only; a count of zero needs the {n} form.
inline constexpr const LocalizedPlural *chartPlurals[]
    = {&queryValueDataPoints, &mapSimilarRoutesHighlighted};

} // namespace velmora::l10n
