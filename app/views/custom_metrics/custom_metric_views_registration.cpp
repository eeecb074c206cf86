#include "views/custom_metrics/custom_metric_views_registration.h"

#include "core/foundation/registry/service_registry.h"
#include "features/custom_metrics/custom_metric_repository.h"
#include "features/custom_metrics/custom_metric_use_cases.h"
#include "kit/shell_kit/navigation/navigation_pages.h"
#include "kit/shell_kit/navigation/velmora_destination.h"
#include "views/custom_metrics/custom_metrics_notifier.h"
#include "views/custom_metrics/settings_custom_metrics_page.h"

namespace velmora {

void registerCustomMetricViews(ServiceRegistry &registry)
{
    ServiceRegistry *r = &registry;
    registry.lazyPut<CustomMetricsNotifier>([r] {
        return std::make_shared<CustomMetricsNotifier>(r->tryFind<AbstractCustomMetricRepository>(),
            CustomMetricsNotifier::UseCases::fromRegistry(*r));
    });
    registry.lazyPut<SettingsMetricsPageController>([r] {
        return std::make_shared<SettingsMetricsPageController>(
            r->tryFind<AbstractCustomMetricRepository>(),
            [r] { return r->tryFind<DeleteCustomMetricUseCase>(); });
    });
    auto pages = registry.tryFind<NavigationPages>();
    if (!pages)
        pages = registry.put(std::make_shared<NavigationPages>());
    pages->set(page::customMetrics,
        [r](QWidget *parent) { return makeCustomMetricsSettingsPage(*r, parent); });
}

QWidget *makeCustomMetricsSettingsPage(ServiceRegistry &registry, QWidget *parent)
{
    if (!registry.tryFind<AbstractCustomMetricRepository>())
        return nullptr;
    auto controller = registry.tryFind<SettingsMetricsPageController>();
    if (!controller)
        return nullptr;
    return new SettingsCustomMetricsPage(
        controller, CustomMetricEditorServices::fromRegistry(registry), parent);
}

} // namespace velmora
