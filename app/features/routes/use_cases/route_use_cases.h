#pragma once

#include "core/foundation/types/result.h"
#include "features/routes/data/route_store.h"
#include "features/routes/matching/section_efforts.h"

#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace velmora {

class DatabaseExecutor;
class DuckDBService;
struct TrainingSession;
class TrainingSessionRepository;

/// Any lap of any segment holds a position.
bool sessionHasGpsData(const TrainingSession &session);

/// The altitude stored at the time, else the nearest within 5 s (the earlier of equal ones).
std::optional<double> closestElevation(
    const std::vector<std::pair<DateTime, double>> &altitudes, const DateTime &time);

/// The session's track as route points: numbered in time order, each with the nearest altitude
/// and the distance along the track.
std::vector<RoutePoint> routePointsFromSession(const TrainingSession &session);

/// "Running - 2024-05-01": the sport's name in the language shown, then the start date.
QString defaultRouteName(const TrainingSession &session, const QString &datePattern);

/// Saves the session's track as a new route named `name`: its points, then the route and the
/// session's match (score 1.0) in one transaction; the points go again when the rows fail.
/// Fails without GPS data or without a ready sample store.
Result<SavedRoute> saveRouteFromSession(DatabaseExecutor &database, DuckDBService &samples,
    const QString &name, const TrainingSession &session, const RouteUuidGenerator &uuid = {});

/// Stores a section between two of the route's points (start below end, both valid indexes).
Result<RouteSection> createSection(DatabaseExecutor &database, const QString &routeId,
    const QString &name, int startIndex, int endIndex, const std::vector<RoutePoint> &routePoints,
    int sortOrder, const RouteUuidGenerator &uuid = {});

/// The sessions stored before the route join it: each stored session of the route's sport that
/// no route has taken yet and whose track carries the route's hash or scores at least the
/// matching's acceptance against its points is matched to it and timed on its sections. The
/// number of sessions matched.
Result<int> matchStoredSessionsToRoute(DatabaseExecutor &database, DuckDBService &samples,
    TrainingSessionRepository &sessions, const SavedRoute &route,
    const RouteUuidGenerator &uuid = {});

/// Times each session already matched to the section's route on the new section; the number
/// of efforts stored.
Result<int> timeMatchedSessionsOnSection(DatabaseExecutor &database,
    TrainingSessionRepository &sessions, const RouteSection &section,
    const RouteUuidGenerator &uuid = {});

} // namespace velmora
