#pragma once

#include "core/foundation/types/result.h"
#include "features/routes/data/route_store.h"

#include <QString>

#include <optional>
#include <vector>

namespace velmora {

class DatabaseExecutor;
class DuckDBService;
struct TrainingSession;

/// The saved route a session ran; similarity 1.0 for a hash match, else the geometric score.
struct RouteMatch
{
    QString routeId;
    QString routeName;
    double similarity = 0;
    bool operator==(const RouteMatch &) const = default;
};

namespace route_matching {

constexpr double kLengthGate = 0.75;
constexpr double kLengthWeight = 0.3;
constexpr double kEndPointGate = 0.7;
constexpr double kEndPointPenalty = 0.5;
constexpr double kPointScaleM = 200;
constexpr double kShapeWeight = 0.7;
constexpr double kAcceptance = 0.75;

/// 1 - distance / 200 m, clamped to 0..1.
double pointSimilarity(const GeoPosition &a, const GeoPosition &b);

/// A session's track measured once for comparison with many routes.
struct PreparedPath
{
    std::vector<GeoPosition> positions;
    double length = 0;
    std::vector<GeoPosition> resampled;

    static PreparedPath of(std::vector<GeoPosition> positions);
};

/// The geometric score of a path against a route's positions (0 to 1).
double similarityScore(const PreparedPath &session, const std::vector<GeoPosition> &route);
double similarityScore(
    const std::vector<GeoPosition> &session, const std::vector<GeoPosition> &route);

/// The best score a route row can still reach, from its stored length and end points alone;
/// none when the row lacks them (its points must then be read).
std::optional<double> gatedScore(const PreparedPath &session, const SavedRoute &route);

} // namespace route_matching

/// The saved route of the session's sport that the session ran, or none: an equal hash first,
/// else the best geometric score of at least 0.75 (of equal scores the newer route). Reads only.
Result<std::optional<RouteMatch>> matchSessionToRoutes(
    DatabaseExecutor &database, DuckDBService &samples, const TrainingSession &session);

} // namespace velmora
