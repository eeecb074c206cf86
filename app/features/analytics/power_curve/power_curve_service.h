#pragma once

#include "core/foundation/types/result.h"
#include "features/analytics/power_curve/power_curve_repository.h"

namespace velmora {

class DatabaseExecutor;
struct TrainingSession;

/// Entry point of the save: stores a session's best efforts per sport.
class PowerCurveService
{
public:
    /// Replaces the session's rows of power_best_efforts with its new best efforts (ids are
    /// random version-4 UUIDs); a session without power leaves none.
    static VoidResult upsertSessionBestEfforts(
        DatabaseExecutor &database, const TrainingSession &session);
    /// The same from the session's power grouped by sport already.
    static VoidResult upsertSessionBestEfforts(DatabaseExecutor &database,
        const TrainingSession &session, const PowerSamplesBySport &samples);
    /// The same with the best efforts computed already (by bestEfforts).
    static VoidResult replaceSessionBestEfforts(DatabaseExecutor &database,
        const TrainingSession &session, const std::vector<PowerCurvePoint> &points);
    /// What the two above store for the session; reads no store.
    static std::vector<PowerCurvePoint> bestEfforts(
        const TrainingSession &session, const PowerSamplesBySport &samples);
};

} // namespace velmora
