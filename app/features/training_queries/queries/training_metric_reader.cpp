/*
 * Plugs the training range query into the metric engine as a reader, a function that turns a read
 * request into rows. readerOver does the translation for the readers made here. The registered
 * reader looks its services up at each call and goes through the result cache when the cache and
 * the athlete's settings are at hand; otherwise it runs the query directly.
 */
#include "features/training_queries/queries/training_metric_reader.h"

#include "core/foundation/registry/service_registry.h"
#include "features/training_queries/queries/session_route_cache.h"
#include "features/training_queries/queries/training_range_result_cache.h"
#include "query/engine/metric_query_services.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/settings/data/repositories/abstract_athlete_settings_repository.h"

namespace velmora {

namespace {

// The returned function owns the operation and the settings. A given profile is used for every
// call; without one the option stays unset.
MetricQueryReaders::RangeReader readerOver(
    TrainingRangeOperation operation, std::optional<AthleteSettings> settings = std::nullopt)
{
    return [operation = std::move(operation), settings = std::move(settings)](
               const MetricReadRequest &request) -> Result<QueryRows> {
        TrainingRangeQueryOptions options;
        options.athleteSettings = settings;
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
    // Holds the registry by reference, so the registry has to outlive the reader.
    readers.training = [&registry](const MetricReadRequest &request) -> Result<QueryRows> {
        auto database = registry.tryFind<VelmoraDatabase>();
        if (!database)
            return Failure(QStringLiteral("The database is not registered"), FailureKind::state);
        const auto cache = registry.tryFind<TrainingRangeResultCache>();
        const auto profiles = registry.tryFind<AbstractAthleteSettingsRepository>();
        if (!cache || !profiles)
            return makeTrainingMetricReader(*database, registry)(request);
        // The rows depend on the athlete's zones: a result is kept with the profile it used.
        auto profile = profiles->loadAthleteSettings();
        // A profile that fails to load does not fail the read: the query runs uncached, as there
        // is no profile to keep its rows under.
        if (profile.isFailure())
            return makeTrainingMetricReader(*database, registry)(request);
        const auto samples = registry.tryFind<DuckDBService>();
        // The same loaded profile is part of the cache's key and the query's setting, so rows are
        // not filed under zones they were not computed with. Without a sample store the cache
        // passes straight through to the query.
        return cache->read(database, samples, profile.value(), request,
            readerOver(
                getTrainingSessionsForRangeMap(*database, {samples, profiles}), profile.value()));
    };
    registerMetricQueryReaders(registry, std::move(readers));
    // What is already registered stays, with the results it holds.
    if (!registry.isRegistered<SessionRouteCache>())
        registry.put(std::make_shared<SessionRouteCache>());
    if (!registry.isRegistered<TrainingRangeResultCache>())
        registry.put(std::make_shared<TrainingRangeResultCache>());
}

} // namespace velmora
