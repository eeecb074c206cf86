/*
 * Provides general wordings in English and Finnish as one X-macro list, so that views need not
 * define their own copies, and passes it to VELMORA_TEXTS under the name commonTexts.
 */
#pragma once

#include "core/foundation/l10n/app_localizations.h"

// Texts that many views share: commands, states and answers.
namespace velmora::l10n {

// The list runs on past the comment in its middle, as that line also ends in a backslash. Comments
// in here must be of the block kind: the lines are joined before comments are removed, so a //
// would swallow every entry after it. commonDelete and commonRemove share the Finnish "Poista" but
// differ in English, so they stay separate keys. The Finnish of commonRange means a permitted
// range, which suits input limits: 30 and 220 read "Range: 30 - 220".
#define VELMORA_COMMON_TEXTS(X)                                                                    \
    X(commonError, u"Error", u"Virhe")                                                             \
    X(commonEdit, u"Edit", u"Muokkaa")                                                             \
    X(commonSave, u"Save", u"Tallenna")                                                            \
    X(commonMore, u"More", u"Lisää")                                                               \
    X(commonDone, u"Done", u"Valmis")                                                              \
    X(commonRename, u"Rename", u"Nimeä uudelleen")                                                 \
    X(commonDelete, u"Delete", u"Poista")                                                          \
    X(commonClose, u"Close", u"Sulje")                                                             \
    X(commonRemove, u"Remove", u"Poista")                                                          \
    X(commonCancel, u"Cancel", u"Peruuta")                                                         \
    X(commonSuccess, u"Success", u"Onnistui")                                                      \
    X(commonApply, u"Apply", u"Käytä")                                                             \
    X(commonSearch, u"Search", u"Haku")                                                            \
    X(commonPrevious, u"Previous", u"Edellinen")                                                   \
    X(commonNext, u"Next", u"Seuraava")                                                            \
    X(commonUnknown, u"Unknown", u"Tuntematon")                                                    \
    X(commonSaving, u"Saving\u2026", u"Tallennetaan\u2026")                                        \
    X(commonRetry, u"Retry", u"Yritä uudelleen")                                                   \
    /* end */                                                                                      \
    X(commonValue, u"Value", u"Arvo")                                                              \
    X(commonValueWithUnit, u"Value (%1)", u"Arvo (%1)")                                            \
    X(commonValues, u"Values", u"Arvot")                                                           \
    X(commonRange, u"Range: %1 - %2", u"Sallittu väli: %1 - %2")

// Use commonValue when there is no unit, because commonValueWithUnit has its brackets in the text
// and an empty unit would leave "Value ()".
VELMORA_TEXTS(commonTexts, VELMORA_COMMON_TEXTS)

} // namespace velmora::l10n
