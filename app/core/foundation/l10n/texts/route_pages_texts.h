/*
 * Pairs the English and Finnish wording of the route pages in one table and adds the counted
 * phrases that need a singular and a plural. The table is a macro that takes another macro, and
 * VELMORA_TEXTS receives it by name to build routePagesTexts, so a plain text is added or reworded
 * in a single row. Counted phrases take a second path: they are separate LocalizedPlural
 * constants, gathered by address in routePagesPlurals. Nothing here changes at run time. Order
 * matters only in that the table stands before the VELMORA_TEXTS line and both constants before
 * the array that points at them.
 */
#pragma once

#include "core/foundation/l10n/app_localizations.h"

// The saved routes' pages (the list, a route, a section) and their dialogs.
namespace velmora::l10n {

// A row is name, English, Finnish, in that order; swapping the last two would still compile and
// show the wrong language. Numbered markers must appear in both texts: with 4,
// rtMatchedSessionsCaps gives "MATCHED SESSIONS (4)" and "VASTAAVAT HARJOITUKSET (4)". In
// rtDeleteSectionQuestion %1 is the section's name and %2 the number of efforts, so callers pass
// them in that order. Headings in capitals have their own rows, written out in both languages. The
// closing end comment lets the last row keep its trailing backslash like the others, so a row can
// be added there without touching its neighbour.
#define VELMORA_ROUTE_PAGES_TEXTS(X)                                                               \
    X(rtFailedToLoad, u"Failed to load routes", u"Reittien lataus epäonnistui")                    \
    X(rtNoRoutes, u"No saved routes yet", u"Ei vielä tallennettuja reittejä")                      \
    X(rtNoRoutesText, u"Save a route from a training session with GPS data.",                      \
        u"Tallenna reitti harjoituksesta, jossa on GPS-tiedot.")                                   \
    X(rtGoToSessions, u"Go to Sessions", u"Siirry harjoituksiin")                                  \
    X(rtSelectToPreview, u"Select a route to preview", u"Valitse reitti esikatseltavaksi")         \
    X(rtOpen, u"Open", u"Avaa")                                                                    \
    X(rtError, u"Error: %1", u"Virhe: %1")                                                         \
    X(rtSport, u"Sport", u"Laji")                                                                  \
    X(rtDistance, u"Distance", u"Matka")                                                           \
    X(rtElevGain, u"Elev. gain", u"Nousu")                                                         \
    X(rtSessions, u"Sessions", u"Harjoitukset")                                                    \
    X(rtEfforts, u"Efforts", u"Suoritukset")                                                       \
    X(rtTapStart, u"Tap the start of your section on the map",                                     \
        u"Napauta osuuden alkukohtaa kartalla")                                                    \
    X(rtTapEnd, u"Now tap the end of your section", u"Napauta nyt osuuden loppukohtaa")            \
    X(rtElevationCaps, u"ELEVATION", u"KORKEUS")                                                   \
    X(rtSectionsCaps, u"SECTIONS", u"OSUUDET")                                                     \
    X(rtAddSection, u"Add section", u"Lisää osuus")                                                \
    X(rtUpdateOnGarmin, u"Update on Garmin", u"Päivitä Garminiin")                                 \
    X(rtExportToGarmin, u"Export to Garmin", u"Vie Garminiin")                                     \
    X(rtNoSections, u"No sections yet. Tap + to mark a section on the map.",                       \
        u"Ei vielä osuuksia. Merkitse osuus kartalle napauttamalla +.")                            \
    X(rtDeleteSection, u"Delete section", u"Poista osuus")                                         \
    X(rtMatchedSessionsCaps, u"MATCHED SESSIONS (%1)", u"VASTAAVAT HARJOITUKSET (%1)")             \
    X(rtBest, u"Best: %1", u"Paras: %1")                                                           \
    X(rtAverage, u"Avg: %1", u"Ka: %1")                                                            \
    X(rtNameSectionTitle, u"Name this section", u"Nimeä osuus")                                    \
    X(rtNameSectionText, u"Give your section a name to identify it when reviewing performance.",   \
        u"Anna osuudelle nimi, josta tunnistat sen suorituksia tarkastellessasi.")                 \
    X(rtSectionNumber, u"Section %1", u"Osuus %1")                                                 \
    X(rtSectionName, u"Section name", u"Osuuden nimi")                                             \
    X(rtDeleteSectionQuestion, u"Delete section \"%1\" and its %2 efforts?",                       \
        u"Poistetaanko osuus \"%1\" ja sen %2 suoritusta?")                                        \
    X(rtEffortNumber, u"Effort #", u"Suoritus #")                                                  \
    X(rtDurationSeconds, u"Duration (s)", u"Kesto (s)")                                            \
    X(rtHrBpm, u"HR (bpm)", u"Syke (bpm)")                                                         \
    X(rtHr, u"HR", u"Syke")                                                                        \
    X(rtAvgHr, u"Avg HR", u"Keskisyke")                                                            \
    X(rtSecond, u"2nd", u"2.")                                                                     \
    X(rtThird, u"3rd", u"3.")                                                                      \
    X(rtPerformanceTrendCaps, u"PERFORMANCE TREND", u"SUORITUSTEN KEHITYS")                        \
    X(rtAllEffortsCaps, u"ALL EFFORTS", u"KAIKKI SUORITUKSET")                                     \
    X(rtNoEfforts,                                                                                 \
        u"No efforts recorded yet. This section will track your times when you run this route.",   \
        u"Suorituksia ei ole vielä. Osuus kirjaa aikasi, kun kuljet tämän reitin.")                \
    X(rtSaveAsRouteTitle, u"Save as My Route", u"Tallenna omaksi reitiksi")                        \
    X(rtSaveAsRouteText, u"Give this route a name to save it to My Routes.",                       \
        u"Anna reitille nimi tallentaaksesi sen omiin reitteihin.")                                \
    X(rtRouteName, u"Route name", u"Reitin nimi")                                                  \
    X(rtSaveRoute, u"Save Route", u"Tallenna reitti")                                              \
    X(rtStoresNotOpen, u"The stores are not open", u"Tietovarastot eivät ole auki")                \
    /* end */

VELMORA_TEXTS(routePagesTexts, VELMORA_ROUTE_PAGES_TEXTS)

/// How many times a route or a section was run.
inline constexpr LocalizedPlural rtRuns {
    "routeRuns", u"{n} run", u"{n} runs", u"{n} kerta", u"{n} kertaa"};
/// The same on a section's summary line, where English says "runs" whatever the count.
inline constexpr LocalizedPlural rtSectionRuns {
    "routeSectionRuns", u"{n} runs", u"{n} runs", u"{n} kerta", u"{n} kertaa"};
// Lists the addresses of the plurals above, so that code can walk them without knowing their
// names. Unlike the table rows, a plural gets here only by hand: one declared above but left out
// still compiles, yet a walk over this array misses it. The pointers stay valid for the whole run
// because they refer to namespace-scope constants, and inline makes them the same objects in each
// source file that includes this header. The forms run English singular, English plural, Finnish
// singular, Finnish plural: for 1, rtRuns has "1 run" and "1 kerta", for 3 "3 runs" and "3
// kertaa".
inline constexpr const LocalizedPlural *routePagesPlurals[] = {&rtRuns, &rtSectionRuns};

} // namespace velmora::l10n
