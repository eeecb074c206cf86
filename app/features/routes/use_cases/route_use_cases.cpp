/*
 * Turns recorded sessions into saved routes, cuts sections out of those routes and applies both to
 * sessions already stored. A session's laps become one list of route points with running distance
 * and elevation, from which the route's totals and end points are taken. Track points go to the
 * sample store and the rows to the database, so saving a route has to undo the first by hand when
 * the second fails. Once a route exists, stored sessions can be matched to it, and once a section
 * exists, the matched sessions can be timed on it.
 */
#include "features/routes/use_cases/route_use_cases.h"

#include "core/foundation/logger.h"
#include "core/foundation/types/readable_names.h"
#include "features/routes/matching/route_geometry.h"
#include "features/routes/matching/route_matcher.h"
#include "features/routes/matching/section_efforts.h"
#include "stores/database/database_executor.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/training/data/training_session_repository.h"
#include "stores/training/model/training_session.h"

#include <algorithm>
#include <cstdlib>

namespace velmora {

bool sessionHasGpsData(const TrainingSession &session)
{
    return session.hasPositionSamples();
}

// Needs the altitudes sorted by time. For samples at 0 s and 10 s and a request for 4 s, both
// neighbours are weighed and the one at 0 s wins with 4,000 ms against 6,000 ms.
std::optional<double> closestElevation(
    const std::vector<std::pair<DateTime, double>> &altitudes, const DateTime &time)
{
    if (altitudes.empty())
        return std::nullopt;
    const int64_t at = time.millisecondsSinceEpoch();
    // Sorted by time: the nearest lies beside the first time not before `at`.
    auto it = std::lower_bound(altitudes.begin(), altitudes.end(), time,
        [](const auto &entry, const DateTime &t) { return entry.first < t; });
    std::optional<std::pair<int64_t, double>> best;
    auto consider = [&](auto candidate) {
        const int64_t diff = std::llabs(candidate->first.millisecondsSinceEpoch() - at);
        // The earlier neighbour is considered first and only a smaller gap replaces it, so a tie
        // goes to the earlier sample.
        if (!best || diff < best->first)
            best = std::make_pair(diff, candidate->second);
    };
    if (it != altitudes.begin())
        consider(std::prev(it));
    if (it != altitudes.end())
        consider(it);
    // An altitude may be at most 5 seconds away, that limit included; beyond it the point has no
    // elevation rather than a stale one.
    if (best && best->first <= 5000)
        return best->second;
    return std::nullopt;
}

// Merges all laps into one track. Positions that are empty are left out, so the result is empty
// for a session without GPS, which the caller must handle.
std::vector<RoutePoint> routePointsFromSession(const TrainingSession &session)
{
    std::vector<std::pair<DateTime, GeoPosition>> entries;
    std::map<DateTime, double> merged;
    for (const auto &segment : session.sessions)
        for (const Lap &lap : segment.laps) {
            for (const auto &[t, p] : lap.positionSamples)
                if (p)
                    entries.emplace_back(t, *p);
            // A later lap's altitude wins at an equal time.
            for (const auto &[t, a] : lap.altitudeSamples)
                if (a)
                    merged[t] = *a;
        }
    // Distances are summed between neighbours, so laps that are out of order or overlap must be
    // put in time order first, or the track would jump back and forth.
    std::stable_sort(entries.begin(), entries.end(),
        [](const auto &a, const auto &b) { return a.first < b.first; });
    // The map hands over unique times in ascending order, which is what the binary search in
    // closestElevation needs.
    const std::vector<std::pair<DateTime, double>> altitudes(merged.begin(), merged.end());
    std::vector<RoutePoint> points;
    points.reserve(entries.size());
    double along = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        // The first point stays at 0 and each later one adds its step from the point before, so
        // the last point's value is the route's length.
        if (i > 0)
            along += route_geometry::pointDistance(entries[i - 1].second, entries[i].second);
        RoutePoint p;
        p.sequence = int(i);
        p.latitude = entries[i].second.latitude;
        p.longitude = entries[i].second.longitude;
        p.elevation = closestElevation(altitudes, entries[i].first);
        p.distanceFromStart = along;
        points.push_back(p);
    }
    return points;
}

QString defaultRouteName(const TrainingSession &session, const QString &datePattern)
{
    // The sport as the language shown names it; the name is the user's to change.
    return sportDisplayName(session.type) + QStringLiteral(" - ")
        + session.startTime.toQDateTime().toString(
            datePattern.isEmpty() ? QStringLiteral("yyyy-MM-dd") : datePattern);
}

