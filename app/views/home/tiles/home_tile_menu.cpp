#include "views/home/tiles/home_tile_menu.h"

#include "kit/ui_kit/icon/glyphs.h"

#include <algorithm>

namespace velmora {

namespace {

std::function<void()> bound(
    const std::function<void(const VelmoraWidgetSpecV2 &)> &action, const VelmoraWidgetSpecV2 &w)
{
    return [action, w] {
        if (action)
            action(w);
    };
}

DashboardActionButtonMenuItem entry(
    const char *id, const char *label, char32_t icon, std::function<void()> onTap)
{
    DashboardActionButtonMenuItem item;
    item.id = QString::fromUtf8(id);
    item.label = QString::fromUtf8(label);
    item.icon = icon;
    item.onTap = std::move(onTap);
    return item;
}
} // namespace

std::vector<DashboardActionButtonMenuItem> homeTileMenuItems(
    const VelmoraWidgetSpecV2 &widget, bool isMobile, const HomeTileMenuActions &a)
{
    DashboardMenuHelper::Actions common;
    common.onRefresh = a.refresh;
    common.onEdit = a.edit;
    common.onFullScreen = a.fullScreen;
    common.onExport = a.exportWidget;
    common.onCopy = a.copy;
    common.onRemove = a.remove;
    auto items = DashboardMenuHelper::buildCommonItems(isMobile, common, widget);
    // The copy with changes needs the assistant; it brings its own entry.
    items.erase(std::remove_if(items.begin(), items.end(),
                    [](const auto &item) { return item.id == u"copy-with-changes"; }),
        items.end());
    if (a.decorate)
        a.decorate(items, widget, isMobile);
    return items;
}

std::vector<DashboardActionButtonMenuItem> laneTileMenuItems(
    const std::optional<VelmoraWidgetSpecV2> &stored, bool isEditing, bool isMobile,
    const HomeTileMenuActions &a)
{
    std::vector<DashboardActionButtonMenuItem> items;
    if (!stored)
        return items;
    const VelmoraWidgetSpecV2 &w = *stored;
    items.push_back(entry("refresh", "Refresh widget", glyph::refreshCw, bound(a.refresh, w)));
    items.push_back(entry("edit", "Edit widget", glyph::pencil, bound(a.edit, w)));
    const WidgetView view = w.view();
    if (view == WidgetView::chart || view == WidgetView::table || view == WidgetView::sessionMap
        || view == WidgetView::basicCalendar)
        items.push_back(
            entry("fullscreen", "Show fullscreen", glyph::maximize2, bound(a.fullScreen, w)));
    items.push_back(entry("export", "Export widget", glyph::download, bound(a.exportWidget, w)));
    if (!isMobile)
        items.push_back(entry("copy", "Copy widget", glyph::copy, bound(a.copy, w)));
    if (isEditing) {
        const bool full = w.layout().width > 2;
        items.push_back(entry("toggle-size", full ? "Make half-width" : "Make full-width",
            glyph::moveDiagonal2, bound(a.modify, toggledLaneWidth(w))));
    }
    const QString id = w.id();
    auto remove = a.remove;
    auto removeItem = entry("remove", "Remove widget", glyph::trash2, [remove, id] {
        if (remove)
            remove(id);
    });
    removeItem.isDestructive = true;
    items.push_back(std::move(removeItem));
    if (a.decorate)
        a.decorate(items, w, isMobile);
    return items;
}

VelmoraWidgetSpecV2 toggledLaneWidth(const VelmoraWidgetSpecV2 &widget)
{
    return widget.copyWithLayout({.width = widget.layout().width > 2 ? 2 : 4});
}

} // namespace velmora
