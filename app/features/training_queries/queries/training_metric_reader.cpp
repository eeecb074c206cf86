#include "features/training_queries/queries/training_metric_reader.h"

#include "core/foundation/registry/service_registry.h"
#include "features/training_queries/queries/session_route_cache.h"
#include "query/engine/metric_query_services.h"
#include "stores/database/velmora_database.h"

namespace velmora {

namespace {

MetricQueryReaders::RangeReader readerOver(TrainingRangeOperation operation)
{
    return
        [operation = std::move(operation)](const MetricReadRequest &request) -> Result<QueryRows> {
            TrainingRangeQueryOptions options;
            options.integrations = request.integrations;
            options.types = request.trainingTypes;
            // The engine hands over catalogue names only; the range query also keeps to its
            // whitelist.
            options.variables = request.variables;
            return operation(request.start, request.end, options);
        };
}

} // namespace

MetricQueryReaders::RangeReader makeTrainingMetricReader(
    VelmoraDatabase &database, TrainingRangeServices services)
{
    return readerOver(getTrainingSessionsForRangeMap(database, std::move(services)));
}

MetricQueryReaders::RangeReader makeTrainingMetricReader(
    VelmoraDatabase &database, ServiceRegistry &registry)
{
    return readerOver(getTrainingSessionsForRangeMap(database, registry));
}

void registerTrainingQueryServices(ServiceRegistry &registry)
{
    // The other domains' readers stay as they are registered.
    MetricQueryReaders readers = metricQueryReadersFromRegistry(registry);
    readers.training = [&registry](const MetricReadRequest &request) -> Result<QueryRows> {
        auto database = registry.tryFind<VelmoraDatabase>();
        if (!database)
            return Failure(QStringLiteral("The database is not registered"), FailureKind::state);
        return makeTrainingMetricReader(*database, registry)(request);
    };
    registerMetricQueryReaders(registry, std::move(readers));
    if (!registry.isRegistered<SessionRouteCache>())
        registry.put(std::make_shared<SessionRouteCache>());
}

} // namespace velmora
