#include "views/session_details/view/session_section_services.h"

#include "core/foundation/registry/service_registry.h"
#include "query/engine/metric_query_services.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_service.h"

namespace velmora {

SessionSectionServices SessionSectionServices::fromRegistry(ServiceRegistry &registry)
{
    SessionSectionServices services;
    services.database = registry.tryFind<VelmoraDatabase>();
    services.samples = registry.tryFind<DuckDBService>();
    services.readers
        = std::make_shared<const MetricQueryReaders>(metricQueryReadersFromRegistry(registry));
    return services;
}

} // namespace velmora
