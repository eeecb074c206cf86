#include "stores/samples/duckdb/training/training_load_repository.h"

#include "core/foundation/logger.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/duckdb_util.h"
#include "stores/samples/duckdb/training/training_samples_repository.h"

#include <algorithm>
#include <unordered_map>

namespace velmora {
namespace {

// 60 days of 86400 s before the window, so the averages have settled when it begins.
const Duration kLeadIn = Duration::seconds(5184000);

// effort_score holds each lap's running total, which starts again from zero in every lap and
// never falls within one. A lap ends where the next stored score is lower (or there is none),
// so a session's total is the sum of the scores at those points, walked here in time order as
// the rows stream from the store (a window over them in the store sorts every sample of the
// months read). Each session is dated by its first scored sample.
struct SessionTotal
{
    int64_t firstUs = 0;
    int64_t lastUs = 0;
    float last = 0;
    double total = 0;
    bool started = false;
    bool disordered = false; // rows out of time order (older stores): read again sorted

    void step(int64_t us, float score)
    {
        if (!started) {
            started = true;
            firstUs = us;
        } else if (us > lastUs) {
            if (score < last)
                total += last;
        } else {
            disordered = us < lastUs;
            return;
        }
        lastUs = us;
        last = score;
    }
};

// The sessions with a score inside [start, end].
const char kScoredSessionsSql[]
    = "SELECT DISTINCT duckdb_session_id FROM training_sample_rows "
      "WHERE timestamp >= ? AND timestamp <= ? AND effort_score_e2 IS NOT NULL";

// The totals of the given sample-store sessions, in their order.
Result<std::vector<SessionTotal>> walkSessionTotals(
    DuckDBConnection &c, const std::vector<int64_t> &numbers)
{
    std::vector<SessionTotal> totals(numbers.size());
    if (numbers.empty())
        return totals;
    std::unordered_map<int64_t, size_t> wanted;
    for (size_t i = 0; i < numbers.size(); ++i)
        wanted.emplace(numbers[i], i);
    // The stored hundredths, turned into the score the view gives (to a float, the same way);
    // the stored table, as the reread of disordered sessions orders by its row ids.
    auto walk = [&](const QString &where, const QString &order) {
        return c.scan(QStringLiteral("SELECT duckdb_session_id, timestamp, effort_score_e2 FROM "
                                     "%3 WHERE %1 AND effort_score_e2 IS NOT NULL%2")
                          .arg(where, order, QLatin1String(kTrainingSampleRowsTable)),
            {}, {DuckDBColumnType::Integer, DuckDBColumnType::Timestamp, DuckDBColumnType::Integer},
            [&](const DuckDBResultChunk &chunk) {
                const int32_t *sessions = chunk.values<int32_t>(0);
                const int64_t *us = chunk.values<int64_t>(1);
                const int32_t *scores = chunk.values<int32_t>(2);
                for (size_t r = 0; r < chunk.size(); ++r)
                    if (auto it = wanted.find(sessions[r]); it != wanted.end())
                        if (SessionTotal &t = totals[it->second]; !t.disordered)
                            t.step(us[r], float(double(scores[r]) / 100.0));
            });
    };
    const auto [lowest, highest] = std::minmax_element(numbers.begin(), numbers.end());
    if (auto scanned = walk(
            QStringLiteral("duckdb_session_id BETWEEN %1 AND %2").arg(*lowest).arg(*highest), {});
        scanned.isFailure())
        return scanned.error();
    if (auto again
        = takeDisorderedSessionWalks(totals, numbers, [](SessionTotal &t) { t = SessionTotal(); }))
        if (auto sorted = walk(again->where, again->order); sorted.isFailure())
            return sorted.error();
    return totals;
}

Result<std::vector<std::pair<DateTime, double>>> sessionTotals(
    DuckDBConnection &c, const DateTime &start, const DateTime &end)
{
    std::vector<std::pair<DateTime, double>> out;
    auto ids = c.query(QString::fromLatin1(kScoredSessionsSql), {Value(start), Value(end)});
    if (ids.isFailure())
        return ids.error();
    std::vector<int64_t> numbers;
    for (const ValueList &row : ids.value().rows)
        numbers.push_back(row[0].toInt());
    auto totals = walkSessionTotals(c, numbers);
    if (totals.isFailure())
        return totals.error();
    out.reserve(totals.value().size());
    for (const SessionTotal &t : totals.value())
        if (t.started)
            out.emplace_back(
                DateTime::fromMicrosecondsSinceEpoch(t.firstUs, true), t.total + double(t.last));
    std::sort(
        out.begin(), out.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    return out;
}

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
    auto totals = m_service.executeWithConnection(
        [&](DuckDBConnection &c) { return sessionTotals(c, start, end); });
    if (totals.isFailure()) {
        getLogger("samples").error(
            QStringLiteral("Failed to get daily efforts from DuckDB"), totals.error().message);
        return totals.error();
    }
    return DailyEffortAggregator::dailyEffortsFromSessionTotals(totals.value(), start, end);
}

Result<std::map<QString, double>> TrainingLoadRepository::getSessionEfforts(
    const QStringList &sessionIds)
{
    std::map<QString, double> out;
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
        std::vector<int64_t> numbers;
        QStringList names;
        for (const ValueList &row : ids.value().rows) {
            numbers.push_back(row[0].toInt());
            names << row[1].toString();
        }
        auto totals = walkSessionTotals(c, numbers);
        if (totals.isFailure())
            return totals.error();
        for (size_t i = 0; i < numbers.size(); ++i)
            if (const SessionTotal &t = totals.value()[i]; t.started)
                out[names[qsizetype(i)]] = t.total + double(t.last);
        return {};
    });
    if (read.isFailure())
        return read.error();
    return out;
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
