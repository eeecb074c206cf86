/*
 * Finds the saved route that a training session followed. The session's track is measured once
 * into a PreparedPath, whose hash is compared with those of the routes of the same sport. If no
 * hash agrees, each route passes through cheap gates on length and end points, and only those
 * still open have their points read and their shape scored. The best score that reaches
 * kAcceptance wins.
 */
#include "features/routes/matching/route_matcher.h"

#include "core/foundation/logger.h"
#include "features/routes/matching/route_geometry.h"
#include "stores/training/model/training_session.h"

#include <algorithm>

namespace velmora {

namespace route_matching {

using namespace route_geometry;

// Falls in a straight line from 1 at the same spot to 0 at kPointScaleM metres. Half that distance
// gives 0.5, and the clamp holds anything farther at 0.
double pointSimilarity(const GeoPosition &a, const GeoPosition &b)
{
    return std::clamp(1.0 - pointDistance(a, b) / kPointScaleM, 0.0, 1.0);
}

PreparedPath PreparedPath::of(std::vector<GeoPosition> positions)
{
    PreparedPath path;
    const std::vector<double> legs = legLengths(positions);
    for (double leg : legs)
        path.length += leg;
    path.resampled = resamplePath(positions, legs);
    // The move comes last, because the legs and the resampled points are both computed from
    // positions.
    path.positions = std::move(positions);
    return path;
}

namespace {

// Score from the two lengths and end points, or none when the gates pass and the shape decides.
std::optional<double> gates(double sessionLength, double routeLength, const GeoPosition &sFirst,
    const GeoPosition &sLast, const GeoPosition &rFirst, const GeoPosition &rLast, double &ratio)
{
    // Leaves before the division below, which would be 0 / 0 for two empty lengths.
    if (sessionLength == 0 || routeLength == 0)
        return 0.0;
    // Shorter over longer, so the order does not matter: 8000 m against 10000 m gives 0.8 either
    // way.
    ratio = std::min(sessionLength, routeLength) / std::max(sessionLength, routeLength);
    if (ratio < kLengthGate)
        return kLengthWeight * ratio;
    const double start = pointSimilarity(sFirst, rFirst);
    const double end = pointSimilarity(sLast, rLast);
    // One bad end is enough to stop here. A start of 1 and an end of 0 average to 0.5, which
    // kEndPointPenalty then scales.
    if (start < kEndPointGate || end < kEndPointGate)
        return kEndPointPenalty * (start + end) / 2;
    return std::nullopt;
}

} // namespace

// The route's legs are measured once, then used for both its length and its resampling.
double similarityScore(const PreparedPath &session, const std::vector<GeoPosition> &route)
{
    if (session.positions.empty() || route.empty())
        return 0;
    const std::vector<double> legs = legLengths(route);
    double routeLength = 0;
    for (double leg : legs)
        routeLength += leg;
    double ratio = 0;
    if (auto early = gates(session.length, routeLength, session.positions.front(),
            session.positions.back(), route.front(), route.back(), ratio))
        return *early;
    const std::vector<GeoPosition> routeResampled = resamplePath(route, legs);
    // Points are paired by position along the path, so direction counts: the same track walked the
    // other way pairs its start with the route's end.
    const size_t n = std::min(session.resampled.size(), routeResampled.size());
    double sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += pointSimilarity(session.resampled[i], routeResampled[i]);
    // Both have 20 points once their lengths are above 0.
    const double shape = n ? sum / 20.0 : 0;
    return kLengthWeight * ratio + kShapeWeight * shape;
}

double similarityScore(
    const std::vector<GeoPosition> &session, const std::vector<GeoPosition> &route)
{
    return similarityScore(PreparedPath::of(session), route);
}

// No value means either that the stored data is incomplete or that the gates passed. In both cases
// the caller has to compare the points themselves.
std::optional<double> gatedScore(const PreparedPath &session, const SavedRoute &route)
{
    if (!route.totalDistance || !route.startLat || !route.startLon || !route.endLat || !route.endLon
        || session.positions.empty())
        return std::nullopt;
    double ratio = 0;
    return gates(session.length, *route.totalDistance, session.positions.front(),
        session.positions.back(), {*route.startLat, *route.startLon},
        {*route.endLat, *route.endLon}, ratio);
}

} // namespace route_matching

Result<std::optional<RouteMatch>> matchSessionToRoutes(
    DatabaseExecutor &database, DuckDBService &samples, const TrainingSession &session)
{
    using namespace route_matching;
    Logger &log = getLogger("routes");
    if (!session.hasPositionSamples()) {
        log.debug(
            QStringLiteral("Session %1 has no GPS data, skipping route matching").arg(session.id));
        return std::optional<RouteMatch>();
    }
    // A route of another sport is never a match, by hash or by shape.
    auto routes = getSavedRoutesOfSport(database, session.type);
    if (routes.isFailure())
        return routes.error();
    // Checked before the track is prepared, so a sport without routes costs no distance
    // calculations.
    if (routes.value().empty()) {
        log.debug(QStringLiteral("No routes found for sport type %1").arg(session.type));
        return std::optional<RouteMatch>();
    }
    PreparedPath path = PreparedPath::of(route_geometry::sessionPositions(session));
    const QString hash = route_geometry::routeHashOfPositions(path.positions, path.length);
    // The first route with an equal hash is taken with a score of 1.0, and no points are read. An
    // empty hash is ruled out, or it would match a route stored without one.
    for (const SavedRoute &route : routes.value())
        if (!hash.isEmpty() && route.routeHash == hash) {
            log.info(
                QStringLiteral("Session %1 matched route %2 by hash").arg(session.id, route.id));
            return std::optional<RouteMatch>(RouteMatch {route.id, route.name, 1.0});
        }

    double best = 0;
    std::optional<RouteMatch> match;
    for (const SavedRoute &route : routes.value()) {
        // The stored length and end points settle most routes without reading their points.
        if (auto gated = gatedScore(path, route); gated && *gated < kAcceptance)
            continue;
        auto points = getRoutePoints(samples, route.id);
        // A failed read ends the whole matching, because skipping the route could name a weaker
        // one as the best. A route that simply has no points is passed over.
        if (points.isFailure())
            return points.error();
        if (points.value().empty()) {
            log.warning(QStringLiteral("Route %1 has no points in DuckDB, skipping").arg(route.id));
            continue;
        }
        const double score = similarityScore(path, routePointsToLatLng(points.value()));
        // The strict comparison keeps the earlier route when scores tie. The 1e-9 lets in a score
        // that rounding has put just under the threshold.
        if (score > best && score >= kAcceptance - 1e-9) {
            best = score;
            match = RouteMatch {route.id, route.name, score};
        }
    }
    if (!match)
        log.debug(QStringLiteral("Session %1 did not match any routes").arg(session.id));
    else
        log.info(QStringLiteral("Session %1 matched route %2 with similarity %3")
                     .arg(session.id, match->routeId, QString::number(best, 'f', 2)));
    return match;
}

} // namespace velmora
