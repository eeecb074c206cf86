/*
 * Produces a function that imports one date range from Intervals.icu and reports progress as it
 * goes. Activities are listed, decoded, deduplicated, given their streams in parallel batches,
 * parsed into sessions and saved one at a time; zones, planned workouts, wellness and the
 * catalogue refresh follow. The steps share one API client, created once credentials are known and
 * disposed of when the run ends. Trouble with a single activity or a follow-up step is logged and
 * passed over, while an exception that leaves the steps becomes the returned error.
 */
#include "features/integrations/intervals/usecases/intervals_base_sync.h"

#include "core/foundation/l10n/texts/sync_texts.h"

#include "core/foundation/types/integrations.h"
#include "features/integrations/intervals/intervals_activity_parser.h"
#include "features/integrations/sync_progress.h"
#include "stores/training/model/training_session.h"

#include <algorithm>
#include <thread>

namespace velmora {

namespace {

constexpr DomainType kTraining = DomainType::training;

// State of a single run. The context and the progress run are held by reference and must outlive
// this object.
class IntervalsRun
{
public:
    IntervalsRun(const IntervalsSyncContext &context, SyncRun &run)
        : m_c(context), m_run(run),
          m_log(context.logger ? *context.logger : getLogger("integrations"))
    {
    }

    SyncOutcome run(const DateTimeRange &range)
    {
        // Dispose is called on both ways out, after a standard exception and after a normal or
        // early return. The client is still null when the steps ended before it was created, hence
        // the checks.
        try {
            runSteps(range);
        } catch (const std::exception &e) {
            if (m_client)
                m_client->dispose();
            const QString message = QString::fromUtf8(e.what());
            m_log.error(QStringLiteral("Intervals.icu sync failed"), message);
            m_run.progress(kTraining, 0, SyncDataTypeStatus::failed);
            error(tx(l10n::syncSyncError), tx(l10n::syncIntervalsFailed).arg(message));
            return SyncError {message, std::nullopt};
        }
        if (m_client)
            m_client->dispose();
        // Also the answer after an early return, such as a failed listing: that was already shown
        // to the user, so the caller gets no second error.
        return std::nullopt;
    }

private:
    void error(const QString &title, const QString &message)
    {
        if (m_c.shell)
            m_c.shell->showErrorSnackbar(title, message);
    }
    // An empty stopRequested means the run is never asked to stop. A true answer is logged here,
    // so callers just return.
    bool stopping() const
    {
        if (!m_c.stopRequested || !m_c.stopRequested())
            return false;
        m_log.info(QStringLiteral("Intervals.icu sync stopped: the program is closing"));
        return true;
    }

