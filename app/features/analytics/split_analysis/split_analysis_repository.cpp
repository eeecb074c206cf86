/*
 * Loads the stored samples of the requested sessions with one query and runs analyzeSplit on each
 * session's rows. The query sorts by session and then by time, which lets a single buffer be
 * filled and flushed whenever the id changes. Sessions without rows or without a usable split are
 * absent from the map, and a failed query is logged and leaves it empty.
 */
#include "features/analytics/split_analysis/split_analysis_repository.h"

#include "core/foundation/logger.h"
#include "stores/samples/duckdb/duckdb_service.h"

namespace velmora {

SplitAnalysisRepository::SplitAnalysisRepository(
    DuckDBService &service, double speedToMetresPerSecond)
    : m_service(service), m_speedToMps(speedToMetresPerSecond)
{
}

// Runs the batch query with one id, so a failed read and a session without a split both come back
// as none.
std::optional<SplitAnalysis> SplitAnalysisRepository::getSplitForSession(const QString &sessionId)
{
    auto splits = getSplitsForSessions({sessionId});
    auto it = splits.find(sessionId);
    if (it == splits.end())
        return std::nullopt;
    return it->second;
}

std::map<QString, SplitAnalysis> SplitAnalysisRepository::getSplitsForSessions(
    const QStringList &sessionIds)
{
    std::map<QString, SplitAnalysis> out;
    if (sessionIds.isEmpty() || !m_service.isInitialized())
        return out;
    QStringList marks;
    ValueList params;
    QStringList seen;
    for (const QString &id : sessionIds) {
        // Repeated ids are bound once, so marks and params stay equal in number: a, b, a gives two
        // of each.
        if (seen.contains(id))
            continue;
        seen << id;
        params.emplace_back(id);
        marks << QStringLiteral("?");
    }
    const QString sql
        = QStringLiteral("SELECT sm.sqlite_session_id, ts.timestamp, ts.distance, ts.speed "
                         "FROM training_samples ts INNER JOIN session_mapping sm "
                         "ON ts.duckdb_session_id = sm.duckdb_session_id "
                         "WHERE sm.sqlite_session_id IN (%1) "
                         "ORDER BY sm.sqlite_session_id, ts.timestamp ASC")
              .arg(marks.join(QStringLiteral(", ")));
    auto rows = m_service.executeWithConnection(
        [&](DuckDBConnection &c) { return c.query(sql, params); });
    if (!rows) {
        getLogger("analytics")
            .error(sessionIds.size() == 1
                    ? QStringLiteral("Failed to get split analysis for session ")
                        + sessionIds.first()
                    : QStringLiteral("Failed to get split analysis for sessions"),
                rows.error().message);
        return out;
    }
    QString current;
    std::vector<SplitSample> samples;
    // Files the buffer under current, so it has to run before current takes the next id. The
    // buffer is emptied even when there was no split.
    auto flush = [&] {
        if (auto split = analyzeSplit(current, samples, m_speedToMps))
            out.emplace(current, *split);
        samples.clear();
    };
    for (const ValueList &row : rows.value().rows) {
        const QString id = row[0].toString();
        if (id != current && !samples.empty())
            flush();
        current = id;
        samples.push_back({row[1].toDateTime(), row[2].asNumber(), row[3].asNumber()});
    }
    // No id change follows the last session, so its rows are flushed here.
    if (!samples.empty())
        flush();
    return out;
}

} // namespace velmora
