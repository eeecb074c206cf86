/*
 * Turns power samples grouped by sport into best-effort rows in power_best_efforts and reads those
 * rows back as power curves. On the way in, addSamples gathers laps into one series per sport,
 * bestEfforts computes the points, and replaceSessionBestEfforts swaps the session's rows for
 * them. On the way out, queryRows maps table rows to points and summarizeBestEfforts reduces them
 * to a curve. Sport names are normalised both in addSamples and in the curve queries, so stored
 * and requested sports match when the samples came through addSamples.
 */
#include "features/analytics/power_curve/power_curve_repository.h"

#include "core/foundation/types/clock.h"
#include "features/analytics/power_curve/power_curve_mmp_calculator.h"
#include "stores/database/database_executor.h"

#include <QUuid>

#include <cmath>
#include <map>

namespace velmora {

namespace {

QString newUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Takes a column that holds either a date-time or a whole number, which is read as seconds since
// the epoch, so callers need not care which form the store returned.
DateTime utcFromColumn(const Value &v)
{
    if (v.isDateTime())
        return v.toDateTime().toUtc();
    return DateTime::fromSecondsSinceEpoch(v.toInt(), true);
}

// The trailing space lets a WHERE clause be appended directly.
const QString kSelectColumns = QStringLiteral("SELECT session_id, sport_type, duration_seconds, "
                                              "avg_power_w, effort_start_at, session_start_at "
                                              "FROM power_best_efforts ");

} // namespace

// An empty generator falls back to random UUIDs. The database is held by reference and must
// outlive the repository.
PowerCurveRepository::PowerCurveRepository(DatabaseExecutor &database, UuidGenerator uuid)
    : m_database(database), m_uuid(uuid ? std::move(uuid) : UuidGenerator(newUuid))
{
}

void PowerCurveRepository::addSamples(
    PowerSamplesBySport &bySport, const QString &sportText, const SampleSeries &lapPower)
{
    const QString sport = normalizePowerCurveSportType(sportText);
    // A linear search over a vector rather than a map, which keeps the sports in the order they
    // first appear.
    auto it = std::find_if(
        bySport.begin(), bySport.end(), [&](const auto &e) { return e.first == sport; });
    if (it == bySport.end()) {
        bySport.emplace_back(sport, SampleSeries {});
        // emplace_back may reallocate and invalidate the old iterator, so it is taken again from
        // the new end.
        it = std::prev(bySport.end());
    }
    // At a time two laps share the higher power is kept; laps that overlap merge in one pass.
    SampleSeries &series = it->second;
    std::vector<std::pair<DateTime, double>> overlapping;
    for (const auto &[t, w] : lapPower) {
        // NaN compares false with 0, so the sign test alone would let it through; isfinite stops
        // it along with the infinities.
        if (!std::isfinite(w) || w < 0)
            continue;
        // Samples later than everything held are appended at the end. From the first one that is
        // not, the rest of the lap goes to overlapping, which stays in time order as mergeSorted
        // needs. With a series ending at second 5, a lap with seconds 4, 5 and 6 sends all three
        // there, while one starting at second 6 is appended whole.
        if (overlapping.empty() && (series.empty() || series.rbegin()->first < t))
            series.emplace_hint(series.end(), t, w);
        else
            overlapping.emplace_back(t, w);
    }
    // On a shared time the larger power stays: 200 W present and 250 W incoming leave 250 W.
    series.mergeSorted(overlapping.begin(), overlapping.end(),
        [](double &present, double incoming) { present = std::max(present, incoming); });
}

std::vector<PowerCurvePoint> PowerCurveRepository::bestEfforts(
    const QString &sessionId, const DateTime &sessionStartAt, const PowerSamplesBySport &samples)
{
    std::vector<PowerCurvePoint> points;
    for (const auto &[sport, series] : samples) {
        auto sportPoints
            = PowerCurveMmpCalculator::calculate(series, sessionId, sessionStartAt.toUtc(), sport);
        points.insert(points.end(), sportPoints.begin(), sportPoints.end());
    }
    return points;
}

VoidResult PowerCurveRepository::upsertSessionBestEfforts(
    const QString &sessionId, const DateTime &sessionStartAt, const PowerSamplesBySport &samples)
{
    return replaceSessionBestEfforts(sessionId, bestEfforts(sessionId, sessionStartAt, samples));
}

// The delete goes by the sessionId argument and the inserts by each point's own id, so the points
// must belong to that same session for a later save to clear them. An empty list only deletes.
VoidResult PowerCurveRepository::replaceSessionBestEfforts(
    const QString &sessionId, const std::vector<PowerCurvePoint> &points)
{
    // Taken once, so all rows of one save share the same creation time.
    const DateTime createdAt = DateTime::nowUtc();
    // One transaction: readers see the old set or the new one, and a re-save never leaves two.
    return m_database.transaction([&](DatabaseExecutor &tx) -> VoidResult {
        auto deleted = tx.execute(
            QStringLiteral("DELETE FROM power_best_efforts WHERE session_id = ?"), {sessionId});
        if (!deleted)
            return deleted.error();
        for (const auto &p : points) {
            auto inserted
                = tx.execute(QStringLiteral("INSERT OR REPLACE INTO power_best_efforts (id, "
                                            "session_id, sport_type, duration_seconds, "
                                            "avg_power_w, effort_start_at, session_start_at, "
                                            "created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                    {m_uuid(), p.sessionId, p.sportType, p.durationSeconds, p.avgPowerW,
                        p.effortStartAt.toUtc(), p.sessionStartAt.toUtc(), createdAt});
            if (!inserted)
                return inserted.error();
        }
        return VoidResult::success();
    });
}

// Columns are read by name, so their order in the SQL is free, but each statement passed in must
// yield all six names used here.
Result<std::vector<PowerCurvePoint>> PowerCurveRepository::queryRows(
    const QString &sql, const ValueList &params)
{
    auto rows = m_database.select(sql, params);
    if (!rows)
        return rows.error();
    std::vector<PowerCurvePoint> points;
    points.reserve(size_t(rows.value().size()));
    for (const auto &row : rows.value()) {
        points.push_back({int(row["duration_seconds"].toInt()), row["avg_power_w"].toDouble(),
            row["sport_type"].toString(), utcFromColumn(row["effort_start_at"]),
            row["session_id"].toString(), utcFromColumn(row["session_start_at"])});
    }
    return points;
}

// Both bounds are optional, and each one adds its condition and its parameter together, which
// keeps the question marks and the values in step.
Result<PowerCurveSummary> PowerCurveRepository::getCurve(const QString &sport,
    const std::optional<DateTime> &fromInclusive, const std::optional<DateTime> &toExclusive)
{
    QString filter = QStringLiteral("sport_type = ?");
    ValueList params {normalizePowerCurveSportType(sport)};
    if (fromInclusive) {
        filter += QStringLiteral(" AND session_start_at >= ?");
        params.push_back(fromInclusive->toUtc());
    }
    if (toExclusive) {
        filter += QStringLiteral(" AND session_start_at < ?");
        params.push_back(toExclusive->toUtc());
    }
    // Only the rows within a hair of each duration's best come back (the summary picks among
    // them as before): every ride stores a row per duration, and reading all of ten years' rows
    // held the comparison for a tenth of a second. The bests come from the index by sport,
    // duration and power alone, and each duration's rows are found from its best in the same
    // index (the durations without a power, rarely any, apart).
    const QString columns = QStringLiteral("session_id, sport_type, duration_seconds, "
                                           "avg_power_w, effort_start_at, session_start_at");
    // MAX skips nulls, so best_power is null only when a duration has no power at all; the
    // comparison in the first SELECT drops such rows and the second SELECT brings them back. CROSS
    // JOIN makes SQLite keep best as the outer loop, so the few bests drive the index lookups.
    // With rows of 300 W and 280 W for one duration only the 300 W row returns, and ties all
    // return.
    const QString sql
        = QStringLiteral("WITH best AS (SELECT duration_seconds AS best_duration, "
                         "MAX(avg_power_w) AS best_power FROM power_best_efforts WHERE %1 "
                         "GROUP BY duration_seconds) SELECT %2 FROM best CROSS JOIN "
                         "power_best_efforts ON duration_seconds = best_duration AND "
                         "avg_power_w >= best_power - 1e-9 WHERE %1 UNION ALL SELECT %2 FROM "
                         "best CROSS JOIN power_best_efforts ON duration_seconds = best_duration "
                         "WHERE best_power IS NULL AND %1");
    // The filter stands in the SQL three times, so its values are bound three times in the same
    // order: a sport with both bounds gives 3 values, repeated to 9.
    ValueList thrice = params;
    for (int i = 0; i < 2; ++i)
        thrice.insert(thrice.end(), params.begin(), params.end());
    auto rows = queryRows(sql.arg(filter, columns), thrice);
    if (!rows)
        return rows.error();
    return summarizeBestEfforts(rows.value());
}

Result<PowerCurveComparisonResult> PowerCurveRepository::getComparisonCurves(
    const QString &sport, const Clock &clock)
{
    const DateTime now = clock.nowUtc();
    auto allTime = getCurve(sport);
    if (!allTime)
        return allTime.error();
    // The last 90 days (90 x 86,400 = 7,776,000 s). The upper bound is exclusive, so the extra
    // second lets in a session that starts right now.
    auto recent = getCurve(
        sport, now.subtract(Duration::seconds(7'776'000)), now.add(Duration::seconds(1)));
    if (!recent)
        return recent.error();
    // The previous calendar year in UTC, which can overlap the 90 days: on 1 February those reach
    // back to early November.
    auto previous = getCurve(sport, DateTime::utc(now.year() - 1), DateTime::utc(now.year()));
    if (!previous)
        return previous.error();
    return PowerCurveComparisonResult {allTime.value(), recent.value(), previous.value()};
}

// Reads the session's rows for the sport without first narrowing them to the bests, since one
// session holds few of them.
Result<PowerCurveSummary> PowerCurveRepository::getSessionCurve(
    const QString &sessionId, const QString &sport)
{
    auto rows
        = queryRows(kSelectColumns + QStringLiteral("WHERE session_id = ? AND sport_type = ?"),
            {sessionId, normalizePowerCurveSportType(sport)});
    if (!rows)
        return rows.error();
    return summarizeBestEfforts(rows.value());
}

Result<std::optional<QString>> PowerCurveRepository::getPrimarySportWithData()
{
    // Counted by the store over the sport's index, not row by row here; among sports with as
    // many rows the one stored first wins.
    auto rows = m_database.select(
        QStringLiteral("SELECT sport_type, COUNT(*) AS n, MIN(rowid) AS first FROM "
                       "power_best_efforts WHERE sport_type IS NOT NULL GROUP BY sport_type "
                       "ORDER BY n DESC, first ASC LIMIT 1"));
    if (!rows)
        return rows.error();
    // With no rows to group the query returns none, so an empty result means no sport yet and is
    // not an error.
    if (rows.value().isEmpty())
        return std::optional<QString> {};
    const ValueMap &row = rows.value().first();
    return row["sport_type"].asString();
}

} // namespace velmora
