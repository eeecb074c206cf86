/*
 * Turns activity values into the strings the pages show, plus the tag a day's controller is
 * registered under. The functions keep no state; translated texts are looked up at the call, so a
 * string already handed out keeps its language.
 */
#include "views/activity/activity/activity_view_rules.h"

#include "core/foundation/l10n/decimal_text.h"
#include "core/foundation/l10n/texts/activity_texts.h"
#include "models/widget_models/value_formatting.h"

#include <cmath>

namespace velmora {

QString activityDetailsControllerTag(const DailyActivity &activity)
{
    return QString::number(activity.date.millisecondsSinceEpoch()) + QLatin1Char('-')
        + activity.integration;
}

QString activityPageTitle(const QString &dateText)
{
    return AppLocalizations::current().text(l10n::activityPageTitle) + QLatin1Char(' ') + dateText;
}

QString activitySourceLabel(const QString &integration)
{
    // Blankness is tested on a trimmed copy, but the key itself is not trimmed: "wATCH" gives
    // "Watch", while a leading space takes the place of the first letter and " Watch" gives "
    // watch".
    if (integration.trimmed().isEmpty())
        return integration;
    return integration.left(1).toUpper() + integration.mid(1).toLower();
}

QString kilometresText(int64_t metres)
{
    // With the decimal comma of a Finnish window ("8,46").
    return decimalText(double(metres) / 1000.0, 2);
}

// Dividing by 60.0 keeps the fraction for the rounding: 90 s is 1.5 and gives "2 min", 89 s gives
// "1 min", 29 s gives "0 min".
QString activityMinutesText(int64_t seconds)
{
    // std::round rounds halves away from zero.
    return QString::number(int64_t(std::round(double(seconds) / 60.0))) + QStringLiteral(" min");
}

QString noActivityDataText(const DateTime &date, const std::optional<QString> &integration)
{
    const QString day = formatDate(date.toLocal(), shownDatePattern({}));
    // Both values go in with one arg() call, so a source name containing "%1" is not itself filled
    // in.
    return integration ? tx(l10n::actNoDataForIn).arg(day, *integration)
                       : tx(l10n::actNoDataFor).arg(day);
}

QString activitySourceCardTitle(const DailyActivity &activity)
{
    return tx(l10n::actSourceTitle).arg(activity.integration);
}

QString activitySourceCardSubtitle(const DailyActivity &activity)
{
    // Each arg() fills the lowest-numbered marker left, so the calls must keep the order score,
    // steps, calories.
    return tx(l10n::actSourceSubtitle)
        .arg(activity.score)
        .arg(activity.steps)
        .arg(activity.caloriesTotal);
}

QString activitySourcePageTitle(const DailyActivity &activity)
{
    return tx(l10n::actSourcePageTitle).arg(activity.integration);
}

} // namespace velmora
