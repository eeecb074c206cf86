/*
 * Builds the titles of the sleep details page and opens that page through the navigator, from a
 * row already loaded or from an id. Both ways take the charts controller from the registry, and
 * the caller passes the title in.
 */
#include "features/sleep/screens/details/open_sleep_details.h"

#include "common_components/datetime/date_format_helper.h"
#include "common_components/window/velmora_navigator.h"
#include "core/registry/service_registry.h"
#include "data/database/velmora_database.h"
#include "features/sleep/providers/sleep_charts_controller.h"
#include "features/sleep/screens/details/sleep_details.h"
#include "l10n/texts/sleep_texts.h"

namespace velmora {

QString sleepDetailsTitleForDate(const QString &dateText)
{
    return AppLocalizations::current().text(l10n::sleepDetailsTitlePrefix) + dateText;
}

QString sleepDetailsTitleForRow(const Sleep &sleep)
{
    const DateTime &d = sleep.date;
    // Milliseconds are padded to three digits, so 7 ms reads ".007" and not ".7", as in "Sleep
    // 2024-03-05 23:10:04.007".
    return QStringLiteral("Sleep ") + VelmoraDateFormatter {QStringLiteral("yyyy-MM-dd HH:mm:ss")}.format(d)
        + QStringLiteral(".%1").arg(d.millisecond(), 3, 10, QLatin1Char('0'));
}

void openSleepDetails(ServiceRegistry &registry, const Sleep &sleep, const QString &title)
{
    VelmoraNavigator::to(registry, new SleepDetails(sleep, sleepChartsControllerFrom(registry)), title);
}

void openSleepDetailsById(ServiceRegistry &registry, const QString &sleepId,
    const std::optional<QString> &integration, const QString &title)
{
    // The result of the database lookup is passed on unchecked, so the page has to cope with an
    // empty one.
    VelmoraNavigator::to(registry,
        new SleepDetailsViewWithQuery(sleepId, integration, registry.tryFind<VelmoraDatabase>(),
            sleepChartsControllerFrom(registry)),
        title);
}

} // namespace velmora
