#pragma once

#include "kit/ui_kit/slippy_map/tile_source.h"

#include <QString>

namespace velmora {

class PreferencesStore;
class ServiceRegistry;

/// The preferences key of the map tile server: absent until the user sets it, "" once cleared.
inline constexpr auto kMapTileServerKey = "map_tile_server";

/// The server the maps draw their background from: the stored one, "" when the user cleared
/// it, else the public basemap service.
QString storedMapTileServer(const PreferencesStore *preferences);

/// The tiles for the stored server; with nothing stored, the build's templates when it names
/// them, else the public basemap service.
TileSource tileSourceFromPreferences(const PreferencesStore *preferences);

enum class TileRegistration { keepRegistered, replace };

/// Puts the tiles of the stored server in the registry, where the maps made from now on take
/// them: at start-up beside none registered before, and in place of the registered ones after
/// the setting changed.
void registerTileSource(
    ServiceRegistry &registry, TileRegistration registration = TileRegistration::keepRegistered);

/// The registered tiles, else the build's.
TileSource registeredTileSource(ServiceRegistry &registry);

} // namespace velmora
