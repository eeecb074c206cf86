/*
 * Groups widget documents into lanes and sections for display, and gives the resulting structs
 * hashes and debug text. buildLanes collects the documents in nested ordered maps keyed by lane
 * and section, adds the empty lanes and sections, then emits everything in ascending index order.
 * Only a slot's widgetId leads back to its document.
 */
#include "kit/ui_kit/dashboard/lanes/lane_layout.h"

#include <QHash>
#include <QUuid>

#include <algorithm>
#include <functional>

namespace velmora {

namespace {

size_t combine(size_t seed, size_t value)
{
    // The shifted seed makes the result depend on the order of the calls, so the same widgets in
    // another order normally hash differently.
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

} // namespace

QString toString(LaneWidgetSize size)
{
    return size == LaneWidgetSize::full ? QStringLiteral("LaneWidgetSize.full")
                                        : QStringLiteral("LaneWidgetSize.half");
}

LaneWidgetSize laneWidgetSizeOf(int64_t layoutWidth)
{
    return layoutWidth > 2 ? LaneWidgetSize::full : LaneWidgetSize::half;
}

size_t DashboardSectionWidget::hash() const
{
    // The id takes part here and in operator==, so slots from two builds of the same widgets do
    // not compare equal.
    size_t h = qHash(id);
    h = combine(h, qHash(widgetId));
    h = combine(h, std::hash<int>()(int(size)));
    return combine(h, std::hash<int64_t>()(order));
}

QString DashboardSectionWidget::toString() const
{
    // The namespace must be spelled out, because the member toString hides the free function.
    return QStringLiteral("DashboardSectionWidget(id: %1, widgetId: %2, size: %3, order: %4)")
        .arg(id, widgetId, velmora::toString(size))
        .arg(order);
}

size_t DashboardSection::hash() const
{
    size_t h = std::hash<int64_t>()(laneIndex);
    h = combine(h, std::hash<int64_t>()(index));
    h = combine(h, qHash(title));
    for (const auto &widget : widgets)
        h = combine(h, widget.hash());
    return h;
}

QString DashboardSection::toString() const
{
    QStringList parts;
    for (const auto &widget : widgets)
        parts << widget.toString();
    return QStringLiteral("DashboardSection(laneIndex: %1, index: %2, title: %3, widgets: [%4])")
        .arg(laneIndex)
        .arg(index)
        .arg(title, parts.join(QStringLiteral(", ")));
}

std::vector<DashboardLaneRenderable> LanesFromWidgets::buildLanes(
    const std::vector<VelmoraWidgetSpecV2> &widgets, const EmptyLanes &emptyLanes,
    const EmptySections &emptySections)
{
    // Empty sections alone produce no lanes.
    if (widgets.empty() && emptyLanes.empty())
        return {};
    // Lane -> section -> documents in list order.
    std::map<int64_t, std::map<int64_t, std::vector<const VelmoraWidgetSpecV2 *>>> grouped;
    // The map holds pointers into widgets, which must stay unchanged until the lanes are built.
    for (const auto &widget : widgets)
        grouped[widget.layout().x][widget.layout().y].push_back(&widget);
    for (int64_t lane : emptyLanes)
        grouped[lane];

    std::vector<DashboardLaneRenderable> lanes;
    lanes.reserve(grouped.size());
    for (auto &[laneIndex, sections] : grouped) {
        // Empty sections join only lanes already in the map; entries for any other lane are
        // ignored.
        if (auto it = emptySections.find(laneIndex); it != emptySections.end())
            for (int64_t section : it->second)
                sections[section];
        DashboardLaneRenderable lane;
        lane.laneIndex = laneIndex;
        for (auto &[sectionIndex, docs] : sections) {
            // Documents with equal z keep their list order, so z values 1, 0, 1 come out as
            // second, first, third.
            std::stable_sort(docs.begin(), docs.end(),
                [](const auto *a, const auto *b) { return a->layout().z < b->layout().z; });
            DashboardSection section;
            section.laneIndex = laneIndex;
            section.index = sectionIndex;
            for (const auto *doc : docs)
                section.widgets.push_back({QUuid::createUuid().toString(QUuid::WithoutBraces),
                    doc->id(), laneWidgetSizeOf(doc->layout().width), doc->layout().z});
            lane.sections.push_back(std::move(section));
        }
        lanes.push_back(std::move(lane));
    }
    return lanes;
}

} // namespace velmora
