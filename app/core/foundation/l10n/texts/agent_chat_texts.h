#pragma once

#include "core/foundation/l10n/app_localizations.h"

// Texts of the assistant chat's app-bar actions; the chat's other texts are in
// assistant_chat_texts.h.
namespace velmora::l10n {

inline constexpr LocalizedText chatCopyConversation {
    "copyConversation", u"Copy conversation", u"Kopioi keskustelu"};
inline constexpr LocalizedText chatInformation {"information", u"Information", u"Tietoa"};
inline constexpr LocalizedText chatNewConversation {
    "newConversation", u"New conversation", u"Uusi keskustelu"};
inline constexpr LocalizedText chatOptions {"chatOptions", u"Chat Options", u"Keskusteluvalinnat"};
inline constexpr LocalizedText chatConversationCopied {"conversationCopied",
    u"Conversation copied to clipboard", u"Keskustelu kopioitu leikepöydälle"};
inline constexpr LocalizedText chatNothingToCopy {
    "nothingToCopy", u"No conversation available to copy", u"Ei keskustelua kopioitavaksi"};

/// Every text of this area, for the catalogue's listing.
inline constexpr const LocalizedText *agentChatTexts[] = {
    &chatCopyConversation,
    &chatInformation,
    &chatNewConversation,
    &chatOptions,
    &chatConversationCopied,
    &chatNothingToCopy,
};

} // namespace velmora::l10n
