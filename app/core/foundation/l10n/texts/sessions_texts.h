/*
 * Supplies the English and Finnish wording for picking, filtering and browsing training sessions,
 * along with a few metric captions. The wording sits in one X-macro list, a table of rows that
 * stays inert until a row macro is applied to it. VELMORA_TEXTS receives that list under the name
 * sessionsTexts, so a plain text is added or changed in its row and nowhere else here. A text that
 * depends on a count doesn't fit the three-part row. It is written as a LocalizedPlural constant
 * instead and registered by hand in sessionsPlurals.
 */
#pragma once

#include "core/foundation/l10n/app_localizations.h"
#include "core/foundation/l10n/texts/common_texts.h"

namespace velmora::l10n {

#define VELMORA_SESSIONS_TEXTS(X)                                                                   \
    X(pickerSwitchToVisualMode, u"Switch to visual mode", u"Vaihda visuaaliseen tilaan")            \
    X(pickerSwitchToTextMode, u"Switch to text mode", u"Vaihda tekstitilaan")                       \
    X(pickerFilter, u"Filter", u"Suodatin")                                                         \
    X(pickerFilterNotUnderstood, u"Filter not understood", u"Suodatinta ei ymmärretty")             \
    X(pickerFilterUnknownWords,                                                                     \
        u"\u201c%1\u201d names no field or sport of the sessions; the filter was added as "         \
        u"typed and may find nothing.",                                                             \
        u"\u201d%1\u201d ei ole harjoitusten kenttä eikä laji. Suodatin lisättiin "              \
        u"kirjoitetussa muodossa, eikä se ehkä löydä mitään.")                                      \
    X(pickerEnterFilter, u"Enter filter (e.g., status = pending)",                                  \
        u"Kirjoita suodatin (esim. status = pending)")                                              \
    X(pickerSaveFilter, u"Save filter", u"Tallenna suodatin")                                       \
    X(pickerSavedFilters, u"Saved filters", u"Tallennetut suodattimet")                             \
    X(pickerSaveAsNamedFilter, u"Save as named filter", u"Tallenna nimettynä suodattimena")         \
    X(pickerShowSavedFilters, u"Show saved filters", u"Näytä tallennetut suodattimet")              \
    X(pickerUpdateFilter, u"Update filter", u"Päivitä suodatin")                                    \
    X(pickerHelp, u"Help", u"Ohje")                                                                 \
    X(pickerCurrentWeek, u"Current Week", u"Tämä viikko")                                           \
    X(pickerPreviousWeek, u"Previous Week", u"Edellinen viikko")                                    \
    X(pickerPreviousYearCurrentWeek, u"Previous Year - Current Week",                               \
        u"Edellinen vuosi \u2013 tämä viikko")                                                      \
    X(pickerLast7Days, u"Last 7 Days", u"Viimeiset 7 päivää")                                       \
    X(pickerCurrentMonth, u"Current Month", u"Tämä kuukausi")                                       \
    X(pickerPreviousMonth, u"Previous Month", u"Edellinen kuukausi")                                \
    X(pickerPreviousYearCurrentMonth, u"Previous Year - Current Month",                             \
        u"Edellinen vuosi \u2013 tämä kuukausi")                                                    \
    X(pickerLast28Days, u"Last 28 Days", u"Viimeiset 28 päivää")                                    \
    X(pickerLast6Months, u"Last 6 Months", u"Viimeiset 6 kuukautta")                                \
    X(pickerPreviousYearLast6Months, u"Previous Year - Last 6 Months",                              \
        u"Edellinen vuosi \u2013 viimeiset 6 kuukautta")                                            \
    X(pickerCurrentYear, u"Current Year", u"Tämä vuosi")                                            \
    X(pickerYearToDate, u"Year to date", u"Vuoden alusta")                                          \
    X(pickerPreviousYear, u"Previous Year", u"Edellinen vuosi")                                     \
    X(pickerLast365Days, u"Last 365 Days", u"Viimeiset 365 päivää")                                 \
    X(pickerAllTime, u"All Time", u"Koko ajalta")                                                   \
    X(pickerCustomDynamic, u"Custom (Dynamic)", u"Oma (liukuva)")                                   \
    X(pickerCustom, u"Custom", u"Oma")                                                              \
    X(pickerStartDate, u"Start Date", u"Alkupäivä")                                                 \
    X(pickerEndDate, u"End Date", u"Loppupäivä")                                                    \
    X(pickerSaveChanges, u"Save changes", u"Tallenna muutokset")                                    \
    X(pickerTypeDates, u"Type dates", u"Kirjoita päivämäärät")                                      \
    X(pickerQuickSelections, u"Quick selections", u"Pikavalinnat")                                  \
    X(pickerDate, u"Date", u"Päivämäärä")                                                           \
    X(pickerTags, u"Tags", u"Tunnisteet")                                                           \
    X(pickerRoutePreview, u"Route Preview", u"Reitin esikatselu")                                   \
    X(pickerRequiredColumn, u"Required column", u"Pakollinen sarake")                               \
    X(pickerAddColumnLower, u"Add column", u"Lisää sarake")                                         \
    X(pickerMaxItems, u"Max items", u"Enintään")                                                    \
    X(pickerOrderBy, u"Order by", u"Järjestä")                                                      \
    X(pickerOrderType, u"Order type", u"Järjestys")                                                 \
    X(pickerAllSources, u"All Sources", u"Kaikki lähteet")                                          \
    X(pickerByIntegration, u"By Integration", u"Integraation mukaan")                               \
    X(pickerMetricsFromAll, u"Metrics from all integrations",                                       \
        u"Mittarit kaikista integraatioista")                                                       \
    X(pickerTagName, u"Tag name", u"Tunnisteen nimi")                                               \
    X(pickerSaveTag, u"Save tag", u"Tallenna tunniste")                                             \
    X(pickerAddTag, u"Add tag", u"Lisää tunniste")                                                  \
    X(explorerMyRoutes, u"My Routes", u"Omat reitit")                                               \
    X(explorerExpand, u"Expand", u"Laajenna")                                                       \
    X(explorerCollapse, u"Collapse", u"Pienennä")                                                   \
    X(explorerMinimize, u"Minimize", u"Pienennä ikkuna")                                            \
    X(explorerMaximize, u"Maximize", u"Suurenna")                                                   \
    X(explorerClearWorkbench, u"Clear Workbench", u"Tyhjennä työpöytä")                             \
    X(explorerExpandSidebar, u"Expand explorer sidebar", u"Laajenna sivupaneeli")                   \
    X(explorerCollapseSidebar, u"Collapse explorer sidebar", u"Pienennä sivupaneeli")               \
    X(explorerRefreshData, u"Refresh data", u"Päivitä tiedot")                                      \
    X(explorerTimeRange, u"Time Range", u"Aikaväli")                                                \
    X(explorerAddColumn, u"Add Column", u"Lisää sarake")                                            \
    X(explorerColumns, u"Columns", u"Sarakkeet")                                                    \
    X(explorerShowTags, u"Show Tags", u"Näytä tunnisteet")                                          \
    X(explorerDisplay, u"Display", u"Näkymä")                                                       \
    X(explorerNotAvailable, u"Not available", u"Ei käytettävissä")                                  \
    X(explorerGraphNotAvailable, u"Graph is not available for this column.",                        \
        u"Kaaviota ei ole saatavilla tälle sarakkeelle.")                                           \
    X(explorerTagsAssigned, u"Tag(s) assigned.", u"Tunnisteet määritetty.")                         \
    X(explorerNoDatabase, u"No database", u"Ei tietokantaa")                                        \
    X(explorerFailedToAssignTag, u"Failed to assign tag", u"Tunnisteen määrittäminen epäonnistui")  \
    X(explorerDeleteSession, u"Delete Training Session", u"Poista harjoitus")                       \
    X(explorerFailedToDelete, u"Failed to delete training session",                                 \
        u"Harjoituksen poistaminen epäonnistui")                                                    \
    X(explorerSessionDeleted, u"Training session deleted.", u"Harjoitus poistettu.")                \
    X(explorerOpenDetails, u"Open Details", u"Avaa tiedot")                                         \
    X(explorerAddToWorkbench, u"Add to Workbench", u"Lisää työpöydälle")                            \
    X(explorerClipSession, u"Clip Session", u"Rajaa harjoitus")                                     \
    X(explorerErrorOpeningClip, u"Error opening clip dialog",                                       \
        u"Rajausikkunan avaaminen epäonnistui")                                                     \
    X(explorerFailedToOpenClip, u"Failed to open clip dialog", u"Rajausikkunaa ei voitu avata")     \
    X(explorerErrorOpeningSimilar, u"Error opening similar sessions dialog",                        \
        u"Samankaltaisten harjoitusten ikkunan avaaminen epäonnistui")                              \
    X(explorerAddTag, u"Add Tag", u"Lisää tunniste")                                                \
    X(explorerOpenTagDialog, u"Open tag dialog...", u"Avaa tunnisteikkuna...")                      \
    X(explorerRemoveTag, u"Remove tag", u"Poista tunniste")                                         \
    X(explorerTagRemoved, u"Tag removed.", u"Tunniste poistettu.")                                  \
    X(explorerAddMultiple, u"Add Multiple", u"Lisää useita")                                        \
    X(explorerConfirmBatchAdd, u"Confirm Batch Add", u"Vahvista lisäys")                            \
    X(explorerNoSessionsFound, u"No sessions found", u"Harjoituksia ei löytynyt")                   \
    X(explorerAddSessions, u"Add Sessions", u"Lisää harjoitukset")                                  \
    X(pickerFilterSyntaxHelp,                                                                       \
        u"Filter syntax:\n- For single values: field > value\n- For multiple values: field = "      \
        u"value1,value2,value3\n- Comparison operators: =, !=, <, >\n- Multiple values only work "  \
        u"with = and != operators\n- When adding multiple values the filter is applied as an OR "   \
        u"between the values\n- You can add multiple filters to create AND statements",             \
        u"Suodattimen muoto:\n- Yksi arvo: kenttä > arvo\n- Useita arvoja: kenttä = "             \
        u"arvo1,arvo2,arvo3\n- Vertailut: =, !=, <, >\n- Useita arvoja voi antaa vain "             \
        u"vertailuille = ja !=\n- Useista arvoista riittää, että yksi täsmää (TAI)\n- Useat " \
        u"suodattimet yhdistetään JA-ehdoiksi")                                                     \
    X(metricsPeriodTooltip,                                                                         \
        u"Display data from different years on the same timeline for comparison",                   \
        u"Näytä eri vuosien tiedot samalla aikajanalla vertailua varten")                           \
    /* end */                                                                                       \
    X(scFigureDuration, u"duration", u"kesto")                                                      \
    X(scFigureHrAvg, u"hr avg", u"keskisyke")                                                       \
    X(scFigureDistance, u"distance", u"matka")

VELMORA_TEXTS(sessionsTexts, VELMORA_SESSIONS_TEXTS)

inline constexpr LocalizedPlural explorerResultCount {
    "explorerResultCount", u"1 result", u"{n} results", u"1 tulos", u"{n} tulosta"};
// Plurals are listed by address, so an entry here and the named constant are the same object, and
// inline keeps it a single object across all source files that include this header. A new plural
// is defined above the array and then added to it; the array's size follows from its entries. The
// singular forms spell out the 1, so they fit a count of exactly one, while 5 in place of {n}
// gives "5 results" and "5 tulosta". The key string repeats the constant's name by hand, and the
// compiler doesn't check that the two agree after a rename.
inline constexpr const LocalizedPlural *sessionsPlurals[] = {&explorerResultCount};

} // namespace velmora::l10n
