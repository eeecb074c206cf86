/*
 * Estimates ftpa, lthr and vo2max for one session and stores what it finds. estimateForSession
 * gathers rows while it computes and writes them in one transaction at the end, so a failed read
 * of the recent values leaves the stored estimates untouched. The ftpa step must come before the
 * vo2max step, whose fallback uses its result.
 */
#include "features/training/capacity/capacity_estimation_service.h"

#include "data/database/database_executor.h"
#include "features/settings/models/athlete_settings.h"
#include "features/training/capacity/capacity_estimators.h"

#include <QUuid>

#include <algorithm>

namespace velmora {

bool CapacityEstimationService::isRunningSession(const QString &type)
{
    // Matches the letters anywhere and in any case, so "Trail Running" passes.
    return type.toLower().contains(QLatin1String("run"));
}

Result<std::vector<double>> CapacityEstimationService::getRecentSessionVo2MaxValues(DatabaseExecutor &database)
{
    auto rows = database.select(QStringLiteral(
        "SELECT vo2_max FROM training_sessions WHERE vo2_max IS NOT NULL ORDER BY start_time DESC LIMIT 10"));
    if (!rows)
        return rows.error();
    std::vector<double> values;
    for (const auto &row : rows.value()) {
        // A value that does not read as a number is skipped after the limit was applied, so fewer
        // than ten can come back.
        if (auto v = row["vo2_max"].asNumber())
            values.push_back(*v);
    }
    // The query picks the newest ten; reversing hands them on oldest first. Of sessions on days 1
    // to 12 it reads 12 down to 3 and returns 3 up to 12.
    std::reverse(values.begin(), values.end());
    return values;
}

Result<CapacityEstimationResult> CapacityEstimationService::estimateForSession(const AthleteSettings &settings,
    DatabaseExecutor &database, const CapacitySessionInput &session, const UuidGenerator &uuid)
{
    // Taken once, so the rows of one run share the same time.
    const DateTime recordedAt = DateTime::nowUtc();
    CapacityEstimationResult result;
    struct Row
    {
        QString metric;
        QString source;
        double value;
    };
    std::vector<Row> rows;

    if (isRunningSession(session.type) && !session.paceSamples.empty()) {
        result.ftpa = FtpaEstimator::estimate(session.paceSamples);
        if (result.ftpa)
            rows.push_back({"ftpa", "estimated_20min", double(*result.ftpa)});
    }
    if (session.hrSamples.size() >= size_t(LthrEstimator::kMinSamples)
        && session.durationSec >= LthrEstimator::kMinDurationSec) {
        result.lthr = LthrEstimator::estimateFromSession(session.hrSamples, session.durationSec);
        if (result.lthr)
            rows.push_back({"lthr", "session_hr", double(*result.lthr)});
    }
    auto recent = getRecentSessionVo2MaxValues(database);
    if (!recent)
        return recent.error();
    result.vo2max = Vo2MaxEstimator::estimateFromRecentSessions(recent.value());
    if (result.vo2max) {
        // Recent sessions come first. Failing that, this session's ftpa is used, then the one in
        // the settings; the latter does not enter result.ftpa. The source text records whether
        // sessions or the formula gave the value.
        rows.push_back({"vo2max", "session_vo2max", *result.vo2max});
    } else if (auto ftpa = result.ftpa ? result.ftpa : settings.ftpa) {
        result.vo2max = Vo2MaxEstimator::estimateFromFtpa(*ftpa);
        if (result.vo2max)
            rows.push_back({"vo2max", "ftpa_formula", *result.vo2max});
    }

    const UuidGenerator newId = uuid ? uuid : [] { return QUuid::createUuid().toString(QUuid::WithoutBraces); };
    // The session's estimates are one set: a re-save replaces it instead of adding another.
    auto written = database.transaction([&](DatabaseExecutor &tx) -> VoidResult {
        // Runs even when no estimate was made, so a session that no longer yields one loses its
        // old rows.
        auto deleted = tx.execute(QStringLiteral("DELETE FROM capacity_estimates WHERE session_id = ?"), {session.id});
        if (!deleted)
            return deleted.error();
        for (const auto &row : rows) {
            auto inserted = tx.execute(QStringLiteral("INSERT INTO capacity_estimates "
                                                      "(id, metric_type, value, source, session_id, recorded_at) "
                                                      "VALUES (?, ?, ?, ?, ?, ?)"),
                {newId(), row.metric, row.value, row.source, session.id, recordedAt});
            if (!inserted)
                return inserted.error();
        }
        return VoidResult::success();
    });
    if (!written)
        return written.error();
    return result;
}

} // namespace velmora
