#pragma once

#include "core/foundation/l10n/app_localizations.h"

namespace velmora::l10n {

// The common menu of a calendar day in charts and tables; "{name}" and "{date}" are filled in.
inline constexpr LocalizedText dateMenuOpenActivity {
    "dateMenuOpenActivity", u"Open {name} activity", u"Avaa {name} -aktiivisuus"};
inline constexpr LocalizedText dateMenuOpenSleep {
    "dateMenuOpenSleep", u"Open {name} sleep", u"Avaa {name} -uni"};
inline constexpr LocalizedText dateMenuActivityTitle {
    "dateMenuActivityTitle", u"Activity {date}", u"Aktiivisuus {date}"};
inline constexpr LocalizedText dateMenuAssignTag {
    "dateMenuAssignTag", u"Assign Tag", u"Määritä tunniste"};
inline constexpr LocalizedText dateMenuManualInput {"dateMenuManualInput",
    u"Custom Metric Manual Input", u"Mukautetun mittarin manuaalinen syöttö"};

/// Every text of this area, for the catalogue's listing.
inline constexpr const LocalizedText *dateMenuTexts[] = {
    &dateMenuOpenActivity,
    &dateMenuOpenSleep,
    &dateMenuActivityTitle,
    &dateMenuAssignTag,
    &dateMenuManualInput,
};

} // namespace velmora::l10n