    void runSteps(const DateTimeRange &range)
    {
        // Without a credentials function the run behaves as if none were stored and takes the "not
        // connected" path. A failed read is different: it throws, and the run returns an error.
        const auto stored = m_c.credentials
            ? m_c.credentials()
            : Result<std::optional<IntervalsCredentials>>(std::nullopt);
        if (stored.isFailure())
            throw std::runtime_error(stored.error().message.toStdString());
        if (!stored.value()) {
            m_log.warning(QStringLiteral("Intervals.icu credentials not found"));
            m_run.progress(kTraining, 0, SyncDataTypeStatus::failed);
            error(tx(l10n::syncNotConnected), tx(l10n::syncConnectIntervalsFirst));
            return;
        }
        m_run.status(tx(l10n::syncInitializing).arg(QStringLiteral("Intervals.icu")));
        // From here on m_client is set; the later steps dereference it without a check, so none of
        // them may move above this line.
        m_client = IntervalsApiClient::withCredentials(
            stored.value()->apiKey, stored.value()->athleteId, m_c.clientOptions);

        m_run.status(tx(l10n::syncFetchingIntervalsActivities));
        auto listed = m_client->listActivities(range.start, range.end);
        if (listed.isFailure()) {
            m_log.error(QStringLiteral("Failed to fetch activities: ") + listed.error().message);
            m_run.progress(kTraining, 0, SyncDataTypeStatus::failed);
            error(tx(l10n::syncSyncFailed),
                tx(l10n::syncIntervalsListFailed).arg(listed.error().message));
            return;
        }
        // The list is health data: only its size is logged.
        m_log.debug(
            QStringLiteral("Intervals.icu API response: %1 activities").arg(listed.value().size()));
        std::vector<IntervalsActivity> activities = decode(listed.value());
        m_log.debug(
            QStringLiteral("Fetched %1 activities from Intervals.icu").arg(activities.size()));
        // Also true when the service sent activities but decode rejected each of them. Zones,
        // wellness and the catalogue refresh are skipped on this path.
        if (activities.empty()) {
            m_run.progress(kTraining, 0, SyncDataTypeStatus::completed);
            // Nothing new was done, yet the plan ahead still goes out.
            m_run.status(tx(l10n::syncPlanned));
            syncPlannedWorkouts(range);
            return;
        }
        // Has to come before the stream requests, so that none are spent on duplicates, and before
        // n is taken, since n is the total shown in the progress.
        activities = deduplicateActivities(std::move(activities));
        const int n = int(activities.size());
        m_log.debug(QStringLiteral("After deduplication: %1 unique activities").arg(n));
        m_run.progress(kTraining, 0, SyncDataTypeStatus::inProgress, n);

        IntervalsStreamsByActivity streams;
        // With 12 activities and batches of 5 the ranges are 0-5, 5-10 and 10-12. Progress shows
        // 5, 10 and 12 of 12, with a pause after the first two batches and none after the last.
        for (int j = 0; j < n; j += kIntervalsStreamBatchSize) {
            if (stopping())
                return;
            const int last = std::min(j + kIntervalsStreamBatchSize, n);
            fetchBatch(activities, j, last, streams);
            m_run.progress(kTraining, last, SyncDataTypeStatus::inProgress, n);
            if (last < n && m_c.pause && !m_c.pause(kIntervalsStreamBatchPause)) {
                // Called for its log line; the run ends here whatever it answers.
                stopping();
                return;
            }
        }

        std::vector<TrainingSession> sessions
            = parseIntervalsActivitiesToTrainingSessions(activities, streams);
        // The progress total changes here from n activities to m parsed sessions.
        const int m = int(sessions.size());
        m_log.debug(QStringLiteral("Parsed %1 training sessions").arg(m));
        int saved = 0, done = 0;
        for (int i = 0; i < m; ++i) {
            if (stopping())
                return;
            // Copied first because the session is moved into saveSession, and the handler below
            // still needs the id for its message.
            const QString id = sessions[size_t(i)].id;
            try {
                const Result<bool> result = m_c.saveSession(std::move(sessions[size_t(i)]));
                // Turns a failed result into an exception so that both kinds of failure end in the
                // one handler: logged, not counted, and the loop goes on to the next session.
                if (result.isFailure())
                    throw std::runtime_error(result.error().message.toStdString());
                ++done;
                // done counts sessions handled without failure, saved just those that were new.
                // Seven handled with three new gives done 7 and saved 3, logged later as 4 already
                // stored.
                saved += result.value() ? 1 : 0;
                // Reports after every fifth session and after the last one: for m = 12 that is
                // after 5, 10 and 12. The figure sent is done, so it lags behind the position once
                // a save has failed.
                if ((i + 1) % 5 == 0 || i == m - 1)
                    m_run.progress(kTraining, done, SyncDataTypeStatus::inProgress, m);
            } catch (const std::exception &e) {
                m_log.error(
                    QStringLiteral("Error saving activity ") + id, QString::fromUtf8(e.what()));
            }
        }

        m_run.status(tx(l10n::syncZones));
        // The sessions are already stored at this point, so a zone failure, returned or thrown, is
        // logged as a warning and the run continues.
        try {
            const auto failure = m_c.syncZones ? m_c.syncZones(*m_client) : std::nullopt;
            if (!failure)
                m_log.info(QStringLiteral("Intervals.icu zone sync completed successfully"));
            else
                m_log.warning(
                    QStringLiteral("Zone sync failed (non-critical): ") + failure->message);
        } catch (const std::exception &e) {
            m_log.warning(
                QStringLiteral("Zone sync failed (non-critical)"), QString::fromUtf8(e.what()));
        }

        m_run.status(tx(l10n::syncPlanned));
        // The total of 4 matches the phase count that IntervalsPlanSyncResult uses for a full
        // success or failure.
        m_run.progress(kTraining, 0, SyncDataTypeStatus::inProgress, 4);
        syncPlannedWorkouts(range);

        m_run.status(tx(l10n::syncWellness));
        // Has its own handler so that an exception here cannot keep the final progress report and
        // the catalogue refresh from happening.
        try {
            if (m_c.syncWellness) {
                const WellnessSyncResult w = m_c.syncWellness(*m_client, range);
                m_log.info(QStringLiteral(
                    "Wellness sync complete: %1 stress, %2 sensing, %3 sleep records")
                               .arg(w.stress)
                               .arg(w.sensing)
                               .arg(w.sleep));
            }
        } catch (const std::exception &e) {
            m_log.warning(
                QStringLiteral("Wellness sync failed (non-critical)"), QString::fromUtf8(e.what()));
        }

        // The planned-workout step reported under the same kTraining with its own phase counts, so
        // this closing report puts the session totals back. It has to stay after that step.
        m_run.progress(kTraining, done, SyncDataTypeStatus::completed, m);
        m_log.info(QStringLiteral("Intervals.icu sync completed: %1 activities saved, %2 already "
                                  "stored")
                       .arg(saved)
                       .arg(done - saved));
        // Runs after sessions, zones, plan and wellness have been written, so the refresh comes
        // after all the data this run stores. An exception does not undo the completed status.
        try {
            if (m_c.refreshCatalogue)
                m_c.refreshCatalogue();
            m_log.info(QStringLiteral("Queryable metrics provider refreshed after Intervals sync"));
        } catch (const std::exception &e) {
            m_log.warning(
                QStringLiteral("Failed to refresh queryable metrics provider after Intervals sync"),
                QString::fromUtf8(e.what()));
        }
        // With saved 3 and done 7 the text names 3 imported; with saved 0 and done 7 it says that
        // nothing was new and names 7.
        if (m_c.shell)
            m_c.shell->showSuccessSnackbar(tx(l10n::syncComplete),
                saved > 0 || done == 0 ? tx(l10n::syncIntervalsImported, saved)
                                       : tx(l10n::syncIntervalsNothingNew).arg(done));
    }

