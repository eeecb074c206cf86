// The read side of the session store needs the analytics (zones, splits) for its enriched rows.
#pragma once

#include "core/foundation/types/date_time.h"
#include "models/widget_models/velmora_filter.h"
#include "stores/training/model/session_with_route.h"

#include <optional>
#include <vector>

namespace velmora {

class DatabaseExecutor;
class DuckDBService;
class SessionRouteCache;

/// How many positions of one session the map reads at most; the track is thinned evenly in
/// the sample store, enough for an overview line without loading every sample.
constexpr int kMapRoutePointsPerSession = 1000;

/// The size in pixels a dashboard map tile draws a route at, at most (a tile across a wide
/// screen), and the positions of one session it keeps for that: a map of a year of runs draws
/// hundreds of routes, each read once and kept so.
constexpr int kMapTileSizePx = 1024;
constexpr int kMapTileRoutePoints = 256;

/// A session's lines as a dashboard map tile keeps them: unchanged up to kMapTileRoutePoints
/// positions; a longer route loses the positions that would move its line by less than half a
/// pixel drawn across kMapTileSizePx (each lap keeps its ends), and what is still over the
/// bound is thinned evenly. Never more than kMapTileRoutePoints positions (a route of more laps
/// than that keeps each lap's ends).
RouteSegments simplifiedForMapTile(RouteSegments route);

/// The sessions starting in [start, end] (both included) that carry a route and pass the map's
/// filters, newest first, at most `limit` of them, each with its tags. Never fails: errors
/// are logged and give an empty list (or untagged sessions when only the tags fail). With a
/// cache, the lines it keeps are taken from it and those read are kept in it.
std::vector<TrainingSessionWithRoute> getSessionsWithRoutesForMap(DatabaseExecutor &database,
    DuckDBService *samples, const DateTime &start, const DateTime &end,
    const std::vector<VelmoraFilter> &filters, std::optional<int> limit = std::nullopt,
    SessionRouteCache *cache = nullptr);

/// The summaries without tags. Filter field names only pick columns from the variable table;
/// filter values are bound, and the type and integration conditions honour the comparison.
/// Tag filters see the sessions' tags.
std::vector<TrainingSessionWithRoute> querySessionsWithRoutes(DatabaseExecutor &database,
    DuckDBService *samples, const DateTime &start, const DateTime &end,
    const std::vector<VelmoraFilter> &filters, std::optional<int> limit = std::nullopt,
    SessionRouteCache *cache = nullptr);

/// The same sessions in the same order, each with its tags.
std::vector<TrainingSessionWithRoute> fetchTagsForRouteSessions(
    DatabaseExecutor &database, std::vector<TrainingSessionWithRoute> sessions);

/// Text for a LIKE pattern that matches the text literally (with ESCAPE '\').
QString escapeLikePattern(const QString &text);

} // namespace velmora
