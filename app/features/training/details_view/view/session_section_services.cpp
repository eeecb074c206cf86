/*
 * Bundles what the page sections read from: the database, the DuckDB samples and the metric query
 * readers, all drawn from one registry.
 */
#include "features/training/details_view/view/session_section_services.h"

#include "core/metric_query/metric_query_services.h"
#include "core/registry/service_registry.h"
#include "data/database/velmora_database.h"
#include "data/duckdb/duckdb_service.h"

namespace velmora {

SessionSectionServices SessionSectionServices::fromRegistry(ServiceRegistry &registry)
{
    SessionSectionServices services;
    services.database = registry.tryFind<VelmoraDatabase>();
    services.samples = registry.tryFind<DuckDBService>();
    // Shared as const, so holders of this pointer use one reader set and cannot alter it.
    services.readers
        = std::make_shared<const MetricQueryReaders>(metricQueryReadersFromRegistry(registry));
    return services;
}

} // namespace velmora
