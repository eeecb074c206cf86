/*
 * Works out a tile's frame from the height offered to it, and decides how a wheel scroll passes
 * from a tile's list to the page around it. The functions keep no state and depend only on their
 * arguments, so they can be called in any order.
 */
#include "views/home_tiles/dashboard_widget/widget_tile_geometry.h"

#include <algorithm>
#include <cmath>

namespace velmora {

WidgetTileMetrics widgetTileMetrics(
    WidgetView view, std::optional<double> maxHeightPx, bool hideHeader)
{
    WidgetTileMetrics m;
    const double h = maxHeightPx.value_or(200.0);
    m.chartLike = view == WidgetView::chart || view == WidgetView::trainingSessionSamples;
    m.compact = h < 200;
    m.tiny = h < 120;
    m.paddingPx = m.compact ? (m.chartLike ? 2 : 4) : (m.chartLike ? 4 : 8);
    m.titleSizePx = m.compact ? (m.chartLike ? 12 : 14) : (m.chartLike ? 16 : 18);
    m.cardMarginPx = m.compact ? (m.chartLike ? 1 : 2) : (m.chartLike ? 2 : 4);
    m.showHeader = !m.tiny && !hideHeader;
    m.overlayHeader = m.tiny;
    if (m.showHeader) {
        if (m.chartLike) {
            const bool divider = h > 180;
            m.separator = divider ? TileSeparator::divider : TileSeparator::gap;
            // The sizes are doubles, so small gaps stay fractional: a chart 150 high is compact
            // with a padding of 2 and gets a gap of 0.5.
            m.separatorPx = divider ? m.paddingPx : m.paddingPx / 4;
        } else {
            const bool divider = h > 150;
            m.separator = divider ? TileSeparator::divider : TileSeparator::gap;
            m.separatorPx = divider ? 1 : m.paddingPx / 2;
        }
    }
    return m;
}

bool tileHandsOffPointerScroll(WidgetView view)
{
    return view == WidgetView::chart || view == WidgetView::trainingSessionSamples
        || view == WidgetView::table;
}

bool scrollIsAtEdge(const std::optional<ScrollMetrics> &metrics, double delta)
{
    if (!metrics || !metrics->pixels || !metrics->minimum || !metrics->maximum)
        return false;
    // One pixel of tolerance absorbs fractional positions: at 0.6 with a minimum of 0, scrolling
    // up counts as at the edge.
    if (delta < 0 && *metrics->pixels <= *metrics->minimum + 1)
        return true;
    if (*metrics->pixels >= *metrics->maximum - 1)
        return delta > 0;
    return false;
}

bool scrollCanMoveInDirection(const ScrollMetrics &position, double delta)
{
    // Unknown metrics count as unable to move.
    if (!position.pixels || !position.minimum || !position.maximum)
        return false;
    if (delta < 0)
        return *position.pixels > *position.minimum;
    if (delta > 0)
        return *position.pixels < *position.maximum;
    return false;
}

std::optional<double> scrollTargetForDelta(const ScrollMetrics &position, double delta)
{
    if (!position.pixels || !position.minimum || !position.maximum)
        return std::nullopt;
    // At 950 of 1000, a delta of 120 lands on 1000. The minimum must not exceed the maximum.
    const double target
        = std::clamp(*position.pixels + delta, *position.minimum, *position.maximum);
    if (std::abs(target - *position.pixels) < 0.01)
        return std::nullopt;
    return target;
}

} // namespace velmora
