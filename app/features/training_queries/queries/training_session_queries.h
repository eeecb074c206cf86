#pragma once

#include "core/foundation/registry/service_registry.h"
#include "core/foundation/types/date_time.h"
#include "core/foundation/types/result.h"
#include "core/foundation/types/value.h"
#include "features/analytics/split_analysis/split_analysis.h"
#include "stores/training/model/training_session.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velmora {

class AbstractAthleteSettingsRepository;
class DuckDBService;
class TrainingScriptProcessor;
class VelmoraDatabase;

// The read side of the session store. Each factory keeps its arguments and returns the
// operation; the operation reads the rows, the athlete's settings (the registered
// AbstractAthleteSettingsRepository; its absence or failure fails the call) and, where it says
// so, the samples of all its sessions in one batch read. Sample-store trouble never fails a
// read: sessions then come back with laps without samples. Sessions are mapped by
// mapTrainingSessionFromEntities: stored units and instants, enriched for display.

using TrainingSessionList = std::vector<TrainingSession>;
using TrainingSessionsForRange = std::function<Result<TrainingSessionList>(
    const DateTime &start, const DateTime &end, const std::optional<QString> &integration)>;
using TrainingSessionLookup = std::function<Result<std::optional<TrainingSession>>()>;
using TrainingSessionsRead = std::function<Result<TrainingSessionList>()>;
using TrainingSessionMapLookup
    = std::function<Result<std::optional<ValueMap>>(const QString &sessionId)>;

/// Sessions whose stored start lies in [start, end + 1 calendar day): a session at midnight
/// belongs to one range only. With samples.
TrainingSessionsForRange getTrainingSessionsForRange(
    VelmoraDatabase &database, ServiceRegistry &registry);

/// One session with its samples, or none.
TrainingSessionLookup getTrainingSessionById(
    VelmoraDatabase &database, const QString &sessionId, ServiceRegistry &registry);

/// The stores a read by id needs, copied before the read goes to a worker.
struct TrainingSessionReadStores
{
    std::shared_ptr<VelmoraDatabase> database;
    std::shared_ptr<DuckDBService> samples;
    std::shared_ptr<AbstractAthleteSettingsRepository> athleteSettings;

    static TrainingSessionReadStores fromRegistry(ServiceRegistry &registry);
};

/// What getTrainingSessionsForRange reads, over copied stores (for a view's worker); fails
/// without a database.
TrainingSessionsForRange getTrainingSessionsForRange(const TrainingSessionReadStores &stores);

/// What getTrainingSessionById reads, over copied stores; fails without a database.
Result<std::optional<TrainingSession>> readTrainingSessionById(
    const TrainingSessionReadStores &stores, const QString &sessionId);
/// A session read with its samples, and the split of its stored rows worked out from the same
/// read (so no one reads the rows again for it).
struct TrainingSessionWithSplit
{
    TrainingSession session;
    /// False when the samples' read failed: the split is then unknown, not absent.
    bool splitRead = false;
    std::optional<SplitAnalysis> split;
};
/// readTrainingSessionById with the split of the session's stored rows (speed in the store's
/// unit, km/h); fails without a database.
Result<std::optional<TrainingSessionWithSplit>> readTrainingSessionWithSplitById(
    const TrainingSessionReadStores &stores, const QString &sessionId);
/// The session's own rows only (summary, segments, laps and device, no samples): a few
/// milliseconds where the samples of a long session take tens; fails without a database.
Result<std::optional<TrainingSession>> readTrainingSessionRowById(
    const TrainingSessionReadStores &stores, const QString &sessionId);

/// The session's domain-prefixed map after the user's session scripts, or none when unknown.
TrainingSessionMapLookup getTrainingSessionByIdAsMap(VelmoraDatabase &database,
    std::shared_ptr<TrainingScriptProcessor> scripts, ServiceRegistry &registry);

/// One session with its samples; fails with "Invalid sample column: <name>" for a name outside
/// "altitudeSamples", "positionSamples", "distanceSamples", "speedSamples", "cadenceSamples",
/// "powerSamples", "hrSamples", "rrSamples" before anything is read.
TrainingSessionLookup getTrainingSessionByIdWithSamples(VelmoraDatabase &database,
    const QString &sessionId, const QStringList &sampleColumns, ServiceRegistry &registry);

/// The known sessions among the ids, with samples; an empty list reads nothing.
TrainingSessionsRead getTrainingSessionsByIds(
    VelmoraDatabase &database, const QStringList &sessionIds, ServiceRegistry &registry);

/// Every session, newest first, without samples.
TrainingSessionsRead readSessions(VelmoraDatabase &database, ServiceRegistry &registry);

/// Every session, newest first, with samples; the sample-column check of the read by id.
TrainingSessionsRead readSessionsWithSamples(
    VelmoraDatabase &database, const QStringList &sampleColumns, ServiceRegistry &registry);

} // namespace velmora
