#pragma once

#include "features/training_queries/similarity/haversine_distance_calculator.h"
#include "features/training_queries/similarity/session_similarity_models.h"
#include "stores/training/model/training_session.h"

#include <optional>
#include <vector>

namespace velmora {

/// Scores how much a candidate session resembles a target by sport, duration, distance,
/// average heart rate and, when both have positions, route. Stateless beyond its weights.
class SessionSimilarityScorer
{
public:
    static constexpr int kRouteSampleCount = 20;

    explicit SessionSimilarityScorer(SimilarityWeights weights = {});

    /// Routes taken from the sessions' lap positions.
    SessionSimilarityScore calculateSimilarity(
        const TrainingSession &target, const TrainingSession &candidate) const;
    /// Routes given by the caller (for instance already thinned by the sample store); a route
    /// of at most kRouteSampleCount points is used as it is.
    SessionSimilarityScore calculateSimilarity(const TrainingSession &target,
        const std::vector<GeoPosition> &targetRoute, const TrainingSession &candidate,
        const std::vector<GeoPosition> &candidateRoute) const;

    double typeScore(const TrainingSession &target, const TrainingSession &candidate) const;
    double durationScore(const TrainingSession &target, const TrainingSession &candidate) const;
    double distanceScore(const TrainingSession &target, const TrainingSession &candidate) const;
    double hrScore(const TrainingSession &target, const TrainingSession &candidate) const;
    /// None when either route is empty.
    std::optional<double> routeScore(const std::vector<GeoPosition> &targetRoute,
        const std::vector<GeoPosition> &candidateRoute) const;
    /// e^(-mean / 1 km) of each target point's nearest candidate point; one-sided.
    double calculateRouteSimilarity(
        const std::vector<GeoPosition> &a, const std::vector<GeoPosition> &b) const;

    /// Every position of every lap of every segment, in segment, lap and time order.
    static std::vector<GeoPosition> extractRoutePoints(const TrainingSession &session);
    /// All points up to kRouteSampleCount; else the points at floor((n / 20) * i).
    static std::vector<GeoPosition> sampleRoutePoints(const std::vector<GeoPosition> &points);

private:
    SimilarityWeights m_weights;
    HaversineDistanceCalculator m_distance;
};

} // namespace velmora
