/*
 * Defines the texts of a sync over a chosen date range, from the question through progress to
 * success or failure, plus the notice that a sync is already running. Each is a LocalizedText
 * written out by hand with its key, English and Finnish, and commandTexts gathers their addresses.
 * Markers here are named, {name} and {error}, so code that fills numbered markers such as %1 does
 * not fit these texts.
 */
#pragma once

#include "core/foundation/l10n/app_localizations.h"

namespace velmora::l10n {

// The ranged refresh of an integration; "{name}" is the integration's name.
inline constexpr LocalizedText rangedSyncTitle {"rangedSyncTitle",
    u"Manual Sync Range \u2014 {name}", u"Manuaalisen synkronoinnin aikav\u00e4li \u2014 {name}"};
// Finnish marks "from" with a case ending. The ending sits on the word before {name}, so the
// integration's name can be put in unchanged.
inline constexpr LocalizedText rangedSyncBody {"rangedSyncBody",
    u"Select the date range to manually sync from {name}.",
    u"Valitse aikav\u00e4li, jolta haluat synkronoida manuaalisesti l\u00e4hteest\u00e4 {name}."};
inline constexpr LocalizedText rangedSyncCancel {"rangedSyncCancel", u"Cancel", u"Peruuta"};
inline constexpr LocalizedText rangedSyncStart {
    "rangedSyncStart", u"Start Sync", u"Aloita synkronointi"};
inline constexpr LocalizedText rangedSyncSyncing {
    "rangedSyncSyncing", u"Syncing {name}", u"Synkronoidaan: {name}"};
inline constexpr LocalizedText rangedSyncStarting {"rangedSyncStarting",
    u"Starting sync for selected date range...",
    u"Aloitetaan synkronointi valitulta aikav\u00e4lilt\u00e4..."};
inline constexpr LocalizedText rangedSyncComplete {
    "rangedSyncComplete", u"Sync Complete", u"Synkronointi valmis"};
inline constexpr LocalizedText rangedSyncSucceeded {"rangedSyncSucceeded",
    u"Successfully synced {name} data", u"Synkronointi onnistui: {name} data"};
inline constexpr LocalizedText rangedSyncFailedTitle {
    "rangedSyncFailedTitle", u"Sync Failed", u"Synkronointi ep\u00e4onnistui"};
// Needs both values. With "Polar" and "timeout" the English reads "Failed to sync Polar data:
// timeout" and the Finnish "Synkronointi epäonnistui (Polar): timeout".
inline constexpr LocalizedText rangedSyncFailed {"rangedSyncFailed",
    u"Failed to sync {name} data: {error}", u"Synkronointi ep\u00e4onnistui ({name}): {error}"};
inline constexpr LocalizedText syncAlreadyRunning {
    "syncAlreadyRunning", u"{name} is already syncing", u"{name} synkronoidaan jo"};

// Kept by hand: a constant defined above but not listed here still compiles, yet code that walks
// this table never meets it. The key strings are not checked against the variable names either, so
// a rename has to change the constant, its key and this entry together.
inline constexpr const LocalizedText *commandTexts[] = {
    &rangedSyncTitle,
    &rangedSyncBody,
    &rangedSyncCancel,
    &rangedSyncStart,
    &rangedSyncSyncing,
    &rangedSyncStarting,
    &rangedSyncComplete,
    &rangedSyncSucceeded,
    &rangedSyncFailedTitle,
    &rangedSyncFailed,
    &syncAlreadyRunning,
};

} // namespace velmora::l10n
