/*
 * Registers the database under its own type and moves the given shared_ptr into the registry.
 */
#include "data/database/database_services.h"

#include "core/registry/service_registry.h"
#include "data/database/velmora_database.h"

namespace velmora {

void registerDatabaseServices(ServiceRegistry &registry, std::shared_ptr<VelmoraDatabase> database)
{
    registry.put<VelmoraDatabase>(std::move(database));
}

} // namespace velmora
