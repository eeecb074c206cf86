/*
 * Downloads a date range from Polar in chunks and saves it, one kind of data after another.
 * polarChunks() cuts the range, and polarBaseSync() walks the chunks from newest to oldest, asking
 * polarTrainingWindowIncludes() whether exercises may be fetched for each. The steps share the
 * client, the database and one SyncRun that carries status and progress. Most failures are logged
 * and the walk goes on, while a few end it early with an error.
 */
#include "features/integrations/polar/polar_sync.h"

#include "core/foundation/l10n/texts/sync_texts.h"

#include "core/foundation/http/http_client.h"
#include "core/foundation/types/clock.h"
#include "features/daily/activity/polar/polar_activity_sync.h"
#include "features/daily/activity/polar/polar_cardio_load_sync.h"
#include "features/daily/activity/polar/polar_hr247_sync.h"
#include "features/daily/activity/polar/polar_sensing_sync.h"
#include "features/sleep/integrations/polar/polar_sleep_save.h"
#include "stores/database/devices/device_service.h"
#include "stores/database/velmora_database.h"

#include <algorithm>

namespace velmora {

// Works backwards from the end, so only the oldest chunk can be short. For 1 January to 10 March
// of a non-leap year (68 days) it gives 10 February to 10 March, 13 January to 10 February, and 1
// to 13 January. Neighbouring chunks share their boundary date.
std::vector<PolarChunk> polarChunks(QDate start, QDate end)
{
    std::vector<PolarChunk> chunks;
    for (QDate e = end; start < e;) {
        // At least one day is taken off in each pass, so the loop ends; taking no more than the
        // days left keeps the last chunk from passing the start.
        const int days = std::clamp(int(start.daysTo(e)), 1, 28);
        const QDate c = e.addDays(-days);
        chunks.push_back({c, e});
        e = c;
    }
    return chunks;
}

// Only the chunk's start counts, not its end. If today is 29 March, a chunk starting on 1 March is
// let through and one starting on 28 February is not.
bool polarTrainingWindowIncludes(QDate chunkStart, QDate today)
{
    return chunkStart >= today.addDays(-28);
}

// An empty or inverted range gives no chunks, so the loop is skipped and no error is returned.
SyncOutcome polarBaseSync(const PolarSyncServices &s, const DateTimeRange &range)
{
    const PolarIntegration polar;
    SyncRun run(s.reporter, polar);
    DeviceService devices(s.database);
    run.status(tx(l10n::syncInitializing).arg(QStringLiteral("Polar")));

    const std::vector<PolarChunk> chunks
        = polarChunks(range.start.toLocal().date(), range.end.toLocal().date());
    const int n = int(chunks.size());
    const QDate today = s.clock.now().date();
    // Logs and reports the failure but cannot leave the function itself, so callers must return
    // its result. Chunks finished earlier are not undone.
    auto fail = [&](const QString &error) -> SyncOutcome {
        s.log.error(QStringLiteral("Error syncing Polar data: ") + error);
        run.progress(DomainType::sleep, 0, SyncDataTypeStatus::failed);
        return SyncError {error, std::nullopt};
    };
    for (int j = 0; j < n; ++j) {
        const PolarChunk &c = chunks[size_t(j)];
        run.status(tx(l10n::syncChunk)
                       .arg(j + 1)
                       .arg(n)
                       .arg(QStringLiteral("%1/%2").arg(c.start.day()).arg(c.start.month()),
                           QStringLiteral("%1/%2").arg(c.end.day()).arg(c.end.month())));
        // Passes the number of chunks finished so far: with three chunks the steps of the second
        // report 1 of 3, and its end reports 2 of 3.
        auto report = [&](DomainType d) { run.progress(d, j, SyncDataTypeStatus::inProgress, n); };

        report(DomainType::sleep);
        const SleepStores stores {s.database, devices, s.sleepSamples};
        auto nights = syncPolarSleepForRange(
            s.client, c.start, c.end,
            [&](const Value &night) { return savePolarSleepJson(stores, night); }, s.sleepOptions);
        if (nights.isFailure())
            s.log.warning(QStringLiteral("Failed to sync Polar sleep"), nights.error().message);

        report(DomainType::sensing);
        const DailySyncReport cardio
            = syncPolarCardioLoadForRange(s.client, s.database, devices, c.start, c.end, s.clock);
        if (!cardio.succeeded()) {
            // A fetch error is preferred as the reason; the joined failures are used only when
            // there is none.
            const QString why = cardio.fetchError.isEmpty()
                ? cardio.failures.join(QStringLiteral("; "))
                : cardio.fetchError;
            s.log.error(QStringLiteral("Failed to sync cardio load data"), why);
            return fail(why);
        }

        report(DomainType::training);
        // The call below takes no dates, so this check is what keeps it from running for older
        // chunks.
        if (polarTrainingWindowIncludes(c.start, today)) {
            const PolarJsonSyncResult sessions
                = syncRecentPolarJson(s.client, s.database, s.saveSession, s.log);
            if (sessions.failure)
                s.log.warning(QStringLiteral("Failed to sync Polar training sessions"),
                    sessions.failure->message);
        } else {
            s.log.info(
                QStringLiteral("Polar training data can be fetched only from the past 28 days..."));
        }

        report(DomainType::sensing);
        const DailySyncReport sensing = syncPolarSensingForRange(s.client, s.database);
        if (!sensing.fetchError.isEmpty())
            s.log.warning(
                QStringLiteral("Failed to fetch Polar sensing data ") + sensing.fetchError);

        report(DomainType::activity);
        const DailySyncReport activity
            = syncPolarActivityForRange(s.client, s.database, s.registry, devices, c.start, c.end);
        // The fetch error is tested first, so when both are set the run goes on with a warning.
        // Failures end it only if the fetch itself worked.
        if (!activity.fetchError.isEmpty())
            s.log.warning(
                QStringLiteral("Failed to sync Polar activities: ") + activity.fetchError);
        else if (!activity.failures.isEmpty())
            return fail(activity.failures.join(QStringLiteral("; ")));

        report(DomainType::sensing);
        const DailySyncReport hr
            = syncPolarHr247ForRange(s.client, s.database, s.registry, c.start, c.end);
        if (!hr.succeeded())
            s.log.warning(QStringLiteral("Error syncing polar hr247"),
                hr.fetchError.isEmpty() ? hr.failures.join(QStringLiteral("; ")) : hr.fetchError);

        // Completed is reported only with the last chunk; until then each kind stays in progress.
        // Stress has no step of its own above and gets its progress only here.
        const SyncDataTypeStatus status
            = j + 1 == n ? SyncDataTypeStatus::completed : SyncDataTypeStatus::inProgress;
        for (DomainType d : {DomainType::sleep, DomainType::training, DomainType::sensing,
                 DomainType::activity, DomainType::stress})
            run.progress(d, j + 1, status, n);
    }
    return std::nullopt;
}

} // namespace velmora
