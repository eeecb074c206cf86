#pragma once

#include "views/home/tiles/home_tile_factory.h"
#include "views/tags/tag_screen_rules.h"

#include <memory>
#include <optional>

namespace velmora {

class AbstractDashboardRepository;
class ServiceRegistry;

/// What the home page and its top-bar entries work with, looked up once by the page builder.
/// Empty hooks leave their buttons and boxes out, as the registry entries they come from do.
struct HomePageViewServices
{
    /// The tile of a widget document; plain title cards when no tiles are registered.
    HomeWidgetTileFactory tiles;
    std::shared_ptr<const HomeWidgetDialogHook> widgetDialog;
    std::shared_ptr<const HomeAssistantHooks> assistant;
    /// Where the configuration info dialog finds the dashboards folder.
    std::shared_ptr<AbstractDashboardRepository> dashboards;
    /// The tag list of the more-menu; none without a database.
    std::optional<TagScreenServices> tagScreens;

    static HomePageViewServices fromRegistry(ServiceRegistry &registry);
};

} // namespace velmora
