/*
 * Supplies English and Finnish wordings as one X-macro list, which VELMORA_TEXTS takes under the
 * name commandPaletteTexts.
 */
#pragma once

#include "core/foundation/l10n/app_localizations.h"

// The command palette's ask entry and the lines of its search hits.
namespace velmora::l10n {

// Units are part of the text, so the caller must convert first: palDurationHours wants hours,
// palSessionDuration wants minutes and a second text, so 45 and "Running" read "Duration: 45min |
// Running". In English palAskAssistant and palAskQuery differ by a colon only, so check the key
// and not the wording. The closing comment line lets every entry end in a backslash; add new ones
// above it.
#define VELMORA_COMMAND_PALETTE_TEXTS(X)                                                           \
    X(palAskAssistant, u"Ask %1", u"Kysy: %1")                                                     \
    X(palAskQuery, u"Ask: %1", u"Kysymys: %1")                                                     \
    X(palUnknownTime, u"Unknown time", u"Tuntematon aika")                                         \
    X(palUnknownDate, u"Unknown date", u"Tuntematon päivä")                                        \
    X(palSleepSession, u"Sleep Session", u"Uni")                                                   \
    X(palDurationHours, u"Duration: %1 hours", u"Kesto: %1 h")                                     \
    X(palSteps, u"%1 steps", u"%1 askelta")                                                        \
    X(palItem, u"Item", u"Kohde")                                                                  \
    X(palType, u"Type: %1", u"Tyyppi: %1")                                                         \
    X(palSessionDuration, u"Duration: %1min | %2", u"Kesto: %1 min | %2")                          \
    /* end */

VELMORA_TEXTS(commandPaletteTexts, VELMORA_COMMAND_PALETTE_TEXTS)

} // namespace velmora::l10n
