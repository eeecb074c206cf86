#pragma once

#include "views/home/home_dashboard_scope.h"
#include "views/home/tiles/home_tile_factory.h"
#include "views/home/tiles/home_tile_menu.h"

namespace velmora {

class HomePageController;

/// The grid's and the list's tile: the kit's frame with the "Widget actions" button around the
/// widget's tile, its menu bound to the controller and the layout's actions.
QWidget *makeHomeDashboardTile(const HomeWidgetTileFactory &tiles, HomePageController &controller,
    const HomeDashboardActions &actions, const VelmoraWidgetSpecV2 &widget, bool isEditing,
    bool isMobile, QWidget *parent);

/// The menu actions of a tile for the controller, the layout's actions and a context widget
/// (the full-screen view and the export dialog open over its window).
HomeTileMenuActions homeTileMenuActions(
    HomePageController &controller, const HomeDashboardActions &actions, QWidget *context);

} // namespace velmora
