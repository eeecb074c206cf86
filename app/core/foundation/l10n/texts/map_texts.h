/*
 * Defines the texts of the map tile setting and of the map overlays as separate constants, then
 * gathers their addresses in mapTexts for the catalogue. There is no X-macro here, so a new text
 * takes two steps: define the constant, then add its address to the array. Leaving out the second
 * step still compiles, but the text is then absent from the listing.
 */
#pragma once

#include "core/foundation/l10n/app_localizations.h"

// Texts of the map tile server setting.
namespace velmora::l10n {

// The first string repeats the constant's name by hand, so renaming one means renaming the other.
// English comes before Finnish.
inline constexpr LocalizedText mapTilesTitle {"mapTilesTitle", u"Maps", u"Kartat"};
inline constexpr LocalizedText mapTilesHelp {"mapTilesHelp",
    u"Maps draw their background from this basemap tile server, where {s} stands for its hosts "
    u"a, b and c. Leave it empty to draw maps without a background. Map data \u00a9 "
    u"OpenStreetMap contributors.",
    u"Kartat piirtävät taustansa tältä taustakarttapalvelimelta; {s} tarkoittaa sen "
    u"palvelimia a, b ja c. Jätä kenttä tyhjäksi, jos haluat kartat ilman taustaa. Karttatiedot "
    u"\u00a9 OpenStreetMapin tekijät."};
// mapTilesRefused uses the same term in both languages, so a reworded label should be changed
// there too.
inline constexpr LocalizedText mapTilesServerLabel {
    "mapTilesServerLabel", u"Map tile server", u"Karttatiilipalvelin"};
// Differs from clearing the field: by the help text, an empty server means maps without a
// background, not a return to the public service.
inline constexpr LocalizedText mapTilesUseDefault {"mapTilesUseDefault",
    u"Use the public basemap service", u"Käytä julkista taustakarttapalvelua"};
// The example address shows both conditions at once: the https scheme and where {s} goes. With b
// in place of {s}, the host name starts with "b.". Both languages carry the address, so change it
// in both.
inline constexpr LocalizedText mapTilesRefused {"mapTilesRefused",
    u"The map tile server must be an https address, such as "
    u"https://{s}.basemaps.cartocdn.com.",
    u"Karttatiilipalvelimen on oltava https-osoite, kuten https://{s}.basemaps.cartocdn.com."};

// The overlays drawn over a session's map.
inline constexpr LocalizedText mapNoPositionData {
    "mapNoPositionData", u"No position data available", u"Ei sijaintitietoja"};
// Listed near the top of mapTexts although it is declared last. The array takes addresses, so its
// order is free as long as each constant is declared above it.
inline constexpr LocalizedText mapTapForDetails {
    "mapTapForDetails", u"Tap for more details", u"Napauta nähdäksesi lisätiedot"};

/// Every text of this area, for the catalogue's listing.
inline constexpr const LocalizedText *mapTexts[] = {
    &mapNoPositionData,
    &mapTapForDetails,
    &mapTilesTitle,
    &mapTilesHelp,
    &mapTilesServerLabel,
    &mapTilesUseDefault,
    &mapTilesRefused,
};

} // namespace velmora::l10n
