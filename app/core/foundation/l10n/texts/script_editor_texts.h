/*
 * Holds the script editor's and script runner's wording in English and Finnish as one macro table,
 * which VELMORA_TEXTS turns into scriptEditorTexts. Many rows are frames: the fixed part is
 * translated here, while the caller supplies the variable part, such as an error message, a metric
 * name or a number of seconds, through a numbered marker. Rows beginning with sessionSearch belong
 * to the session search and those beginning with scriptTemplate to the starting text of a script;
 * they share the table with the error messages. The header holds wording only, so the checks and
 * limits that the messages speak of are made by the code that shows them.
 */
#pragma once

#include "core/foundation/l10n/app_localizations.h"

// The script editor's checks, its search for a session to test with, run, save and load messages,
// and the frames the script runner puts around the language's own diagnostics (which are shown as
// the compiler writes them).
namespace velmora::l10n {

// Long texts are split into adjacent literals, which the compiler joins with nothing between them,
// so a piece needs its own space at the break: "valituille " and "päiville" would otherwise run
// together. Commas inside quotes, as in Map<String, dynamic>, do not split a macro argument, but a
// comma between two pieces would make a fourth argument. Script identifiers such as
// polar.sleep.hrv_rmssd and 'fitness' stay the same in both languages because they are code, not
// prose. In scriptMetricFailed %1 is the metric and %2 the reason; in scriptJsonLongKey a
// shortened key and 120 give "key… (120 characters)".
#define VELMORA_SCRIPT_EDITOR_TEXTS(X)                                                             \
    X(scriptVariableNameEmpty, u"Variable name cannot be empty",                                   \
        u"Muuttujan nimi ei voi olla tyhjä")                                                       \
    X(scriptVariableDescriptionEmpty, u"Variable description cannot be empty",                     \
        u"Muuttujan kuvaus ei voi olla tyhjä")                                                     \
    X(scriptVariableExists, u"Variable with this name already exists",                             \
        u"Samanniminen muuttuja on jo olemassa")                                                   \
    X(scriptMetricNameEmpty, u"Metric name cannot be empty", u"Mittarin nimi ei voi olla tyhjä")   \
    X(scriptLookbackPositive, u"Lookback days must be a positive number",                          \
        u"Päiviä taaksepäin on oltava positiivinen luku")                                          \
    X(scriptInvalidMetricFormat, u"Invalid metric format: %1", u"Virheellinen mittarin muoto: %1") \
    X(scriptMetricAlreadyAdded, u"This metric is already added", u"Mittari on jo lisätty")         \
    X(scriptCouldNotLoad, u"Could not load saved scripts: %1",                                     \
        u"Tallennettujen skriptien lataus epäonnistui: %1")                                        \
    X(scriptCouldNotDelete, u"Could not delete script: %1", u"Skriptin poisto epäonnistui: %1")    \
    X(scriptPreCalculatedHint,                                                                     \
        u"You can add both regular metrics (e.g., polar.sleep.hrv_rmssd) and custom metrics "      \
        u"(e.g., custom.fitness_ctl)",                                                             \
        u"Voit lisätä sekä tavallisia mittareita (esim. polar.sleep.hrv_rmssd) että omia "     \
        u"mittareita (esim. custom.fitness_ctl)")                                                  \
    X(scriptLookbackExample, u"e.g., 1", u"esim. 1")                                               \
    X(scriptDateRangeNote,                                                                         \
        u"Note: Historical data from Start Date to End Date will be provided to the script.",      \
        u"Huom: skripti saa historiatiedot alkupäivästä loppupäivään.")                            \
    X(scriptErrorLine, u"Error: %1", u"Virhe: %1")                                                 \
    X(scriptJsonList, u"Array (%1)", u"Lista (%1)")                                                \
    X(scriptJsonObject, u"Object (%1)", u"Objekti (%1)")                                           \
    X(scriptJsonLongKey, u"%1… (%2 characters)", u"%1… (%2 merkkiä)")                              \
    X(scriptErrorExecuting, u"Error executing script: %1", u"Skriptin suoritus epäonnistui: %1")   \
    X(scriptCompileOrRunError, u"Script compilation or execution error: %1",                       \
        u"Skriptin käännös- tai suoritusvirhe: %1")                                                \
    X(scriptRunFailed, u"Script execution failed: %1", u"Skriptin suoritus keskeytyi: %1")         \
    X(scriptTimedOut,                                                                              \
        u"Script execution timed out after %1 seconds. Please optimize your script.",              \
        u"Skriptin suoritus keskeytettiin %1 sekunnin jälkeen. Kevennä skriptiä.")                 \
    X(scriptStoppedUnexpectedly, u"The script stopped unexpectedly: %1",                           \
        u"Skripti pysähtyi odottamatta: %1")                                                       \
    X(scriptTemporalError, u"Temporal script evaluation error: %1",                                \
        u"Päiväkohtaisen skriptin laskentavirhe: %1")                                              \
    X(scriptMetricFailed, u"The script metric %1 could not be computed: %2",                       \
        u"Skriptimittaria %1 ei voitu laskea: %2")                                                 \
    X(scriptNotDateType, u"Script is not a date-type script",                                      \
        u"Skripti ei ole päiväkohtainen skripti")                                                  \
    X(scriptDateOutsideYears, u"The result holds a date outside the years 1 to 9999",              \
        u"Tuloksessa on päivämäärä vuosien 1–9999 ulkopuolelta")                                   \
    X(scriptListItemNotMap, u"List item in script result is not a Map<String, dynamic>: %1",       \
        u"Skriptin tuloslistan alkio ei ole Map<String, dynamic>: %1")                             \
    X(sessionSearchClear, u"Clear selection", u"Tyhjennä valinta")                                 \
    X(sessionSearchSearching, u"Searching...", u"Haetaan...")                                      \
    X(sessionSearchNoResults, u"No training sessions found", u"Harjoituksia ei löytynyt")          \
    X(scriptHelpCopyCode, u"Copy code", u"Kopioi koodi")                                           \
    X(scriptTemplateSessionIntro,                                                                  \
        u"Your script here - access current session data and historical metrics",                  \
        u"Kirjoita skriptisi tähän - käytössäsi ovat harjoituksen tiedot ja aiemmat mittarit")     \
    X(scriptTemplateSessionExample, u"Example: Calculate 7-day moving average HRV",                \
        u"Esimerkki: HRV:n 7 päivän liukuva keskiarvo")                                            \
    X(scriptTemplateDateIntro,                                                                     \
        u"Your script processes historical data and returns results for all or selected dates",    \
        u"Skriptisi käsittelee aiempia tietoja ja palauttaa tulokset kaikille tai valituille "    \
        u"päiville")                                                                               \
    X(scriptTemplateDateReturns,                                                                   \
        u"It can return a single map (e.g. {'fitness': 60.0}) or a list of maps for a time "       \
        u"series",                                                                                 \
        u"Se voi palauttaa yhden Map-arvon (esim. {'fitness': 60.0}) tai aikasarjana listan "      \
        u"Map-arvoja")                                                                             \
    X(scriptTemplateDateExample, u"Example: Calculate EWMA fitness progression over time",         \
        u"Esimerkki: kunnon kehitys ajan mittaan eksponentiaalisesti painotettuna keskiarvona "    \
        u"(EWMA)")                                                                                 \
    X(scriptTemplateBootstrap, u"Bootstrap value", u"Alkuarvo")                                    \
    X(scriptTemplateTimeConstant, u"42-day time constant", u"42 päivän aikavakio")                 \
    /* end */

VELMORA_TEXTS(scriptEditorTexts, VELMORA_SCRIPT_EDITOR_TEXTS)

} // namespace velmora::l10n
