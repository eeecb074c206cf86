/*
 * Turns one saved session into up to three estimates and stores them as that session's rows. Pace
 * and heart rate are estimated first, then VO2max, which may fall back on the pace estimate, so
 * this order matters. Rows are collected in memory and written at the end, in one transaction,
 * after the last read has succeeded. An estimate that cannot be made stays empty and writes no
 * row; a database error ends the call instead.
 */
#include "features/analytics/capacity/capacity_estimation_service.h"

#include "features/analytics/capacity/capacity_estimators.h"
#include "features/analytics/capacity/capacity_repository.h"
#include "stores/database/database_executor.h"
#include "stores/settings/models/athlete_settings.h"

namespace velmora {

bool CapacityEstimationService::isRunningSession(const QString &type)
{
    return type.toLower().contains(QLatin1String("run"));
}

Result<CapacityEstimationResult> CapacityEstimationService::estimateForSession(
    const AthleteSettings &settings, DatabaseExecutor &database,
    const CapacitySessionInput &session, const UuidGenerator &uuid)
{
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
    // A failed read returns here, before anything is deleted or written, so the session's earlier
    // rows stay as they are.
    auto recent = CapacityRepository(database).getRecentSessionVo2MaxValues();
    if (!recent)
        return recent.error();
    result.vo2max = Vo2MaxEstimator::estimateFromRecentSessions(recent.value());
    if (result.vo2max) {
        rows.push_back({"vo2max", "session_vo2max", *result.vo2max});
    } else if (auto ftpa = result.ftpa ? result.ftpa : settings.ftpa) {
        // The pace estimated just now wins over the one in the settings, and either is used only
        // when the recent sessions give no VO2max.
        result.vo2max = Vo2MaxEstimator::estimateFromFtpa(*ftpa);
        if (result.vo2max)
            rows.push_back({"vo2max", "ftpa_formula", *result.vo2max});
    }

    // The session's estimates are one set: a re-save replaces it instead of adding another.
    auto written = database.transaction([&](DatabaseExecutor &tx) -> VoidResult {
        CapacityRepository repository(tx, uuid);
        // Runs even when rows is empty, so a re-save that yields no estimate still clears the old
        // ones.
        if (auto deleted = repository.deleteSessionEstimates(session.id); !deleted)
            return deleted;
        for (const auto &row : rows) {
            if (auto inserted = repository.insertEstimate(
                    row.metric, recordedAt, session.id, row.source, row.value);
                !inserted)
                return inserted;
        }
        return VoidResult::success();
    });
    if (!written)
        return written.error();
    return result;
}

} // namespace velmora
