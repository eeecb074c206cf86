#include "features/training_queries/queries/session_route_positions.h"

#include "stores/samples/duckdb/duckdb_service.h"

#include <QSet>

namespace velmora {

namespace {

// c is the smallest i with (n / k) * i >= idx in exact arithmetic; its neighbours are tried too,
// so a rounding of idx / q never loses a point that floor((n / k) * i) in double precision
// gives. Every tested index is computed exactly as the in-memory sampling computes it.
// The sample store's sessions are found by their own numbers, written into the statement as
// whole numbers with their range, so that the scan of the samples skips the row groups of
// every other session rather than joining all of them.
const char *kSampledPositionsSql = R"(
WITH params AS (SELECT CAST(? AS DOUBLE) AS k),
pts AS (
    SELECT ts.duckdb_session_id AS did, ts.timestamp AS t, ts.latitude AS lat,
           ts.longitude AS lon,
           row_number() OVER (PARTITION BY ts.duckdb_session_id ORDER BY ts.timestamp) - 1 AS idx,
           count(*) OVER (PARTITION BY ts.duckdb_session_id) AS n
    FROM training_samples ts
    WHERE ts.duckdb_session_id BETWEEN %1 AND %2 AND ts.duckdb_session_id IN (%3)
      AND ts.latitude IS NOT NULL AND ts.longitude IS NOT NULL
),
marked AS (
    SELECT pts.*, params.k AS k, CAST(pts.n AS DOUBLE) / params.k AS q,
           ceil(CAST(pts.idx AS DOUBLE) / (CAST(pts.n AS DOUBLE) / params.k)) AS c
    FROM pts, params
)
SELECT did, t, lat, lon, n FROM marked
WHERE n <= k
   OR (c - 1 >= 0 AND c - 1 < k AND floor(q * (c - 1)) = idx)
   OR (c >= 0 AND c < k AND floor(q * c) = idx)
   OR (c + 1 < k AND floor(q * (c + 1)) = idx)
ORDER BY did, t
)";

} // namespace

Result<std::map<QString, SessionRoutePositions>> readSampledRoutePositions(
    DuckDBService &samples, const QStringList &sessionIds, int maxPoints)
{
    std::map<QString, SessionRoutePositions> out;
    if (sessionIds.isEmpty() || maxPoints < 1)
        return out;
    ValueList idParams;
    QStringList marks;
    QSet<QString> seen;
    for (const QString &id : sessionIds) {
        if (seen.contains(id))
            continue;
        seen.insert(id);
        marks << QStringLiteral("?");
        idParams.emplace_back(id);
    }
    return samples.executeWithConnection(
        [&](DuckDBConnection &c) -> Result<std::map<QString, SessionRoutePositions>> {
            auto mapped = c.query(QStringLiteral("SELECT duckdb_session_id, sqlite_session_id FROM "
                                                 "session_mapping WHERE sqlite_session_id IN (%1)")
                                      .arg(marks.join(QStringLiteral(", "))),
                idParams);
            if (mapped.isFailure())
                return mapped.error();
            std::map<int64_t, QString> idOf;
            for (const ValueList &row : mapped.value().rows)
                if (row.size() >= 2 && row[0].isNumber())
                    idOf.emplace(row[0].toInt(), row[1].toString());
            if (idOf.empty())
                return out;
            QStringList numbers;
            for (const auto &[number, id] : idOf)
                numbers << QString::number(number);
            const QString sql = QString::fromLatin1(kSampledPositionsSql)
                                    .arg(idOf.begin()->first)
                                    .arg(idOf.rbegin()->first)
                                    .arg(numbers.join(QStringLiteral(", ")));
            auto rows = c.query(sql, {Value(maxPoints)});
            if (rows.isFailure())
                return rows.error();
            for (const ValueList &row : rows.value().rows) {
                if (row.size() < 5 || !row[0].isNumber() || !row[2].isNumber()
                    || !row[3].isNumber())
                    continue;
                const auto id = idOf.find(row[0].toInt());
                if (id == idOf.end())
                    continue;
                SessionRoutePositions &route = out[id->second];
                route.totalCount = row[4].toInt();
                route.positions.emplace_back(
                    row[1].toDateTime(), GeoPosition {row[2].toDouble(), row[3].toDouble()});
            }
            return out;
        });
}

} // namespace velmora
