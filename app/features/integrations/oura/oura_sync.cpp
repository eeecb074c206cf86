/*
 * Runs an Oura sync chunk by chunk and turns each domain's result into log lines, progress reports
 * and, for some failures, a notice to the user. Within a chunk, sleep is fetched and stored on the
 * calling thread, four other domains then run on threads of their own, and stress starts after
 * those four have been joined. Results of the domains after sleep pass through StepOutcome, where
 * an empty optional means success.
 */
#include "features/integrations/oura/oura_sync.h"

#include "core/foundation/l10n/texts/common_texts.h"
#include "core/foundation/l10n/texts/sync_texts.h"

#include "core/foundation/http/api_error.h"
#include "core/foundation/http/http_client.h"
#include "features/daily/activity/oura/oura_daily_sync.h"
#include "features/integrations/oura/oura_heart_rate_sync.h"
#include "features/sleep/integrations/oura/oura_sleep_save.h"
#include "features/sleep/integrations/sleep_downloads.h"
#include "features/tag_store/oura/oura_tag_import.h"
#include "stores/database/devices/device_service.h"
#include "stores/database/velmora_database.h"
#include "stores/samples/duckdb/duckdb_connection.h"
#include "stores/samples/duckdb/duckdb_service.h"
#include "stores/samples/duckdb/hr/period_samples_store.h"

#include <future>

