/*
 * Supplies the English and Finnish wording for the tile editors, the table row menu and the filter
 * editor from one list macro, handed to VELMORA_TEXTS at the end under the name tileEditorTexts.
 * All identifiers share the tk prefix, so an entry's place in the list, not its name, hints at
 * which editor uses it. Sections that several editors share, such as the time range and metric
 * headings, therefore need just one entry each. No text here has a %1 marker, so each is complete
 * as it stands and needs no values filled in.
 */
#pragma once

#include "core/foundation/l10n/app_localizations.h"

// The editors of the dashboard's other tiles: goal, table (and its rows' menu), session map,
// progress calendar, clock graph and calendar; the sections they share and the visual filter
// editor they embed.
namespace velmora::l10n {

// Commas inside a literal do not split macro arguments: tkValuesHint contains five commas, but
// only the two outside the quotes separate, so X still gets three arguments. Entries follow one
// another without a comma or semicolon, so any separator has to come from what X expands to. Near
// twins are deliberate keys of their own: tkSelectViewMode and tkSelectViewModeLower differ only
// in English capitals and share "Valitse näkymä". Likewise tkTagSession and tkAddTag are both
// "Lisää tunniste" in Finnish, so a displayed text cannot be mapped back to one identifier. The
// capitals of tkViewMonth, tkViewWeek and tkViewDay are part of the stored texts.
#define VELMORA_TILE_EDITOR_TEXTS(X)                                                               \
    X(tkCannotEdit, u"Can't edit this widget", u"Tätä widgettiä ei voi muokata")                   \
    X(tkFilters, u"Filters", u"Suodattimet")                                                       \
    X(tkTimeRange, u"Time Range", u"Aikaväli")                                                     \
    X(tkMetric, u"Metric", u"Mittari")                                                             \
    X(tkType, u"Type", u"Tyyppi")                                                                  \
    X(tkTarget, u"Target", u"Tavoite")                                                             \
    X(tkTargetValue, u"Target value", u"Tavoitearvo")                                              \
    X(tkNotANumber, u"Not a number", u"Ei ole luku")                                               \
    X(tkOrderAndSort, u"Order and Sort", u"Järjestys")                                             \
    X(tkAscending, u"ascending", u"nouseva")                                                       \
    X(tkDescending, u"descending", u"laskeva")                                                     \
    X(tkColumns, u"Columns", u"Sarakkeet")                                                         \
    X(tkDisplayOptions, u"Display Options", u"Näyttöasetukset")                                    \
    X(tkShowTags, u"Show Tags", u"Näytä tunnisteet")                                               \
    X(tkRoutePreview, u"Route Preview", u"Reitin esikatselu")                                      \
    X(tkMapOptions, u"Map Options", u"Kartan asetukset")                                           \
    X(tkColorByTags, u"Use session tags for coloring", u"Väritä harjoitusten tunnisteiden mukaan") \
    X(tkColorByTypes, u"Use session types for coloring", u"Väritä harjoitusten lajien mukaan")     \
    X(tkCalendarType, u"Calendar Type", u"Kalenterin tyyppi")                                      \
    X(tkMonthly, u"Monthly", u"Kuukausittain")                                                     \
    X(tkYearly, u"Yearly", u"Vuosittain")                                                          \
    X(tkIntegration, u"Integration", u"Integraatio")                                               \
    X(tkSelectIntegration, u"Select Integration", u"Valitse integraatio")                          \
    X(tkAllIntegrations, u"All", u"Kaikki")                                                        \
    X(tkViewMode, u"View Mode", u"Näkymä")                                                         \
    X(tkSelectViewMode, u"Select View Mode", u"Valitse näkymä")                                    \
    X(tkViewModeSection, u"View Mode (Structured Data)", u"Näkymä (jäsennellyt tiedot)")           \
    X(tkDisplayMode, u"Display Mode", u"Esitystapa")                                               \
    X(tkSelectDisplayMode, u"Select Display Mode", u"Valitse esitystapa")                          \
    X(tkLinear, u"Linear (Cartesian)", u"Suora (karteesinen)")                                     \
    X(tkCircular, u"Circular (Radial)", u"Pyöreä (säteittäinen)")                                  \
    X(tkSleepStart, u"Sleep Start Time", u"Nukahtamisaika")                                        \
    X(tkSleepEnd, u"Sleep End Time", u"Heräämisaika")                                              \
    X(tkSleepStartAndEnd, u"Sleep Start & End Times", u"Nukahtamis- ja heräämisajat")              \
    X(tkSleepPhases, u"Sleep Phases", u"Univaiheet")                                               \
    X(tkDeepSleep, u"Deep Sleep", u"Syvä uni")                                                     \
    X(tkRemSleep, u"REM Sleep", u"REM-uni")                                                        \
    X(tkLightSleep, u"Light Sleep", u"Kevyt uni")                                                  \
    X(tkSleepDisruptions, u"Sleep Disruptions", u"Unen katkokset")                                 \
    X(tkResetName, u"Reset to default name", u"Palauta oletusnimi")                                \
    X(tkRemoveMetric, u"Remove metric", u"Poista mittari")                                         \
    X(tkDisplayName, u"Display Name", u"Näyttönimi")                                               \
    X(tkCustomDisplayName, u"Custom display name", u"Oma näyttönimi")                              \
    X(tkShowCompleted, u"Show completed training sessions", u"Näytä tehdyt harjoitukset")          \
    X(tkShowPlanned, u"Show planned training sessions", u"Näytä suunnitellut harjoitukset")        \
    X(tkSessionDisplayOptions, u"Session Display Options", u"Harjoitusten näyttö")                 \
    X(tkDisplayedMetrics, u"Displayed Metrics", u"Näytettävät mittarit")                           \
    X(tkSelectViewModeLower, u"Select view mode", u"Valitse näkymä")                               \
    X(tkDisplayType, u"Display Type", u"Näkymä")                                                   \
    X(tkStartOnMonday, u"Start week on Monday", u"Viikko alkaa maanantaista")                      \
    X(tkCalendarLayoutOptions, u"Calendar Layout Options", u"Kalenterin asettelu")                 \
    X(tkViewMonth, u"MONTH", u"KUUKAUSI")                                                          \
    X(tkViewWeek, u"WEEK", u"VIIKKO")                                                              \
    X(tkViewDay, u"DAY", u"PÄIVÄ")                                                                 \
    X(tkShowDetails, u"Show details", u"Näytä tiedot")                                             \
    X(tkFindSimilar, u"Find similar sessions", u"Etsi samankaltaisia harjoituksia")                \
    X(tkTagSession, u"Tag session", u"Lisää tunniste")                                             \
    X(tkOpenTagDialog, u"Open tag dialog...", u"Avaa tunnisteikkuna...")                           \
    X(tkQuickAddTag, u"Quick add tag", u"Pikalisää tunniste")                                      \
    X(tkAddTag, u"Add tag", u"Lisää tunniste")                                                     \
    X(tkRemoveTag, u"Remove tag", u"Poista tunniste")                                              \
    X(tkRemoveSession, u"Remove session", u"Poista harjoitus")                                     \
    X(tkAddFilter, u"Add filter", u"Lisää suodatin")                                               \
    X(tkUpdateFilter, u"Update filter", u"Päivitä suodatin")                                       \
    X(tkRemoveFilter, u"Remove filter", u"Poista suodatin")                                        \
    X(tkEditFilter, u"Edit filter", u"Muokkaa suodatinta")                                         \
    X(tkValueRequired, u"Value is required", u"Arvo on pakollinen")                                \
    X(tkValueNumberOrDate, u"Value must be a number or date",                                      \
        u"Arvon on oltava luku tai päivämäärä")                                                    \
    X(tkOneValueRequired, u"At least one value is required", u"Anna vähintään yksi arvo")          \
    X(tkValue, u"Value", u"Arvo")                                                                  \
    X(tkValues, u"Values (comma-separated)", u"Arvot (pilkuin eroteltuina)")                       \
    X(tkEnterValue, u"Enter value", u"Anna arvo")                                                  \
    X(tkValuesHint, u"e.g., value1, value2", u"esim. arvo1, arvo2")                                \
    X(tkLoadMore, u"Load more...", u"Lataa lisää...")

// The second argument must match the name in the #define above exactly. That name is not held by
// the namespace, because macros ignore scopes: it stays visible in every source that includes this
// header, so each text header needs a list name of its own. The tag list has "Add Tag" where this
// one has "Add tag", both "Lisää tunniste" in Finnish; they are independent entries, and rewording
// one leaves the other unchanged. When a term such as "tunniste" is to change throughout, each
// list has to be edited.
VELMORA_TEXTS(tileEditorTexts, VELMORA_TILE_EDITOR_TEXTS)

} // namespace velmora::l10n
