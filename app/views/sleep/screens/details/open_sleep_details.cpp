#include "views/sleep/screens/details/open_sleep_details.h"

#include "core/foundation/l10n/texts/sleep_texts.h"
#include "core/foundation/registry/service_registry.h"
#include "kit/query_pickers/datetime/date_format_helper.h"
#include "kit/shell_kit/window/velmora_navigator.h"
#include "stores/database/velmora_database.h"
#include "views/sleep/providers/sleep_charts_controller.h"
#include "views/sleep/screens/details/sleep_details.h"

namespace velmora {

QString sleepDetailsTitleForDate(const QString &dateText)
{
    return AppLocalizations::current().text(l10n::sleepDetailsTitlePrefix) + dateText;
}

QString sleepDetailsTitleForRow(const Sleep &sleep)
{
    const DateTime &d = sleep.date;
    return tx(l10n::sleepDetailsTitlePrefix)
        + VelmoraDateFormatter {QStringLiteral("yyyy-MM-dd HH:mm:ss")}.format(d)
        + QStringLiteral(".%1").arg(d.millisecond(), 3, 10, QLatin1Char('0'));
}

void openSleepDetails(ServiceRegistry &registry, const Sleep &sleep, const QString &title)
{
    VelmoraNavigator::to(
        registry, new SleepDetails(sleep, sleepChartsControllerFrom(registry)), title);
}

void openSleepDetailsById(ServiceRegistry &registry, const QString &sleepId,
    const std::optional<QString> &integration, const QString &title)
{
    VelmoraNavigator::to(registry,
        new SleepDetailsViewWithQuery(sleepId, integration, registry.tryFind<VelmoraDatabase>(),
            sleepChartsControllerFrom(registry)),
        title);
}

} // namespace velmora
