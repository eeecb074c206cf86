/*
 * Gathers the map's tile source and tile cache from the registry; a missing source keeps the
 * default of services.tiles, while the cache is stored as tryFind returned it.
 */
#include "features/training/details_view/map/training_session_map_services.h"

#include "core/registry/service_registry.h"
#include "ui_library/slippy_map/tile_cache.h"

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
