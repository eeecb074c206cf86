#include "views/activity/activity/activity_view_rules.h"

#include "core/foundation/l10n/texts/activity_texts.h"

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
    if (integration.trimmed().isEmpty())
        return integration;
    return integration.left(1).toUpper() + integration.mid(1).toLower();
}

QString kilometresText(int64_t metres)
{
    return QString::number(double(metres) / 1000.0, 'f', 2);
}

QString activityMinutesText(int64_t seconds)
{
    // std::round rounds halves away from zero.
    return QString::number(int64_t(std::round(double(seconds) / 60.0))) + QStringLiteral(" min");
}

QString noActivityDataText(const DateTime &date, const std::optional<QString> &integration)
{
    QString text = QStringLiteral("No activity data found for ")
        + date.toLocal().date().toString(QStringLiteral("yyyy-MM-dd"));
    if (integration)
        text += QStringLiteral(" in ") + *integration;
    return text;
}

QString activitySourceCardTitle(const DailyActivity &activity)
{
    return activity.integration + QStringLiteral(" Activity Data");
}

QString activitySourceCardSubtitle(const DailyActivity &activity)
{
    return QStringLiteral("Score: %1 | Steps: %2 | Calories: %3")
        .arg(activity.score)
        .arg(activity.steps)
        .arg(activity.caloriesTotal);
}

QString activitySourcePageTitle(const DailyActivity &activity)
{
    return activity.integration + QStringLiteral(" Activity Details");
}

} // namespace velmora
