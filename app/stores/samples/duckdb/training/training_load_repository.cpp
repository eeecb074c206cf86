/*
 * Turns session effort totals into daily efforts and training load, using the service's connection
 * and DailyEffortAggregator. The latest load is asked for through the windowed load, which in turn
 * builds on the daily efforts, so a failed read passes up through all three. Efforts by session id
 * take a separate path: they map ids to the sample store's numbers and walk the samples directly,
 * without the stored totals.
 */
#include "stores/samples/duckdb/training/training_load_repository.h"

#include "core/foundation/logger.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/duckdb_util.h"
#include "stores/samples/duckdb/training/session_effort_totals.h"

#include <algorithm>
#include <unordered_map>

namespace velmora {
namespace {

// 60 days of 86400 s before the window, so the averages have settled when it begins.
const Duration kLeadIn = Duration::seconds(5184000);

} // namespace

// The service and clock are held by reference and must outlive this object.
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
        // Stays empty for a time that is neither a date value nor parseable text, so the row is
        // skipped instead of landing on a wrong day.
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
    auto totals = m_service.executeWithConnection(
        [&](DuckDBConnection &c) { return scoredSessionTotals(c, start, end); });
    if (totals.isFailure()) {
        getLogger("samples").error(
            QStringLiteral("Failed to get daily efforts from DuckDB"), totals.error().message);
        return totals.error();
    }
    // A total's time may lie before start, because a session is included as soon as one of its
    // scores falls in the window.
    return DailyEffortAggregator::dailyEffortsFromSessionTotals(totals.value(), start, end);
}

Result<std::map<QString, double>> TrainingLoadRepository::getSessionEfforts(
    const QStringList &sessionIds)
{
    std::map<QString, double> out;
    // No ids gives an empty success even when the store is closed, as this comes before the state
    // check.
    if (sessionIds.isEmpty())
        return out;
    if (!m_service.isInitialized())
        return Failure(QStringLiteral("DuckDB is not initialized"), FailureKind::state);
    auto read = m_service.executeWithConnection([&](DuckDBConnection &c) -> VoidResult {
        // The ids as one value split in the store, looked up as a set; one mark each when an
        // id holds the separator.
        const QChar separator(0x1f);
        ValueList params;
        QString idsSql = QStringLiteral(
            "SELECT duckdb_session_id, sqlite_session_id FROM session_mapping WHERE "
            "sqlite_session_id IN ");
        // An id containing the separator would be split into two and never matched, hence the
        // second form.
        if (std::none_of(sessionIds.begin(), sessionIds.end(),
                [&](const QString &id) { return id.contains(separator); })) {
            params.emplace_back(sessionIds.join(separator));
            idsSql += QStringLiteral("(SELECT unnest(string_split(?, chr(31))))");
        } else {
            QStringList marks;
            for (const QString &id : sessionIds) {
                params.emplace_back(id);
                marks << QStringLiteral("?");
            }
            idsSql += QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        auto ids = c.query(idsSql, params);
        if (ids.isFailure())
            return ids.error();
        // numbers, names and the walk results share one index. Ids without a mapping return no row
        // and are simply absent from the result.
        std::vector<int64_t> numbers;
        QStringList names;
        for (const ValueList &row : ids.value().rows) {
            numbers.push_back(row[0].toInt());
            names << row[1].toString();
        }
        auto totals = walkSessionEfforts(c, numbers);
        if (totals.isFailure())
            return totals.error();
        // An unscored session is left out, so a caller can tell it from one whose total is 0.
        for (size_t i = 0; i < numbers.size(); ++i)
            if (const SessionEffortWalk &t = totals.value()[i]; t.started)
                out[names[qsizetype(i)]] = t.sessionTotal();
        return {};
    });
    if (read.isFailure())
        return read.error();
    return out;
}

Result<TrainingLoadData> TrainingLoadRepository::getTrainingLoadData(
    const DateTime &windowStart, const DateTime &windowEnd)
{
    // The lead-in days are passed on to the load calculation and are not trimmed from its input
    // here.
    auto efforts = getDailyEfforts(windowStart.subtract(kLeadIn), windowEnd);
    if (efforts.isFailure())
        return efforts.error();
    return DailyEffortAggregator::calculateTrainingLoad(efforts.value());
}

Result<TrainingLoadSnapshot> TrainingLoadRepository::getLatestTrainingLoad()
{
    // The clock is read once, so both bounds come from the same moment. The lead-in is subtracted
    // here and again in getTrainingLoadData, so efforts are read from 60 + 60 = 120 days back.
    const DateTime now = m_clock.now();
    auto data = getTrainingLoadData(now.subtract(kLeadIn), now);
    if (data.isFailure())
        return data.error();
    return data.value().getLatest();
}

} // namespace velmora
