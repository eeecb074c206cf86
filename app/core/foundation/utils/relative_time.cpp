/*
 * Phrases a moment's age by testing ever larger units in turn, so the first limit not yet reached
 * picks the unit. The clock is read once, which keeps all the tests on the same age.
 */
#include "core/foundation/utils/relative_time.h"

#include "core/foundation/l10n/app_localizations.h"
#include "core/foundation/l10n/texts/relative_time_texts.h"

namespace velmora {

QString formatPastRelativeTime(const AppLocalizations &localizations, const DateTime &time,
    const std::function<QString(const DateTime &)> &olderThanOrEqualWeek, const Clock &clock)
{
    const Duration age = clock.now().difference(time);
    if (age.inMinutes() < 1)
        return localizations.text(l10n::relativeTimeJustNow);
    if (age.inMinutes() < 60)
        return localizations.plural(l10n::relativeTimeMinutesAgo, age.inMinutes());
    if (age.inHours() < 24)
        return localizations.plural(l10n::relativeTimeHoursAgo, age.inHours());
    if (age.inDays() >= 7) {
        // An empty std::function tests false and would throw if called, so the fixed text is used
        // then.
        if (olderThanOrEqualWeek)
            return olderThanOrEqualWeek(time);
        return localizations.text(l10n::relativeTimeMoreThanAWeekAgo);
    }
    return localizations.plural(l10n::relativeTimeDaysAgo, age.inDays());
}

} // namespace velmora
