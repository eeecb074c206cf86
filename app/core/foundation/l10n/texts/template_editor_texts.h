/*
 * Gathers the English and Finnish texts for building a workout template into one list macro, which
 * the VELMORA_TEXTS line at the end turns over under the name templateEditorTexts. Identifier
 * prefixes divide the list by place of use: tpl for the editor and cards, phase for the phase
 * editor, preview for the graph and time for the time input. Some texts are complete labels, while
 * others are patterns whose %1 and %2 are filled in later. Similar wording is kept under separate
 * identifiers, so one place can be reworded without touching another.
 */
#pragma once

#include "core/foundation/l10n/app_localizations.h"

// The workout template editor, its template cards, its phase editor with the time input, and
// the template's preview graph.
namespace velmora::l10n {

#define VELMORA_TEMPLATE_EDITOR_TEXTS(X)                                                           \
    X(tplDragToReorder, u"Drag to reorder", u"Järjestä vetämällä")                                 \
    X(tplPreview, u"Preview", u"Esikatselu")                                                       \
    X(tplSessionStructure, u"Session Structure", u"Harjoituksen rakenne")                          \
    X(tplAddPhase, u"Add Phase", u"Lisää vaihe")                                                   \
    X(tplNoPhasesYet, u"No Phases Yet", u"Ei vielä vaiheita")                                      \
    X(tplAddPhasesHelp, u"Add phases to structure your workout",                                   \
        u"Jäsennä harjoitus lisäämällä vaiheita")                                                  \
    X(tplAddFirstPhase, u"Add First Phase", u"Lisää ensimmäinen vaihe")                            \
    X(tplCollapseToSide, u"Collapse to side", u"Pienennä sivuun")                                  \
    X(tplUpdate, u"Update", u"Päivitä")                                                            \
    X(tplProperties, u"Template Properties", u"Harjoituspohjan tiedot")                            \
    X(tplName, u"Template Name", u"Harjoituspohjan nimi")                                          \
    X(tplDescriptionOptional, u"Description (optional)", u"Kuvaus (valinnainen)")                  \
    X(tplWorkoutType, u"Workout Type", u"Harjoituksen laji")                                       \
    X(tplSelectWorkoutType, u"Select workout type", u"Valitse harjoituksen laji")                  \
    X(tplExport, u"Template Export", u"Harjoituspohjan vienti")                                    \
    X(tplOpenExportFolder, u"Click to open export folder in file explorer",                        \
        u"Avaa vientikansio tiedostonhallinnassa napsauttamalla")                                  \
    X(tplEnterName, u"Please enter a template name", u"Anna harjoituspohjalle nimi")               \
    X(tplSaveError, u"Error saving template", u"Harjoituspohjan tallennus epäonnistui")            \
    X(tplErrorOf, u"Error: %1", u"Virhe: %1")                                                      \
    X(tplCreated, u"Template created successfully", u"Harjoituspohja luotiin")                     \
    X(tplUpdated, u"Template updated successfully", u"Harjoituspohja päivitettiin")                \
    X(tplCreateFailed, u"Failed to create template", u"Harjoituspohjan luonti epäonnistui")        \
    X(tplUpdateFailed, u"Failed to update template", u"Harjoituspohjan päivitys epäonnistui")      \
    X(tplDragToSchedule, u"Drag to schedule", u"Ajoita vetämällä")                                 \
    X(tplActions, u"Actions", u"Toiminnot")                                                        \
    X(tplFitExportPath, u"FIT Export Path", u"FIT-vientikansio")                                   \
    X(tplTypeMtb, u"Mtb", u"Maastopyöräily")                                                       \
    X(tplTypeCrossCountrySkiing, u"Cross Country Skiing", u"Hiihto")                               \
    X(tplNewPhase, u"New Phase %1", u"Uusi vaihe %1")                                              \
    X(tplNewSubPhase, u"Sub Phase %1", u"Alivaihe %1")                                             \
    X(tplAssistantHeader, u"Describe your training session plan",                                  \
        u"Kuvaile harjoitussuunnitelmasi")                                                         \
    X(tplAssistantHint, u"e.g., \"Add 10min warm-up\" or \"Make it a 5K run\"",                    \
        u"esim. \u201dLisää 10 min alkulämmittely\u201d tai \u201dTee siitä 5 km:n juoksu\u201d")  \
    X(phaseCollapseDetails, u"Collapse details", u"Piilota tiedot")                                \
    X(phaseExpandDetails, u"Expand details", u"Näytä tiedot")                                      \
    X(phaseName, u"Phase Name", u"Vaiheen nimi")                                                   \
    X(phaseDelete, u"Delete phase", u"Poista vaihe")                                               \
    X(phaseSubPhase, u"Sub Phase", u"Alivaihe")                                                    \
    X(phaseType, u"Phase Type", u"Vaiheen tyyppi")                                                 \
    X(phaseDuration, u"Duration", u"Kesto")                                                        \
    X(phaseKind, u"Type", u"Tyyppi")                                                               \
    X(phaseTime, u"Time", u"Aika")                                                                 \
    X(phaseDistance, u"Distance", u"Matka")                                                        \
    X(phaseTarget, u"Target", u"Tavoite")                                                          \
    X(phaseRepeatCondition, u"Repeat Condition", u"Toistoehto")                                    \
    X(phaseValue, u"Value", u"Arvo")                                                               \
    X(phaseNoHeartRateZones,                                                                       \
        u"No heart rate zones configured. Please set up zones in athlete settings.",               \
        u"Sykealueita ei ole määritetty. Määritä alueet urheilijan asetuksissa.")                  \
    X(phaseNoPaceZones, u"No pace zones configured. Please set up zones in athlete settings.",     \
        u"Vauhtialueita ei ole määritetty. Määritä alueet urheilijan asetuksissa.")                \
    X(phaseSelectZone, u"Select Zone", u"Valitse alue")                                            \
    X(phaseHeartRateBpm, u"Heart Rate (BPM)", u"Syke (bpm)")                                       \
    X(phaseMin, u"Min", u"Min")                                                                    \
    X(phaseMax, u"Max", u"Maks")                                                                   \
    X(phaseMinColon, u"Min:", u"Min:")                                                             \
    X(phaseMaxColon, u"Max:", u"Maks:")                                                            \
    X(phasePacePerKm, u"Pace (min/km)", u"Vauhti (min/km)")                                        \
    X(phasePacePerMile, u"Pace (min/mi)", u"Vauhti (min/mi)")                                      \
    X(phaseWatts, u"watts", u"wattia")                                                             \
    X(phaseExpandSubPhases, u"Expand sub-phases", u"Näytä alivaiheet")                             \
    X(phaseCollapseSubPhases, u"Collapse sub-phases", u"Piilota alivaiheet")                       \
    X(phaseSubPhases, u"Sub-phases", u"Alivaiheet")                                                \
    X(phaseWarmUp, u"Warm Up", u"Lämmittely")                                                      \
    X(phaseActive, u"Active", u"Aktiivinen")                                                       \
    X(phaseRest, u"Rest", u"Lepo")                                                                 \
    X(phaseCoolDown, u"Cool Down", u"Jäähdyttely")                                                 \
    X(phaseRepeatCount, u"Repeat Count", u"Toistokerrat")                                          \
    X(phaseCount, u"Count", u"Määrä")                                                              \
    X(phaseTimes, u"times", u"kertaa")                                                             \
    X(phaseUntilTime, u"Until Time", u"Aikaan asti")                                               \
    X(phaseMinutes, u"Minutes", u"Minuutit")                                                       \
    X(phaseUntilDistance, u"Until Distance", u"Matkaan asti")                                      \
    X(phaseUntilCalories, u"Until Calories", u"Kaloreihin asti")                                   \
    X(phaseCalories, u"Calories", u"Kalorit")                                                      \
    X(phaseCal, u"cal", u"kal")                                                                    \
    X(phaseUntilHrBelow, u"Until HR Below", u"Kunnes syke alle")                                   \
    X(phaseHrBpm, u"HR (BPM)", u"Syke (bpm)")                                                      \
    X(phasePercentOfThresholdHr, u"Percent of Threshold HR", u"Prosenttia kynnyssykkeestä")        \
    X(phaseHeartRateBpmTarget, u"Heart Rate BPM", u"Syke (bpm)")                                   \
    X(phaseHeartRateZone, u"Heart Rate Zone", u"Sykealue")                                         \
    X(phasePace, u"Pace", u"Vauhti")                                                               \
    X(phasePaceZone, u"Pace Zone", u"Vauhtialue")                                                  \
    X(phasePower, u"Power", u"Teho")                                                               \
    X(phaseRpe, u"RPE", u"RPE")                                                                    \
    X(phaseNoTarget, u"No Target", u"Ei tavoitetta")                                               \
    X(phaseSeconds, u"sec", u"s")                                                                  \
    X(phaseReps, u"reps", u"toistoa")                                                              \
    X(previewNoStructure, u"No workout structure defined", u"Harjoituksella ei ole rakennetta")    \
    X(previewUnit, u"Unit", u"Yksikkö")                                                            \
    X(previewHrZones, u"HR Zones", u"Sykealueet")                                                  \
    X(previewPaceZones, u"Pace Zones", u"Vauhtialueet")                                            \
    X(previewHeartRateBpm, u"Heart Rate (bpm)", u"Syke (bpm)")                                     \
    X(previewPowerW, u"Power (W)", u"Teho (W)")                                                    \
    X(previewTimeMinutes, u"Time (minutes)", u"Aika (min)")                                        \
    X(previewAddTargets, u"Add intensity targets to improve preview",                              \
        u"Lisää tehotavoitteet tarkentaaksesi esikatselua")                                        \
    X(previewTimeOf, u"Time: %1", u"Aika: %1")                                                     \
    X(previewStepOf, u"Step: %1", u"Vaihe: %1")                                                    \
    X(previewNoStep, u"N/A", u"–")                                                                 \
    X(previewTargetOf, u"Target %1: %2", u"Tavoite %1: %2")                                        \
    X(previewMinOf, u"Min %1: %2", u"Min %1: %2")                                                  \
    X(previewMaxOf, u"Max %1: %2", u"Maks %1: %2")                                                 \
    X(timeHours, u"Hours", u"Tunnit")                                                              \
    X(timeMinutes, u"Minutes", u"Minuutit")                                                        \
    X(timeSeconds, u"Seconds", u"Sekunnit")                                                        \
    /* end */

VELMORA_TEXTS(templateEditorTexts, VELMORA_TEMPLATE_EDITOR_TEXTS)

} // namespace velmora::l10n
