#include "stores/samples/duckdb/training/training_load_repository.h"

#include "core/foundation/logger.h"
#include "stores/samples/duckdb/duckdb_service.h"

namespace velmora {
namespace {

// 60 days of 86400 s before the window, so the averages have settled when it begins.
const Duration kLeadIn = Duration::seconds(5184000);

// effort_score holds each lap's running total, which starts again from zero in every lap and
// never falls within one. A lap ends where the next stored score is lower (or there is none),
// so a session's total is the sum of the scores at those points. The sessions are those with a
// score inside [start, end]; each is dated by its first scored sample.
const char kSessionTotalsSql[]
    = "WITH scored AS ("
      "  SELECT ts.duckdb_session_id AS sid, ts.timestamp AS t, ts.effort_score AS v, "
      "    LEAD(ts.effort_score) OVER (PARTITION BY ts.duckdb_session_id ORDER BY ts.timestamp) AS "
      "next_v "
      "  FROM training_samples ts "
      "  WHERE ts.effort_score IS NOT NULL AND ts.duckdb_session_id IN ("
      "    SELECT DISTINCT duckdb_session_id FROM training_samples "
      "    WHERE timestamp >= ? AND timestamp <= ? AND effort_score IS NOT NULL)) "
      "SELECT MIN(t) AS session_start, "
      "  SUM(CASE WHEN next_v IS NULL OR next_v < v THEN v ELSE 0 END) AS session_total "
      "FROM scored GROUP BY sid ORDER BY session_start";

} // namespace

TrainingLoadRepository::TrainingLoadRepository(DuckDBService &service, const Clock &clock)
    : m_service(service), m_clock(clock)
{
}

std::vector<std::pair<DateTime, double>> TrainingLoadRepository::parseSessionTotalRows(
    const std::vector<ValueList> &rows)
{
    std::vector<std::pair<DateTime, double>> out;
    out.reserve(rows.size());
    for (const ValueList &row : rows) {
        if (row.size() < 2)
            continue;
        std::optional<DateTime> start;
        if (row[0].isDateTime())
            start = row[0].toDateTime();
        else if (row[0].isString())
            start = DateTime::tryParse(row[0].toString());
        if (!start || !row[1].isNumber())
            continue;
        out.emplace_back(*start, row[1].toDouble());
    }
    return out;
}

Result<std::map<DateTime, double>> TrainingLoadRepository::getDailyEfforts(
    const DateTime &start, const DateTime &end)
{
    if (!m_service.isInitialized())
        return Failure(QStringLiteral("DuckDB is not initialized"), FailureKind::state);
    auto rows = m_service.executeWithConnection([&](DuckDBConnection &c) {
        return c.query(QString::fromLatin1(kSessionTotalsSql), {Value(start), Value(end)});
    });
    if (rows.isFailure()) {
        getLogger("samples").error(
            QStringLiteral("Failed to get daily efforts from DuckDB"), rows.error().message);
        return rows.error();
    }
    return DailyEffortAggregator::dailyEffortsFromSessionTotals(
        parseSessionTotalRows(rows.value().rows), start, end);
}

Result<TrainingLoadData> TrainingLoadRepository::getTrainingLoadData(
    const DateTime &windowStart, const DateTime &windowEnd)
{
    auto efforts = getDailyEfforts(windowStart.subtract(kLeadIn), windowEnd);
    if (efforts.isFailure())
        return efforts.error();
    return DailyEffortAggregator::calculateTrainingLoad(efforts.value());
}

Result<TrainingLoadSnapshot> TrainingLoadRepository::getLatestTrainingLoad()
{
    const DateTime now = m_clock.now();
    auto data = getTrainingLoadData(now.subtract(kLeadIn), now);
    if (data.isFailure())
        return data.error();
    return data.value().getLatest();
}

} // namespace velmora
