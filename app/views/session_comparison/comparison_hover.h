// The hover positions the comparison graph and map trade through their host (the workbench).
#pragma once

#include "core/foundation/types/date_time.h"
#include "kit/ui_kit/slippy_map/slippy_map_geometry.h"
#include "stores/training/model/session_with_route.h"

#include <QString>

#include <optional>

namespace velmora {

/// A time on a session, shown on the graph.
struct GraphHoverPosition
{
    QString sessionId;
    DateTime time;
    friend bool operator==(const GraphHoverPosition &, const GraphHoverPosition &) = default;
};

/// A hovered position of a session with its time, shown on the map.
struct MapHoverPosition
{
    QString sessionId;
    LatLng position;
    DateTime time;
};

/// A position hovered on the map: the point of the route nearest the pointer.
struct MapHoverEvent
{
    QString sessionId;
    LatLng position;
};

/// The session's position sample strictly nearest in time (searched from a bound of one day),
/// when it lies less than 10 s away.
std::optional<MapHoverPosition> mapHoverFromGraph(
    const TrainingSessionWithTags &session, const DateTime &time);
/// The time of the session's position sample nearest to a map position, when that sample lies
/// less than 10 m away.
std::optional<GraphHoverPosition> graphHoverFromMap(
    const TrainingSessionWithTags &session, const LatLng &position);

} // namespace velmora
