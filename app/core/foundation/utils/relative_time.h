#pragma once

#include "core/foundation/types/clock.h"
#include "core/foundation/types/date_time.h"

#include <QString>

#include <functional>

namespace velmora {

class AppLocalizations;

/// The age of a past moment as text in the catalogue's language ("5 minutes ago", "juuri
/// nyt"). Moments seven or more days old use olderThanOrEqualWeek when given, else "More than a
/// week ago". A moment in the future reads "just now".
QString formatPastRelativeTime(const AppLocalizations &localizations, const DateTime &time,
    const std::function<QString(const DateTime &)> &olderThanOrEqualWeek = {},
    const Clock &clock = Clock::system());

} // namespace velmora
