#pragma once

#include "core/foundation/l10n/app_localizations.h"

// The sample graphs of one session: the names of its variables, their axis titles, the
// statistics of a selection and the power curve's axes.
namespace velmora::l10n {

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
    X(sgWatts, u"Watts", u"Watit")

VELMORA_TEXTS(sessionGraphTexts, VELMORA_SESSION_GRAPH_TEXTS)

} // namespace velmora::l10n