    // Used both by the full run and when there were no activities, so it relies on nothing but the
    // client and the range. It handles standard exceptions itself, which lets the caller go on to
    // the wellness step.
    void syncPlannedWorkouts(const DateTimeRange &range)
    {
        try {
            // A missing switch, a switch that is off and a missing sync function are treated
            // alike: the step reports completed and does nothing.
            if (!m_c.planSyncEnabled || !m_c.planSyncEnabled() || !m_c.syncPlannedSessions) {
                m_log.debug(QStringLiteral("Planned session sync disabled in settings"));
                m_run.progress(kTraining, 0, SyncDataTypeStatus::completed);
                return;
            }
            const IntervalsPlanSyncResult result = m_c.syncPlannedSessions(*m_client, range);
            switch (result.kind) {
            case IntervalsPlanSyncResult::Kind::success:
                m_log.info(QStringLiteral("Planned session sync completed successfully"));
                m_run.progress(kTraining, 4, SyncDataTypeStatus::completed, 4);
                if (m_c.shell)
                    m_c.shell->showSuccessSnackbar(
                        tx(l10n::syncPlannedSynced), tx(l10n::syncPlannedSyncedText));
                break;
            case IntervalsPlanSyncResult::Kind::partial:
                m_log.warning(QStringLiteral("Planned session sync partially completed"));
                // Partial still counts as completed, with the total rebuilt from both counts: 3
                // succeeded and 1 failed shows 3 of 4.
                m_run.progress(kTraining, result.succeededPhases, SyncDataTypeStatus::completed,
                    result.succeededPhases + result.failedPhases);
                error(tx(l10n::syncPartial), result.message);
                break;
            case IntervalsPlanSyncResult::Kind::failure:
                m_log.error(QStringLiteral("Planned session sync failed: ") + result.message);
                m_run.progress(kTraining, 0, SyncDataTypeStatus::failed);
                error(tx(l10n::syncSyncFailed), tx(l10n::syncPlannedFailed).arg(result.message));
                break;
            }
        } catch (const std::exception &e) {
            m_log.warning(QStringLiteral("Planned session sync failed (non-critical)"),
                QString::fromUtf8(e.what()));
            // An exception marks the step failed without a toast, unlike a returned failure, which
            // shows one.
            m_run.progress(kTraining, 0, SyncDataTypeStatus::failed);
        }
    }

