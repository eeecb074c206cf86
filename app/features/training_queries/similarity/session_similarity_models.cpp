/*
 * Renders a finished similarity score as a keyed map or as one line of text, reading the fields
 * without recomputing them.
 */
#include "features/training_queries/similarity/session_similarity_models.h"

namespace velmora {

ValueMap SessionSimilarityScore::toMap() const
{
    // Recomputing the overall score from this map must leave out routeWeight when hasRouteData is
    // false, because the weight is filled in either way.
    return ValueMap {
        {"overallScore", Value(overallScore)},
        {"typeScore", Value(typeScore)},
        {"durationScore", Value(durationScore)},
        {"distanceScore", Value(distanceScore)},
        {"hrScore", Value(hrScore)},
        {"routeScore", Value(routeScore)},
        {"hasRouteData", Value(hasRouteData)},
        {"typeWeight", Value(typeWeight)},
        {"durationWeight", Value(durationWeight)},
        {"distanceWeight", Value(distanceWeight)},
        {"hrWeight", Value(hrWeight)},
        {"routeWeight", Value(routeWeight)},
    };
}

// Weights and hasRouteData are not printed, so "route: 0.00" can mean a missing route as well as a
// distant one.
QString SessionSimilarityScore::toString() const
{
    auto fixed = [](double v, int decimals) { return QString::number(v, 'f', decimals); };
    return QStringLiteral("SessionSimilarityScore(overall: ") + fixed(overallScore, 3)
        + QStringLiteral(", type: ") + fixed(typeScore, 2) + QStringLiteral(", duration: ")
        + fixed(durationScore, 2) + QStringLiteral(", distance: ") + fixed(distanceScore, 2)
        + QStringLiteral(", hr: ") + fixed(hrScore, 2) + QStringLiteral(", route: ")
        + fixed(routeScore, 2) + QStringLiteral(")");
}

} // namespace velmora
