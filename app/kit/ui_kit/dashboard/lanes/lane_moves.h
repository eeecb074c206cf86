#pragma once

#include "kit/ui_kit/dashboard/lanes/lane_layout.h"

#include <optional>
#include <vector>

namespace velmora {

/// What one press of an arrow asks of the dashboard's owner: first an empty lane at an index
/// (moves out of the only lane), then each changed document in turn.
struct LaneMoveResult
{
    std::optional<int64_t> addLaneAt;
    std::vector<VelmoraWidgetSpecV2> updates;
    bool isEmpty() const { return !addLaneAt && updates.empty(); }
};

/// The move rules of the arrow bar over the four lane fields of the widgets' layouts. They
/// work on the documents they are given; only the empty lanes and sections of the home page
/// never count here.
class LaneMoves
{
public:
    LaneMoves(VelmoraWidgetSpecV2 widget, LaneWidgetSize size, std::vector<VelmoraWidgetSpecV2> all,
        int64_t laneIndex, int64_t sectionIndex, bool isEditing, bool isMobile);

    bool canMoveLeft() const;
    bool canMoveRight() const;
    bool canMoveUp() const;
    bool canMoveDown() const;

    LaneMoveResult moveLeft() const { return moveSideways(false); }
    LaneMoveResult moveRight() const { return moveSideways(true); }
    LaneMoveResult moveUp() const;
    LaneMoveResult moveDown() const;
    LaneMoveResult toggleWidgetWidth() const;

    // The derived values, public for the tables that test them.
    std::vector<int64_t> laneIndices() const;
    std::vector<int64_t> sectionIndices(int64_t lane) const;
    int64_t maxZInSection(int64_t lane, int64_t section) const;
    bool sectionExists(int64_t lane, int64_t section) const;
    int64_t nextLaneIndex(int64_t lane) const;
    int64_t previousLaneIndex(int64_t lane) const;
    bool isLeftInPair(int64_t lane, int64_t section, int64_t z) const;
    bool isRightInPair(int64_t lane, int64_t section, int64_t z) const;
    int64_t findBestZPositionForHalfWidth(int64_t lane, int64_t section, bool preferLeft) const;
    std::vector<VelmoraWidgetSpecV2> shiftZPositionsInSection(
        int64_t lane, int64_t section, int64_t fromOrder) const;
    std::vector<VelmoraWidgetSpecV2> compactZPositionsInSection(
        int64_t lane, int64_t section) const;

private:
    LaneMoveResult moveSideways(bool right) const;
    std::vector<const VelmoraWidgetSpecV2 *> inSection(int64_t lane, int64_t section) const;
    VelmoraWidgetSpecV2 moved(int64_t x, int64_t y, int64_t z) const;
    static VelmoraWidgetSpecV2 withZ(const VelmoraWidgetSpecV2 &doc, int64_t z);

    VelmoraWidgetSpecV2 m_widget;
    LaneWidgetSize m_size;
    std::vector<VelmoraWidgetSpecV2> m_all;
    int64_t m_lane;
    int64_t m_section;
    bool m_isEditing;
    bool m_isMobile;
};

} // namespace velmora
