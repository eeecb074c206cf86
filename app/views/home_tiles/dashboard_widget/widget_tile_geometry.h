#pragma once

#include "models/widget_models/shared_enumerations.h"

#include <optional>

namespace velmora {

/// What separates a tile's header from its content.
enum class TileSeparator { none, divider, gap };

/// The frame of a tile with a controller, from the height offered to it (none: unbounded,
/// counted as 200).
struct WidgetTileMetrics
{
    bool chartLike = false;
    bool compact = false;
    bool tiny = false;
    double paddingPx = 8;
    double titleSizePx = 18;
    double cardMarginPx = 4;
    bool showHeader = true;
    TileSeparator separator = TileSeparator::none;
    /// The divider's or the gap's height.
    double separatorPx = 0;
    /// The title badge over a tiny tile, shown while hovered.
    bool overlayHeader = false;

    bool operator==(const WidgetTileMetrics &) const = default;
};

WidgetTileMetrics widgetTileMetrics(
    WidgetView view, std::optional<double> maxHeightPx, bool hideHeader = false);

/// Views whose tile hands wheel scrolling at a list's end on to the page.
bool tileHandsOffPointerScroll(WidgetView view);

/// The hand-off's rules on a scroller's metrics (pixels, minimum, maximum): whether it is at
/// the edge a delta moves towards, whether a scroller can still move that way, and where the
/// page's scroller lands.
struct ScrollMetrics
{
    std::optional<double> pixels, minimum, maximum;
};
bool scrollIsAtEdge(const std::optional<ScrollMetrics> &metrics, double delta);
bool scrollCanMoveInDirection(const ScrollMetrics &position, double delta);
/// The clamped target, or none when it differs from the current pixels by less than 0.01.
std::optional<double> scrollTargetForDelta(const ScrollMetrics &position, double delta);

} // namespace velmora
