#pragma once

#include "core/foundation/logger.h"

#include <QObject>

#include <cstdint>
#include <map>
#include <optional>
#include <set>

namespace velmora {

class DashboardListHolder;

/// The lane dashboard's layout edits: the lanes and sections added empty (shown until a widget
/// lands there or the dashboard is saved or left) and the moves of widgets within a section.
/// Interface thread only.
class DashboardLaneEditor : public QObject
{
    Q_OBJECT
public:
    DashboardLaneEditor(DashboardListHolder &dashboards, Logger &logger, QObject *parent = nullptr);

    const std::set<int64_t> &emptyLanes() const { return m_emptyLanes; }
    const std::map<int64_t, std::set<int64_t>> &emptySections() const { return m_emptySections; }

    void shiftWidgetsInSection(int64_t laneIndex, int64_t sectionIndex);
    int64_t findNextZValueForSection(int64_t laneIndex, int64_t sectionIndex) const;
    void addEmptyLane(std::optional<int64_t> atIndex = {});
    void removeEmptyLane(int64_t laneIndex);
    void addEmptySection(int64_t laneIndex);
    void removeEmptySection(int64_t laneIndex, int64_t sectionIndex);
    /// A widget landed in the lane's section: neither is empty any more.
    void widgetPlaced(int64_t laneIndex, int64_t sectionIndex);
    void clear();

Q_SIGNALS:
    void emptyLanesChanged();
    void emptySectionsChanged();

private:
    DashboardListHolder &m_dashboards;
    Logger &m_log;
    std::set<int64_t> m_emptyLanes;
    std::map<int64_t, std::set<int64_t>> m_emptySections;
};

} // namespace velmora
