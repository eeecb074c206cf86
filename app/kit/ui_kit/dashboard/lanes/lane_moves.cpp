/*
 * Works out which widget documents change when one widget moves a step or toggles its width. The
 * moves are const and return altered copies, so the held documents still show the old layout after
 * a result has been applied. A lane or section exists here only while some document sits in it.
 * Crossing into another lane gathers updates in a fixed order: slots pushed down in the target,
 * slots closed up in the section left behind, then the moved widget itself.
 */
#include "kit/ui_kit/dashboard/lanes/lane_moves.h"

#include <algorithm>
#include <set>

namespace velmora {

// The lane, section and size must agree with the widget's own layout, because the moves read
// sometimes these arguments and sometimes the layout.
LaneMoves::LaneMoves(VelmoraWidgetSpecV2 widget, LaneWidgetSize size,
    std::vector<VelmoraWidgetSpecV2> all, int64_t laneIndex, int64_t sectionIndex, bool isEditing,
    bool isMobile)
    : m_widget(std::move(widget)), m_size(size), m_all(std::move(all)), m_lane(laneIndex),
      m_section(sectionIndex), m_isEditing(isEditing), m_isMobile(isMobile)
{
}

std::vector<int64_t> LaneMoves::laneIndices() const
{
    // The set drops duplicates and sorts, which the neighbour lookups and the front and back calls
    // rely on.
    std::set<int64_t> lanes;
    for (const auto &doc : m_all)
        lanes.insert(doc.layout().x);
    return {lanes.begin(), lanes.end()};
}

std::vector<int64_t> LaneMoves::sectionIndices(int64_t lane) const
{
    std::set<int64_t> sections;
    for (const auto &doc : m_all)
        if (doc.layout().x == lane)
            sections.insert(doc.layout().y);
    return {sections.begin(), sections.end()};
}

// The pointers lead into m_all and are valid only as long as this object lives. They come in list
// order, not z order, so callers that need z order sort them.
std::vector<const VelmoraWidgetSpecV2 *> LaneMoves::inSection(int64_t lane, int64_t section) const
{
    std::vector<const VelmoraWidgetSpecV2 *> docs;
    for (const auto &doc : m_all)
        if (doc.layout().x == lane && doc.layout().y == section)
            docs.push_back(&doc);
    return docs;
}

int64_t LaneMoves::maxZInSection(int64_t lane, int64_t section) const
{
    // An empty section yields -1, so that adding one gives 0 as the first free slot.
    int64_t maxZ = -1;
    for (const auto *doc : inSection(lane, section))
        maxZ = std::max(maxZ, doc->layout().z);
    return maxZ;
}

bool LaneMoves::sectionExists(int64_t lane, int64_t section) const
{
    return !inSection(lane, section).empty();
}

int64_t LaneMoves::nextLaneIndex(int64_t lane) const
{
    const auto lanes = laneIndices();
    const auto it = std::find(lanes.begin(), lanes.end(), lane);
    if (it == lanes.end())
        return lane;
    // Wraps around and steps over gaps: with lanes 0, 2 and 5, the lane after 2 is 5 and the lane
    // after 5 is 0.
    return std::next(it) == lanes.end() ? lanes.front() : *std::next(it);
}

int64_t LaneMoves::previousLaneIndex(int64_t lane) const
{
    const auto lanes = laneIndices();
    const auto it = std::find(lanes.begin(), lanes.end(), lane);
    if (it == lanes.end())
        return lane;
    return it == lanes.begin() ? lanes.back() : *std::prev(it);
}

// Counts just slots 0 and 1 as a pair and tests the width of the neighbour, not that of the widget
// itself.
bool LaneMoves::isLeftInPair(int64_t lane, int64_t section, int64_t z) const
{
    if (z != 0)
        return false;
    for (const auto *doc : inSection(lane, section))
        if (doc->layout().z == 1 && doc->layout().width <= 2)
            return true;
    return false;
}

bool LaneMoves::isRightInPair(int64_t lane, int64_t section, int64_t z) const
{
    if (z != 1)
        return false;
    for (const auto *doc : inSection(lane, section))
        if (doc->layout().z == 0 && doc->layout().width <= 2)
            return true;
    return false;
}

bool LaneMoves::canMoveLeft() const
{
    if (m_isMobile)
        return false;
    // While editing, even the only lane allows this, since moveSideways can then ask for a new
    // lane beside it.
    if (m_isEditing)
        return true;
    return laneIndices().size() >= 2 && sectionExists(previousLaneIndex(m_lane), m_section);
}

bool LaneMoves::canMoveRight() const
{
    if (m_isMobile)
        return false;
    if (m_isEditing)
        return true;
    return laneIndices().size() >= 2 && sectionExists(nextLaneIndex(m_lane), m_section);
}

bool LaneMoves::canMoveUp() const
{
    return laneIndices().size() >= 2 || m_widget.layout().z > 0 || m_widget.layout().y > 0;
}

bool LaneMoves::canMoveDown() const
{
    const auto sections = sectionIndices(m_lane);
    // With no sections, -1 keeps a widget at section 0 or above from seeing a section below it.
    const int64_t lastSection = sections.empty() ? -1 : sections.back();
    return laneIndices().size() >= 2 || m_widget.layout().z < maxZInSection(m_lane, m_section)
        || m_widget.layout().y < lastSection;
}

VelmoraWidgetSpecV2 LaneMoves::withZ(const VelmoraWidgetSpecV2 &doc, int64_t z)
{
    return doc.copyWithLayout({.z = z});
}

VelmoraWidgetSpecV2 LaneMoves::moved(int64_t x, int64_t y, int64_t z) const
{
    return m_widget.copyWithLayout({.x = x, .y = y, .z = z});
}

// Opens a gap at fromOrder by raising each slot from there on by one. With z values 0, 1, 2 and
// fromOrder 1, it returns copies at 2 and 3. The moving widget is left out, as its own update is
// added separately.
std::vector<VelmoraWidgetSpecV2> LaneMoves::shiftZPositionsInSection(
    int64_t lane, int64_t section, int64_t fromOrder) const
{
    std::vector<VelmoraWidgetSpecV2> out;
    for (const auto *doc : inSection(lane, section))
        if (doc->id() != m_widget.id() && doc->layout().z >= fromOrder)
            out.push_back(withZ(*doc, doc->layout().z + 1));
    return out;
}

// Renumbers the section from 0 as if the widget had already left, and returns only documents whose
// z changes. If the widget leaves slot 1 of 0, 1, 2, 3, the last two become 1 and 2.
std::vector<VelmoraWidgetSpecV2> LaneMoves::compactZPositionsInSection(
    int64_t lane, int64_t section) const
{
    auto docs = inSection(lane, section);
    std::erase_if(docs, [&](const auto *doc) { return doc->id() == m_widget.id(); });
    std::stable_sort(docs.begin(), docs.end(),
        [](const auto *a, const auto *b) { return a->layout().z < b->layout().z; });
    std::vector<VelmoraWidgetSpecV2> out;
    for (size_t i = 0; i < docs.size(); ++i)
        if (docs[i]->layout().z != int64_t(i))
            out.push_back(withZ(*docs[i], int64_t(i)));
    return out;
}

// Picks a slot for a half-width widget without making room for it; moveSideways then shifts
// whatever is at or after that slot.
int64_t LaneMoves::findBestZPositionForHalfWidth(
    int64_t lane, int64_t section, bool preferLeft) const
{
    auto docs = inSection(lane, section);
    if (docs.empty())
        return 0;
    std::stable_sort(docs.begin(), docs.end(),
        [](const auto *a, const auto *b) { return a->layout().z < b->layout().z; });
    auto withOrder = [&](int64_t z) -> const VelmoraWidgetSpecV2 * {
        for (const auto *doc : docs)
            if (doc->layout().z == z)
                return doc;
        return nullptr;
    };
    const auto *first = withOrder(0);
    const bool hasOne = withOrder(1) != nullptr;
    if (preferLeft) {
        if (!first)
            return 0;
        // Behind a full-width widget the next row starts at 1; behind a half-width one, 1 is the
        // free right side unless taken, and 2 starts the next row.
        if (first->layout().width > 2)
            return 1;
        return hasOne ? 2 : 1;
    }
    const int64_t last = docs.back()->layout().z;
    if (hasOne)
        return last + 1;
    // A half-width widget alone at 0 has its right side free. Otherwise the widget goes to the
    // end, so a full one at 0 and a last z of 3 give 4.
    if (first && first->layout().width <= 2)
        return 1;
    return last + 1;
}

LaneMoveResult LaneMoves::moveSideways(bool right) const
{
    LaneMoveResult result;
    if (m_isMobile || !(right ? canMoveRight() : canMoveLeft()))
        return result;
    const int64_t L = m_lane;
    const int64_t S = m_section;
    int64_t T;
    if (laneIndices().size() == 1) {
        // From the only lane, 3, a move right targets lane 4, and addLaneAt tells the owner to
        // create it.
        T = right ? L + 1 : L - 1;
        result.addLaneAt = T;
    } else {
        T = right ? nextLaneIndex(L) : previousLaneIndex(L);
        // With several lanes, a sideways move needs the same section index in the target, or
        // nothing changes.
        if (!sectionExists(T, S))
            return result;
    }
    const int64_t z = m_widget.layout().z;
    int64_t N;
    if (m_size == LaneWidgetSize::half) {
        // Becomes false only for a widget at z 1 with a half-width one at 0, so a right-hand
        // widget looks for a right-hand place again.
        const bool preferLeft = !(isRightInPair(L, S, z) && !isLeftInPair(L, S, z));
        N = findBestZPositionForHalfWidth(T, S, preferLeft);
    } else {
        const int64_t M = maxZInSection(T, S);
        // A full-width widget keeps its z where the target reaches that far, else it goes to the
        // end: z 3 into a section ending at 1 becomes 2.
        N = z > M ? M + 1 : z;
    }
    result.updates = shiftZPositionsInSection(T, S, N);
    for (auto &doc : compactZPositionsInSection(L, S))
        result.updates.push_back(std::move(doc));
    result.updates.push_back(moved(T, m_widget.layout().y, N));
    return result;
}

LaneMoveResult LaneMoves::moveUp() const
{
    LaneMoveResult result;
    if (!canMoveUp())
        return result;
    const auto &layout = m_widget.layout();
    // Within a section the two neighbours swap z values, so gaps survive: a widget at 5 whose
    // nearest lower neighbour is at 2 moves to 2, and that one to 5.
    if (layout.z > 0) {
        const VelmoraWidgetSpecV2 *above = nullptr;
        for (const auto *doc : inSection(m_lane, m_section))
            if (doc->id() != m_widget.id() && doc->layout().z < layout.z
                && (!above || doc->layout().z > above->layout().z))
                above = doc;
        if (above)
            result.updates = {withZ(m_widget, above->layout().z), withZ(*above, layout.z)};
        return result;
    }
    if (layout.y > 0) {
        result.updates = {moved(m_lane, layout.y - 1, maxZInSection(m_lane, layout.y - 1) + 1)};
        return result;
    }
    // From the top of a lane the widget goes to the end of the previous lane's last section; from
    // the first lane this wraps to the last.
    const int64_t P = previousLaneIndex(m_lane);
    const auto sections = sectionIndices(P);
    if (sections.empty())
        return result;
    const int64_t last = sections.back();
    const int64_t M = maxZInSection(P, last);
    result.updates = shiftZPositionsInSection(P, last, M + 1);
    for (auto &doc : compactZPositionsInSection(m_lane, m_section))
        result.updates.push_back(std::move(doc));
    result.updates.push_back(moved(P, last, M + 1));
    return result;
}

LaneMoveResult LaneMoves::moveDown() const
{
    LaneMoveResult result;
    if (!canMoveDown())
        return result;
    const auto &layout = m_widget.layout();
    const int64_t M = maxZInSection(m_lane, m_section);
    // The mirror of moveUp: the nearest higher z is the one to swap with.
    if (layout.z < M) {
        const VelmoraWidgetSpecV2 *below = nullptr;
        for (const auto *doc : inSection(m_lane, m_section))
            if (doc->id() != m_widget.id() && doc->layout().z > layout.z
                && (!below || doc->layout().z < below->layout().z))
                below = doc;
        if (below)
            result.updates = {withZ(m_widget, below->layout().z), withZ(*below, layout.z)};
        return result;
    }
    const auto sections = sectionIndices(m_lane);
    if (!sections.empty() && layout.y < sections.back()) {
        result.updates = {moved(m_lane, layout.y + 1, 0)};
        return result;
    }
    const int64_t next = nextLaneIndex(m_lane);
    const auto nextSections = sectionIndices(next);
    if (nextSections.empty())
        return result;
    const int64_t first = nextSections.front();
    // Entering a lane from above takes slot 0, so every slot in its first section is raised by one
    // beforehand.
    result.updates = shiftZPositionsInSection(next, first, 0);
    for (auto &doc : compactZPositionsInSection(m_lane, m_section))
        result.updates.push_back(std::move(doc));
    result.updates.push_back(moved(next, first, 0));
    return result;
}

LaneMoveResult LaneMoves::toggleWidgetWidth() const
{
    LaneMoveResult result;
    // Any width over 2 becomes 2 and the rest become 4; z values stay, so the slots may pair up
    // differently afterwards.
    result.updates = {m_widget.copyWithLayout({.width = m_widget.layout().width > 2 ? 2 : 4})};
    return result;
}

} // namespace velmora
