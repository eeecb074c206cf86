/*
 * Holds the English and Finnish wording for importing training files, from the file chooser to the
 * toasts on progress, success and failure, as compile-time constants. A LocalizedText carries a
 * key, the English and the Finnish; a LocalizedPlural carries a key, then one and many in English,
 * then one and many in Finnish. Marks such as %1 and {n} stay in the text until a caller fills
 * them. Two arrays at the end collect the addresses of the constants. Size limits named in a text
 * are plain words, so a changed limit needs new wording in both languages.
 */
#pragma once

#include "core/foundation/l10n/app_localizations.h"

// Texts of the toasts that report an import of training files.
namespace velmora::l10n {

inline constexpr LocalizedText importImportingTitle {
    "importImportingTitle", u"Importing", u"Tuodaan"};
inline constexpr LocalizedText importImportingSession {
    "importImportingSession", u"Importing your session", u"Harjoitustasi tuodaan"};
// %1 is the session being imported and %2 the total: 2 and 5 give "Importing your sessions (2 of
// 5)" and "Harjoituksiasi tuodaan (2/5)". The wording is plural, so a lone session takes
// importImportingSession instead.
inline constexpr LocalizedText importImportingSessionsProgress {"importImportingSessionsProgress",
    u"Importing your sessions (%1 of %2)", u"Harjoituksiasi tuodaan (%1/%2)"};
inline constexpr LocalizedText importImportedTitle {"importImportedTitle", u"Imported", u"Tuotu"};
/// New sessions only: the one-file text for one, the count for more.
inline constexpr LocalizedPlural importSessionsImported {"importSessionsImported",
    u"Session imported successfully", u"{n} sessions imported successfully",
    u"Harjoitus tuotu onnistuneesti", u"{n} harjoitusta tuotu onnistuneesti"};
/// New sessions beside ones stored before: both counts, joined by a comma.
inline constexpr LocalizedPlural importSessionsImportedCount {"importSessionsImportedCount",
    u"1 session imported", u"{n} sessions imported", u"1 harjoitus tuotu",
    u"{n} harjoitusta tuotu"};
// Second half of a mixed result. With 3 new sessions and 2 known ones the toast reads "3 sessions
// imported, 2 were already imported", the first part coming from importSessionsImportedCount. This
// part names no sessions itself and leans on the one before it. The one form spells out 1 instead
// of {n}, so it is right for a count of exactly 1.
inline constexpr LocalizedPlural importSessionsAlreadyThere {"importSessionsAlreadyThere",
    u"1 was already imported", u"{n} were already imported", u"1 oli jo tuotu",
    u"{n} oli jo tuotu"};
inline constexpr LocalizedText importAlreadyImportedTitle {
    "importAlreadyImportedTitle", u"Already imported", u"Tuotu jo aiemmin"};
// A full sentence, for when no new session stands beside the known ones. The one form holds no
// number at all; 4 gives "These 4 sessions were already imported".
inline constexpr LocalizedPlural importAlreadyImported {"importAlreadyImported",
    u"This session was already imported", u"These {n} sessions were already imported",
    u"Tämä harjoitus oli jo tuotu", u"Nämä {n} harjoitusta oli jo tuotu"};
inline constexpr LocalizedText importCouldNotImport {
    "importCouldNotImport", u"Could not import: %1", u"Tuonti epäonnistui: %1"};
/// Files refused for their size or shape before they were read through.
inline constexpr LocalizedText importTooLargeToRead {"importTooLargeToRead",
    u"Too large to read (a TCX file over 4 million elements, 256 levels of nesting or 4,096 "
    u"characters in one value; a FIT file over 200,000 records, 1.5 million samples, 100 sessions "
    u"or 4 million messages): %1",
    u"Liian suuri luettavaksi (TCX-tiedosto yli 4 miljoonaa elementtiä, 256 sisäkkäistä tasoa tai "
    u"4 096 merkkiä yhdessä arvossa; FIT-tiedosto yli 200 000 tallennetta, 1,5 miljoonaa näytettä, "
    u"100 osuutta tai 4 miljoonaa viestiä): %1"};
/// What a FIT file's reader met, said after the counts; %1 is the file's name.
inline constexpr LocalizedText importLapsOutsideSessions {"importLapsOutsideSessions",
    u"%1: its laps and sessions disagree; every lap was kept, its session widened to hold it",
    u"%1: kierrokset ja osuudet eivät täsmää; jokainen kierros säilytettiin ja sen osuutta "
    u"laajennettiin"};
// %1 is the file's name and %2 its number of activities: "ride.fit: only the first of its 3
// activities was read". There is no singular form, so the text fits files with two or more
// activities.
inline constexpr LocalizedText importRestNotRead {"importRestNotRead",
    u"%1: only the first of its %2 activities was read",
    u"%1: sen %2 suorituksesta luettiin vain ensimmäinen"};
// Unlike importRestNotRead it gives no total, and its only mark is the file's name.
inline constexpr LocalizedText importChainedDamaged {"importChainedDamaged",
    u"%1: only its first activity was read; the part after it is damaged",
    u"%1: vain ensimmäinen suoritus luettiin; sen jälkeinen osa on vioittunut"};
inline constexpr LocalizedText importHoldsWorkout {"importHoldsWorkout",
    u"%1 holds a workout, not an activity", u"%1 sisältää harjoitusohjelman, ei suoritusta"};
inline constexpr LocalizedText importHoldsNoActivity {
    "importHoldsNoActivity", u"%1 holds no activity", u"%1 ei sisällä suoritusta"};
/// Why a file was refused; %1 is the file's name.
inline constexpr LocalizedText importUnreadable {
    "importUnreadable", u"%1 could not be read", u"Tiedostoa %1 ei voitu lukea"};
inline constexpr LocalizedText importNotValidFit {
    "importNotValidFit", u"%1 is not a valid FIT file", u"%1 ei ole kelvollinen FIT-tiedosto"};
inline constexpr LocalizedText importNotValidTcx {
    "importNotValidTcx", u"%1 is not a valid TCX file", u"%1 ei ole kelvollinen TCX-tiedosto"};
// The Finnish puts the case ending on "Tiedoston" and leaves the file's name as it is, because a
// name filled in at run time cannot be inflected. importUnreadable does the same with "Tiedostoa".
inline constexpr LocalizedText importNotStored {"importNotStored",
    u"The session of %1 could not be stored", u"Tiedoston %1 harjoitusta ei voitu tallentaa"};
/// An import while the sample store could not be opened: nothing is stored without its samples.
inline constexpr LocalizedText importNoSampleStore {"importNoSampleStore",
    u"The sample store is not open, so no session was stored: restore it from a backup, or start "
    u"Velmora again",
    u"Näytevarasto ei ole auki, joten harjoituksia ei tallennettu: palauta se varmuuskopiosta tai "
    u"käynnistä Velmora uudelleen"};
inline constexpr LocalizedText importFailedTitle {
    "importFailedTitle", u"Import failed", u"Tuonti epäonnistui"};
inline constexpr LocalizedText importViewSession {
    "importViewSession", u"View Session", u"Näytä harjoitus"};
/// The file chooser of the import.
inline constexpr LocalizedText importChooserTitle {
    "importChooserTitle", u"Import Training File", u"Tuo harjoitustiedosto"};
// The patterns in the parentheses are working data and not wording, so they stay the same in every
// language. Both letter cases are listed because a chooser that heeds case would otherwise hide a
// file such as RIDE.FIT.
inline constexpr LocalizedText importChooserFilter {"importChooserFilter",
    u"Training files (*.fit *.tcx *.FIT *.TCX)", u"Harjoitustiedostot (*.fit *.tcx *.FIT *.TCX)"};

/// Every text of this area, for the catalogue's listing.
inline constexpr const LocalizedText *importTexts[] = {
    &importImportingTitle,
    &importImportingSession,
    &importImportingSessionsProgress,
    &importImportedTitle,
    &importAlreadyImportedTitle,
    &importCouldNotImport,
    &importTooLargeToRead,
    &importLapsOutsideSessions,
    &importRestNotRead,
    &importChainedDamaged,
    &importHoldsWorkout,
    &importHoldsNoActivity,
    &importUnreadable,
    &importNotValidFit,
    &importNotValidTcx,
    &importNotStored,
    &importNoSampleStore,
    &importFailedTitle,
    &importViewSession,
    &importChooserTitle,
    &importChooserFilter,
};
// Plurals need a list of their own, as an array holds pointers to a single type. A plural left out
// here still compiles and can be shown, but code that walks the list will not meet it.
inline constexpr const LocalizedPlural *importPlurals[] = {
    &importSessionsImported,
    &importSessionsImportedCount,
    &importSessionsAlreadyThere,
    &importAlreadyImported,
};

} // namespace velmora::l10n
