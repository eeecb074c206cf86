#pragma once

#include "core/foundation/types/date_time.h"
#include "core/foundation/types/result.h"
#include "stores/samples/duckdb/training/lap_samples.h"

#include <QString>
#include <QStringList>

#include <map>
#include <utility>
#include <vector>

namespace velmora {

class DuckDBService;

/// The thinned track of one session: kept positions in time order and how many it has in all.
struct SessionRoutePositions
{
    std::vector<std::pair<DateTime, GeoPosition>> positions;
    int64_t totalCount = 0;
};

/// Reads at most `maxPoints` positions per session straight from the sample store, chosen in
/// the store by the route sampling rule (all of them up to maxPoints; else the points at index
/// floor((n / maxPoints) * i), i = 0 .. maxPoints - 1), so no session's full track is loaded.
/// Sessions without positions are absent. maxPoints below 1 reads nothing.
Result<std::map<QString, SessionRoutePositions>> readSampledRoutePositions(
    DuckDBService &samples, const QStringList &sessionIds, int maxPoints);

} // namespace velmora
