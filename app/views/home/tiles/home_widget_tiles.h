#pragma once

namespace velmora {

class ServiceRegistry;

/// Puts the real dashboard tiles and the add and edit widget dialog in the registry, for the
/// home page to find when page 0 first shows.
void registerHomeWidgetTiles(ServiceRegistry &registry);

} // namespace velmora
