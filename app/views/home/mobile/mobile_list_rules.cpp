/*
 * Maps stored small-screen heights to three presets and back, and gives the height rule of a tile
 * for its view and preset. A stored height goes through mobilePresetFor, the preset picks a row in
 * mobileTileHeight, and MobileTileHeight::at turns the result into pixels for a given width and
 * content. The tables are indexed by the enum's value, so their order must stay compact, normal,
 * tall.
 */
#include "views/home/mobile/mobile_list_rules.h"

#include <algorithm>

namespace velmora {

int64_t mobilePresetHeight(MobileResizePreset preset)
{
    switch (preset) {
    case MobileResizePreset::compact:
        return 2;
    case MobileResizePreset::normal:
        return 4;
    case MobileResizePreset::tall:
        return 6;
    }
    return 4;
}

QString mobilePresetLabel(MobileResizePreset preset)
{
    switch (preset) {
    case MobileResizePreset::compact:
        return QStringLiteral("Compact");
    case MobileResizePreset::normal:
        return QStringLiteral("Normal");
    case MobileResizePreset::tall:
        return QStringLiteral("Tall");
    }
    return {};
}

QString mobilePresetText(MobileResizePreset preset)
{
    static const char *names[] = {"compact", "normal", "tall"};
    return QStringLiteral("_MobileResizePreset.") + QString::fromLatin1(names[int(preset)]);
}

// Heights between or beyond the presets' own values are accepted: 0 counts as compact, 3 as normal
// and 9 as tall. Each value from mobilePresetHeight maps back to its preset.
MobileResizePreset mobilePresetFor(std::optional<int64_t> h)
{
    if (!h)
        return MobileResizePreset::normal;
    if (*h <= 2)
        return MobileResizePreset::compact;
    if (*h <= 4)
        return MobileResizePreset::normal;
    return MobileResizePreset::tall;
}

MobileResizePreset nextMobilePreset(MobileResizePreset preset)
{
    switch (preset) {
    case MobileResizePreset::compact:
        return MobileResizePreset::normal;
    case MobileResizePreset::normal:
        return MobileResizePreset::tall;
    case MobileResizePreset::tall:
        return MobileResizePreset::compact;
    }
    return MobileResizePreset::normal;
}

// These are the views for which mobileTileHeight uses the preset. A view listed here but not there
// would get a size control that changes nothing.
bool mobileListSupportsResize(WidgetView view)
{
    switch (view) {
    case WidgetView::chart:
    case WidgetView::trainingSessionSamples:
    case WidgetView::clockGraph:
    case WidgetView::sessionMap:
    case WidgetView::basicCalendar:
    case WidgetView::progressCalendar:
    case WidgetView::table:
        return true;
    default:
        return false;
    }
}

// A fixed height wins over a ratio, and a ratio over the range. std::clamp needs minimum <=
// maximum, so a new rule must set both.
double MobileTileHeight::at(double width, double contentHeight) const
{
    if (fixed)
        return *fixed;
    if (widthToHeight)
        return width / *widthToHeight;
    return std::clamp(contentHeight, minimum, maximum);
}

MobileTileHeight mobileTileHeight(WidgetView view, MobileResizePreset preset)
{
    const int i = int(preset);
    MobileTileHeight h;
    switch (view) {
    case WidgetView::chart:
    case WidgetView::trainingSessionSamples:
    case WidgetView::clockGraph: {
        // Width over height, so a smaller ratio makes a taller tile: at width 360 the three give
        // 198, 270 and 432.
        static const double ratios[] = {20.0 / 11.0, 4.0 / 3.0, 5.0 / 6.0};
        h.widthToHeight = ratios[i];
        break;
    }
    case WidgetView::sessionMap: {
        static const double heights[] = {220, 300, 380};
        h.fixed = heights[i];
        break;
    }
    case WidgetView::basicCalendar:
    case WidgetView::progressCalendar: {
        static const double heights[] = {260, 320, 420};
        h.fixed = heights[i];
        break;
    }
    case WidgetView::table: {
        static const double heights[] = {220, 280, 380};
        h.fixed = heights[i];
        break;
    }
    case WidgetView::note:
    case WidgetView::markdown:
    case WidgetView::trainingSessionTemplate:
        // The preset plays no part here. Content wanting 100 gets 160, and content wanting 500
        // gets 360.
        h.minimum = 160;
        h.maximum = 360;
        break;
    default:
        h.minimum = 96;
        h.maximum = 180;
        break;
    }
    return h;
}

} // namespace velmora
