/*
 * Provides the English and Finnish wording for a session's graphs and for the dialogs that edit
 * threshold lines on them. Rows starting with sg serve the graph itself, its axes, selection
 * statistics and menus, and rows starting with thr serve the threshold forms, their presets and
 * the messages shown when input is rejected. Both groups sit in one macro table, which
 * VELMORA_TEXTS turns into sessionGraphTexts, so the dialogs and the graph draw on the same set.
 * The header keeps no settings and checks no values; the numeric limits in a message come from the
 * caller.
 */
#pragma once

#include "core/foundation/l10n/app_localizations.h"

// The sample graphs of one session: the names of its variables, their axis titles, the
// statistics of a selection, the power curve's axes and the threshold lines' dialogs.
namespace velmora::l10n {

// Texts are told apart by row name, not by wording, so rows that look alike must not be merged:
// sgMore and thrAdd are both "Lisää" in Finnish but "More" and "Add" in English, and sgAltitude
// and sgElevation share "Korkeus". Axis titles have their units written in, so a graph drawn in
// other units needs other rows or a marker. In thrBetween the lower bound goes first: 30 and 250
// give "Value must be between 30 and 250" and "Arvon on oltava välillä 30–250". Most presets have
// a label row and a Help row, but thrMapHelp, thrFtpHelp and thrMaxSpeedHelp have no thr label
// beside them.
#define VELMORA_SESSION_GRAPH_TEXTS(X)                                                             \
    X(sgHeartRate, u"Heart Rate", u"Syke")                                                         \
    X(sgSpeed, u"Speed", u"Nopeus")                                                                \
    X(sgPace, u"Pace", u"Vauhti")                                                                  \
    X(sgPower, u"Power", u"Teho")                                                                  \
    X(sgCadence, u"Cadence", u"Kadenssi")                                                          \
    X(sgDistance, u"Distance", u"Matka")                                                           \
    X(sgAltitude, u"Altitude", u"Korkeus")                                                         \
    X(sgTemperature, u"Temperature", u"Lämpötila")                                                 \
    X(sgElevation, u"Elevation", u"Korkeus")                                                       \
    X(sgAxisHeartRate, u"Heart Rate (bpm)", u"Syke (bpm)")                                         \
    X(sgAxisSpeed, u"Speed (km/h)", u"Nopeus (km/h)")                                              \
    X(sgAxisPace, u"Pace (min/km)", u"Vauhti (min/km)")                                            \
    X(sgAxisPower, u"Power (W)", u"Teho (W)")                                                      \
    X(sgAxisCadence, u"Cadence (rpm)", u"Kadenssi (rpm)")                                          \
    X(sgAxisDistance, u"Distance (m)", u"Matka (m)")                                               \
    X(sgAxisAltitude, u"Altitude (m)", u"Korkeus (m)")                                             \
    X(sgAvgHr, u"Avg HR", u"Keskisyke")                                                            \
    X(sgMaxHr, u"Max HR", u"Maksimisyke")                                                          \
    X(sgMinHr, u"Min HR", u"Minimisyke")                                                           \
    X(sgAvgSpeed, u"Avg Speed", u"Keskinopeus")                                                    \
    X(sgMaxSpeed, u"Max Speed", u"Huippunopeus")                                                   \
    X(sgAvgPace, u"Avg Pace", u"Keskivauhti")                                                      \
    X(sgBestPace, u"Best Pace", u"Paras vauhti")                                                   \
    X(sgAvgPower, u"Avg Power", u"Keskiteho")                                                      \
    X(sgMaxPower, u"Max Power", u"Maksimiteho")                                                    \
    X(sgAvgCadence, u"Avg Cadence", u"Keskikadenssi")                                              \
    X(sgMaxCadence, u"Max Cadence", u"Maksimikadenssi")                                            \
    X(sgAvgAltitude, u"Avg Altitude", u"Keskikorkeus")                                             \
    X(sgMaxAltitude, u"Max Altitude", u"Suurin korkeus")                                           \
    X(sgMinAltitude, u"Min Altitude", u"Pienin korkeus")                                           \
    X(sgDuration, u"Duration", u"Kesto")                                                           \
    X(sgLap, u"Lap %1", u"Kierros %1")                                                             \
    X(sgOptimal, u"Optimal", u"Optimaalinen")                                                      \
    X(sgWatts, u"Watts", u"Watit")                                                                 \
    X(sgLoading, u"Loading…", u"Ladataan…")                                                        \
    X(sgNoSampleData, u"No sample data available", u"Ei näytetietoja")                             \
    X(sgSnapshot, u"Snapshot - %1 to %2", u"Tilannekuva %1–%2")                                    \
    X(sgSnapshotWindow, u"Snapshot %1 - %2", u"Tilannekuva %1 – %2")                               \
    X(sgOpenInDetailView, u"Open in Detail View", u"Avaa erillisessä näkymässä")                   \
    X(sgNoVariablesSelected, u"No variables selected", u"Ei valittuja muuttujia")                  \
    X(sgMore, u"More", u"Lisää")                                                                   \
    X(sgClearAllThresholds, u"Clear All Thresholds", u"Tyhjennä kaikki kynnykset")                 \
    X(sgDeleteAllThresholdsUndo, u"Delete all threshold lines? This cannot be undone.",            \
        u"Poistetaanko kaikki kynnysviivat? Tätä ei voi perua.")                                   \
    X(sgLeftAxis, u"Left Axis", u"Vasen akseli")                                                   \
    X(sgRightAxis, u"Right Axis", u"Oikea akseli")                                                 \
    X(sgAxis, u"Axis", u"Akseli")                                                                  \
    X(sgMetrics, u"Metrics", u"Mittarit")                                                          \
    X(sgErrorLoadingSettings, u"Error loading settings: %1", u"Asetusten lataus epäonnistui: %1")  \
    X(thrEnterValue, u"Please enter a value", u"Anna arvo")                                        \
    X(thrEnterNumber, u"Please enter a valid number", u"Anna kelvollinen luku")                    \
    X(thrNotNegative, u"Value cannot be negative", u"Arvo ei voi olla negatiivinen")               \
    X(thrBetween, u"Value must be between %1 and %2", u"Arvon on oltava välillä %1–%2")            \
    X(thrLtHr, u"LT HR", u"Kynnyssyke")                                                            \
    X(thrLtHrHelp, u"Lactate threshold heart rate", u"Laktaattikynnyksen syke")                    \
    X(thrMaxHr, u"Max HR", u"Maksimisyke")                                                         \
    X(thrMaxHrHelp, u"Maximum heart rate", u"Suurin syke")                                         \
    X(thrAerobicHr, u"Aerobic HR", u"Aerobinen syke")                                              \
    X(thrAerobicHrHelp, u"Aerobic threshold", u"Aerobinen kynnys")                                 \
    X(thrRecoveryHr, u"Recovery HR", u"Palautussyke")                                              \
    X(thrRecoveryHrHelp, u"Recovery zone upper limit", u"Palauttavan alueen yläraja")              \
    X(thrMapHelp, u"Maximal aerobic power", u"Maksimaalinen aerobinen teho")                       \
    X(thrFtpHelp, u"Functional threshold power", u"Funktionaalinen kynnysteho")                    \
    X(thrSweetSpot, u"Sweet Spot", u"Sweet spot")                                                  \
    X(thrSweetSpotHelp, u"88-94% FTP zone", u"88–94 %:n FTP-alue")                                 \
    X(thrThreshold, u"Threshold", u"Kynnys")                                                       \
    X(thrThresholdHelp, u"Threshold pace", u"Kynnysvauhti")                                        \
    X(thrGoalPace, u"Goal Pace", u"Tavoitevauhti")                                                 \
    X(thrGoalPaceHelp, u"Target race pace", u"Kilpailun tavoitevauhti")                            \
    X(thrEasyPace, u"Easy Pace", u"Kevyt vauhti")                                                  \
    X(thrEasyPaceHelp, u"Easy run pace upper limit", u"Kevyen juoksun vauhdin yläraja")            \
    X(thrTargetSpeed, u"Target Speed", u"Tavoitenopeus")                                           \
    X(thrTargetSpeedHelp, u"Target speed", u"Tavoitenopeus")                                       \
    X(thrMaxSpeedHelp, u"Maximum speed", u"Huippunopeus")                                          \
    X(thrSolid, u"Solid", u"Yhtenäinen")                                                           \
    X(thrDashed, u"Dashed", u"Katkoviiva")                                                         \
    X(thrDotted, u"Dotted", u"Pisteviiva")                                                         \
    X(thrVariable, u"Variable", u"Muuttuja")                                                       \
    X(thrSelectVariable, u"Select variable", u"Valitse muuttuja")                                  \
    X(thrLabel, u"Label", u"Nimi")                                                                 \
    X(thrLabelHint, u"e.g., FTP, LT HR, Goal Pace", u"esim. FTP, kynnyssyke, tavoitevauhti")       \
    X(thrValue, u"Value", u"Arvo")                                                                 \
    X(thrEnterValueHint, u"Enter value", u"Anna arvo")                                             \
    X(thrColor, u"Color", u"Väri")                                                                 \
    X(thrLineStyle, u"Line Style", u"Viivan tyyli")                                                \
    X(thrCancel, u"Cancel", u"Peruuta")                                                            \
    X(thrSave, u"Save", u"Tallenna")                                                               \
    X(thrAdd, u"Add", u"Lisää")                                                                    \
    X(thrEditLine, u"Edit Threshold Line", u"Muokkaa kynnysviivaa")                                \
    X(thrAddLine, u"Add Threshold Line", u"Lisää kynnysviiva")                                     \
    X(thrQuickPresets, u"Quick Presets", u"Pikavalinnat")                                          \
    X(thrEnterLabel, u"Please enter a label", u"Anna nimi")                                        \
    X(thrLines, u"Threshold Lines", u"Kynnysviivat")                                               \
    X(thrNoLines, u"No threshold lines added", u"Kynnysviivoja ei ole lisätty")                    \
    X(thrValueOf, u"Value: %1", u"Arvo: %1")                                                       \
    X(thrClearAll, u"Clear All", u"Tyhjennä kaikki")                                               \
    X(thrDeleteLine, u"Delete Threshold Line", u"Poista kynnysviiva")                              \
    X(thrDeleteNamed, u"Delete \"%1\"?", u"Poistetaanko \"%1\"?")                                  \
    X(thrDelete, u"Delete", u"Poista")                                                             \
    X(thrClearAllLines, u"Clear All Threshold Lines", u"Tyhjennä kaikki kynnysviivat")             \
    X(thrDeleteAll, u"Delete all threshold lines?", u"Poistetaanko kaikki kynnysviivat?")          \
    X(sgTrimSelection, u"Trim selection", u"Rajaa valintaan")                                      \
    X(sgViewInDetail, u"View in detail", u"Näytä tarkemmin")                                       \
    X(sgClearSelection, u"Clear selection", u"Tyhjennä valinta")

// The table's name is passed without parentheses, which keeps the preprocessor from expanding it
// here and lets VELMORA_TEXTS apply it with a row macro of its own. The rows have no commas or
// semicolons between them, so whatever is applied to a row has to bring its own separator. This
// table stops at sgClearSelection, whose line carries no trailing backslash: to add a row after
// it, first put a backslash on that line, or the new row falls outside the macro and is compiled
// as ordinary code. A // comment among the rows would swallow the ones after it, because the
// backslashes join them into one line.
VELMORA_TEXTS(sessionGraphTexts, VELMORA_SESSION_GRAPH_TEXTS)

} // namespace velmora::l10n
