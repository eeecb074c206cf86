/*
 * Collects the map's tile source and cache from the registry; a registry without a tile source
 * leaves the optional empty, which the header's default covers.
 */
#include "views/session_map/training_session_map_services.h"

#include "core/foundation/registry/service_registry.h"
#include "kit/ui_kit/slippy_map/tile_cache.h"

namespace velmora {

TrainingSessionMapServices TrainingSessionMapServices::fromRegistry(ServiceRegistry &registry)
{
    TrainingSessionMapServices services;
    if (auto tiles = registry.tryFind<TileSource>())
        services.tiles = *tiles;
    services.cache = registry.tryFind<TileCache>();
    return services;
}

} // namespace velmora
