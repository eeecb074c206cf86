#pragma once

#include "core/foundation/utils/date_time_range.h"

#include <QString>

namespace velmora {

class IntervalsApiClient;

/// The outcome of one planned-workout sync: every phase succeeded, some did, or none did (or
/// an error escaped the phases).
struct IntervalsPlanSyncResult
{
    enum class Kind { success, partial, failure };
    Kind kind = Kind::success;
    /// Templates created or updated from the library; sessions created or updated from events.
    int workoutsSynced = 0;
    int sessionsSynced = 0;
    int succeededPhases = 0;
    int failedPhases = 0;
    /// Shown to the user for a partial result or a failure.
    QString message;

    static IntervalsPlanSyncResult success(int workouts, int sessions)
    {
        return {Kind::success, workouts, sessions, 4, 0, {}};
    }
    static IntervalsPlanSyncResult partial(int succeeded, int failed)
    {
        return {Kind::partial, 0, 0, succeeded, failed,
            QStringLiteral("Partial sync completed: %1/%2 phases succeeded")
                .arg(succeeded)
                .arg(succeeded + failed)};
    }
    static IntervalsPlanSyncResult failure(QString message)
    {
        return {Kind::failure, 0, 0, 0, 4, std::move(message)};
    }
};

/// The planned-workout step of the intervals.icu run, registered by the planning stores' owner
/// so the run reaches the templates and planned sessions without depending on them. Both calls
/// block; call them on the run's worker.
class IntervalsPlanSync
{
public:
    virtual ~IntervalsPlanSync() = default;
    /// The planning switch, read from its file now.
    virtual bool enabled() = 0;
    /// Never throws for a phase's failure; the result says which phases failed.
    virtual IntervalsPlanSyncResult syncPlannedSessions(
        IntervalsApiClient &client, const DateTimeRange &range)
        = 0;
};

} // namespace velmora
