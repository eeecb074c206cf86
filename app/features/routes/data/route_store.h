// Saved GPS routes: their rows in the relational store and their points in the sample store.
#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/result.h"
#include "stores/samples/duckdb/training/lap_samples.h"

#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace velmora {

class DatabaseExecutor;
class DuckDBService;

/// A saved route; distances and elevations in metres, coordinates in degrees.
struct SavedRoute
{
    QString id;
    QString name;
    QString sportType;
    std::optional<QString> sourceSessionId;
    QString routeHash;
    std::optional<double> totalDistance;
    std::optional<double> elevationGain;
    std::optional<double> elevationLoss;
    std::optional<double> startLat, startLon, endLat, endLon;
    std::optional<QString> garminCourseId;
    DateTime createdAt;
    DateTime updatedAt;
    bool operator==(const SavedRoute &) const = default;
};

/// A named stretch of a route between two of its points (indexes into its point list).
struct RouteSection
{
    QString id;
    QString routeId;
    QString name;
    int startIndex = 0;
    int endIndex = 0;
    double startLat = 0, startLon = 0, endLat = 0, endLon = 0;
    std::optional<double> distance;
    std::optional<double> elevationGain;
    int sortOrder = 0;
    DateTime createdAt;
    bool operator==(const RouteSection &) const = default;
};

/// A training session matched to a route; the score is 1.0 for a hash match.
struct RouteSessionMatch
{
    QString routeId;
    QString sessionId;
    std::optional<double> similarityScore;
    DateTime matchedAt;
    bool operator==(const RouteSessionMatch &) const = default;
};

/// One timed passage of a session through a section. Speeds are in the session's unit (km/h),
/// pace in seconds per kilometre.
struct SectionEffort
{
    QString id;
    QString sectionId;
    QString sessionId;
    std::optional<DateTime> startTime;
    std::optional<DateTime> endTime;
    std::optional<int64_t> durationSeconds;
    std::optional<double> paceAverage;
    std::optional<double> speedAverage;
    std::optional<int64_t> hrAverage;
    std::optional<int64_t> hrMax;
    std::optional<double> powerAverage;
    std::optional<double> cadenceAverage;
    bool isPersonalBest = false;
    std::optional<int64_t> prRank;
    DateTime createdAt;
    bool operator==(const SectionEffort &) const = default;
};

/// One stored point of a route; sequence is its 0-based place in the route.
struct RoutePoint
{
    int sequence = 0;
    double latitude = 0;
    double longitude = 0;
    std::optional<double> elevation;
    std::optional<double> distanceFromStart;
    bool operator==(const RoutePoint &) const = default;
};

// Relational reads and writes. Every function runs on the caller's thread (a worker) and works
// inside or outside a transaction alike. Inserts overwrite every column on a key conflict.

Result<std::optional<SavedRoute>> getSavedRouteById(DatabaseExecutor &db, const QString &id);
/// The newest route carrying the hash (hashes are not unique); none for an empty hash.
Result<std::optional<SavedRoute>> getSavedRouteByHash(DatabaseExecutor &db, const QString &hash);
/// Newest first (by creation, then by insertion).
Result<std::vector<SavedRoute>> getAllSavedRoutes(DatabaseExecutor &db);
/// The routes of one sport type text, newest first. The case is not compared: a parsed file
/// names its sport "Running" where the stored session reads "running".
Result<std::vector<SavedRoute>> getSavedRoutesOfSport(
    DatabaseExecutor &db, const QString &sportType);
/// Lowest sortOrder first.
Result<std::vector<RouteSection>> getSectionsForRoute(DatabaseExecutor &db, const QString &routeId);
/// The session's match; of several, the newest.
Result<std::optional<RouteSessionMatch>> getMatchForSession(
    DatabaseExecutor &db, const QString &sessionId);
/// Newest matchedAt first.
Result<std::vector<RouteSessionMatch>> getMatchesForRoute(
    DatabaseExecutor &db, const QString &routeId);
/// The start of each stored session matched to the route, by session id.
Result<std::map<QString, DateTime>> getMatchedSessionStarts(
    DatabaseExecutor &db, const QString &routeId);
/// Shortest first; efforts without a duration before all others.
Result<std::vector<SectionEffort>> getEffortsForSection(
    DatabaseExecutor &db, const QString &sectionId);

VoidResult insertSavedRoute(DatabaseExecutor &db, const SavedRoute &route);
VoidResult insertRouteSection(DatabaseExecutor &db, const RouteSection &section);
VoidResult insertRouteSessionMatch(DatabaseExecutor &db, const RouteSessionMatch &match);
VoidResult insertSectionEffort(DatabaseExecutor &db, const SectionEffort &effort);
/// Removes the section and its efforts in one transaction.
VoidResult deleteSectionWithEfforts(DatabaseExecutor &db, const QString &sectionId);

// Points in the sample store.

/// The route's points in sequence order; empty when the sample store is not ready.
Result<std::vector<RoutePoint>> getRoutePoints(DuckDBService &samples, const QString &routeId);
/// Replaces the route's points in one transaction; nothing when the store is not ready or the
/// list is empty.
VoidResult saveRoutePoints(
    DuckDBService &samples, const QString &routeId, const std::vector<RoutePoint> &points);
/// Removes the route's points.
VoidResult deleteRoutePoints(DuckDBService &samples, const QString &routeId);
std::vector<GeoPosition> routePointsToLatLng(const std::vector<RoutePoint> &points);

} // namespace velmora
