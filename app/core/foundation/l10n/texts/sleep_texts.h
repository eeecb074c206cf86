#pragma once

#include "core/foundation/l10n/app_localizations.h"

namespace velmora::l10n {

/// The start of a sleep details window's title, before the night's date.
inline constexpr LocalizedText sleepDetailsTitlePrefix {
    "sleepDetailsTitlePrefix", u"Sleep ", u"Uni "};

} // namespace velmora::l10n
