#pragma once

#include "kit/ui_kit/slippy_map/tile_source.h"

#include <memory>
#include <optional>

namespace velmora {

class ServiceRegistry;
class TileCache;

/// Where the session map's tiles come from, looked up once by whoever builds the page.
struct TrainingSessionMapServices
{
    /// None: the build's source.
    std::optional<TileSource> tiles;
    /// None: the application's cache folder.
    std::shared_ptr<TileCache> cache;

    static TrainingSessionMapServices fromRegistry(ServiceRegistry &registry);
};

} // namespace velmora
