/*
 * Turns an available width into lane sizes, and cuts lanes and widget slots into display rows. The
 * lanesPerRow and laneWidth that laneLayoutFor yields are what laneRows and laneWidgetWidth take
 * as input. No state is kept between calls, and sectionRows relies on its slots being sorted by
 * order.
 */
#include "kit/ui_kit/dashboard/lanes/lane_geometry.h"

#include <algorithm>
#include <cmath>

namespace velmora {

using namespace lane_geometry;

LaneLayoutMetrics laneLayoutFor(double availableWidth, bool isMobile)
{
    LaneLayoutMetrics metrics;
    if (availableWidth <= kStackedAtOrBelow || isMobile) {
        metrics.stacked = true;
        metrics.lanesPerRow = 1;
        metrics.laneWidth = availableWidth - kLanePadding;
        return metrics;
    }
    // A step is the minimum lane width plus its padding, so 1000 gives two lanes of (1000 - 32) /
    // 2 = 484.
    const int n = std::max(1, int(std::floor(availableWidth / kLaneStep)));
    metrics.lanesPerRow = n;
    metrics.laneWidth = std::max(kMinLaneWidth, (availableWidth - kLanePadding * n) / n);
    return metrics;
}

double laneWidgetWidth(double laneWidth, LaneWidgetSize size)
{
    // Two halves and the gap fill a full width: a lane of 484 gives 468, or 230 + 8 + 230.
    return size == LaneWidgetSize::full ? laneWidth - kLanePadding
                                        : (laneWidth - kLanePadding - kGap) / 2;
}

std::optional<double> laneWidgetHeight(WidgetView view)
{
    switch (view) {
    case WidgetView::chart:
    case WidgetView::progressCalendar:
    case WidgetView::sessionMap:
    case WidgetView::trainingSessionSamples:
        return 400;
    case WidgetView::table:
        return 350;
    case WidgetView::basicCalendar:
        return 500;
    case WidgetView::statCard:
    case WidgetView::progressBar:
    case WidgetView::recentTraining:
    case WidgetView::recentSleep:
        return 200;
    case WidgetView::note:
    case WidgetView::markdown:
        return std::nullopt;
    default:
        return 300;
    }
}

std::vector<std::vector<int>> laneRows(int laneCount, int lanesPerRow)
{
    std::vector<std::vector<int>> rows;
    // A step of zero would never end the loop below.
    const int n = std::max(1, lanesPerRow);
    for (int i = 0; i < laneCount; i += n) {
        std::vector<int> row;
        for (int j = i; j < std::min(laneCount, i + n); ++j)
            row.push_back(j);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<SectionRow> sectionRows(const std::vector<DashboardSectionWidget> &slots)
{
    std::vector<SectionRow> rows;
    for (int i = 0; i < int(slots.size()); ++i) {
        SectionRow row;
        row.first = i;
        if (slots[size_t(i)].size == LaneWidgetSize::full) {
            // Half slots with orders 0 and 2 stay on separate rows, because a gap in the order
            // breaks a pair.
            row.full = true;
        } else if (i + 1 < int(slots.size()) && slots[size_t(i + 1)].size == LaneWidgetSize::half
            && slots[size_t(i + 1)].order == slots[size_t(i)].order + 1) {
            row.second = i + 1;
            // The right member is used up here, so it must not start a row.
            ++i;
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace velmora
