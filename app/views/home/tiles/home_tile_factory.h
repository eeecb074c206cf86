#pragma once

#include "models/widget_models/widget_spec_v2/velmora_widget_spec_v2.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace velmora {

class AiComposerNotifier;
class HomePageController;
class ServiceRegistry;

/// Makes the tile of one widget document (its data controller registered under controllerTag,
/// the document's id when empty). The home page puts its frame and action menu around it.
/// Whoever registers it binds what the tiles read.
using HomeWidgetTileFactory = std::function<QWidget *(
    const VelmoraWidgetSpecV2 &widget, const QString &controllerTag, QWidget *parent)>;

/// Registered in the service registry by whoever provides the real tiles.
struct HomeWidgetTiles
{
    HomeWidgetTileFactory make;
};

/// A plain framed card with the widget's title, for when no tile factory is registered.
HomeWidgetTileFactory plainHomeWidgetTileFactory();
/// The registered factory, else the plain one.
HomeWidgetTileFactory homeWidgetTileFactory(ServiceRegistry &registry);

/// The add and edit widget dialog, registered by whoever provides it. Without it the home page
/// hides its "Add widget" buttons and "Edit widget" does nothing.
struct HomeWidgetDialogHook
{
    /// Opens the dialog for a new widget and applies its result to the controller.
    std::function<void(QWidget *context, HomePageController &controller,
        std::optional<int64_t> laneIndex, std::optional<int64_t> sectionIndex, bool addAtTop)>
        openAddWidget;
    /// Opens the dialog for the dashboard's stored copy of a widget; onSave gets the edited one.
    std::function<void(QWidget *context, const VelmoraWidgetSpecV2 &stored,
        std::function<void(const VelmoraWidgetSpecV2 &)> onSave)>
        openEditWidget;
};

/// The assistant's pieces on the home page, registered by the assistant when it lands. Every
/// member may be empty; then the page shows none of them.
struct HomeAssistantHooks
{
    /// The "describe a widget" box of an empty dashboard or a lane section.
    std::function<QWidget *(
        QWidget *parent, int64_t laneIndex, int64_t sectionIndex, bool showInDialog)>
        widgetCreator;
    /// The docked composer under the dashboard (expanded or as its pill); its height becomes
    /// the layouts' bottom inset.
    std::function<QWidget *(QWidget *parent, AiComposerNotifier &composer)> bottomOverlay;
    /// The side panel at sideSplit or sideOverlay, 380 wide; it reads the pending attachment
    /// and returns the composer to the bottom through the notifier.
    std::function<QWidget *(QWidget *parent, AiComposerNotifier &composer)> sidePanel;
    /// The copy-with-changes box for a stored widget; close hides its overlay.
    std::function<QWidget *(
        QWidget *parent, const VelmoraWidgetSpecV2 &source, std::function<void()> close)>
        copyWithAdditions;
};

} // namespace velmora
