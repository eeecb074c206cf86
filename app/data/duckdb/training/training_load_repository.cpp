#include "data/duckdb/training/training_load_repository.h"

#include "data/duckdb/duckdb_service.h"
#include "logger.h"

namespace velmora {
namespace {

// 60 days of 86400 s before the window, so the averages have settled when it begins.
const Duration kLeadIn = Duration::seconds(5184000);

// Samples are grouped into 15-minute buckets in SQL and the buckets into local days here:
// every zone offset in use is a multiple of 15 minutes, so no bucket straddles two local days,
// and ten years of sessions give a few tens of thousands of buckets instead of millions of rows.
const char kDailyEffortsSql[] =
    "SELECT make_timestamp((epoch_us(ts.timestamp) // 900000000) * 900000000) AS bucket, "
    "MAX(ts.effort_score) AS max_effort FROM training_samples ts "
    "WHERE ts.timestamp >= ? AND ts.timestamp <= ? AND ts.effort_score IS NOT NULL "
    "GROUP BY bucket ORDER BY bucket";

} // namespace

TrainingLoadRepository::TrainingLoadRepository(DuckDBService &service, const Clock &clock)
    : m_service(service), m_clock(clock)
{
}

std::map<DateTime, double> TrainingLoadRepository::parseDailyEffortsRows(const std::vector<ValueList> &rows)
{
    std::map<DateTime, double> out;
    for (const ValueList &row : rows) {
        if (row.size() < 2)
            continue;
        std::optional<DateTime> day;
        if (row[0].isDateTime())
            day = row[0].toDateTime();
        else if (row[0].isString())
            day = DateTime::tryParse(row[0].toString());
        if (!day || !row[1].isNumber())
            continue;
        const DateTime key = DateTime::fromLocalDate(day->toLocal().date());
        const double effort = row[1].toDouble();
        auto [it, inserted] = out.try_emplace(key, effort);
        if (!inserted && effort > it->second)
            it->second = effort;
    }
    return out;
}

Result<std::map<DateTime, double>> TrainingLoadRepository::getDailyEfforts(const DateTime &start,
                                                                            const DateTime &end)
{
    if (!m_service.isInitialized())
        return Failure(QStringLiteral("DuckDB is not initialized"), QStringLiteral("state"));
    auto rows = m_service.executeWithConnection([&](DuckDBConnection &c) {
        return c.query(QString::fromLatin1(kDailyEffortsSql), {Value(start), Value(end)});
    });
    if (rows.isFailure()) {
        getLogger().error(QStringLiteral("Failed to get daily efforts from DuckDB"), rows.error().message);
        return rows.error();
    }
    return parseDailyEffortsRows(rows.value().rows);
}

Result<TrainingLoadData> TrainingLoadRepository::getTrainingLoadData(const DateTime &windowStart,
                                                                     const DateTime &windowEnd)
{
    const DateTime from = windowStart.subtract(kLeadIn);
    auto efforts = getDailyEfforts(from, windowEnd);
    if (efforts.isFailure())
        return efforts.error();
    // Every local day of the range takes part in the averages; a rest day lowers them.
    std::map<DateTime, double> daily = std::move(efforts.value());
    const QDate last = windowEnd.toLocal().date();
    for (QDate d = from.toLocal().date(); d <= last; d = d.addDays(1))
        daily.try_emplace(DateTime::fromLocalDate(d), 0.0);
    return DailyEffortAggregator::calculateTrainingLoad(daily);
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
