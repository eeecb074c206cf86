/*
 * Reads the samples of several training sessions in one batch and turns each way the read can fail
 * into a log entry and an empty map, so callers need no error path of their own. A separate helper
 * cuts sample data already in memory down to a time span, and the shared column set serves as the
 * default selection for the batch read.
 */
#include "features/training_queries/queries/get_training_samples.h"

#include "core/foundation/logger.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/training/training_samples_repository.h"

namespace velmora {

// Builds a new value and leaves the source as it was. The same two bounds go to each call, so the
// copied series all cover the same span.
TrainingSamplesData filterByTimeRange(
    const TrainingSamplesData &s, const DateTime &start, const DateTime &end)
{
    TrainingSamplesData out;
    assignSamplesBetween(s.hrSamples, start, end, out.hrSamples);
    assignSamplesBetween(s.altitudeSamples, start, end, out.altitudeSamples);
    assignSamplesBetween(s.positionSamples, start, end, out.positionSamples);
    assignSamplesBetween(s.distanceSamples, start, end, out.distanceSamples);
    assignSamplesBetween(s.speedSamples, start, end, out.speedSamples);
    assignSamplesBetween(s.stepSamples, start, end, out.stepSamples);
    assignSamplesBetween(s.activeEnergySamples, start, end, out.activeEnergySamples);
    assignSamplesBetween(s.cadenceSamples, start, end, out.cadenceSamples);
    assignSamplesBetween(s.powerSamples, start, end, out.powerSamples);
    return out;
}

const std::set<SampleColumn> &allTrainingSampleColumns()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and later calls build nothing.
    static const std::set<SampleColumn> columns {SampleColumn::hr, SampleColumn::altitude,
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

std::map<QString, TrainingSamplesData> getTrainingSamples(DuckDBService *samples,
    const QStringList &sessionIds, const std::set<SampleColumn> &columns, bool withRowTimes)
{
    std::map<QString, TrainingSamplesData> out;
    // Checked before the store, so a request for no sessions stays silent even when the store is
    // missing.
    if (sessionIds.isEmpty())
        return out;
    Logger &log = getLogger("training");
    if (!samples) {
        log.warning(QStringLiteral("⚠️ [getTrainingSamples] DuckDB service not registered, no "
                                   "training samples available"));
        return out;
    }
    if (!samples->isInitialized()) {
        log.warning(QStringLiteral(
            "⚠️ [getTrainingSamples] DuckDB not initialized, no training samples available"));
        return out;
    }
    // The read can fail in two ways, by a failed result or by an exception. Both are logged as the
    // same error with their own detail text.
    try {
        auto read = getSessionSamplesFromDuckDB(*samples, sessionIds, columns, withRowTimes);
        if (read.isFailure()) {
            log.error(QStringLiteral(
                          "❌ [getTrainingSamples] Failed to load training samples from DuckDB"),
                read.error().message);
            return out;
        }
        // The map is filled only here, after the read has succeeded, which is why the earlier
        // returns hand back an empty one.
        out = std::move(read.value());
    } catch (const std::exception &e) {
        log.error(
            QStringLiteral("❌ [getTrainingSamples] Failed to load training samples from DuckDB"),
            QString::fromUtf8(e.what()));
        return out;
    }
    // Walks the requested ids rather than the result, because an id the store left out could not
    // be noticed otherwise. Missing and empty entries are logged alike, at debug level only, since
    // a session without samples is no error.
    for (const QString &id : sessionIds) {
        auto it = out.find(id);
        if (it == out.end() || it->second.isEmpty())
            log.debug(
                QStringLiteral("[getTrainingSamples] No DuckDB samples returned for session %1 "
                               "(columns=%2).")
                    .arg(id)
                    .arg(columns.size()));
    }
    return out;
}

} // namespace velmora
