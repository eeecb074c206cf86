#include "features/training_queries/queries/session_route_positions.h"

#include "stores/samples/duckdb/duckdb_service.h"

#include <QSet>

namespace velmora {

namespace {

// c is the smallest i with (n / k) * i >= idx in exact arithmetic; its neighbours are tried too,
// so a rounding of idx / q never loses a point that floor((n / k) * i) in double precision
// gives. Every tested index is computed exactly as the in-memory sampling computes it.
const char *kSampledPositionsSql = R"(
WITH params AS (SELECT CAST(? AS DOUBLE) AS k),
pts AS (
    SELECT sm.sqlite_session_id AS sid, ts.timestamp AS t, ts.latitude AS lat,
           ts.longitude AS lon,
           row_number() OVER (PARTITION BY sm.sqlite_session_id ORDER BY ts.timestamp) - 1 AS idx,
           count(*) OVER (PARTITION BY sm.sqlite_session_id) AS n
    FROM training_samples ts
    INNER JOIN session_mapping sm ON ts.duckdb_session_id = sm.duckdb_session_id
    WHERE sm.sqlite_session_id IN (%1)
      AND ts.latitude IS NOT NULL AND ts.longitude IS NOT NULL
),
marked AS (
    SELECT pts.*, params.k AS k, CAST(pts.n AS DOUBLE) / params.k AS q,
           ceil(CAST(pts.idx AS DOUBLE) / (CAST(pts.n AS DOUBLE) / params.k)) AS c
    FROM pts, params
)
SELECT sid, t, lat, lon, n FROM marked
WHERE n <= k
   OR (c - 1 >= 0 AND c - 1 < k AND floor(q * (c - 1)) = idx)
   OR (c >= 0 AND c < k AND floor(q * c) = idx)
   OR (c + 1 < k AND floor(q * (c + 1)) = idx)
ORDER BY sid, t
)";

} // namespace

Result<std::map<QString, SessionRoutePositions>> readSampledRoutePositions(
    DuckDBService &samples, const QStringList &sessionIds, int maxPoints)
{
    std::map<QString, SessionRoutePositions> out;
    if (sessionIds.isEmpty() || maxPoints < 1)
        return out;
    ValueList params {Value(maxPoints)};
    QStringList marks;
    QSet<QString> seen;
    for (const QString &id : sessionIds) {
        if (seen.contains(id))
            continue;
        seen.insert(id);
        marks << QStringLiteral("?");
        params.emplace_back(id);
    }
    const QString sql
        = QString::fromLatin1(kSampledPositionsSql).arg(marks.join(QStringLiteral(", ")));
    auto rows = samples.executeWithConnection(
        [&](DuckDBConnection &c) -> Result<DuckDBRows> { return c.query(sql, params); });
    if (rows.isFailure())
        return rows.error();
    for (const ValueList &row : rows.value().rows) {
        if (row.size() < 5 || !row[2].isNumber() || !row[3].isNumber())
            continue;
        SessionRoutePositions &route = out[row[0].toString()];
        route.totalCount = row[4].toInt();
        route.positions.emplace_back(
            row[1].toDateTime(), GeoPosition {row[2].toDouble(), row[3].toDouble()});
    }
    return out;
}

} // namespace velmora
