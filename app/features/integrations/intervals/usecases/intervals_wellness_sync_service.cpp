/*
 * Fetches the wellness days of a range and stores what each day holds for up to four targets. Days
 * are written in chunks, one outer transaction per chunk and a nested one per target and day. A
 * table of targets drives the inner loop, pairing an extractor with a saver and the counter to
 * raise. Counts are gathered per chunk and join the result once that chunk has been committed.
 */
#include "features/integrations/intervals/usecases/intervals_wellness_sync_service.h"

#include "features/daily/wellness/intervals/intervals_wellness_savers.h"
#include "features/integrations/intervals/intervals_api_client.h"
#include "features/integrations/intervals/intervals_wellness_mapper.h"
#include "features/sleep/integrations/intervals/intervals_sleep_save.h"
#include "stores/database/velmora_database.h"

#include <exception>
#include <functional>
#include <optional>

namespace velmora {

namespace {

// One row per kind of data. An extractor that returns nothing means the day has no such data,
// which counts neither as saved nor as an error.
struct Target
{
    const char *name; // in the log lines
    // Pointer to the counter that a successful save raises, so the loop needs no branch per
    // target.
    int WellnessSyncResult::*count;
    std::optional<ValueMap> (*extract)(const IntervalsWellness &);
    std::function<VoidResult(VelmoraDatabase &, DatabaseExecutor &, const ValueMap &)> save;
};

const std::vector<Target> &targets()
{
    // Built once, on the first call, and shared afterwards. The order of the rows is the order in
    // which a day's targets are saved.
    static const std::vector<Target> list = {
        {"stress", &WellnessSyncResult::stress, &IntervalsWellnessMapper::extractStressData,
            [](VelmoraDatabase &, DatabaseExecutor &tx, const ValueMap &m) {
                return saveIntervalsStressJson(tx, m);
            }},
        {"sensing", &WellnessSyncResult::sensing, &IntervalsWellnessMapper::extractSensingData,
            [](VelmoraDatabase &, DatabaseExecutor &tx, const ValueMap &m) {
                return saveIntervalsSensingJson(tx, m);
            }},
        {"sleep", &WellnessSyncResult::sleep, &IntervalsWellnessMapper::extractSleepData,
            // The sleep saver writes through the database; on this thread that is the open
            // transaction.
            [](VelmoraDatabase &db, DatabaseExecutor &, const ValueMap &m) {
                return saveIntervalsSleepJson(db, Value(m));
            }},
        {"activity metrics", &WellnessSyncResult::activityMetrics,
            &IntervalsWellnessMapper::extractActivityMetricsData,
            [](VelmoraDatabase &, DatabaseExecutor &tx, const ValueMap &m) {
                return saveIntervalsActivityMetricsJson(tx, m);
            }},
    };
    return list;
}

} // namespace

IntervalsWellnessSyncService::IntervalsWellnessSyncService(
    IntervalsApiClient &client, Logger &logger)
    : m_client(client), m_log(logger)
{
}

WellnessSyncResult IntervalsWellnessSyncService::syncWellness(
    VelmoraDatabase &database, const DateTimeRange &range)
{
    m_log.debug(QStringLiteral("Starting wellness sync from %1 to %2")
                    .arg(range.start.toString(), range.end.toString()));
    WellnessSyncResult result;
    const auto fetched = m_client.listWellness(range.start, range.end);
    if (fetched.isFailure()) {
        m_log.warning(QStringLiteral("Failed to fetch wellness data: ") + fetched.error().message);
        // A failed fetch counts as one error, whatever the length of the range, and processed
        // stays 0.
        result.errors = 1;
        return result;
    }
    const ValueList &days = fetched.value();
    m_log.debug(QStringLiteral("Fetched %1 wellness records").arg(days.size()));
    // Counts the days received, including those that later fail to parse or save.
    result.processed = int(days.size());
    if (days.empty())
        return result;

    // The last chunk may be shorter: were the chunk size 30, 70 days would be stored as 0-30,
    // 30-60 and 60-70. A chunk that cannot be committed does not stop the ones after it.
    for (size_t from = 0; from < days.size(); from += kDaysPerTransaction) {
        const size_t to = std::min(days.size(), from + size_t(kDaysPerTransaction));
        WellnessSyncResult chunk;
        const VoidResult committed = database.transaction([&](DatabaseExecutor &tx) -> VoidResult {
            // Ties the counts to this pass through the body; were the body run again, nothing
            // would be counted twice.
            chunk = {};
            for (size_t i = from; i < to; ++i) {
                const auto day = IntervalsWellness::fromJson(days[i]);
                if (day.isFailure()) {
                    // One day the service sent in a shape we cannot read; the others still count.
                    m_log.error(QStringLiteral("Failed to parse IntervalsWellness from JSON"),
                        day.error().message);
                    ++chunk.errors;
                    continue;
                }
                const QString &id = day.value().id;
                // Placed inside the day loop so that an exception costs the rest of this day's
                // targets, while the next day still gets its turn.
                try {
                    for (const Target &t : targets()) {
                        const std::optional<ValueMap> map = t.extract(day.value());
                        if (!map)
                            continue;
                        // The nested transaction keeps a failed save to its own target: the
                        // failure is counted below, and the other targets and days of the chunk go
                        // on.
                        const VoidResult saved = tx.transaction([&](DatabaseExecutor &savepoint) {
                            return t.save(database, savepoint, *map);
                        });
                        if (saved.isSuccess()) {
                            // The parentheses are needed because ++ binds tighter than .* and
                            // would otherwise apply to chunk itself.
                            ++(chunk.*t.count);
                            m_log.debug(QStringLiteral("Saved %1 data for %2")
                                            .arg(QLatin1String(t.name), id));
                        } else {
                            ++chunk.errors;
                            m_log.warning(
                                QStringLiteral("Failed to save %1 data for %2: %3")
                                    .arg(QLatin1String(t.name), id, saved.error().message));
                        }
                    }
                } catch (const std::exception &e) {
                    ++chunk.errors;
                    m_log.error(QStringLiteral("Error processing wellness record ") + id,
                        QString::fromUtf8(e.what()));
                }
            }
            // Success is returned even when single targets failed, so that the saves that worked
            // are committed.
            return {};
        });
        if (committed.isFailure()) {
            // Nothing of the chunk is stored: each target it had saved is an error now.
            m_log.warning(
                QStringLiteral("Failed to store wellness days: ") + committed.error().message);
            // A chunk with 1 error, 3 stress and 2 sleep saves adds 6 to the errors and nothing to
            // the saved counts.
            result.errors += chunk.errors + chunk.stress + chunk.sensing + chunk.sleep
                + chunk.activityMetrics;
            continue;
        }
        // Merged after the commit, so the totals never include rows of a chunk that was not
        // stored.
        result.stress += chunk.stress;
        result.sensing += chunk.sensing;
        result.sleep += chunk.sleep;
        result.activityMetrics += chunk.activityMetrics;
        result.errors += chunk.errors;
    }
    m_log.debug(QStringLiteral(
        "Wellness sync complete: %1 stress, %2 sensing, %3 sleep, %4 activity metrics records "
        "saved, %5 errors")
                    .arg(result.stress)
                    .arg(result.sensing)
                    .arg(result.sleep)
                    .arg(result.activityMetrics)
                    .arg(result.errors));
    return result;
}

} // namespace velmora
