/*
 * Chooses where map tiles come from and keeps that choice in the service registry. A stored server
 * comes first, then the build's templates, then the default server.
 */
#include "kit/ui_kit/slippy_map/map_tile_setting.h"

#include "core/foundation/common/storage/preferences_store.h"
#include "core/foundation/registry/service_registry.h"

namespace velmora {

QString storedMapTileServer(const PreferencesStore *preferences)
{
    if (!preferences)
        return QString::fromLatin1(kDefaultTileServer);
    const auto stored = preferences->getString(QString::fromLatin1(kMapTileServerKey));
    // A failed read is treated like a missing value, while a stored empty string passes through as
    // the user's choice.
    if (stored.isFailure() || !stored.value())
        return QString::fromLatin1(kDefaultTileServer);
    return *stored.value();
}

TileSource tileSourceFromPreferences(const PreferencesStore *preferences)
{
    // The key's presence decides, not its value, so a cleared server does not bring back the
    // build's templates.
    const bool stored
        = preferences && preferences->contains(QString::fromLatin1(kMapTileServerKey));
    if (!stored) {
        TileSource built = TileSource::fromBuildSettings();
        if (!built.isOffline())
            return built;
    }
    return TileSource::fromServer(storedMapTileServer(preferences));
}

void registerTileSource(ServiceRegistry &registry, TileRegistration registration)
{
    // At start-up a source registered before (a test's loopback one) stays.
    if (registration == TileRegistration::replace)
        registry.remove<TileSource>();
    const auto preferences = registry.tryFind<PreferencesStore>();
    registry.put<TileSource>(
        std::make_shared<TileSource>(tileSourceFromPreferences(preferences.get())));
}

TileSource registeredTileSource(ServiceRegistry &registry)
{
    // Hands out a copy, so a caller that already took one is not switched by a later replacement.
    if (auto tiles = registry.tryFind<TileSource>())
        return *tiles;
    return TileSource::fromBuildSettings();
}

} // namespace velmora
