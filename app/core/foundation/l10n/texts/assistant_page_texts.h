/*
 * Lists the English and Finnish wording of one group of interface texts in a single macro table,
 * then passes that table to VELMORA_TEXTS under the name assistantPageTexts. Each row gives an
 * identifier, the English text and the Finnish text in that order, so a text's two languages are
 * edited side by side.
 */
#pragma once

#include "core/foundation/l10n/app_localizations.h"

// The assistant's page: its bar, composer and the questions it suggests; and the first-run
// wizard's buttons, fields and template names that had no catalogue entry.
namespace velmora::l10n {

// Each row but the last ends in a backslash that carries the macro on, so a new last row needs one
// added to the row above it. A // comment inside the table would swallow the rows after it. In
// wizMeetAssistant both languages keep %1, and the Finnish puts it after a colon, where the
// inserted name needs no case ending.
#define VELMORA_ASSISTANT_PAGE_TEXTS(X)                                                            \
    X(apRecentChats, u"Recent chats", u"Viimeaikaiset keskustelut")                                \
    X(apAsk, u"Ask...", u"Kysy...")                                                                \
    X(apStartConversation, u"Start a new conversation first", u"Aloita ensin uusi keskustelu")     \
    X(apSuggestSleep, u"Show me my sleep data for last week", u"Näytä viime viikon unitietoni")    \
    X(apSuggestHeartRate, u"Create a chart of my heart rate trends",                               \
        u"Tee kaavio sykkeeni kehityksestä")                                                       \
    X(apSuggestActivity, u"What are my activity stats for this month?",                            \
        u"Millainen on tämän kuun aktiivisuuteni?")                                                \
    X(apSuggestSleepScore, u"What is my average sleep score for the last year?",                   \
        u"Mikä on keskimääräinen unipisteeni viime vuodelta?")                                     \
    X(wizSetupProgress, u"Setup progress", u"Käyttöönoton eteneminen")                             \
    X(wizContinue, u"Continue", u"Jatka")                                                          \
    X(wizFinish, u"Finish", u"Valmis")                                                             \
    X(wizSignInRequired, u"Sign in required to connect this integration",                          \
        u"Tämän integraation yhdistäminen vaatii kirjautumisen")                                   \
    X(wizMaxHrField, u"Max HR (bpm)", u"Maksimisyke (bpm)")                                        \
    X(wizFtpField, u"FTP (watts)", u"FTP (wattia)")                                                \
    X(wizMeetAssistant, u"Meet %1", u"Tutustu: %1")                                                \
    X(wizRunningDashboard, u"Running Dashboard", u"Juoksun koontinäyttö")                          \
    X(wizCyclingDashboard, u"Cycling Dashboard", u"Pyöräilyn koontinäyttö")                        \
    X(wizSleepDashboard, u"Sleep Dashboard", u"Unen koontinäyttö")

// Must follow the table, and the identifiers must stay unique within the namespace.
VELMORA_TEXTS(assistantPageTexts, VELMORA_ASSISTANT_PAGE_TEXTS)

} // namespace velmora::l10n
