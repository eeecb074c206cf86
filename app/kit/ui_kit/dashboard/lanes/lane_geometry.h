#pragma once

#include "kit/ui_kit/dashboard/lanes/lane_layout.h"
#include "models/widget_models/shared_enumerations.h"

#include <optional>
#include <vector>

namespace velmora {

/// How the lane view lays its lanes out at an available width.
struct LaneLayoutMetrics
{
    bool stacked = false;
    int lanesPerRow = 1;
    double laneWidth = 0; // W; a lane's box is W + 16 wide side by side
};

namespace lane_geometry {
inline constexpr double kLaneStep = 496;
inline constexpr double kMinLaneWidth = 480;
inline constexpr double kLanePadding = 16;
inline constexpr double kStackedAtOrBelow = 600;
inline constexpr double kGap = 8;
inline constexpr double kMinGrowingHeight = 100;
} // namespace lane_geometry

/// Stacked at 600 or less (or on a narrow screen), else n = max(1, ⌊w / 496⌋) lanes a row.
LaneLayoutMetrics laneLayoutFor(double availableWidth, bool isMobile);
/// W − 16 full width, (W − 24) / 2 half width.
double laneWidgetWidth(double laneWidth, LaneWidgetSize size);
/// The fixed height of a view, or none for the views that grow with their text (at least 100).
std::optional<double> laneWidgetHeight(WidgetView view);

/// Lanes cut into rows of n, in order.
std::vector<std::vector<int>> laneRows(int laneCount, int lanesPerRow);

/// One row of a section: a full-width slot, a half-width pair, or a half slot alone on the left.
struct SectionRow
{
    int first = 0; // index into the sorted slots
    std::optional<int> second; // the pair's right member
    bool full = false;
};
/// Rows of a section's slots, sorted by order: pairs are consecutive half slots n, n + 1.
std::vector<SectionRow> sectionRows(const std::vector<DashboardSectionWidget> &sortedSlots);

} // namespace velmora
