/*
 * Keeps one effort total per session in a table and lists the sessions that scored within a time
 * window. Totals come from streaming stored scores through SessionEffortWalk::step, and a second,
 * sorted pass repeats the sessions whose rows came out of time order. The store function writes
 * those results inside the caller's transaction. The window query reads them back and walks
 * samples only for sessions whose stored row is missing or doubled. Both window queries end in the
 * same sort, so their results have one shape and order.
 */
#include "stores/samples/duckdb/training/session_effort_totals.h"

#include "core/foundation/logger.h"
#include "stores/samples/duckdb/duckdb_connection.h"
#include "stores/samples/duckdb/duckdb_util.h"

#include <QStringList>

#include <algorithm>
#include <set>
#include <unordered_map>

namespace velmora {
namespace {

// Callers leave before running SQL when the list is empty, as "IN ()" is not valid SQL.
QString effortIdList(const std::vector<int64_t> &ids)
{
    QStringList listed;
    listed.reserve(qsizetype(ids.size()));
    for (const int64_t id : ids)
        listed << QString::number(id);
    return listed.join(QStringLiteral(", "));
}

// Sorted by the first scored row's time, as the load's days take them.
std::vector<std::pair<DateTime, double>> totalsByFirstScore(
    std::vector<std::pair<int64_t, double>> startsAndTotals)
{
    // Only the time is compared, so sessions that start at the same microsecond come in no fixed
    // order.
    std::sort(startsAndTotals.begin(), startsAndTotals.end(),
        [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<std::pair<DateTime, double>> out;
    out.reserve(startsAndTotals.size());
    for (const auto &[us, total] : startsAndTotals)
        out.emplace_back(DateTime::fromMicrosecondsSinceEpoch(us, true), total);
    return out;
}

// The walked totals of the sessions with a score inside [start, end], as (first us, total); only
// among `among` when given.
Result<std::vector<std::pair<int64_t, double>>> walkedTotalsAmong(DuckDBConnection &c,
    const DateTime &start, const DateTime &end, const std::optional<std::vector<int64_t>> &among)
{
    std::vector<std::pair<int64_t, double>> out;
    // An empty list means no session qualifies, while an absent one means every session does.
    if (among && among->empty())
        return out;
    // The window only picks the sessions. Their walk then covers all their rows, so a session
    // partly inside counts with its full total and its first time may lie before the start.
    QString sql = QStringLiteral("SELECT DISTINCT duckdb_session_id FROM %1 WHERE timestamp >= ? "
                                 "AND timestamp <= ? AND effort_score_e2 IS NOT NULL")
                      .arg(QLatin1String(kTrainingSampleRowsTable));
    if (among)
        sql += QStringLiteral(" AND duckdb_session_id IN (%1)").arg(effortIdList(*among));
    auto ids = c.query(sql, {Value(start), Value(end)});
    if (ids.isFailure())
        return ids.error();
    std::vector<int64_t> numbers;
    for (const ValueList &row : ids.value().rows)
        numbers.push_back(row[0].toInt());
    // DISTINCT leaves each id once, which matters because the walk fills only the first place of a
    // repeated id.
    auto walks = walkSessionEfforts(c, numbers);
    if (walks.isFailure())
        return walks.error();
    out.reserve(walks.value().size());
    for (const SessionEffortWalk &w : walks.value())
        if (w.started)
            out.emplace_back(w.firstUs, w.sessionTotal());
    return out;
}

} // namespace

// Entry i of the result belongs to numbers[i], and a session without scores keeps started false.
// Stored values 120, 340, 90, 200 become 1.2, 3.4, 0.9, 2.0: the fall to 0.9 adds 3.4 to total,
// and sessionTotal() adds the last 2.0, giving 5.4.
Result<std::vector<SessionEffortWalk>> walkSessionEfforts(
    DuckDBConnection &c, const std::vector<int64_t> &numbers, const char *rowsTable)
{
    std::vector<SessionEffortWalk> walks(numbers.size());
    if (numbers.empty())
        return walks;
    // Maps a session id to its place in walks. emplace ignores a repeated id, so a later
    // duplicate's walk stays unstarted.
    std::unordered_map<int64_t, size_t> wanted;
    for (size_t i = 0; i < numbers.size(); ++i)
        wanted.emplace(numbers[i], i);
    // The stored hundredths, turned into the score the view gives (to a float, the same way);
    // the stored table, as the reread of disordered sessions orders by its row ids. The rows
    // stream in the store's order: a window over them in the store sorts every sample read.
    auto walk = [&](const QString &where, const QString &order) {
        // The order clause is empty on the first pass and set only for the reread. Null scores are
        // filtered here, so the chunk's scores are read without a null check.
        return c.scan(QStringLiteral("SELECT duckdb_session_id, timestamp, effort_score_e2 FROM "
                                     "%3 WHERE %1 AND effort_score_e2 IS NOT NULL%2")
                          .arg(where, order, QLatin1String(rowsTable)),
            {}, {DuckDBColumnType::Integer, DuckDBColumnType::Timestamp, DuckDBColumnType::Integer},
            [&](const DuckDBResultChunk &chunk) {
                const int32_t *sessions = chunk.values<int32_t>(0);
                const int64_t *us = chunk.values<int64_t>(1);
                const int32_t *scores = chunk.values<int32_t>(2);
                // The id range also brings in sessions nobody asked for, and the lookup drops
                // them. Once a walk is disordered its remaining rows are skipped, since its
                // partial total is thrown away before the reread.
                for (size_t r = 0; r < chunk.size(); ++r)
                    if (auto it = wanted.find(sessions[r]); it != wanted.end())
                        if (SessionEffortWalk &w = walks[it->second]; !w.disordered)
                            w.step(us[r], float(double(scores[r]) / 100.0));
            });
    };
    // Dereferencing both ends relies on the early return for an empty list. For ids 3 and 900 the
    // scan covers 3 to 900, and the rows of 4 to 899 are dropped in the callback.
    const auto [lowest, highest] = std::minmax_element(numbers.begin(), numbers.end());
    if (auto scanned = walk(
            QStringLiteral("duckdb_session_id BETWEEN %1 AND %2").arg(*lowest).arg(*highest), {});
        scanned.isFailure())
        return scanned.error();
    // Each disordered walk must be reset before the reread: the flag would make the callback skip
    // its rows again, and the partial total would be added to.
    if (auto again = takeDisorderedSessionWalks(
            walks, numbers, [](SessionEffortWalk &w) { w = SessionEffortWalk(); }))
        if (auto sorted = walk(again->where, again->order); sorted.isFailure())
            return sorted.error();
    return walks;
}

VoidResult storeSessionEffortTotals(DuckDBConnection &c,
    const std::optional<std::vector<int64_t>> &sessions, bool replacing, const char *rowsTable)
{
    std::vector<int64_t> ids;
    if (sessions) {
        // The set removes repeated ids. A duplicate would append two rows for one session, which
        // scoredSessionTotals takes as a reason to ignore both.
        const std::set<int64_t> distinct(sessions->begin(), sessions->end());
        ids.assign(distinct.begin(), distinct.end());
    } else {
        // Every session with rows, and every mapped one (a session without samples is whole
        // with no score).
        auto all = c.query(QStringLiteral("SELECT duckdb_session_id FROM %1 UNION SELECT "
                                          "duckdb_session_id FROM session_mapping ORDER BY 1")
                               .arg(QLatin1String(rowsTable)));
        if (all.isFailure())
            return all.error();
        for (const ValueList &row : all.value().rows)
            if (!row[0].isNull())
                ids.push_back(row[0].toInt());
    }
    // Without a session list the whole table is cleared, which also removes totals of sessions
    // that are no longer stored.
    if (replacing) {
        const QString where = sessions
            ? QStringLiteral(" WHERE duckdb_session_id IN (%1)").arg(effortIdList(ids))
            : QString();
        // Leaves before the DELETE, whose list would be empty. With no session list given, the
        // DELETE still runs even when no ids were found.
        if (sessions && ids.empty())
            return {};
        if (VoidResult r = c.execute(
                QStringLiteral("DELETE FROM %1%2").arg(QLatin1String(kSessionEffortTable), where));
            r.isFailure())
            return r;
    }
    if (ids.empty())
        return {};
    // Reads through the caller's connection, so rows appended earlier in the same transaction are
    // included.
    auto walks = walkSessionEfforts(c, ids, rowsTable);
    if (walks.isFailure())
        return walks.error();
    // The append calls below must follow this column order.
    auto appender = c.appender(QLatin1String(kSessionEffortTable),
        {QStringLiteral("duckdb_session_id"), QStringLiteral("first_us"), QStringLiteral("last_us"),
            QStringLiteral("total")});
    if (appender.isFailure())
        return appender.error();
    DuckDBAppender &a = *appender.value();
    for (size_t i = 0; i < ids.size(); ++i) {
        const SessionEffortWalk &w = walks.value()[i];
        a.appendInt32(int32_t(ids[i]));
        if (w.started) {
            a.appendInt(w.firstUs);
            a.appendInt(w.lastUs);
            a.appendDouble(w.sessionTotal());
        } else {
            // A session without a score still gets a row. Without it, scoredSessionTotals would
            // find the session missing and walk its samples at every call. The null bounds fail
            // that function's window comparison, so the row yields no total.
            a.appendNull();
            a.appendNull();
            a.appendNull();
        }
        a.endRow();
    }
    // The appender buffers rows, so a write error may surface only here and has to be returned.
    return a.close();
}

Result<std::vector<std::pair<DateTime, double>>> walkedScoredSessionTotals(
    DuckDBConnection &c, const DateTime &start, const DateTime &end)
{
    auto walked = walkedTotalsAmong(c, start, end, std::nullopt);
    if (walked.isFailure())
        return walked.error();
    return totalsByFirstScore(std::move(walked.value()));
}

Result<std::vector<std::pair<DateTime, double>>> scoredSessionTotals(
    DuckDBConnection &c, const DateTime &start, const DateTime &end)
{
    const QString table = QLatin1String(kSessionEffortTable);
    // Sessions without a stored total (stored by a program that kept none and not upgraded,
    // or left unsummed by a repair) or with two (a log replayed wrongly after an unclean end).
    auto unsure = c.query(
        QStringLiteral("SELECT duckdb_session_id FROM %1 GROUP BY 1 HAVING count(*) > 1 UNION "
                       "SELECT m.duckdb_session_id FROM session_mapping m WHERE NOT EXISTS "
                       "(SELECT 1 FROM %1 e WHERE e.duckdb_session_id = m.duckdb_session_id) "
                       "ORDER BY 1")
            .arg(table));
    // An unreadable totals table does not fail the request: the samples hold the same information
    // and are walked instead, only more slowly.
    if (unsure.isFailure()) {
        getLogger("samples").warning(
            QStringLiteral("Stored effort totals unreadable, walking the samples"),
            unsure.error().message);
        return walkedScoredSessionTotals(c, start, end);
    }
    std::vector<int64_t> walkedIds;
    for (const ValueList &row : unsure.value().rows)
        if (!row[0].isNull())
            walkedIds.push_back(row[0].toInt());
    // These sessions are kept out of the stored results below and added from their samples at the
    // end.
    const std::set<int64_t> walkedSet(walkedIds.begin(), walkedIds.end());

    // first_us and last_us are compared as plain integers, so the bounds are taken in microseconds
    // too.
    const int64_t lo = start.microsecondsSinceEpoch();
    const int64_t hi = end.microsecondsSinceEpoch();
    struct Stored
    {
        int32_t id;
        int64_t firstUs;
        int64_t lastUs;
        double total;
    };
    // Rows are collected first and checked after the scan, so no lookup query runs on this
    // connection while the scan is streaming.
    std::vector<Stored> stored;
    // A session whose scored rows span the window's bounds has a score within it when its first
    // or last one lies within; only one that starts before and ends after it is looked up.
    if (auto read = c.scan(QStringLiteral("SELECT duckdb_session_id, first_us, last_us, total "
                                          "FROM %1 WHERE first_us <= %2 AND last_us >= %3")
                               .arg(table)
                               .arg(hi)
                               .arg(lo),
            {},
            {DuckDBColumnType::Integer, DuckDBColumnType::BigInt, DuckDBColumnType::BigInt,
                DuckDBColumnType::Double},
            [&](const DuckDBResultChunk &chunk) {
                const int32_t *ids = chunk.values<int32_t>(0);
                const int64_t *first = chunk.values<int64_t>(1);
                const int64_t *last = chunk.values<int64_t>(2);
                const double *total = chunk.values<double>(3);
                // A doubled session would otherwise be counted once per stored row, and again from
                // its walk.
                for (size_t r = 0; r < chunk.size(); ++r)
                    if (!walkedSet.count(ids[r]))
                        stored.push_back({ids[r], first[r], last[r], total[r]});
            });
        read.isFailure())
        return read.error();
    std::vector<std::pair<int64_t, double>> out;
    out.reserve(stored.size());
    for (const Stored &s : stored) {
        // With a window of 100 to 200, a session scored from 50 to 120 has its last score inside
        // and needs no lookup. One from 50 to 300 might have paused throughout the window, so its
        // rows are asked.
        if (s.firstUs < lo && s.lastUs > hi) {
            auto within = c.query(QStringLiteral("SELECT 1 FROM %1 WHERE duckdb_session_id = %2 "
                                                 "AND timestamp >= ? AND timestamp <= ? AND "
                                                 "effort_score_e2 IS NOT NULL LIMIT 1")
                                      .arg(QLatin1String(kTrainingSampleRowsTable))
                                      .arg(s.id),
                {Value(start), Value(end)});
            if (within.isFailure())
                return within.error();
            if (within.value().rows.empty())
                continue;
        }
        // The session's whole total is taken, not the share earned inside the window.
        out.emplace_back(s.firstUs, s.total);
    }
    if (!walkedIds.empty()) {
        auto walked = walkedTotalsAmong(c, start, end, walkedIds);
        if (walked.isFailure())
            return walked.error();
        out.insert(out.end(), walked.value().begin(), walked.value().end());
    }
    // Stored and walked totals were gathered one group after the other, so sorting here is what
    // puts them in time order.
    return totalsByFirstScore(std::move(out));
}

} // namespace velmora
