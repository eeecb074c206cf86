/*
 * Holds the labels, hints, validation messages and failure reports for entering and listing manual
 * values, as one X-macro list passed to VELMORA_TEXTS. An entry pairs an identifier with its
 * English and Finnish wording, so a new text needs one new entry and no second list by hand.
 * Entries with %1 are templates that must be filled before they are shown; the others are
 * complete.
 */
#pragma once

#include "core/foundation/l10n/app_localizations.h"

// The form that stores a value of a manual-input custom metric, and its list of stored values.
namespace velmora::l10n {

// Both languages must keep the same %1: miSaveFailed filled with "disk full" reads "Failed to save
// value: disk full", and a translation without the marker would lose the reason. miDate and miTime
// end in a space so that a value can follow directly. The doubled && is the Qt label spelling of
// one visible ampersand, where a single & would mark a shortcut key. miEnterValue and
// miEnterValueHint differ in English but share "Anna arvo", so a Finnish text does not identify
// its entry. The last entry has no backslash; add one before appending another.
#define VELMORA_MANUAL_INPUT_TEXTS(X)                                                              \
    X(miEnterValue, u"Please enter a value", u"Anna arvo")                                         \
    X(miEnterNumber, u"Please enter a valid number", u"Anna kelvollinen luku")                     \
    X(miSelectSession, u"Please select a session", u"Valitse harjoitus")                           \
    X(miSelectMetric, u"Please select at least one metric", u"Valitse vähintään yksi mittari")     \
    X(miRequired, u"Required", u"Pakollinen")                                                      \
    X(miSaveFailed, u"Failed to save value: %1", u"Arvon tallennus epäonnistui: %1")               \
    X(miSelectMetrics, u"Select Metrics", u"Valitse mittarit")                                     \
    X(miMetric, u"Metric", u"Mittari")                                                             \
    X(miDateAndTime, u"Date && Time", u"Päivä && aika")                                            \
    X(miTrainingSession, u"Training Session", u"Harjoitus")                                        \
    X(miDate, u"Date: ", u"Päivä: ")                                                               \
    X(miTime, u"Time: ", u"Aika: ")                                                                \
    X(miNoSessions, u"No training sessions found", u"Harjoituksia ei löytynyt")                    \
    X(miEnterNumberHint, u"Enter a number", u"Anna luku")                                          \
    X(miEnterValueHint, u"Enter a value", u"Anna arvo")                                            \
    X(miCancel, u"Cancel", u"Peruuta")                                                             \
    X(miSave, u"Save", u"Tallenna")                                                                \
    X(miReadFailed, u"Could not read the values: %1", u"Arvojen luku epäonnistui: %1")             \
    X(miNoValues, u"No manual input values yet", u"Ei vielä syötettyjä arvoja")                    \
    X(miDelete, u"Delete", u"Poista")                                                              \
    X(miSessionOf, u"Session: %1", u"Harjoitus: %1")

// The list is passed by its bare name, which the preprocessor leaves unexpanded until it is given
// an argument for X. The #define must therefore stand above this line, while the namespace around
// it does not limit the macro's own name.
VELMORA_TEXTS(manualInputTexts, VELMORA_MANUAL_INPUT_TEXTS)

} // namespace velmora::l10n
