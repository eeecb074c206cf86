/*
 * Hands a training session's id and start time to a PowerCurveRepository made for the single call,
 * so no state is kept between calls. The calls enter the same path at different stages: from the
 * session alone, from samples already grouped by sport, or from finished points. bestEfforts needs
 * no database, so its points can be computed ahead and passed to replaceSessionBestEfforts for the
 * same session.
 */
#include "features/analytics/power_curve/power_curve_service.h"

#include "features/analytics/load/session_analytics_inputs.h"
#include "features/analytics/power_curve/power_curve_repository.h"
#include "stores/training/model/training_session.h"

namespace velmora {

VoidResult PowerCurveService::upsertSessionBestEfforts(
    DatabaseExecutor &database, const TrainingSession &session)
{
    return upsertSessionBestEfforts(
        database, session, session_analytics::powerSamplesBySport(session));
}

VoidResult PowerCurveService::upsertSessionBestEfforts(
    DatabaseExecutor &database, const TrainingSession &session, const PowerSamplesBySport &samples)
{
    PowerCurveRepository repository(database);
    return repository.upsertSessionBestEfforts(session.id, session.startTime, samples);
}

VoidResult PowerCurveService::replaceSessionBestEfforts(DatabaseExecutor &database,
    const TrainingSession &session, const std::vector<PowerCurvePoint> &points)
{
    PowerCurveRepository repository(database);
    return repository.replaceSessionBestEfforts(session.id, points);
}

std::vector<PowerCurvePoint> PowerCurveService::bestEfforts(
    const TrainingSession &session, const PowerSamplesBySport &samples)
{
    return PowerCurveRepository::bestEfforts(session.id, session.startTime, samples);
}

} // namespace velmora
