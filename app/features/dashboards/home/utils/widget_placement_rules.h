#pragma once

#include "models/widget_models/widget_spec_v2/velmora_widget_spec_v2.h"

#include <limits>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace velmora {

/// A window below this logical width is narrow: grid dashboards become a one-column list.
inline constexpr int kHomeNarrowWindowWidth = 850;

bool isNarrowHomeWindow(int windowWidth);

/// Grid columns: 12 without a window, 2 on a narrow one, else the larger of 8 and width / 110.
int gridColumnCount(std::optional<int> windowWidth);

struct GridPosition
{
    int64_t column = 0;
    int64_t row = 0;
    bool operator==(const GridPosition &) const = default;
};

/// The first free cell, row by row over the first 100 rows, for the widget's size among the
/// given widgets; the bottom position when none fits.
GridPosition findOptimalPositionForWidget(const VelmoraWidgetSpecV2 &widget,
    const std::vector<VelmoraWidgetSpecV2> &widgets, int columns);
/// Column 0 under every widget.
GridPosition findBestPositionForWidget(const std::vector<VelmoraWidgetSpecV2> &widgets);

/// The narrow list's order value: smallScreenY, else y.
int64_t mobileListOrderValue(const VelmoraWidgetSpecV2 &widget);
int64_t nextMobileListOrderIndex(const std::vector<VelmoraWidgetSpecV2> &widgets);
/// Column 0, order index, width 2, its own small-screen height or the view's default.
VelmoraWidgetSpecV2 normalizeWidgetForMobileList(const VelmoraWidgetSpecV2 &widget, int64_t index);
/// By order value, then smallScreenX (else x), then z.
std::vector<VelmoraWidgetSpecV2> mobileListOrderedWidgets(std::vector<VelmoraWidgetSpecV2> widgets);
/// Moves one widget of the narrow list and renumbers them all, keeping the stored order of the
/// list; none when an index is out of range (the new index may equal the count: the end).
std::optional<std::vector<VelmoraWidgetSpecV2>> reorderMobileList(
    const std::vector<VelmoraWidgetSpecV2> &widgets, int oldIndex, int newIndex);

/// Lane dashboards: x is the lane, y the section, z the order within the section.
int64_t findNextZValueForSection(
    const std::vector<VelmoraWidgetSpecV2> &widgets, int64_t lane, int64_t section);
/// Every widget of the section with z of at least fromZ moves one place down.
std::vector<VelmoraWidgetSpecV2> shiftWidgetsInSection(std::vector<VelmoraWidgetSpecV2> widgets,
    int64_t lane, int64_t section, int64_t fromZ = std::numeric_limits<int64_t>::min());

/// The index a new empty section or lane takes: 1 + the largest in use, 0 when none.
int64_t nextEmptySectionIndex(const std::vector<VelmoraWidgetSpecV2> &widgets, int64_t lane,
    const std::set<int64_t> &emptySections);
int64_t nextEmptyLaneIndex(
    const std::vector<VelmoraWidgetSpecV2> &widgets, const std::set<int64_t> &emptyLanes);

/// Scroll offsets that centre a widget in the dashboard's scroll view. Holds no state.
class WidgetPositionCalculator
{
public:
    static double calculateGridScrollOffset(
        const VelmoraWidgetSpecV2 &widget, bool narrow, double viewportHeight);
    static double calculateLaneScrollOffset(const VelmoraWidgetSpecV2 &widget,
        const std::vector<VelmoraWidgetSpecV2> &widgets, bool narrow, double viewportHeight);
    static double getWidgetHeightForLane(const VelmoraWidgetSpecV2 &widget);
};

} // namespace velmora
