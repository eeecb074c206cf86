#pragma once

#include "core/foundation/l10n/app_localizations.h"

// The workbench's graph and map, where sessions are compared.
namespace velmora::l10n {

#define VELMORA_COMPARISON_TEXTS(X)                                                                \
    X(cmpXAxis, u"X-Axis", u"X-akseli")                                                            \
    X(cmpLayout, u"Layout", u"Asettelu")                                                           \
    X(cmpTimeFromStart, u"Time from Start", u"Aika alusta")                                        \
    X(cmpTimeOfDay, u"Time of Day", u"Kellonaika")                                                 \
    X(cmpTimeFromStartHms, u"Time from Start (HH:mm:ss)", u"Aika alusta (hh:mm:ss)")               \
    X(cmpShowAverages, u"Show Averages", u"Näytä keskiarvot")                                      \
    X(cmpLeftAxis, u"Left Axis", u"Vasen akseli")                                                  \
    X(cmpNoSessions, u"No sessions to display.", u"Ei näytettäviä harjoituksia.")                  \
    X(cmpSelectVariables, u"Select variables to display.", u"Valitse näytettävät muuttujat.")      \
    X(cmpNoData, u"No data available for selected variables or scripts.",                          \
        u"Valituille muuttujille tai skripteille ei ole tietoja.")                                 \
    X(cmpSessionNumber, u"Session %1", u"Harjoitus %1")                                            \
    X(cmpCustomSuffix, u" (Custom)", u" (oma)")                                                    \
    X(cmpTimeNotAvailable, u"Time N/A", u"Aika ei tiedossa")                                       \
    X(cmpSeriesNumber, u"Series %1", u"Sarja %1")                                                  \
    X(cmpValueNotAvailable, u"N/A", u"–")                                                          \
    X(cmpShowSession, u"Show training session", u"Näytä harjoitus")                                \
    X(cmpShowFullScreen, u"Show full screen", u"Näytä koko näytöllä")                              \
    X(cmpDateOf, u"Date: %1", u"Päivä: %1")                                                        \
    X(cmpDistanceOf, u"Distance: %1 km", u"Matka: %1 km")                                          \
    X(cmpTags, u"Tags:", u"Tunnisteet:")                                                           \
    X(cmpSimilarSessionsOf, u"Similar sessions: %1", u"Samankaltaisia harjoituksia: %1")           \
    /* end */

VELMORA_TEXTS(comparisonTexts, VELMORA_COMPARISON_TEXTS)

} // namespace velmora::l10n
