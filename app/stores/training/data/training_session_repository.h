#pragma once

#include "core/foundation/types/clock.h"
#include "core/foundation/types/result.h"
#include "stores/training/data/training_session_save_hooks.h"
#include "stores/training/model/training_session.h"

#include <memory>
#include <optional>
#include <vector>

namespace velmora {

class DuckDBService;
class ServiceRegistry;
class TrainingSessionSaveBatch;
class VelmoraDatabase;

struct TrainingSessionSaveOptions
{
    bool requireDuckDbSamples = false;
    /// False keeps a session that is already stored; true updates it in place.
    bool shouldOverride = false;
    /// An import or a sync: a session whose id is new but which is the same activity as a
    /// stored one (storedAsOtherId) is kept as stored instead of stored twice. Copies made on
    /// purpose (saveWithId) and the store's own work leave it off.
    bool keepsStoredActivity = false;
};

/// What a save did: wrote the session into both stores, or left a stored one as it was.
/// `replaced`: the save wrote over a session stored under the same id.
enum class TrainingSessionSaveOutcome { stored, replaced, keptAsStored };

/// Saves, loads and deletes training sessions across both stores: the relational rows in one
/// transaction, the samples of the session in one sample-store transaction.
class TrainingSessionRepository
{
public:
    using SaveOptions = TrainingSessionSaveOptions;

    TrainingSessionRepository(VelmoraDatabase &database, std::shared_ptr<DuckDBService> samples,
        std::shared_ptr<TrainingSessionSaveHooks> hooks = {}, const Clock &clock = Clock::system());

    /// Upserts the session's rows (never deleting the session row first), then replaces its
    /// samples; when the samples cannot be stored the rows are put back as they were. Best
    /// efforts and capacity estimates are written only after both stores hold the session.
    VoidResult save(const TrainingSession &session, SaveOptions options = SaveOptions());
    /// The same, working on the given session instead of a copy of it.
    VoidResult save(TrainingSession &&session, SaveOptions options = SaveOptions());
    /// The same, saying whether anything was written. A stored session whose samples never
    /// reached the sample store (the process ended between the two writes) is not kept as
    /// stored: it is written again whatever `shouldOverride` says.
    Result<TrainingSessionSaveOutcome> saveWithOutcome(
        TrainingSession &&session, SaveOptions options = SaveOptions());
    /// A separate copy under a new id; segments get "<start ms>_<now ms>", laps "<start
    /// text>_<now ms>" (a repeat within the copy gets a "_<n>" suffix), so nothing of the
    /// original is replaced.
    VoidResult saveWithId(const TrainingSession &session, const QString &newId);
    /// The stored session as saved (times as stored, distances in metres), with its device
    /// and device links; none when unknown.
    Result<std::optional<TrainingSession>> getById(const QString &id, bool withSamples = true);
    /// Removes the session, everything that hangs on it, its samples and its sample-store id.
    VoidResult deleteById(const QString &id);
    /// The stored session that is the same activity as `session` under another id (same start,
    /// sport and duration from the same device); none when there is none. A save of such a
    /// session keeps the stored one (keptAsStored).
    Result<std::optional<QString>> storedAsOtherId(const TrainingSession &session);
    /// The sample store the samples go to; none when the repository has none.
    const std::shared_ptr<DuckDBService> &sampleStore() const { return m_samples; }
    /// The relational store the rows go to.
    VelmoraDatabase &database() const { return m_database; }

private:
    friend class TrainingSessionSaveBatch;
    struct StagedSave;
    // When a staged save's relational rows are written: before stage() returns, on another
    // thread while its samples go into their transaction, or by the batch's commit.
    enum class RowsWrite { inStage, besideSamples, atCommit };
    // A save up to its samples: the analytics and the relational rows. None when the stored
    // session is kept as it is.
    Result<std::unique_ptr<StagedSave>> stage(
        TrainingSession &&session, SaveOptions options, RowsWrite rows = RowsWrite::inStage);
    // The note of a new session, then its rows in one transaction.
    VoidResult writeRows(const StagedSave &staged);
    // The relational rows back as they were before the save.
    void putBack(const StagedSave &staged);
    // What is derived from a session: best efforts and capacity estimates.
    void derive(StagedSave &staged);
    void matchRoutes(const TrainingSession &session);

    VelmoraDatabase &m_database;
    std::shared_ptr<DuckDBService> m_samples;
    std::shared_ptr<TrainingSessionSaveHooks> m_hooks;
    const Clock *m_clock;
    // The activities of saves staged but not yet stored (start, sport, duration, device): a
    // second road to the same activity, saving on another thread meanwhile, finds it here.
    struct ActivityClaims;
    static std::shared_ptr<ActivityClaims> sharedActivityClaims();
    std::shared_ptr<ActivityClaims> m_claims;
};

/// Saves several sessions with their samples in one step, for an import: one commit per hundred
/// thousand samples instead of one small commit per session. A save only stages its session; the
/// commit writes the relational rows in one relational transaction, inside which the samples are
/// committed, so that the rows are committed only once the samples are, and a sample store that
/// refuses them (a full disk) rolls the rows back without writing anything. What is derived from
/// the sessions (best efforts, capacity) and route matching follow, as after a single save. A
/// batch that ends uncommitted has stored nothing. Saves are made on one thread; the commit may
/// run on another.
class TrainingSessionSaveBatch
{
public:
    explicit TrainingSessionSaveBatch(TrainingSessionRepository &repository);
    ~TrainingSessionSaveBatch();
    TrainingSessionSaveBatch(const TrainingSessionSaveBatch &) = delete;
    TrainingSessionSaveBatch &operator=(const TrainingSessionSaveBatch &) = delete;

    /// As the repository's save, but the samples wait for commit(). Without a sample store
    /// the session is saved whole at once.
    Result<TrainingSessionSaveOutcome> save(
        TrainingSession &&session, TrainingSessionSaveOptions options = {});
    /// Sessions waiting for commit().
    size_t pendingCount() const;
    /// Enough samples wait for a commit; a batch stays below one row group of the store.
    bool commitDue() const;
    /// Adding `next` would take the pending samples to a row group: commit first.
    bool wouldOverfill(const TrainingSession &next) const;
    /// Stores the pending sessions in both stores as one step. On failure no pending session
    /// is stored and the sessions stored before are as they were.
    VoidResult commit();
    /// Drops the saves after the first `kept` pending ones. The earlier saves stay for the commit.
    void forgetSince(size_t kept);

private:
    struct Pending;
    // Samples committed but the rows' commit failed: the samples of the sessions the batch
    // added go again, so that no sample-store id hangs on a session that is not stored.
    void removeAddedSamples();
    TrainingSessionRepository &m_repository;
    std::vector<Pending> m_pending;
    size_t m_rows = 0;
};

/// At open, after a kill: removes the new sessions whose relational rows were written but whose
/// samples never reached the sample store (the repository lists each new session before its
/// rows, and a session whose samples landed has a sample-store id), so no view shows a session
/// without its samples and its file imports again as new; and the samples of a listed session
/// whose rows never committed. Returns how many of either were removed.
Result<int> removeSessionsWithoutTheirSamples(VelmoraDatabase &database, DuckDBService &samples);

/// Registers the repository and the default hooks and script processor.
void registerTrainingServices(ServiceRegistry &registry);

} // namespace velmora
