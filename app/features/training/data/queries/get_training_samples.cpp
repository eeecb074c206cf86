/*
 * Loads the sample series of a set of sessions and, separately, cuts loaded series to a time
 * window. A missing or uninitialised service, a failed read and a standard exception are each
 * logged and give an empty map, so callers cannot tell these from an absence of samples by the
 * result alone. The cut works on a copy and needs no store.
 */
#include "features/training/data/queries/get_training_samples.h"

#include "data/duckdb/duckdb_service.h"
#include "data/duckdb/training/training_samples_repository.h"
#include "logger.h"

namespace velmora {

namespace {

// Copies the entries from start to end, both ends included: keys 10, 20 and 30 cut from 10 to 20
// keep 10 and 20. A reversed range gives an empty series.
template<typename V>
std::map<DateTime, V> cut(const std::map<DateTime, V> &series, const DateTime &start, const DateTime &end)
{
    std::map<DateTime, V> out;
    if (end < start)
        return out;
    // The map is sorted, so the walk begins at the first key not before start and stops at the
    // first one past end. Keys arrive in ascending order, which makes the end the right insertion
    // hint.
    for (auto it = series.lower_bound(start); it != series.end() && !(end < it->first); ++it)
        out.emplace_hint(out.end(), it->first, it->second);
    return out;
}

} // namespace

TrainingSamplesData filterByTimeRange(
    const TrainingSamplesData &s, const DateTime &start, const DateTime &end)
{
    // Just the nine series named below are carried over; anything else in s stays at its default
    // in the result. A further series needs its own line here to survive the cut.
    TrainingSamplesData out;
    out.hrSamples = cut(s.hrSamples, start, end);
    out.altitudeSamples = cut(s.altitudeSamples, start, end);
    out.positionSamples = cut(s.positionSamples, start, end);
    out.distanceSamples = cut(s.distanceSamples, start, end);
    out.speedSamples = cut(s.speedSamples, start, end);
    out.stepSamples = cut(s.stepSamples, start, end);
    out.activeEnergySamples = cut(s.activeEnergySamples, start, end);
    out.cadenceSamples = cut(s.cadenceSamples, start, end);
    out.powerSamples = cut(s.powerSamples, start, end);
    return out;
}

const std::set<SampleColumn> &allTrainingSampleColumns()
{
    // Built on the first call and shared by reference afterwards. The list is kept by hand, so a
    // new column must be added here to count among all of them.
    static const std::set<SampleColumn> columns{SampleColumn::hr, SampleColumn::altitude,
        SampleColumn::position, SampleColumn::distance, SampleColumn::speed, SampleColumn::steps,
        SampleColumn::activeEnergy, SampleColumn::cadence, SampleColumn::power,
        SampleColumn::effortScore, SampleColumn::estimatedEffortScore, SampleColumn::physicalEffort,
        SampleColumn::runningStrideLength, SampleColumn::runningGroundContactTime,
        SampleColumn::runningVerticalOscillation, SampleColumn::stanceTimeBalance,
        SampleColumn::leftRightBalance, SampleColumn::leftTorqueEffectiveness,
        SampleColumn::rightTorqueEffectiveness, SampleColumn::leftPedalSmoothness,
        SampleColumn::rightPedalSmoothness};
    return columns;
}

std::map<QString, TrainingSamplesData> getTrainingSamples(
    DuckDBService *samples, const QStringList &sessionIds, const std::set<SampleColumn> &columns)
{
    std::map<QString, TrainingSamplesData> out;
    // Comes before the service checks, so an empty request logs no warning.
    if (sessionIds.isEmpty())
        return out;
    Logger &log = getLogger();
    if (!samples) {
        log.warning(QStringLiteral(
            "⚠️ [getTrainingSamples] DuckDB service not registered, no training samples available"));
        return out;
    }
    if (!samples->isInitialized()) {
        log.warning(QStringLiteral(
            "⚠️ [getTrainingSamples] DuckDB not initialized, no training samples available"));
        return out;
    }
    try {
        auto read = getSessionSamplesFromDuckDB(*samples, sessionIds, columns);
        if (read.isFailure()) {
            log.error(QStringLiteral("❌ [getTrainingSamples] Failed to load training samples from DuckDB"),
                read.error().message);
            // The map is still empty at this point, as it is filled only after a successful read;
            // no partial result gets out.
            return out;
        }
        out = std::move(read.value());
    } catch (const std::exception &e) {
        log.error(QStringLiteral("❌ [getTrainingSamples] Failed to load training samples from DuckDB"),
            QString::fromUtf8(e.what()));
        return out;
    }
    // Walks the requested ids, because a session without samples may be missing from the map. It
    // is logged but not added, so callers must expect absent keys.
    for (const QString &id : sessionIds) {
        auto it = out.find(id);
        if (it == out.end() || it->second.isEmpty())
            log.debug(QStringLiteral("[getTrainingSamples] No DuckDB samples returned for session %1 "
                                     "(columns=%2).")
                          .arg(id)
                          .arg(columns.size()));
    }
    return out;
}

} // namespace velmora