// Both refusals come before anything is written. On success the route, its points and a match with
// its source session are all stored.
Result<SavedRoute> saveRouteFromSession(DatabaseExecutor &database, DuckDBService &samples,
    const QString &name, const TrainingSession &session, const RouteUuidGenerator &uuid)
{
    const std::vector<RoutePoint> points = routePointsFromSession(session);
    if (points.empty())
        return Failure(QStringLiteral("Session \"%1\" has no GPS data and cannot be saved as a "
                                      "route.")
                           .arg(session.id),
            FailureKind::state);
    // A route without points could never be drawn or matched.
    if (!samples.isInitialized())
        return Failure(QStringLiteral("The sample store is not open, so the route's track "
                                      "cannot be stored."),
            FailureKind::state);
    double gain = 0, loss = 0;
    // Holds the last known elevation, so points without one are bridged: 100, none, 104 counts as
    // a gain of 4. For 100, 102, 101, 105 the gain is 6 and the loss 1.
    std::optional<double> previous;
    for (const RoutePoint &p : points) {
        if (!p.elevation)
            continue;
        if (previous) {
            const double diff = *p.elevation - *previous;
            if (diff > 0)
                gain += diff;
            else
                loss += -diff;
        }
        previous = p.elevation;
    }
    const DateTime now = routeStoreNow();
    SavedRoute route;
    route.id = uuid ? uuid() : defaultRouteUuidGenerator()();
    route.name = name;
    route.sportType = session.type;
    route.sourceSessionId = session.id;
    route.routeHash = route_geometry::generateRouteHash(session);
    route.totalDistance = points.back().distanceFromStart;
    // A sum of zero leaves the field unset, so flat tracks and tracks without elevation look the
    // same in the row.
    if (gain > 0)
        route.elevationGain = gain;
    if (loss > 0)
        route.elevationLoss = loss;
    route.startLat = points.front().latitude;
    route.startLon = points.front().longitude;
    route.endLat = points.back().latitude;
    route.endLon = points.back().longitude;
    route.createdAt = now;
    route.updatedAt = now;

    // The points go first because the two stores share no transaction: if this fails, no route row
    // has been written yet.
    if (auto stored = saveRoutePoints(samples, route.id, points); stored.isFailure())
        return stored.error();
    // The source session is recorded as a full match along with the route. Later matching of
    // stored sessions therefore passes it by, as it takes only sessions without a match.
    auto rows = database.transaction([&](DatabaseExecutor &tx) -> VoidResult {
        if (auto r = insertSavedRoute(tx, route); r.isFailure())
            return r;
        return insertRouteSessionMatch(tx, RouteSessionMatch {route.id, session.id, 1.0, now});
    });
    if (rows.isFailure()) {
        // No route row carries these points now.
        if (auto removed = deleteRoutePoints(samples, route.id); removed.isFailure())
            getLogger("routes").error(
                QStringLiteral("Could not remove the points of route %1").arg(route.id),
                removed.error().message);
        return rows.error();
    }
    getLogger("routes").info(
        QStringLiteral("Saved route \"%1\" (%2) from session %3").arg(name, route.id, session.id));
    return route;
}

Result<RouteSection> createSection(DatabaseExecutor &database, const QString &routeId,
    const QString &name, int startIndex, int endIndex, const std::vector<RoutePoint> &routePoints,
    int sortOrder, const RouteUuidGenerator &uuid)
{
    // The end must lie after the start and inside the list: with 100 points the highest valid end
    // index is 99. This also keeps the index + 1 access in the gain loop within bounds.
    if (startIndex < 0 || endIndex <= startIndex || endIndex >= int(routePoints.size()))
        return Failure(QStringLiteral("A section needs two different points of the route."),
            FailureKind::invalidArgument);
    const RoutePoint &a = routePoints[size_t(startIndex)];
    const RoutePoint &b = routePoints[size_t(endIndex)];
    RouteSection s;
    s.id = uuid ? uuid() : defaultRouteUuidGenerator()();
    s.routeId = routeId;
    s.name = name;
    s.startIndex = startIndex;
    s.endIndex = endIndex;
    s.startLat = a.latitude;
    s.startLon = a.longitude;
    s.endLat = b.latitude;
    s.endLon = b.longitude;
    // The difference of two running distances, so points at 1,200 m and 1,950 m give a section of
    // 750 m.
    if (a.distanceFromStart && b.distanceFromStart)
        s.distance = *b.distanceFromStart - *a.distanceFromStart;
    double gain = 0;
    // Only neighbouring points that both have an elevation count, so a gap is not bridged: 100,
    // none, 104 adds nothing here, unlike in the route's total gain.
    for (int i = startIndex; i < endIndex; ++i) {
        const auto &e0 = routePoints[size_t(i)].elevation;
        const auto &e1 = routePoints[size_t(i) + 1].elevation;
        if (e0 && e1 && *e1 > *e0)
            gain += *e1 - *e0;
    }
    if (gain > 0)
        s.elevationGain = gain;
    s.sortOrder = sortOrder;
    s.createdAt = routeStoreNow();
    if (auto r = insertRouteSection(database, s); r.isFailure())
        return r.error();
    return s;
}

