#pragma once

#include "l10n/app_localizations.h"

// Texts of the similar-sessions dialog.
namespace velmora::l10n {

inline constexpr LocalizedPlural similarSessionsTagCount {
    "similarSessionsTagCount", u"1 tag", u"{n} tags", u"1 tunniste", u"{n} tunnistetta"};
inline constexpr LocalizedPlural similarSessionsSessionCount {"similarSessionsSessionCount",
    u"1 session", u"{n} sessions", u"1 harjoitus", u"{n} harjoitusta"};

} // namespace velmora::l10n

namespace velmora {

/// "Assign 2 tags to 1 session" / "Määritä 2 tunnistetta kohteeseen 1 harjoitus".
QString similarSessionsAssignSummary(
    const AppLocalizations &localizations, int64_t tagCount, int64_t sessionCount);

} // namespace velmora
