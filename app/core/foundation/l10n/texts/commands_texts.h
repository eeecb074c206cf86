/*
 * Gives the English and Finnish wording of commands and of the messages a sync shows when it
 * starts, succeeds or fails. The texts form one X-macro list that VELMORA_TEXTS takes under the
 * name commandsTexts. That name is one letter away from commandTexts, the table of the ranged
 * sync's texts in the same namespace, so check which of the two is meant. Including this header
 * also brings in the common texts, though no entry here refers to them.
 */
#pragma once

#include "core/foundation/l10n/app_localizations.h"
#include "core/foundation/l10n/texts/common_texts.h"

namespace velmora::l10n {

// The refresh commands name their integration in the text instead of taking it as %1, so a further
// integration needs entries of its own. Only cmdFailedToSync and cmdSynced have markers: for the
// first, %1 is the source and %2 the reason, and the Finnish keeps that numbering although it puts
// the source in brackets. The 28 in cmdStartingSync28 and the extensions in cmdImportTrainingFile
// are plain text, so a change to the period or the accepted file types must be made in both
// languages by hand.
#define VELMORA_COMMANDS_TEXTS(X)                                                                  \
    X(cmdStartingSyncAll, u"Starting sync for all available data...",                              \
        u"Aloitetaan kaikkien tietojen synkronointi...")                                           \
    X(cmdStartingSync28, u"Starting sync for the past 28 days...",                                 \
        u"Aloitetaan viimeisen 28 päivän synkronointi...")                                         \
    X(cmdFailedToSync, u"Failed to sync %1 data: %2", u"Synkronointi epäonnistui (%1): %2")        \
    X(cmdSynced, u"Successfully synced %1 data", u"Synkronointi onnistui: %1")                     \
    X(cmdSaveDashboard, u"Save dashboard", u"Tallenna koontinäyttö")                               \
    X(cmdRefreshPolar, u"Refresh Polar integration", u"Päivitä Polar-integraatio")                 \
    X(cmdRefreshOura, u"Refresh Oura integration", u"Päivitä Oura-integraatio")                    \
    X(cmdRefreshGarmin, u"Refresh Garmin integration", u"Päivitä Garmin-integraatio")              \
    X(cmdRefreshPolarRange, u"Refresh Polar for time range", u"Päivitä Polar aikaväliltä")         \
    X(cmdRefreshOuraRange, u"Refresh Oura for time range", u"Päivitä Oura aikaväliltä")            \
    X(cmdRefreshIntervals, u"Refresh Intervals integration", u"Päivitä Intervals-integraatio")     \
    X(cmdRefreshIntervalsRange, u"Refresh Intervals for time range",                               \
        u"Päivitä Intervals aikaväliltä")                                                          \
    X(cmdOpenDashboard, u"Open dashboard", u"Avaa koontinäyttö")                                   \
    X(cmdImportTrainingFile, u"Import training file (.tcx, .fit)",                                 \
        u"Tuo harjoitustiedosto (.tcx, .fit)")                                                     \
    X(cmdCustomMetrics, u"Custom metrics", u"Omat mittarit")                                       \
    X(cmdManageTags, u"Manage tags", u"Hallitse tunnisteita")                                      \
    X(cmdOpenSettings, u"Open settings", u"Avaa asetukset")                                        \
    X(cmdRefreshSettings, u"Refresh settings", u"Päivitä asetukset")                               \
    X(cmdRefreshDashboard, u"Refresh dashboard", u"Päivitä koontinäyttö")                          \
    X(cmdRefreshIntegrations, u"Refresh integrations", u"Päivitä integraatiot")                    \
    X(cmdPastMonth, u"Past month", u"Viime kuukausi")                                              \
    X(cmdRefreshFailed, u"Refresh integrations failed", u"Integraatioiden päivitys epäonnistui")   \
    X(cmdOpenAiChat, u"Open AI chat to ask anything about your data",                              \
        u"Avaa AI-keskustelu ja kysy mitä tahansa tiedoistasi")                                    \
    X(cmdFailedToOpen, u"Failed to open command dialog", u"Komentoikkunan avaaminen epäonnistui")  \
    /* end */

VELMORA_TEXTS(commandsTexts, VELMORA_COMMANDS_TEXTS)

} // namespace velmora::l10n
