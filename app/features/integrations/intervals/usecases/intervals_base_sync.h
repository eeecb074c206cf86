#pragma once

#include "core/foundation/logger.h"
#include "core/foundation/types/result.h"
#include "features/integrations/base_sync.h"
#include "features/integrations/intervals/intervals_api_client.h"
#include "features/integrations/intervals/intervals_credentials_storage.h"
#include "features/integrations/intervals/models/intervals_wellness.h"
#include "features/integrations/intervals/usecases/intervals_plan_sync.h"
#include "features/integrations/intervals/usecases/sync_zones_failures.h"

#include <functional>
#include <optional>

namespace velmora {

class SyncReporter;
struct TrainingSession;

/// What one intervals.icu run reaches; each step is a function so the run can be driven
/// against stand-ins. Every function is called on the run's worker.
struct IntervalsSyncContext
{
    SyncReporter *reporter = nullptr;
    /// Null: toasts are dropped.
    SyncShell *shell = nullptr;
    std::function<Result<std::optional<IntervalsCredentials>>()> credentials;
    IntervalsClientOptions clientOptions;
    /// Whether the session was new: a session stored before (the same activity under its id
    /// or another's) is not one more saved.
    std::function<Result<bool>(TrainingSession &&session)> saveSession;
    /// Nothing on success.
    std::function<std::optional<SyncZonesFailure>(IntervalsApiClient &client)> syncZones;
    /// The planning switch; empty: off.
    std::function<bool()> planSyncEnabled;
    std::function<IntervalsPlanSyncResult(IntervalsApiClient &client, const DateTimeRange &range)>
        syncPlannedSessions;
    std::function<WellnessSyncResult(IntervalsApiClient &client, const DateTimeRange &range)>
        syncWellness;
    std::function<void()> refreshCatalogue;
    /// The pause between stream batches; false when the program is shutting down and the run
    /// should stop. Empty: no pause.
    std::function<bool(Duration)> pause;
    /// True once the program is shutting down; checked between requests.
    std::function<bool()> stopRequested;
    Logger *logger = nullptr;
};

/// Stream requests in flight at once, and the pause between such batches.
inline constexpr int kIntervalsStreamBatchSize = 5;
inline constexpr Duration kIntervalsStreamBatchPause = Duration::seconds(2);

/// The one intervals.icu run over a range: the range's activities with their streams saved as
/// training sessions, then the zones, the planned workouts (when switched on) and the wellness
/// days, then the metric catalogue refreshed; progress under "intervals". Runs on a worker and
/// blocks; the stream requests of a batch run on threads of the run's own. An early stop (no
/// credentials, a failed or empty list, shutdown) ends without error; an unexpected error is
/// reported and returned.
ProviderSync intervalsBaseSync(IntervalsSyncContext context);

} // namespace velmora
