#pragma once

#include "core/foundation/l10n/app_localizations.h"

// Texts of the daily activity views.
namespace velmora::l10n {

/// The word before the date in an activity page's title.
inline constexpr LocalizedText activityPageTitle {"activity", u"Activity", u"Aktiivisuus"};

/// Every text of this area, for the catalogue's listing.
inline constexpr const LocalizedText *activityTexts[] = {
    &activityPageTitle,
};

} // namespace velmora::l10n
