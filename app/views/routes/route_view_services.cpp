/*
 * Gathers what the route screens need from the service registry and opens the detail page through
 * the result. Stores are looked up once, while the user source and the navigator are reached
 * through the registry at each call.
 */
#include "views/routes/route_view_services.h"

#include "core/foundation/http/http_client.h"
#include "core/foundation/registry/service_registry.h"
#include "core/foundation/types/integrations.h"
#include "kit/shell_kit/window/velmora_navigator.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/training/data/training_session_repository.h"
#include "views/routes/route_detail_page.h"

namespace velmora {

RouteViewServices RouteViewServices::fromRegistry(ServiceRegistry &registry)
{
    RouteViewServices services;
    services.database = registry.tryFind<VelmoraDatabase>();
    services.samples = registry.tryFind<DuckDBService>();
    services.sessions = registry.tryFind<TrainingSessionRepository>();
    services.backend = registry.tryFind<HttpClient>();
    // The callbacks keep this bare pointer, so the registry must outlive the services and every
    // copy of them.
    ServiceRegistry *r = &registry;
    services.isGarminConnected = [r] {
        auto users = r->tryFind<ActiveUserSource>();
        return isIntegrationActive(GarminIntegration(), users.get());
    };
    services.map = TrainingSessionMapServices::fromRegistry(registry);
    services.open
        = [r](QWidget *page, const QString &title) { VelmoraNavigator::to(*r, page, title); };
    return services;
}

void openRouteDetailPage(
    const std::shared_ptr<const RouteViewServices> &services, const SavedRoute &route)
{
    // Checked before the page is created: it has no parent, so without an opener nothing would
    // take it over.
    if (!services->open)
        return;
    services->open(new RouteDetailPage(route, services), route.name);
}

} // namespace velmora
