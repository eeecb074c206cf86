#include "views/session_comparison/comparison_hover.h"

#include "features/training_queries/similarity/vincenty_distance_calculator.h"

#include <cmath>

namespace velmora {

std::optional<MapHoverPosition> mapHoverFromGraph(
    const TrainingSessionWithTags &session, const DateTime &time)
{
    std::optional<MapHoverPosition> best;
    double bestSeconds = 86400;
    for (const Lap *lap : session.trainingSession.getLaps())
        for (const auto &[t, position] : lap->positionSamples) {
            if (!position)
                continue;
            const double d = std::abs(t.difference(time).inSecondsF());
            if (d < bestSeconds) {
                bestSeconds = d;
                best = MapHoverPosition {session.trainingSession.id,
                    LatLng {position->latitude, position->longitude}, t};
            }
        }
    if (!best || bestSeconds >= 10)
        return std::nullopt;
    return best;
}

std::optional<GraphHoverPosition> graphHoverFromMap(
    const TrainingSessionWithTags &session, const LatLng &position)
{
    const VincentyDistanceCalculator vincenty;
    const GeoPosition at {position.latitude, position.longitude};
    std::optional<GraphHoverPosition> best;
    double bestMetres = 10;
    for (const Lap *lap : session.trainingSession.getLaps())
        for (const auto &[t, p] : lap->positionSamples) {
            if (!p)
                continue;
            const double d = vincenty.calculateExact(*p, at);
            if (std::isfinite(d) && d < bestMetres) {
                bestMetres = d;
                best = GraphHoverPosition {session.trainingSession.id, t};
            }
        }
    return best;
}

} // namespace velmora
