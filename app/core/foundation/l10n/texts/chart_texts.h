#pragma once

#include "core/foundation/l10n/app_localizations.h"

// Texts the charts and the dashboard's tiles show: the value tile's count, a chart's empty
// state, trackball and date axis, the correlation heat map, the tiles' empty lists, calendars'
// arrows, the tile menu and the composer's buttons.
namespace velmora::l10n {

#define VELMORA_CHART_TEXTS(X)                                                                     \
    X(graphEmpty, u"No data to display", u"Ei näytettäviä tietoja")                                \
    X(graphRangeLow, u"%1 low", u"%1 alaraja")                                                     \
    X(chartWeekLabel, u"W%1", u"vk %1")                                                            \
    X(chartMonthLabel, u"M%1", u"kk %1")                                                           \
    X(correlationNoData, u"No correlation data available", u"Ei korrelaatiotietoja")               \
    X(correlationTitle, u"Correlation", u"Korrelaatio")                                            \
    X(correlationVeryStrong, u"Very strong", u"Erittäin vahva")                                    \
    X(correlationStrong, u"Strong", u"Vahva")                                                      \
    X(correlationModerate, u"Moderate", u"Kohtalainen")                                            \
    X(correlationWeak, u"Weak", u"Heikko")                                                         \
    X(correlationVeryWeak, u"Very weak", u"Erittäin heikko")                                       \
    X(correlationPositive, u"positive", u"positiivinen")                                           \
    X(correlationNegative, u"negative", u"negatiivinen")                                           \
    X(correlationPair, u"%1 vs %2", u"%1 vs. %2")                                                  \
    X(tileNoSleep, u"No sleep records", u"Ei unitietoja")                                          \
    X(tileNoTraining,                                                                              \
        u"No training sessions, try to change time range, filters or columns to see data",         \
        u"Ei harjoituksia. Muuta aikaväliä, suodattimia tai sarakkeita, niin näet tietoja")        \
    X(tileNoSessions, u"No sessions", u"Ei harjoituksia")                                          \
    X(tilePreviousMonth, u"Previous month", u"Edellinen kuukausi")                                 \
    X(tileNextMonth, u"Next month", u"Seuraava kuukausi")                                          \
    X(tilePreviousYear, u"Previous year", u"Edellinen vuosi")                                      \
    X(tileNextYear, u"Next year", u"Seuraava vuosi")                                               \
    X(tileValueOf, u"Value: %1", u"Arvo: %1")                                                      \
    X(tileActions, u"Widget actions", u"Widgetin toiminnot")                                       \
    X(tileRefresh, u"Refresh widget", u"Päivitä widget")                                           \
    X(tileEdit, u"Edit widget", u"Muokkaa widgettiä")                                              \
    X(tileFullScreen, u"Show fullscreen", u"Näytä koko näytöllä")                                  \
    X(tileExport, u"Export widget", u"Vie widget")                                                 \
    X(tileCopy, u"Copy widget", u"Kopioi widget")                                                  \
    X(tileCopyWithChanges, u"Copy widget with changes", u"Kopioi widget muutoksin")                \
    X(tileCopyDescribeChanges, u"Copy and describe changes", u"Kopioi ja kuvaile muutokset")       \
    X(tileAttachToChat, u"Attach to %1 chat", u"Liitä %1 -keskusteluun")                           \
    X(tileRemove, u"Remove widget", u"Poista widget")                                              \
    X(composerAttachWidget, u"Attach widget to AI chat", u"Liitä widget avustajan keskusteluun")   \
    X(composerNoWidgetsToAttach, u"No widgets to attach", u"Ei liitettäviä widgettejä")            \
    X(composerOpenSidePanel, u"Open side panel", u"Avaa sivupaneeli")                              \
    X(composerHide, u"Hide AI widget composer", u"Piilota widgetin luonti avustajalla")            \
    X(tileNoTemplates, u"No training session templates found.", u"Harjoituspohjia ei löytynyt.")   \
    X(tileTemplateLoadFailed, u"Failed to load template.", u"Pohjan lataus epäonnistui.")          \
    X(tileNoTemplateData, u"No template data available.", u"Pohjan tietoja ei ole.")               \
    X(tileTemplateStructure, u"Structure", u"Rakenne")

VELMORA_TEXTS(chartTexts, VELMORA_CHART_TEXTS)

/// The value tile's count under its number; the English form is the same for every count.
inline constexpr LocalizedPlural queryValueDataPoints {"queryValueDataPoints", u"({n} data points)",
    u"({n} data points)", u"({n} datapiste)", u"({n} datapistettä)"};

inline constexpr const LocalizedPlural *chartPlurals[] = {&queryValueDataPoints};

} // namespace velmora::l10n
