#pragma once

#include "core/types/clock.h"
#include "core/types/result.h"
#include "data/duckdb/duckdb_connection.h"
#include "data/duckdb/training/training_load_data.h"

#include <map>

namespace velmora {

class DuckDBService;

/// Turns the effort scores stored with training samples into a day-by-day effort series and
/// the training load derived from it. Days are the user's local calendar days.
class TrainingLoadRepository
{
public:
    explicit TrainingLoadRepository(DuckDBService &service, const Clock &clock = Clock::system());

    /// Largest effort score per local day of samples in [start, end]; days without an effort
    /// have no entry. Fails with "DuckDB is not initialized" when the store is not open.
    Result<std::map<DateTime, double>> getDailyEfforts(const DateTime &start, const DateTime &end);
    /// The load over [windowStart - 60 days, windowEnd], every local day present (days without
    /// an effort count as zero in the averages).
    Result<TrainingLoadData> getTrainingLoadData(const DateTime &windowStart, const DateTime &windowEnd);
    Result<TrainingLoadSnapshot> getLatestTrainingLoad();

    /// Rows of (time, effort): each time is put on its local calendar date (local midnight) and
    /// the largest effort of a date is kept. Rows with fewer than two columns or without a
    /// readable time or number are skipped.
    static std::map<DateTime, double> parseDailyEffortsRows(const std::vector<ValueList> &rows);

private:
    DuckDBService &m_service;
    const Clock &m_clock;
};

} // namespace velmora
