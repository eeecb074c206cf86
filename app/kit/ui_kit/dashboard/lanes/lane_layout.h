#pragma once

#include "models/widget_models/widget_spec_v2/velmora_widget_spec_v2.h"

#include <QString>

#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace velmora {

enum class LaneWidgetSize { half, full };
/// "LaneWidgetSize.half" / "LaneWidgetSize.full".
QString toString(LaneWidgetSize size);
/// Full width when the layout width is over 2 (the arrow bar writes 2 or 4).
LaneWidgetSize laneWidgetSizeOf(int64_t layoutWidth);

/// One widget's slot in a section; id is new on every build, views go by widgetId.
struct DashboardSectionWidget
{
    QString id;
    QString widgetId;
    LaneWidgetSize size = LaneWidgetSize::half;
    int64_t order = 0;

    bool operator==(const DashboardSectionWidget &) const = default;
    size_t hash() const;
    QString toString() const;
};

struct DashboardSection
{
    int64_t laneIndex = 0;
    int64_t index = 0;
    QString title;
    std::vector<DashboardSectionWidget> widgets;

    bool operator==(const DashboardSection &) const = default;
    size_t hash() const;
    QString toString() const;
};

struct DashboardLaneRenderable
{
    int64_t laneIndex = 0;
    std::vector<DashboardSection> sections;

    bool operator==(const DashboardLaneRenderable &) const = default;
};

using EmptyLanes = std::set<int64_t>;
using EmptySections = std::map<int64_t, std::set<int64_t>>;

/// The lanes of a dashboard from its widget documents (x lane, y section, z order, width
/// size) and the home page's empty lanes and sections. Indices are taken as stored: gaps stay,
/// negative ones sort first.
class LanesFromWidgets
{
public:
    static std::vector<DashboardLaneRenderable> buildLanes(
        const std::vector<VelmoraWidgetSpecV2> &widgets, const EmptyLanes &emptyLanes,
        const EmptySections &emptySections);
};

} // namespace velmora
