/*
 * Holds the English and Finnish labels for the figures and attributes of a training session, such
 * as distance, pace or start time. The list is a macro that takes another macro, X, and applies it
 * to one entry per label, so the list by itself declares nothing. The texts come into being where
 * VELMORA_TEXTS receives the list inside the namespace, together with the name metricNamesTexts.
 */
#pragma once

#include "core/foundation/l10n/app_localizations.h"
#include "core/foundation/l10n/texts/common_texts.h"

namespace velmora::l10n {

// An entry gives the constant's name, then the English wording, then the Finnish one. Labels are
// stored whole because Finnish joins the parts into one word and picks it by meaning: average
// speed is "Keskinopeus", while the maximum is "Maksimisyke" for heart rate but "Huippunopeus" for
// speed. Gluing a translated "Average" or "Max" to a metric would not give these. A new entry goes
// above the end marker and needs its own trailing backslash, or the macro stops there.
#define VELMORA_METRIC_NAMES_TEXTS(X)                                                              \
    X(metricNameDistance, u"Distance", u"Matka")                                                   \
    X(metricNameDuration, u"Duration", u"Kesto")                                                   \
    X(metricNameCalories, u"Calories", u"Kalorit")                                                 \
    X(metricNameType, u"Type", u"Tyyppi")                                                          \
    X(metricNameIntegration, u"Integration", u"Integraatio")                                       \
    X(metricNameName, u"Name", u"Nimi")                                                            \
    X(metricNameSport, u"Sport", u"Laji")                                                          \
    X(metricNameAvgHr, u"Average Heart Rate", u"Keskisyke")                                        \
    X(metricNameMaxHr, u"Max Heart Rate", u"Maksimisyke")                                          \
    X(metricNameAvgPower, u"Average Power", u"Keskiteho")                                          \
    X(metricNameAvgSpeed, u"Average Speed", u"Keskinopeus")                                        \
    X(metricNameMaxSpeed, u"Max Speed", u"Huippunopeus")                                           \
    X(metricNameAvgPace, u"Average Pace", u"Keskivauhti")                                          \
    X(metricNameMaxPower, u"Max Power", u"Maksimiteho")                                            \
    X(metricNameAvgCadence, u"Average Cadence", u"Keskikadenssi")                                  \
    X(metricNameAscent, u"Ascent", u"Nousu")                                                       \
    X(metricNameDescent, u"Descent", u"Lasku")                                                     \
    X(metricNameTrainingLoad, u"Training Load", u"Harjoituskuormitus")                             \
    X(metricNameStartTime, u"Start Time", u"Alkuaika")                                             \
    X(metricNameEndTime, u"End Time", u"Loppuaika")                                                \
    /* end */

VELMORA_TEXTS(metricNamesTexts, VELMORA_METRIC_NAMES_TEXTS)

} // namespace velmora::l10n
