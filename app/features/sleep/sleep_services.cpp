/*
 * Puts the sleep and Apple Health readers into the registry's set of metric readers. It takes the
 * present set, replaces two entries and registers the whole set again, so the other readers in
 * that set are carried over.
 */
#include "features/sleep/sleep_services.h"

#include "core/foundation/registry/service_registry.h"
#include "features/sleep/data/queries/get_sleep_for_range_map.h"
#include "features/sleep/integrations/apple_health/apple_health_metric_queries.h"
#include "query/engine/metric_query_services.h"
#include "stores/database/velmora_database.h"

namespace velmora {

void registerSleepQueryServices(ServiceRegistry &registry)
{
    MetricQueryReaders readers = metricQueryReadersFromRegistry(registry);
    // The returned reader holds the registry by reference, so the registry must outlive it. Since
    // the lookup runs on each read, registration may come before the database exists; a read
    // without one returns a state failure.
    auto withDatabase = [&registry](auto make) {
        return [&registry, make](const MetricReadRequest &request) -> Result<QueryRows> {
            auto database = registry.tryFind<VelmoraDatabase>();
            if (!database)
                return Failure(
                    QStringLiteral("The database is not registered"), FailureKind::state);
            return make(*database)(request);
        };
    };
    readers.sleep = withDatabase(makeSleepMetricReader);
    readers.appleHealth = withDatabase(makeAppleHealthMetricReader);
    registerMetricQueryReaders(registry, std::move(readers));
}

} // namespace velmora
