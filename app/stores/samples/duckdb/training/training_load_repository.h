#pragma once

#include "core/foundation/training_load/daily_effort_aggregator.h"
#include "core/foundation/types/clock.h"
#include "core/foundation/types/result.h"
#include "stores/samples/duckdb/duckdb_connection.h"

#include <QStringList>

#include <map>
#include <utility>
#include <vector>

namespace velmora {

class DuckDBService;

/// Turns the effort scores stored with training samples into a day-by-day effort series and
/// the training load derived from it. Days are the user's local calendar days.
class TrainingLoadRepository
{
public:
    explicit TrainingLoadRepository(DuckDBService &service, const Clock &clock = Clock::system());

    /// The load of every local day of [start, end]: the sum of the totals of the sessions whose
    /// samples start on that day, 0 for a day without sessions. Fails with "DuckDB is not
    /// initialized" when the store is not open.
    Result<std::map<DateTime, double>> getDailyEfforts(const DateTime &start, const DateTime &end);
    /// Each stored session's total effort (the sum of its laps' totals), by session id; a
    /// session without scored samples is left out.
    Result<std::map<QString, double>> getSessionEfforts(const QStringList &sessionIds);
    /// The load over [windowStart - 60 days, windowEnd].
    Result<TrainingLoadData> getTrainingLoadData(
        const DateTime &windowStart, const DateTime &windowEnd);
    Result<TrainingLoadSnapshot> getLatestTrainingLoad();

    /// Rows of (session start, session total) in any column types the store gives; rows with
    /// fewer than two columns or without a readable time or number are skipped.
    static std::vector<std::pair<DateTime, double>> parseSessionTotalRows(
        const std::vector<ValueList> &rows);

private:
    DuckDBService &m_service;
    const Clock &m_clock;
};

} // namespace velmora
