#pragma once

#include "core/foundation/l10n/app_localizations.h"

namespace velmora::l10n {

/// The start of a sleep details window's title, before the night's date.
inline constexpr LocalizedText sleepDetailsTitlePrefix {
    "sleepDetailsTitlePrefix", u"Sleep ", u"Uni "};

/// Every text of this area, for the catalogue's listing.
inline constexpr const LocalizedText *sleepTexts[] = {
    &sleepDetailsTitlePrefix,
};

} // namespace velmora::l10n
