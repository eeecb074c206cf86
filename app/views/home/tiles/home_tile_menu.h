#pragma once

#include "kit/ui_kit/dashboard/lanes/dashboard_widget_frame.h"

#include <functional>
#include <vector>

namespace velmora {

/// The actions behind a tile's menu entries, each given the stored widget.
struct HomeTileMenuActions
{
    std::function<void(const VelmoraWidgetSpecV2 &)> refresh, edit, fullScreen, exportWidget, copy;
    /// Replaces the widget (the lane width toggle).
    std::function<void(const VelmoraWidgetSpecV2 &)> modify;
    std::function<void(const QString &id)> remove;
    /// The assistant's entries, when it is there; may add, replace or leave entries.
    std::function<void(
        std::vector<DashboardActionButtonMenuItem> &, const VelmoraWidgetSpecV2 &, bool isMobile)>
        decorate;
};

/// A grid or list tile's menu: the kit's common entries without the assistant's copy entry.
std::vector<DashboardActionButtonMenuItem> homeTileMenuItems(
    const VelmoraWidgetSpecV2 &widget, bool isMobile, const HomeTileMenuActions &actions);

/// A lane tile's menu for the stored widget (none: no entries): refresh, edit, full screen
/// (chart, table, session map, basic calendar), export, copy (not on mobile), the width toggle
/// while editing, remove.
std::vector<DashboardActionButtonMenuItem> laneTileMenuItems(
    const std::optional<VelmoraWidgetSpecV2> &stored, bool isEditing, bool isMobile,
    const HomeTileMenuActions &actions);

/// The assistant's entries: "attach-to-ai" right after "export" (at the end without one), and
/// off mobile "copy-with-changes" as "Copy and describe changes" right after "copy", opened
/// beside the tile by the menu's anchor.
void decorateAssistantMenuEntries(std::vector<DashboardActionButtonMenuItem> &items,
    const VelmoraWidgetSpecV2 &widget, bool isMobile,
    std::function<void(const VelmoraWidgetSpecV2 &)> attach,
    std::function<void(const VelmoraWidgetSpecV2 &, QRect)> copyAt);
/// "Velmora AI": the assistant's name beside its icon.
QString assistantDisplayName();

/// The lane width toggle: width 3 or more becomes 2 ("Make half-width"), else 4.
VelmoraWidgetSpecV2 toggledLaneWidth(const VelmoraWidgetSpecV2 &widget);

} // namespace velmora