namespace velmora {

namespace {

// 28 * 86400 seconds = 2419200.
const Duration kChunk = Duration::seconds(2419200);

// Day before month, without padding: the fifth day of the third month gives "5/3".
QString dayMonth(const DateTime &t)
{
    return QStringLiteral("%1/%2").arg(t.day()).arg(t.month());
}

/// One concurrent domain's end: nothing, or why it failed.
using StepOutcome = std::optional<QString>;

// A fetch error takes precedence over the listed failures, which are joined into one text. Even an
// empty text counts as a failure, since callers test only whether the optional is set.
StepOutcome fromReport(const DailySyncReport &report)
{
    if (report.succeeded())
        return std::nullopt;
    if (!report.fetchError.isEmpty())
        return report.fetchError;
    return report.failures.join(QStringLiteral("; "));
}

/// The reaction the Oura steps share to a failed fetch: a notice when the user must act.
void handleOuraError(SyncShell *shell, const QString &errorCode)
{
    // Only the code is filled in, so the decision rests on it alone. Without a shell nothing is
    // shown.
    ApiError error;
    error.errorCode = errorCode;
    if (shell && needsUserAction(error))
        shell->showErrorSnackbar(tx(l10n::syncSyncErrorTitle).arg(QStringLiteral("Oura")),
            getUserFriendlyMessage(errorCode, QStringLiteral("Oura")));
}

/// The backend's code of a failed fetch, else the one its status stands for.
QString fetchErrorCode(const DailySyncReport &report)
{
    return report.fetchErrorCode.isEmpty() ? apiErrorCodeForStatus(report.fetchStatus)
                                           : report.fetchErrorCode;
}

StepOutcome fromResult(const VoidResult &result)
{
    return result.isSuccess() ? std::nullopt : std::optional(result.error().message);
}

SyncDataTypeStatus statusOf(const StepOutcome &outcome)
{
    return outcome ? SyncDataTypeStatus::failed : SyncDataTypeStatus::completed;
}

} // namespace

// Takes the same steps as the loop in ouraBaseSync, so the total shown to the user matches the
// chunks walked; change both together. A range of 30 days counts 2, one of exactly 28 days counts
// 1, and one whose end is not after its start counts 0.
int ouraChunkCount(const DateTimeRange &range)
{
    int n = 0;
    for (DateTime e = range.end; e.isAfter(range.start); e = e.subtract(kChunk))
        ++n;
    return n;
}

QString recordSummaryForLog(const ValueMap &record)
{
    return QStringLiteral("{id: %1, keys: [%2]}")
        .arg(record.value(u"id").toDisplayString(), record.keys().join(QStringLiteral(", ")));
}

SyncOutcome ouraBaseSync(const OuraSyncServices &s, const DateTimeRange &range)
{
    const OuraIntegration oura;
    SyncRun run(s.reporter, oura);
    // The run's many small sample writes are folded into the file once, at its end.
    const std::shared_ptr<DuckDBService> samples = registeredSampleStore(s.registry);
    // Declared after samples, so it is destroyed first, while the store is still held. Without a
    // registered store it stays empty and the nights are saved one by one.
    std::optional<DuckDBService::CheckpointDeferral> deferral;
    if (samples)
        deferral.emplace(samples.get());
    // One device service serves the whole run: the sleep stores, the activity thread and the
    // stress step share it.
    DeviceService devices(s.database);
    const SleepStores stores {s.database, devices, s.sleepSamples};
    run.status(tx(l10n::syncInitializing).arg(QStringLiteral("Oura")));

    const int n = ouraChunkCount(range);
    int saved = 0;
    int failed = 0;
    int i = 0;
    // Neighbouring chunks share their boundary. With the range start as day 0 and its end as day
    // 30, the chunks are 2 to 30 and then -26 to 2. Requests made by calendar date therefore name
    // day 2 in both chunks.
    for (DateTime end = range.end; end.isAfter(range.start); end = end.subtract(kChunk)) {
        ++i;
        const DateTime start
            = end.subtract(kChunk); // not clipped: the oldest chunk may reach before the range
        run.status(tx(l10n::syncChunk).arg(i).arg(n).arg(dayMonth(start), dayMonth(end)));
        run.progress(DomainType::sleep, saved);

        // The total before this chunk, needed to take its nights back out of the count if the
        // commit fails.
        const int savedBefore = saved;
        auto sleeps = fetchOuraSleepForRange(s.client, start.date(), end.date());
        if (sleeps.isSuccess()) {
            const ValueList &records = sleeps.value();
            s.log.debug(QStringLiteral("Oura sleep data list len: %1").arg(records.size()));
            // The chunk's nights in one commit; a night that fails is skipped inside it.
            const VoidResult committed
                = s.database.transaction([&](DatabaseExecutor &) -> VoidResult {
                      // First all nights with their samples in one sample-store transaction. A
                      // failed statement spoils such a transaction, so any failure undoes the
                      // attempt in both stores and the nights are then saved one by one below.
                      if (samples && records.size() > 1) {
                          // The database transaction encloses the sample store's, so the first
                          // night that fails returns its failure out through both. A single night
                          // skips this attempt and goes straight to the loop below.
                          const VoidResult together
                              = s.database.transaction([&](DatabaseExecutor &) -> VoidResult {
                                    return samples->executeInTransaction(
                                        [&](DuckDBConnection &) -> VoidResult {
                                            for (const Value &night : records)
                                                if (VoidResult stored
                                                    = saveOuraSleepJson(stores, night);
                                                    stored.isFailure())
                                                    return stored;
                                            return {};
                                        });
                                });
                          if (together.isSuccess()) {
                              // Counted only after the joint attempt has succeeded. An undone
                              // attempt leaves saved untouched, and the loop below can count the
                              // same nights without doubling them.
                              for (size_t k = 0; k < records.size(); ++k) {
                                  ++saved;
                                  // Reports the first night, then each fifth one after it, and the
                                  // last: with 12 nights at k = 0, 5, 10 and 11.
                                  if (k % 5 == 0 || k == records.size() - 1)
                                      run.progress(DomainType::sleep, saved);
                              }
                              return {};
                          }
                      }
                      for (size_t k = 0; k < records.size(); ++k) {
                          const VoidResult stored = saveOuraSleepJson(stores, records[k]);
                          if (stored.isSuccess()) {
                              ++saved;
                          } else {
                              ++failed;
                              s.log.error(QStringLiteral("Failed to save Oura sleep record at "
                                                         "chunk %1/%2 index=%3 payload=%4")
                                              .arg(i)
                                              .arg(n)
                                              .arg(k)
                                              .arg(recordSummaryForLog(records[k].toMap())),
                                  stored.error().message);
                          }
                          if (k % 5 == 0 || k == records.size() - 1)
                              run.progress(DomainType::sleep, saved);
                      }
                      // Success even when single nights failed, because a failure returned here
                      // would also give up the nights that were stored.
                      return {};
                  });
            if (committed.isFailure()) {
                // Nothing of the chunk's nights was kept.
                s.log.error(QStringLiteral("Failed to store Oura sleep records"),
                    committed.error().message);
                // With saved at 10 before the chunk and 14 after it, a failed commit moves 4
                // nights to failed and sets saved back to 10. Nights already counted as failed
                // stay counted. The difference must be taken before saved is reset.
                failed += saved - savedBefore;
                saved = savedBefore;
                run.progress(DomainType::sleep, saved, SyncDataTypeStatus::failed);
            }
        } else {
            // A failed fetch costs only this chunk's nights: no count has changed, and the other
            // domains below still run.
            s.log.error(QStringLiteral("Failed to fetch sleep data"), sleeps.error().message);
            run.progress(DomainType::sleep, savedBefore, SyncDataTypeStatus::failed);
            if (s.shell)
                s.shell->showErrorSnackbar(tx(l10n::commonError), sleeps.error().message);
        }

        const QString period = start.toString() + QStringLiteral(" - ") + end.toString();
        // std::launch::async starts each domain at once on its own thread instead of deferring it
        // to get(). The lambdas use this pass's locals by reference, which works because each
        // future is collected before the pass ends; if an exception cuts the pass short, the
        // destructor of such a future still waits for its thread.
        auto heartRate = std::async(std::launch::async,
            [&] { return syncOuraContinuousHrForRange(s.client, s.registry, start, end); });
        auto activity = std::async(std::launch::async, [&] {
            return fromReport(syncOuraActivitySummaries(
                s.client, s.database, s.registry, devices, start.date(), end.date()));
        });
        auto tags = std::async(std::launch::async, [&] {
            // The chunk's tags in one commit. The import reads the stored tags before it writes,
            // so its fetch runs inside too; what it stored before a failure is kept.
            VoidResult imported;
            const VoidResult committed
                = s.database.transaction([&](DatabaseExecutor &tx) -> VoidResult {
                      // The import's result leaves through this outer variable, while the lambda
                      // itself reports success. Returning the import's failure instead would make
                      // the transaction fail and lose the tags stored before it.
                      imported = syncOuraTagsForRange(s.client, tx, start, end);
                      return {};
                  });
            // A failed commit is reported first; otherwise the import's own result counts.
            return fromResult(committed.isFailure() ? committed : imported);
        });
        auto vitals = std::async(std::launch::async, [&] {
            return fromReport(
                syncOuraSensingForRange(s.client, s.database, start.date(), end.date()));
        });
        // Collected in a fixed order, whichever thread ends first. The notices, log lines and
        // progress reports below are made on the calling thread, not inside the four lambdas.
        const VoidResult hrResult = heartRate.get();
        const StepOutcome hr = fromResult(hrResult);
        // The code comes from the full result, since StepOutcome keeps only the message.
        if (hrResult.isFailure())
            handleOuraError(s.shell, hrResult.error().code);
        const StepOutcome act = activity.get();
        const StepOutcome tag = tags.get();
        const StepOutcome sensing = vitals.get();
        if (hr)
            s.log.warning(
                QStringLiteral("Failed to sync continuous HR data for period ") + period, *hr);
        if (act)
            s.log.warning(
                QStringLiteral("Failed to sync activity summaries for period ") + period, *act);
        if (tag)
            s.log.warning(QStringLiteral("Failed to sync tags for period ") + period, *tag);
        if (sensing)
            s.log.warning(
                QStringLiteral("Failed to sync sensing data for period ") + period, *sensing);
        // Each domain as it ended: heart rate and vitals are both sensing records.
        run.progress(DomainType::sensing, hr ? 0 : 1, statusOf(hr));
        // The count is 1 or 0 for the domain in this chunk, not a number of records.
        run.progress(DomainType::activity, act ? 0 : 1, statusOf(act));
        run.progress(DomainType::sensing, sensing ? 0 : 1, statusOf(sensing));
        run.progress(DomainType::stress, 0);

        const DailySyncReport stressReport
            = syncOuraStressForRange(s.client, s.database, devices, start.date(), end.date());
        const StepOutcome stress = fromReport(stressReport);
        // Only a failed fetch can lead to a notice; a report that failed in another way is just
        // logged.
        if (!stressReport.fetchError.isEmpty())
            handleOuraError(s.shell, fetchErrorCode(stressReport));
        if (stress) {
            s.log.warning(QStringLiteral("Failed to sync stress data"), *stress);
            run.progress(DomainType::stress, 0, SyncDataTypeStatus::failed);
        } else {
            run.progress(DomainType::stress, 1, SyncDataTypeStatus::completed);
        }
    }
    run.progress(DomainType::sleep, saved, SyncDataTypeStatus::completed);
    if (failed > 0)
        s.log.warning(QStringLiteral("Oura sleep records that failed to save: %1").arg(failed));
    // The outcome is empty even when domains failed: those failures have gone to the log and the
    // progress reports.
    return std::nullopt;
}

} // namespace velmora
