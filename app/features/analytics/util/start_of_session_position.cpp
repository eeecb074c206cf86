/*
 * Reaches the start point through the front sub-session and its front lap, testing each list first
 * because front() on an empty one is undefined.
 */
#include "features/analytics/util/start_of_session_position.h"

#include "stores/training/model/training_session.h"

namespace velmora {

std::optional<GeoPosition> startOfSessionOrDefault(const TrainingSession &session)
{
    if (session.sessions.empty() || session.sessions.front().laps.empty())
        return std::nullopt;
    const auto &positions = session.sessions.front().laps.front().positionSamples;
    if (positions.empty())
        return std::nullopt;
    return positions.begin()->second;
}

} // namespace velmora
