/*
 * Groups a session's power samples by sport and passes them, with the session's id and start time,
 * to a repository built on the caller's executor; the repository's result is returned unchanged.
 */
#include "features/training/power_curve/power_curve_service.h"

#include "features/training/load/session_analytics_inputs.h"
#include "features/training/model/training_session.h"
#include "features/training/power_curve/power_curve_repository.h"

namespace velmora {

VoidResult PowerCurveService::upsertSessionBestEfforts(DatabaseExecutor &database, const TrainingSession &session)
{
    return upsertSessionBestEfforts(database, session, session_analytics::powerSamplesBySport(session));
}

VoidResult PowerCurveService::upsertSessionBestEfforts(
    DatabaseExecutor &database, const TrainingSession &session, const PowerSamplesBySport &samples)
{
    // The repository lives for this one call, so no state carries over between sessions.
    PowerCurveRepository repository(database);
    return repository.upsertSessionBestEfforts(session.id, session.startTime, samples);
}

} // namespace velmora
