/*
 * Supplies the English and Finnish wording for the metrics view: handling graphs and saved views,
 * adding a graph to a dashboard, graph-specific filters and time ranges, and the errors these can
 * report. The wording sits in one macro list, and VELMORA_TEXTS turns its entries into constants
 * in velmora::l10n. Some texts are complete as they stand, while others carry numbered places that
 * the calling code has to fill before showing them. The names share one namespace with the other
 * text lists, so a name used here cannot be used again in another list that is included alongside
 * it.
 */
#pragma once

#include "core/foundation/l10n/app_localizations.h"
#include "core/foundation/l10n/texts/common_texts.h"

namespace velmora::l10n {

// Numbered places mean the same value in both languages, even where the word order differs. For
// metricsViewUpdateFailed, %1 is the view and %2 the reason: "Sleep" and "timeout" give: Error
// updating saved view "Sleep": timeout. Texts that look alike are kept apart on purpose of use:
// metricsAddToDashboard and metricsAddToDashboardLower differ only in English capitals,
// metricsSelectDashboard has a colon that metricsPickDashboard lacks, and metricsGraphNotFoundId
// takes a value where metricsGraphNotFound takes none. Remarks inside the list must be block
// comments, since a line comment would swallow the continued lines after it.
#define VELMORA_METRICS_TEXTS(X)                                                                   \
    X(metricsAddGraph, u"Add graph", u"Lisää kaavio")                                              \
    X(metricsSelectView, u"Select View", u"Valitse näkymä")                                        \
    X(metricsDeleteSelectedView, u"Delete selected view", u"Poista valittu näkymä")                \
    X(metricsSaveView, u"Save View", u"Tallenna näkymä")                                           \
    X(metricsUpdateView, u"Update View", u"Päivitä näkymä")                                        \
    X(metricsViewUpdated, u"View '%1' updated", u"Näkymä '%1' päivitetty")                         \
    X(metricsSwitchToList, u"Switch to list layout", u"Vaihda luetteloasetteluun")                 \
    X(metricsSwitchToGrid, u"Switch to grid layout", u"Vaihda ruudukkoasetteluun")                 \
    X(metricsEnterViewName, u"Enter a name for this view:", u"Anna näkymälle nimi:")               \
    X(metricsViewName, u"View Name", u"Näkymän nimi")                                              \
    X(metricsViewSavedAs, u"View saved as '%1'", u"Näkymä tallennettu nimellä '%1'")               \
    X(metricsConfirmDeleteView, u"Are you sure you want to delete the view '%1'?",                 \
        u"Haluatko varmasti poistaa näkymän '%1'?")                                                \
    X(metricsDeleteView, u"Delete View", u"Poista näkymä")                                         \
    X(metricsViewDeleted, u"View '%1' deleted", u"Näkymä '%1' poistettu")                          \
    X(metricsNoDashboards, u"No dashboards available", u"Ei koontinäyttöjä")                       \
    X(metricsAddToDashboard, u"Add to Dashboard", u"Lisää koontinäyttöön")                         \
    X(metricsSelectDashboard, u"Select a dashboard:", u"Valitse koontinäyttö:")                    \
    X(metricsPickDashboard, u"Select a dashboard", u"Valitse koontinäyttö")                        \
    X(metricsDashboardSection, u"Dashboard", u"Koontinäyttö")                                      \
    X(metricsCouldNotAdd, u"Could not add to dashboard: %1",                                       \
        u"Koontinäyttöön lisääminen epäonnistui: %1")                                              \
    X(metricsAddedToDashboard, u"Added to dashboard", u"Lisätty koontinäyttöön")                   \
    X(metricsNothingToDisplay,                                                                     \
        u"No metrics to display. Select a timerange and metrics to display graph.",                \
        u"Ei näytettäviä mittareita. Valitse aikaväli ja mittarit, niin kaavio näytetään.")        \
    X(metricsCategory, u"Category", u"Luokka")                                                     \
    X(metricsGraphFiltersTitle, u"Graph-specific Filters", u"Kaavion omat suodattimet")            \
    X(metricsUseGlobalFilters, u"Use Global Filters", u"Käytä yleisiä suodattimia")                \
    X(metricsYAxisFromZero, u"Y-axis from zero", u"Y-akseli nollasta")                             \
    X(metricsPeriodComparison, u"Period over period comparison", u"Jaksojen vertailu")             \
    X(metricsShowLegend, u"Show legend", u"Näytä selite")                                          \
    X(metricsShowMissingPoints, u"Show missing points", u"Näytä puuttuvat pisteet")                \
    X(metricsFillMissingTip,                                                                       \
        u"Fill missing dates/weeks/months with gaps to show complete timeline",                    \
        u"Näytä puuttuvat päivät, viikot ja kuukaudet aukkoina, jotta aikajana on yhtenäinen")     \
    X(metricsAddToDashboardLower, u"Add to dashboard", u"Lisää koontinäyttöön")                    \
    X(metricsHideCorrelations, u"Hide correlations", u"Piilota korrelaatiot")                      \
    X(metricsShowCorrelations, u"Show correlations", u"Näytä korrelaatiot")                        \
    X(metricsCopyGraph, u"Copy graph", u"Kopioi kaavio")                                           \
    X(metricsOpenFullScreen, u"Open full screen", u"Avaa koko näytölle")                           \
    X(metricsRemoveGraph, u"Remove graph", u"Poista kaavio")                                       \
    X(metricsAddGraphFilters, u"Add graph-specific filters", u"Lisää kaavion omat suodattimet")    \
    X(metricsGraphFiltersActive, u"Graph-specific filters active",                                 \
        u"Kaavion omat suodattimet käytössä")                                                      \
    X(metricsUseGraphTimeRange, u"Use graph-specific time range", u"Käytä kaavion omaa aikaväliä") \
    X(metricsClearGraphTimeRange, u"Clear graph-specific time range",                              \
        u"Poista kaavion oma aikaväli")                                                            \
    X(metricsAddMetric, u"Add metric", u"Lisää mittari")                                           \
    X(metricsHideMetrics, u"Hide metrics", u"Piilota mittarit")                                    \
    X(metricsShowMetrics, u"Show metrics", u"Näytä mittarit")                                      \
    X(metricsGraph, u"Graph", u"Kaavio")                                                           \
    X(metricsGraphSettings, u"Graph Settings", u"Kaavion asetukset")                               \
    X(metricsPeriodOverPeriod, u"Period over period", u"Jaksojen vertailu")                        \
    X(metricsDisplayOptions, u"Display Options", u"Näyttöasetukset")                               \
    X(metricsAdvanced, u"Advanced", u"Lisäasetukset")                                              \
    X(metricsGraphFiltersCount, u"Graph-specific filters (%1)", u"Kaavion omat suodattimet (%1)")  \
    X(metricsUseGraphTime, u"Use graph-specific time", u"Käytä kaavion omaa aikaa")                \
    X(metricsGraphTimeRange, u"Graph-specific time range", u"Kaavion oma aikaväli")                \
    X(metricsGraphSettingsTitle, u"Graph-specific Settings", u"Kaavion omat asetukset")            \
    X(metricsMetricsCount, u"Metrics (%1)", u"Mittarit (%1)")                                      \
    X(metricsCurrentView, u"Current View", u"Nykyinen näkymä")                                     \
    X(metricsGraphNotFound, u"Graph not found", u"Kaaviota ei löytynyt")                           \
    X(metricsGraphNotFoundId, u"Graph not found: %1", u"Kaaviota ei löytynyt: %1")                 \
    X(metricsVariableNotFound, u"Variable not found: %1", u"Muuttujaa ei löytynyt: %1")            \
    X(metricsDashboardsUnavailable, u"Dashboards are not available",                               \
        u"Koontinäytöt eivät ole käytettävissä")                                                   \
    X(metricsNoValidGraph, u"Widget does not contain a valid graph configuration",                 \
        u"Widgetissä ei ole kelvollista kaavion määritystä")                                       \
    X(metricsViewNameEmpty, u"Cannot save view with empty name",                                   \
        u"Näkymää ei voi tallentaa ilman nimeä")                                                   \
    X(metricsSavedViewsUnavailable, u"Saved views are not available",                              \
        u"Tallennetut näkymät eivät ole käytettävissä")                                            \
    X(metricsViewUpdateFailedTitle, u"Error updating saved view",                                  \
        u"Tallennetun näkymän päivitys epäonnistui")                                               \
    X(metricsViewUpdateFailed, u"Error updating saved view \"%1\": %2",                            \
        u"Näkymän \"%1\" päivitys epäonnistui: %2")                                                \
    X(metricsNewGraphTitle, u"New graph", u"Uusi kaavio")                                          \
    /* end */

VELMORA_TEXTS(metricsTexts, VELMORA_METRICS_TEXTS)

} // namespace velmora::l10n
