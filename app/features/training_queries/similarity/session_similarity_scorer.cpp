/*
 * Rates a candidate session against a target as a weighted mean of factor scores between 0 and 1.
 * The short calculateSimilarity collects the route points and hands them to the long one, which
 * asks each factor method for its score and combines them with the stored weights. Duration,
 * distance and heart rate share one exponential falloff, while the route score comes from the
 * distances between thinned point lists. The target is the reference throughout, so swapping the
 * two sessions can change the result.
 */
#include "features/training_queries/similarity/session_similarity_scorer.h"

#include <cmath>
#include <limits>

namespace velmora {

namespace {

// Relative difference scored on an exponential; a ratio exactly at the tolerance still
// scores e^-1, only a larger one scores 0.
double toleranceScore(double target, double candidate, double tolerance)
{
    // The difference is relative to the target, which callers must have checked to be above 0.
    // With a tolerance of 0.2, target 100 and candidate 125 give 0.25 and score 0, while target
    // 125 and candidate 100 give 0.2 and score about 0.37.
    const double r = std::abs(candidate - target) / target;
    if (r > tolerance)
        return 0.0;
    return std::exp(-r / tolerance);
}

} // namespace

SessionSimilarityScorer::SessionSimilarityScorer(SimilarityWeights weights) : m_weights(weights)
{
}

// Walks all laps of both sessions on each call; a caller comparing one target with many candidates
// can extract the target's route once and use the other overload.
SessionSimilarityScore SessionSimilarityScorer::calculateSimilarity(
    const TrainingSession &target, const TrainingSession &candidate) const
{
    return calculateSimilarity(
        target, extractRoutePoints(target), candidate, extractRoutePoints(candidate));
}

SessionSimilarityScore SessionSimilarityScorer::calculateSimilarity(const TrainingSession &target,
    const std::vector<GeoPosition> &targetRoute, const TrainingSession &candidate,
    const std::vector<GeoPosition> &candidateRoute) const
{
    SessionSimilarityScore s;
    s.typeScore = typeScore(target, candidate);
    s.durationScore = durationScore(target, candidate);
    s.distanceScore = distanceScore(target, candidate);
    s.hrScore = hrScore(target, candidate);
    // An empty optional means "no route to compare", which is different from a real route score
    // near 0: only the latter may pull the overall score down.
    const std::optional<double> route = routeScore(targetRoute, candidateRoute);
    s.hasRouteData = route.has_value();
    s.routeScore = route.value_or(0.0);
    s.typeWeight = m_weights.typeWeight;
    s.durationWeight = m_weights.durationWeight;
    s.distanceWeight = m_weights.distanceWeight;
    s.hrWeight = m_weights.hrWeight;
    s.routeWeight = m_weights.routeWeight;

    // Without route data the route weight leaves both sums, so identical sessions still score 1.
    const double routeWeight = route ? m_weights.routeWeight : 0.0;
    // With the default weights the sum is 5 without a route and 6.5 with one. If all factors score
    // 1 except heart rate at 0.5, a pair without routes gets 4.75 / 5 = 0.95.
    const double denominator = m_weights.typeWeight + m_weights.durationWeight
        + m_weights.distanceWeight + m_weights.hrWeight + routeWeight;
    const double numerator = m_weights.typeWeight * s.typeScore
        + m_weights.durationWeight * s.durationScore + m_weights.distanceWeight * s.distanceScore
        + m_weights.hrWeight * s.hrScore + routeWeight * s.routeScore;
    // Weights that add up to 0 would otherwise divide by zero.
    s.overallScore = denominator > 0 ? numerator / denominator : 0.0;
    return s;
}

double SessionSimilarityScorer::typeScore(
    const TrainingSession &target, const TrainingSession &candidate) const
{
    // An unknown type is neither a match nor a mismatch, so it scores halfway.
    if (target.type.isEmpty() || candidate.type.isEmpty())
        return 0.5;
    return target.type.compare(candidate.type, Qt::CaseInsensitive) == 0 ? 1.0 : 0.0;
}

double SessionSimilarityScorer::durationScore(
    const TrainingSession &target, const TrainingSession &candidate) const
{
    const double t = double(target.duration.inSeconds());
    if (t <= 0)
        return 0.0;
    return toleranceScore(t, double(candidate.duration.inSeconds()), m_weights.durationTolerance);
}

double SessionSimilarityScorer::distanceScore(
    const TrainingSession &target, const TrainingSession &candidate) const
{
    if (target.totalDistance <= 0)
        return 0.0;
    return toleranceScore(
        target.totalDistance, candidate.totalDistance, m_weights.distanceTolerance);
}

double SessionSimilarityScorer::hrScore(
    const TrainingSession &target, const TrainingSession &candidate) const
{
    // A missing average heart rate is neutral here, unlike a missing target duration or distance,
    // which scores 0.
    if (target.hrAverage <= 0 || candidate.hrAverage <= 0)
        return 0.5;
    return toleranceScore(
        double(target.hrAverage), double(candidate.hrAverage), m_weights.hrTolerance);
}

std::optional<double> SessionSimilarityScorer::routeScore(
    const std::vector<GeoPosition> &targetRoute,
    const std::vector<GeoPosition> &candidateRoute) const
{
    if (targetRoute.empty() || candidateRoute.empty())
        return std::nullopt;
    return calculateRouteSimilarity(targetRoute, candidateRoute);
}

double SessionSimilarityScorer::calculateRouteSimilarity(
    const std::vector<GeoPosition> &a, const std::vector<GeoPosition> &b) const
{
    if (a.empty() || b.empty())
        return 0.0;
    // Thinning both routes caps the nested loops at 20 * 20 = 400 distance calculations.
    const std::vector<GeoPosition> sampledA = sampleRoutePoints(a);
    const std::vector<GeoPosition> sampledB = sampleRoutePoints(b);
    double sum = 0;
    int count = 0;
    for (const GeoPosition &p : sampledA) {
        double nearest = std::numeric_limits<double>::infinity();
        for (const GeoPosition &q : sampledB) {
            const double d = m_distance.calculate(p, q);
            // A NaN distance discards the whole target point. Without this test std::min would
            // keep the earlier value and hide the NaN.
            if (std::isnan(d)) {
                nearest = d;
                break;
            }
            nearest = std::min(nearest, d);
        }
        if (std::isfinite(nearest)) {
            sum += nearest;
            ++count;
        }
    }
    if (count == 0)
        return 0.0;
    // A mean gap of 0 m scores 1, 500 m about 0.61 and 1000 m about 0.37.
    return std::exp(-(sum / count) / 1000.0);
}

std::vector<GeoPosition> SessionSimilarityScorer::extractRoutePoints(const TrainingSession &session)
{
    std::vector<GeoPosition> points;
    for (const TrainingSubSession &segment : session.sessions)
        for (const Lap &lap : segment.laps)
            for (const auto &[time, position] : lap.positionSamples)
                if (position)
                    points.push_back(*position);
    return points;
}

std::vector<GeoPosition> SessionSimilarityScorer::sampleRoutePoints(
    const std::vector<GeoPosition> &points)
{
    if (points.size() <= size_t(kRouteSampleCount))
        return points;
    // The quotient first, in double precision: for n = 164 and i = 15 this gives 122, not 123.
    const double step = double(points.size()) / double(kRouteSampleCount);
    std::vector<GeoPosition> sampled;
    sampled.reserve(size_t(kRouteSampleCount));
    // The step is above 1 here, so the indices are distinct and stay below the size. The first
    // point is taken, the last one is not: 40 points give indices 0, 2, up to 38.
    for (int i = 0; i < kRouteSampleCount; ++i)
        sampled.push_back(points[size_t(std::floor(step * double(i)))]);
    return sampled;
}

} // namespace velmora
