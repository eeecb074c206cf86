#pragma once

#include "kit/ui_kit/slippy_map/slippy_map_geometry.h"

#include <QString>
#include <QUrl>

namespace velmora {

/// The public raster basemap service the maps draw on unless the user names another: its
/// "light_all" and "dark_all" styles under the lettered hosts a, b and c.
inline constexpr auto kDefaultTileServer = "https://{s}.basemaps.cartocdn.com";

/// The two looks of the raster tiles.
enum class TileStyle { dark, light };

/// "TileStyle." followed by the value name.
QString tileStyleText(TileStyle style);

/// Where a map's tiles come from: a URL template per style ("{z}", "{x}", "{y}" replaced) and
/// the attribution the tiles require. An empty template means offline: the map draws its
/// background and its layers, and fetches nothing.
struct TileSource
{
    QString darkUrlTemplate;
    QString lightUrlTemplate;
    QString attributionText = QStringLiteral("OpenStreetMap contributors");
    QUrl attributionUrl;

    QString templateFor(TileStyle style) const;
    bool isOffline() const { return darkUrlTemplate.isEmpty() && lightUrlTemplate.isEmpty(); }

    /// No templates and no attribution address.
    static TileSource offline();
    /// The templates and attribution address of the build settings (VELMORA_MAP_TILE_DARK_URL,
    /// VELMORA_MAP_TILE_LIGHT_URL, VELMORA_MAP_ATTRIBUTION_URL). Only https addresses are
    /// taken: a plain-http setting is refused with a warning and that style stays offline.
    static TileSource fromBuildSettings();
    /// The setting as given when it is an https address with the three placeholders, else "".
    static QString acceptedBuildTemplate(const QString &setting);
    /// The tiles of a basemap server ("https://{s}.host" or a plain host name): its
    /// "/dark_all/{z}/{x}/{y}{r}.png" and "/light_all/…" styles, the OpenStreetMap attribution
    /// (with the service's own where it asks for one). Empty or refused: offline.
    static TileSource fromServer(const QString &server);
    /// The server's address as taken ("https://" put before a bare host name, the trailing "/"
    /// dropped), or "" when refused: https only, but for plain http on the loopback host.
    static QString acceptedServer(const QString &server);
};

/// The template with the tile's zoom, column and row filled in; "{s}" becomes one of the
/// subdomain letters a, b, c and "{r}" the (empty) high-resolution suffix.
QString tileUrl(const QString &urlTemplate, const TileKey &key);

} // namespace velmora