    /// Each object alone: one that does not decode, or whose id could steer a request, is
    /// logged and left out, and the others go on.
    std::vector<IntervalsActivity> decode(const ValueList &list)
    {
        std::vector<IntervalsActivity> out;
        out.reserve(list.size());
        for (size_t i = 0; i < list.size(); ++i) {
            auto decoded = IntervalsActivity::fromJson(list[i]);
            if (decoded.isFailure()) {
                // The log names the position in the list and not the object's content.
                m_log.warning(QStringLiteral("Skipping Intervals.icu activity %1: %2")
                                  .arg(i)
                                  .arg(decoded.error().message));
                continue;
            }
            // The id is later passed to getActivityStreams, so this check has to come before any
            // stream request is made.
            if (!isValidIntervalsId(decoded.value().id)) {
                m_log.warning(
                    QStringLiteral("Skipping Intervals.icu activity %1: its id cannot be requested")
                        .arg(i));
                continue;
            }
            out.push_back(std::move(decoded.value()));
        }
        return out;
    }

    // Runs on the batch threads, where an escaping exception would end the program through
    // std::terminate; that is why standard exceptions are caught here. An empty result means the
    // activity goes on without streams.
    std::optional<IntervalsStreamSamples> fetchStreams(const IntervalsActivity &activity)
    {
        try {
            auto fetched = m_client->getActivityStreams(activity.id);
            if (fetched.isFailure()) {
                m_log.warning(QStringLiteral("Failed to fetch streams for activity %1: %2")
                                  .arg(activity.id, fetched.error().message));
                return std::nullopt;
            }
            return parseIntervalsStreams(
                Value(std::move(fetched.value())), intervalsSessionStart(activity));
        } catch (const std::exception &e) {
            m_log.warning(QStringLiteral("Error fetching streams for activity ") + activity.id,
                QString::fromUtf8(e.what()));
            return std::nullopt;
        }
    }

    /// The batch's requests at once on threads of this run, never on the shared pool, whose
    /// workers the interface's own tasks need.
    void fetchBatch(const std::vector<IntervalsActivity> &activities, int first, int last,
        IntervalsStreamsByActivity &streams)
    {
        // Sized in full before the first thread starts and not resized afterwards. Each thread
        // writes just its own slot, k - first, so no lock is needed; for a batch starting at 5,
        // activity 7 lands in slot 2.
        std::vector<std::optional<IntervalsStreamSamples>> results(size_t(last - first));
        {
            // The inner block is what waits for the requests: destroying the jthreads joins them.
            // Without it the loop below could read slots that are still being written. If starting
            // a thread throws, those already running are joined too, before results goes away.
            std::vector<std::jthread> threads;
            threads.reserve(results.size());
            for (int k = first; k < last; ++k)
                threads.emplace_back([this, &activities, &results, k, first] {
                    results[size_t(k - first)] = fetchStreams(activities[size_t(k)]);
                });
        }
        // Back on the run's own thread, so the shared stream map is filled without a lock.
        // Activities whose fetch failed get no entry.
        for (int k = first; k < last; ++k)
            if (results[size_t(k - first)])
                streams.insert(activities[size_t(k)].id, std::move(*results[size_t(k - first)]));
    }

    const IntervalsSyncContext &m_c;
    SyncRun &m_run;
    Logger &m_log;
    std::unique_ptr<IntervalsApiClient> m_client;
};

} // namespace

// The returned function owns the context, and each call builds its own SyncRun and IntervalsRun,
// so calls share no run state beyond that context. The reporter is dereferenced without a check
// and must be set; the logger may be null.
ProviderSync intervalsBaseSync(IntervalsSyncContext context)
{
    return [context = std::move(context)](const DateTimeRange &range) -> SyncOutcome {
        Logger &log = context.logger ? *context.logger : getLogger("integrations");
        log.debug(QStringLiteral("Starting Intervals.icu sync for range: %1 to %2")
                      .arg(range.start.toIso8601String(), range.end.toIso8601String()));
        const IntervalsIntegration integration;
        SyncRun run(*context.reporter, integration);
        return IntervalsRun(context, run).run(range);
    };
}

} // namespace velmora