// Goes through the sport's unmatched sessions, storing a match and the section efforts for each
// one that fits, and returns how many were matched. Sessions matched before a failure are not
// undone here, and a repeated call leaves them out through the query.
Result<int> matchStoredSessionsToRoute(DatabaseExecutor &database, DuckDBService &samples,
    TrainingSessionRepository &sessions, const SavedRoute &route, const RouteUuidGenerator &uuid)
{
    auto points = getRoutePoints(samples, route.id);
    if (points.isFailure())
        return points.error();
    // Without a track there is nothing to compare, which counts as zero matches and not as a
    // failure.
    if (points.value().empty())
        return 0;
    const std::vector<GeoPosition> track = routePointsToLatLng(points.value());
    auto candidates = database.select(
        QStringLiteral(
            "SELECT id, total_distance FROM training_sessions WHERE type = ? COLLATE NOCASE "
            "AND id "
            "NOT IN (SELECT session_id FROM route_session_matches)"),
        {route.sportType});
    if (candidates.isFailure())
        return candidates.error();
    Logger &log = getLogger("routes");
    int matched = 0;
    for (const auto &row : candidates.value()) {
        const QString id = row.value(u"id").toString();
        // The stored distance settles most sessions without reading their samples; the device's
        // distance and the track's may differ a little, so the gate is kept loose.
        const double distance = row.value(u"total_distance").toDouble();
        // The limit works out at 0.75 * 0.9 = 0.675. For a route of 10,000 m a session of 6,700 m
        // is skipped at 0.67, while one of 6,800 m goes on to the full comparison. If either
        // distance is missing or zero the gate is left out and the samples decide.
        if (route.totalDistance && *route.totalDistance > 0 && distance > 0
            && std::min(distance, *route.totalDistance) / std::max(distance, *route.totalDistance)
                < route_matching::kLengthGate * 0.9)
            continue;
        auto session = sessions.getById(id, true);
        if (session.isFailure())
            return session.error();
        if (!session.value() || !session.value()->hasPositionSamples())
            continue;
        // Measured once, so the hash and the score work from the same positions and length.
        const auto path
            = route_matching::PreparedPath::of(route_geometry::sessionPositions(*session.value()));
        const QString hash = route_geometry::routeHashOfPositions(path.positions, path.length);
        // The empty check stops two missing hashes from passing as equal, which would give a full
        // score without any comparison.
        const double score = !hash.isEmpty() && hash == route.routeHash
            ? 1.0
            : route_matching::similarityScore(path, track);
        // The small tolerance lets a score through that falls a hair below 0.75 from
        // floating-point rounding.
        if (score < route_matching::kAcceptance - 1e-9)
            continue;
        if (auto r = insertRouteSessionMatch(
                database, RouteSessionMatch {route.id, id, score, routeStoreNow()});
            r.isFailure())
            return r.error();
        log.info(QStringLiteral("Matched session %1 to route \"%2\" (%3)")
                     .arg(id, route.name, QString::number(score, 'f', 2)));
        if (auto r = computeSectionEffortsForMatch(database, route.id, *session.value(), uuid);
            r.isFailure())
            return r.error();
        ++matched;
    }
    return matched;
}

// Fills a section with efforts from the sessions already matched to its route. Returns the number
// of efforts stored, which can be lower than the number of matches.
Result<int> timeMatchedSessionsOnSection(DatabaseExecutor &database,
    TrainingSessionRepository &sessions, const RouteSection &section,
    const RouteUuidGenerator &uuid)
{
    auto matches = getMatchesForRoute(database, section.routeId);
    if (matches.isFailure())
        return matches.error();
    // Read once before the loop. storeSectionEffort does not check for an earlier effort itself,
    // so this list is what keeps a repeated call from adding a second row for a session.
    auto before = getEffortsForSection(database, section.id);
    if (before.isFailure())
        return before.error();
    int stored = 0;
    for (const RouteSessionMatch &match : matches.value()) {
        // A session timed here already (the section made again) keeps its one effort.
        if (std::any_of(before.value().begin(), before.value().end(),
                [&](const SectionEffort &e) { return e.sessionId == match.sessionId; }))
            continue;
        auto session = sessions.getById(match.sessionId, true);
        if (session.isFailure())
            return session.error();
        // A match whose session can no longer be found is passed over, so it does not stop the
        // rest.
        if (!session.value())
            continue;
        auto timed = storeSectionEffort(database, section, *session.value(), uuid);
        if (timed.isFailure())
            return timed.error();
        // Only real passages are counted; a session that matched the route but did not run through
        // this section adds 0.
        stored += timed.value() ? 1 : 0;
    }
    return stored;
}

} // namespace velmora
